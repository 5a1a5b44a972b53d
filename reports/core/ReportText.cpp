#include "reports/core/ReportText.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace reports {

QStringList notesLines(const QString &text, float maxWidth, const std::function<float(const QString &)> &measure,
                       int maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() < maxLines; ++i) {
        const bool lastOfLine = i + 1 == text.size() || text.at(i + 1) == QLatin1Char('\n');
        // A line never ends between the two halves of one character.
        const bool wide = !text.at(i).isHighSurrogate() && measure(text.mid(start, i - start)) > maxWidth;
        if (lastOfLine || wide) {
            lines << text.mid(start, i - start + 1);
            start = i + 1;
        }
    }
    return lines;
}

QString middleElidedPath(const QString &path, float width, const std::function<float(const QString &)> &measure)
{
    if (measure(path) <= width)
        return path;
    static const QString ellipsis(QChar(0x2026));
    QList<qsizetype> cuts{0}; // where a letter with its marks ends, the path's start and end included
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, path);
    for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary())
        cuts << at;
    // The end kept starts at the separator before the file's name.
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype tailStart = std::max<qsizetype>(0, separator);
    const QString tail = path.mid(tailStart);
    if (measure(ellipsis + tail) <= width) {
        QString best = ellipsis + tail;
        for (qsizetype cut : std::as_const(cuts)) {
            if (cut > tailStart)
                break;
            const QString candidate = path.left(cut) + ellipsis + tail;
            if (measure(candidate) > width)
                break;
            best = candidate;
        }
        return best;
    }
    // A name too long alone keeps as much of its end as fits.
    for (qsizetype cut : std::as_const(cuts))
        if (cut > tailStart && measure(ellipsis + path.mid(cut)) <= width)
            return ellipsis + path.mid(cut);
    return ellipsis;
}

QString floatText(double value)
{
    return QLocale().toString(value, 'g', 15);
}

QStringList pathLines(const QString &path, int width)
{
    QStringList lines;
    QString line;
    qsizetype start = 0;
    while (start < path.size()) {
        // The next piece: up to and with the next separator, or the rest.
        qsizetype end = start;
        while (end < path.size() && path.at(end) != QLatin1Char('/') && path.at(end) != QLatin1Char('\\'))
            ++end;
        QString piece = path.mid(start, std::min(end + 1, path.size()) - start);
        start += piece.size();
        if (!line.isEmpty() && line.size() + piece.size() > width) {
            lines << line;
            line.clear();
        }
        line += piece;
        while (width > 1 && line.size() > width) {
            // Never between the two halves of a surrogate pair.
            const qsizetype cut = line.at(width - 1).isHighSurrogate() ? width - 1 : width;
            lines << line.left(cut);
            line = line.mid(cut);
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

shell::Message pdfWrittenMessage(const QString &messagePrefix, QString writtenText, const QString &nativePath,
                                 const QString &caption)
{
    // A path does not wrap by itself: it goes on lines of its own, broken after its separators.
    constexpr int kPathLineChars = 60;
    const QString shownPath = pathLines(nativePath, kPathLineChars).join(QLatin1Char('\n'));
    const QString text = messagePrefix + QLatin1Char(' ') + writtenText.replace(QStringLiteral("%s"), shownPath);
    // The box counts 5.5 pixels a character, which is narrower than a path's characters.
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype longest = caption.size();
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    constexpr double kWidthPerCharacter = 1.4;
    return {text, caption, shell::MessageIcon::Information, shell::MessageButtons::Ok, shell::DefaultButton::First,
            int(std::ceil(double(longest) * kWidthPerCharacter)), 20 * int(lines.size()) + 10};
}

} // namespace reports
