/*
 * Breaks a text into the lines of a box, with the caller's function measuring the words. Line ends
 * are made uniform, the text is split into paragraphs and these into words, and each line is
 * filled until the next word no longer fits. A paragraph of blanks alone gives no line.
 */
#include "reports/core/PdfTextBox.h"

#include <QRegularExpression>

namespace reports {

namespace {

// Pieces of word no wider than width, cut between characters (a surrogate pair stays whole).
QStringList cutWord(const QString &word, float width, const std::function<float(const QString &)> &measure)
{
    QStringList pieces;
    QString piece;
    for (int i = 0; i < word.size(); ++i) {
        QString ch(word.at(i));
        if (word.at(i).isHighSurrogate() && i + 1 < word.size())
            ch += word.at(++i);
        // A piece takes at least one character even if that is wider than the line, so the cutting
        // always moves on.
        if (!piece.isEmpty() && measure(piece + ch) > width) {
            pieces << piece;
            piece.clear();
        }
        piece += ch;
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

} // namespace

QList<TextBoxLine> breakTextBox(const QString &text, float width, float blankWidth,
                                const std::function<float(const QString &)> &measure)
{
    QString normal = text;
    // Has to come before the lone "\r": otherwise "\r\n" would turn into two breaks and read as a
    // blank line.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression blankLine(QStringLiteral("\n[ \t]*\n"));
    static const QRegularExpression blanks(QStringLiteral("[ \t\n]+"));
    QList<TextBoxLine> lines;
    for (const QString &paragraph : normal.split(blankLine)) {
        const QStringList words = paragraph.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        TextBoxLine line;
        line.paragraphStart = true;
        float used = 0;
        auto flush = [&] {
            lines << line;
            line = TextBoxLine();
            used = 0;
        };
        for (const QString &word : words) {
            const QStringList pieces = measure(word) > width ? cutWord(word, width, measure) : QStringList{word};
            for (const QString &piece : pieces) {
                const float w = measure(piece);
                // With width 100 and blanks of 5, words of 60 and 30 use 95; a word of 20 would
                // need 120, so it opens the next line. An empty line takes its first piece
                // unasked, which keeps empty lines out.
                if (!line.words.isEmpty() && used + blankWidth + w > width)
                    flush();
                used += (line.words.isEmpty() ? 0 : blankWidth) + w;
                line.words << piece;
            }
        }
        line.paragraphEnd = true;
        lines << line;
    }
    return lines;
}

} // namespace reports
