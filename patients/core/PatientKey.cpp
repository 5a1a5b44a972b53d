/*
 * Builds the key that ties a TDF file to its database row, from a path or from a row of either
 * table type. All routes trim both parts alike, so keys from different sources can be compared.
 * matches compares two keys directly, while folded packs one into a single byte string.
 */
#include "patients/core/PatientKey.h"

#include <QFileInfo>

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientDbText.h"
#include "patients/core/PatientRows.h"
#include "platform/core/FileIdentity.h"
#include "shell/core/Mlb2.h"
#include "shell/core/MlbText.h"

// Cuts control characters as well as spaces; the uchar cast keeps UTF-8 bytes from 0x80 up from
// counting as negative and being cut. The view points into the caller's bytes.
QByteArrayView trimmedCellView(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<uchar>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<uchar>(text[end - 1]) <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

QByteArray trimmedCell(const QByteArray &text)
{
    const QByteArrayView trimmed = trimmedCellView(text);
    return text.mid(trimmed.data() - text.constData(), trimmed.size());
}

PatientKey PatientKey::ofPath(const QString &tdfPath)
{
    const QFileInfo info(platform::fileIdentity(tdfPath));
    QString folder = info.absolutePath();
    // absolutePath ends in a slash only for a root, so "D:/data" becomes "D:/data/" and "D:/"
    // stays.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return {trimmedCell(patientdb::cellBytes(info.fileName())), trimmedCell(patientdb::cellBytes(folder))};
}

PatientKey PatientKey::ofRow(const TMlb2 &table, int r)
{
    // Rows count from 1; a number outside the table gives an empty key.
    if (r < 1 || r > rowCount(table))
        return {};
    const TMLBStringList &row = table.rows.at(r);
    const int nameField = fieldIndex(table, PatientDbColumns::fileNameColumn());
    const int folderField = fieldIndex(table, PatientDbColumns::folderColumn());
    return {nameField > 0 ? trimmedCell(row.at(nameField)) : QByteArray(),
            folderField > 0 ? trimmedCell(row.at(folderField)) : QByteArray()};
}

PatientKey PatientKey::ofRow(const PatientRows &rows, int r)
{
    if (r < 1 || r > rows.rowCount())
        return {};
    const int nameField = rows.fieldIndex(PatientDbColumns::fileNameColumn());
    const int folderField = rows.fieldIndex(PatientDbColumns::folderColumn());
    return {trimmedCell(rows.cell(r, nameField).toByteArray()), trimmedCell(rows.cell(r, folderField).toByteArray())};
}

bool PatientKey::matches(const PatientKey &other) const
{
    return equalsNoCase(fileName, other.fileName) && equalsNoCase(folder, other.folder);
}

QByteArray PatientKey::folded() const
{
    // The length marks where the name ends: "ab" with "c/" gives "2:ABC/", "a" with "bc/" gives
    // "1:ABC/".
    QByteArray out = QByteArray::number(fileName.size()) + ':' + fileName + folder;
    toUpperAscii(out);
    return out;
}
