/*
 * Joins cells into one line of comma text and splits such a line again in a single forward scan,
 * where one index moves over blanks, a quoted or bare cell, and then the separator.
 */
#include "reports/core/CommaText.h"

namespace reports {

namespace {

bool isBlank(QChar c)
{
    // NUL needs no place here, since splitCommaText cuts the text before it.
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

QString joinCommaText(const QStringList &cells)
{
    QStringList out;
    for (const QString &cell : cells) {
        const bool quote = std::any_of(cell.begin(), cell.end(), [](QChar c) {
            return c.unicode() <= ' ' || c == QLatin1Char('"') || c == QLatin1Char(',');
        });
        if (quote)
            out << QLatin1Char('"') + QString(cell).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        else
            out << cell;
    }
    return out.join(QLatin1Char(','));
}

// Without a NUL, indexOf gives -1 and left(-1) keeps the whole text. Empty or blank input gives an
// empty list.
QStringList splitCommaText(const QString &input)
{
    // The text ends at a NUL character, as a C string would.
    const QString text = input.left(input.indexOf(QChar(0)));
    QStringList cells;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text.at(i)))
        ++i;
    while (i < n) {
        QString cell;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    // A doubled quote is one literal quote, so "a""b" in quotes reads as a"b; a
                    // single one closes the cell. If none closes it, the cell runs to the end.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            // Stopping at once on a comma yields an empty cell, so a,,b reads as three cells.
            while (i < n && text.at(i).unicode() > ' ' && text.at(i) != QLatin1Char(','))
                ++i;
            cell = text.mid(start, i - start);
        }
        cells << cell;
        while (i < n && isBlank(text.at(i)))
            ++i;
        if (i < n && text.at(i) == QLatin1Char(',')) {
            // A comma at the very end stands for one more, empty cell.
            if (i + 1 == n)
                cells << QString();
            do
                ++i;
            while (i < n && isBlank(text.at(i)));
        }
    }
    return cells;
}

} // namespace reports
