/*
 * Turns a data file's path and header fields into one database row and stores that row in a table.
 * fromHeader fills the cells, passing each text through headerText, and appendTo writes them out
 * by column name. Positions run from 1, so position p is kept in cells[p - 1].
 */
#include "patients/core/PatientRecord.h"

#include <QSet>

#include "patients/core/PatientKey.h"
#include "patients/core/PatientDbText.h"
#include "shell/core/Mlb2.h"

QByteArray PatientRecord::cell(int position) const
{
    if (position < 1 || position > PatientDbColumns::kCount)
        return QByteArray();
    return cells[static_cast<size_t>(position - 1)];
}

QByteArray PatientRecord::headerText(const QString &text)
{
    // Cut whole characters, so a surrogate pair is never split.
    qsizetype end = 0;
    // A surrogate pair moves end by 2 but counts as one character: 259 pairs keep 518 UTF-16
    // units.
    for (int chars = 0; end < text.size() && chars < kMaxHeaderTextChars; ++chars)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return trimmedCell(patientdb::cellBytes(text.left(end)));
}

PatientRecord PatientRecord::fromHeader(const QString &tdfPath, const PatientHeaderFields &lines)
{
    PatientRecord record;
    const PatientKey key = PatientKey::ofPath(tdfPath);
    record.cells[PatientDbColumns::kFileNamePosition - 1] = key.fileName;
    record.cells[PatientDbColumns::kFolderPosition - 1] = key.folder;
    QSet<quint16> done;
    for (const PatientHeaderField &line : lines) {
        if (done.contains(line.tag))
            continue;
        // A tag that comes again keeps the text of its first line.
        done.insert(line.tag);
        const int position = PatientDbColumns::positionOfTag(line.tag);
        if (position == 0)
            continue;
        const QByteArray text = headerText(line.text);
        // A first line with blank text has still claimed its tag, so a later line cannot fill the
        // cell.
        if (!text.isEmpty())
            record.cells[static_cast<size_t>(position - 1)] = text;
    }
    return record;
}

void PatientRecord::appendTo(TMlb2 &table) const
{
    addRow(table);
    // setData writes to the current row, so the new row must be made current before the cells are
    // stored.
    goLast(table);
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        if (!cells[static_cast<size_t>(p - 1)].isEmpty())
            setData(table, PatientDbColumns::name(p), cells[static_cast<size_t>(p - 1)]);
}
