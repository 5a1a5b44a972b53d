#include "reports/core/EmailSentLog.h"

#include <QCollator>

#include "reports/core/CommaText.h"
#include "reports/core/PrivateTextFile.h"

namespace reports {

QList<QStringList> readSentLog(const QString &path, int legacyCodePage)
{
    QList<QStringList> rows;
    for (const QString &line : readTextLines(path, legacyCodePage)) {
        QStringList cells = splitCommaText(line);
        cells.resize(kLogColumns);
        rows << cells;
    }
    return rows;
}

bool writeSentLog(const QString &path, const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows) {
        qsizetype length = 0;
        for (const QString &cell : row)
            length += cell.size();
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
            const int order = collator.compare(cell(rows.at(i)), cell(rows.at(j)));
            if ((descending && order < 0) || (!descending && order > 0))
                rows.swapItemsAt(i, j);
        }
}

} // namespace reports
