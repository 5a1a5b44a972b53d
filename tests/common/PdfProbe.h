#pragma once
// Reads the PDF files we write back through poppler's tools, as any reader would.
#include <QFile>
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

// The document with its streams uncompressed by qpdf, to read its content's operators; empty
// when qpdf cannot read it.
inline QByteArray pdfUncompressed(const QString &path)
{
    const QString out = path + QStringLiteral(".uncompressed");
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--stream-data=uncompress"), QStringLiteral("--object-streams=disable"), path, out});
    if (!qpdf.waitForFinished(60000) || qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0)
        return QByteArray();
    QFile file(out);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.remove();
    return bytes;
}

// How often a content draws the empty glyph (code 0), which readers show as a box.
inline int emptyGlyphsDrawn(const QByteArray &uncompressed)
{
    return int(uncompressed.count("<0000> Tj"));
}

// The texts that marked spans (ActualText) carry, each with whether it draws a glyph.
inline QList<std::pair<QString, bool>> actualTextSpans(const QByteArray &uncompressed)
{
    QList<std::pair<QString, bool>> spans;
    static const QRegularExpression span(QStringLiteral("/ActualText\\s*<FEFF([0-9A-Fa-f]*)>\\s*>>\\s*BDC(.*?)EMC"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression glyph(QStringLiteral("<(?!0000)[0-9A-Fa-f]{4}> Tj"));
    for (auto it = span.globalMatch(QString::fromLatin1(uncompressed)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text;
        const QString hex = m.captured(1);
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
        spans.append({text, glyph.match(m.captured(2)).hasMatch()});
    }
    return spans;
}

// Pairs of words of a page whose boxes overlap by more than a hair, as "a | b".
inline QStringList overlappingWords(const QList<PdfWord> &words)
{
    constexpr double kHair = 0.5;
    QStringList pairs;
    for (qsizetype a = 0; a < words.size(); ++a)
        for (qsizetype b = a + 1; b < words.size(); ++b) {
            const PdfWord &p = words.at(a), &q = words.at(b);
            const double across = std::min(p.xMax, q.xMax) - std::max(p.xMin, q.xMin);
            const double down = std::min(p.yMax, q.yMax) - std::max(p.yMin, q.yMin);
            if (p.page == q.page && across > kHair && down > kHair)
                pairs << QStringLiteral("page %1: \"%2\" | \"%3\"").arg(p.page).arg(p.text, q.text);
        }
    return pairs;
}

// The lines of pdffonts below its header: name, type, encoding, embedded ...; of one page when page > 0.
inline QStringList pdfFonts(const QString &path, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QStringList lines = popplerRun(QStringLiteral("pdffonts"), args << path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

// The lines of pdfimages -list below its header: page, num, type, width, height ...
inline QStringList pdfImages(const QString &path)
{
    QStringList lines = popplerRun(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

// Pixels darker than mid-grey in a region of a page drawn at dpi pixels an inch (x, y, width and
// height in those pixels from the top-left corner); -1 when the page cannot be drawn.
inline int darkPixels(const QString &path, int page, int x, int y, int width, int height, int dpi = 72)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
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
