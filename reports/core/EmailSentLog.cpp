/*
 * Reads, checks, writes and sorts the sent log as rows of cells. Reading notes the first damaged
 * line but still returns the rows, so the caller can show the log and decide from the flaw whether
 * it may be written back.
 */
#include "reports/core/EmailSentLog.h"

#include <QCollator>

#include "reports/core/CommaText.h"
#include "reports/core/PrivateTextFile.h"

namespace reports {

namespace {

// What is wrong with a line of the log, as its line number (from 1) in the file; none when it is
// as the program writes it: the header's empty first cell, then four cells a line.
TMlb2Flaw lineDamage(const QString &line, const QStringList &cells, qint64 number)
{
    using Kind = TMlb2Flaw::Kind;
    if (line.contains(QChar(0)))
        return {Kind::NulByte, number};
    if (cells.size() == kLogColumns && (number > 1 || cells.first().isEmpty()))
        return {};
    // A short line with no comma but a semicolon or tab was probably saved with that separator,
    // which is reported in place of missing cells. The semicolon is tried first.
    if (cells.size() < kLogColumns && !line.contains(QLatin1Char(',')))
        for (const QChar other : {QLatin1Char(';'), QLatin1Char('\t')})
            if (line.contains(other))
                return {Kind::OtherSeparator, number, char(other.unicode()), ','};
    if (number == 1)
        return {Kind::NotColumns, number};
    return {cells.size() < kLogColumns ? Kind::MissingCells : Kind::ExtraCells, number};
}

} // namespace

QList<QStringList> readSentLog(const QString &path, int legacyCodePage, TMlb2Flaw *damage)
{
    QList<QStringList> rows;
    TMlb2Flaw found;
    qint64 number = 0;
    for (const QString &line : readTextLines(path, legacyCodePage)) {
        QStringList cells = splitCommaText(line);
        ++number;
        // Only the first flaw is kept. Empty lines are no damage, yet they count in the line
        // number.
        if (found.whole() && !line.isEmpty())
            found = lineDamage(line, cells, number);
        // Pads short rows and cuts long ones, after the check has seen the real cell count.
        cells.resize(kLogColumns);
        rows << cells;
    }
    if (damage)
        *damage = found;
    return rows;
}

bool writeSentLog(const QString &path, const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows) {
        qsizetype length = 0;
        for (const QString &cell : row)
            length += cell.size();
        // A row holding just a status such as "2" totals one character and is dropped.
        if (length > 4)
            lines << joinCommaText(row);
    }
    return writePrivateTextLines(path, lines);
}

void sortLogRows(QList<QStringList> &rows, int column, bool descending)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto cell = [column](const QStringList &row) { return row.value(column); };
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            // Equal cells are not swapped, but exchanges over a distance can still reorder equal
            // rows.
            const int order = collator.compare(cell(rows.at(i)), cell(rows.at(j)));
            if ((descending && order < 0) || (!descending && order > 0))
                rows.swapItemsAt(i, j);
        }
}

} // namespace reports
