#include "patients/core/PatientSearch.h"

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientDbText.h"
#include "shell/core/Mlb2.h"

namespace {

// The last column the all-fields pattern looks at: SERIALNO, just before the folder.
constexpr int kLastSearchedPosition = PatientDbColumns::kFolderPosition - 1;

// Sets flags[r - 1] for every row whose cell of `column` matches.
void flagMatches(TMlb2 &table, const QByteArray &column, const QByteArray &pattern, QList<bool> &flags)
{
    goFirst(table);
    setSearchDirection(table, 1);
    while (seek(table, column, "LIKE", pattern))
        flags[currentRow(table) - 1] = true;
    endSearch(table);
}

QByteArray columnOfTag(quint16 tag)
{
    return PatientDbColumns::name(PatientDbColumns::positionOfTag(tag));
}

} // namespace

bool PatientSearchPatterns::isEmpty() const
{
    return serialNumber.isEmpty() && lastName.isEmpty() && firstName.isEmpty() && allFields.isEmpty();
}

QList<bool> searchPatientRows(TMlb2 &table, const PatientSearchPatterns &patterns)
{
    const int rows = rowCount(table);
    QList<bool> result(rows, true);
    if (rows == 0)
        return result;
    const TConcordances options = table.concordances;
    const bool utf8 = table.utf8Cells;
    // Blanks count; case and accents do not, for any letter.
    table.concordances = {true, false, true, false};
    table.utf8Cells = true;

    struct Entry {
        const QString &pattern;
        QList<QByteArray> columns;
    };
    QList<QByteArray> everyColumn;
    for (int p = 1; p <= kLastSearchedPosition && p <= fieldCount(table); ++p)
        everyColumn << fieldName(table, p);
    const Entry entries[] = {
        {patterns.serialNumber, {columnOfTag(0xFFA9)}},
        {patterns.lastName, {columnOfTag(0xFFA7)}},
        {patterns.firstName, {columnOfTag(0xFF01)}},
        {patterns.allFields, everyColumn},
    };
    for (const Entry &entry : entries) {
        if (entry.pattern.isEmpty())
            continue;
        const QByteArray pattern = patientdb::cellBytes(entry.pattern);
        QList<bool> flags(rows, false);
        for (const QByteArray &column : entry.columns)
            flagMatches(table, column, pattern, flags);
        for (int i = 0; i < rows; ++i)
            result[i] = result[i] && flags[i];
    }
    table.concordances = options;
    table.utf8Cells = utf8;
    return result;
}
