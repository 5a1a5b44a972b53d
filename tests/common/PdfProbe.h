#pragma once
// Reads the PDF files we write back through poppler's tools, as any reader would.
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace testing_support {

// Standard output of a poppler tool; empty when it fails.
inline QString popplerRun(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text without the direction marks poppler sets around a right-to-left line of its own
// output (they are none of the document's letters).
inline QString withoutDirectionMarks(QString text)
{
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]"));
    return text.remove(marks);
}

// The text of a page range (all pages by default), laid out as on the page.
inline QString pdfText(const QString &path, int first = 0, int last = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    return popplerRun(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

// The text of each page, in page order.
inline QStringList pdfPageTexts(const QString &path)
{
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// pdfinfo's fields ("Pages", "Title", "Page    1 size" ...), values trimmed.
inline QMap<QString, QString> pdfInfo(const QString &path)
{
    QMap<QString, QString> fields;
    const QString out = popplerRun(QStringLiteral("pdfinfo"),
                                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), QStringLiteral("1"),
                                    QStringLiteral("-l"), QStringLiteral("1000"), path});
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon).simplified(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

// One word of pdftotext -bbox with its box in points from the top-left corner.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;
};

inline QList<PdfWord> pdfWords(const QString &path)
{
    QList<PdfWord> words;
    const QString html = popplerRun(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                                   QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int page = 0;
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words << PdfWord{m.captured(5).replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\"")),
                             m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble(), page};
    }
    return words;
}

// The lines of pdffonts below its header: name, type, encoding, embedded ...
inline QStringList pdfFonts(const QString &path)
{
    QStringList lines = popplerRun(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

// The lines of pdfimages -list below its header: page, num, type, width, height ...
inline QStringList pdfImages(const QString &path)
{
    QStringList lines = popplerRun(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

// Pixels darker than mid-grey in a region of a page drawn at 72 pixels an inch (x, y from the
// top-left corner); -1 when the page cannot be drawn.
inline int darkPixels(const QString &path, int page, int x, int y, int width, int height)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                              QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"),
                                              QString::number(x), QStringLiteral("-y"), QString::number(y), QStringLiteral("-W"),
                                              QString::number(width), QStringLiteral("-H"), QString::number(height), path});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return -1;
    const QByteArray pgm = render.readAllStandardOutput();
    if (pgm.size() < width * height)
        return -1;
    const QByteArray pixels = pgm.right(width * height);
    return int(std::count_if(pixels.begin(), pixels.end(), [](char c) { return quint8(c) < 128; }));
}

} // namespace testing_support
