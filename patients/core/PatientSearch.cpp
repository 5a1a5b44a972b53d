/*
 * Finds the rows that satisfy the patient search patterns, as one flag per row. searchRows
 * combines the patterns and leaves the matching of a single column to the caller's flagMatches.
 * One overload drives the table engine's own seek and so borrows the table's cursor and options;
 * the other runs a TextLikeMatcher over read-only rows. Both compare under kSearchOptions.
 */
#include "patients/core/PatientSearch.h"

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientDbText.h"
#include "patients/core/PatientRows.h"
#include "shell/core/Mlb2.h"
#include "shell/core/TextLikeMatcher.h"

namespace {

// The last column the all-fields pattern looks at: SERIALNO, just before the folder.
constexpr int kLastSearchedPosition = PatientDbColumns::kFolderPosition - 1;

// Blanks count; case and accents do not, for any letter.
const TConcordances kSearchOptions{true, false, true, false};

QByteArray columnOfTag(quint16 tag)
{
    return PatientDbColumns::name(PatientDbColumns::positionOfTag(tag));
}

// The flags of rows rows for the patterns: flagMatches(column, pattern, flags) sets flags[r - 1]
// for every row r whose cell of the column matches; fieldName(p) names the field at position p.
template <typename FieldName, typename FlagMatches>
QList<bool> searchRows(int rows, int fields, FieldName fieldName, const PatientSearchPatterns &patterns,
                       FlagMatches flagMatches)
{
    // Rows start as passing and a pattern can only clear them, so with no pattern set every row
    // stays true.
    QList<bool> result(rows, true);
    if (rows == 0)
        return result;
    struct Entry {
        const QString &pattern;
        QList<QByteArray> columns;
    };
    QList<QByteArray> everyColumn;
    // A table with fewer fields ends the list early.
    for (int p = 1; p <= kLastSearchedPosition && p <= fields; ++p)
        everyColumn << fieldName(p);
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
        // Columns add to the same flags, so a hit in one is enough; the loop after this one then
        // requires every pattern. If lastName hits rows 1 and 3 and allFields rows 2 and 3, only
        // row 3 stays true.
        for (const QByteArray &column : entry.columns)
            flagMatches(column, pattern, flags);
        for (int i = 0; i < rows; ++i)
            result[i] = result[i] && flags[i];
    }
    return result;
}

} // namespace

bool PatientSearchPatterns::isEmpty() const
{
    return serialNumber.isEmpty() && lastName.isEmpty() && firstName.isEmpty() && allFields.isEmpty();
}

QList<bool> searchPatientRows(TMlb2 &table, const PatientSearchPatterns &patterns)
{
    // Saved before the search replaces them; searchRows returns here for an empty table too, so
    // they are put back then as well.
    const TConcordances options = table.concordances;
    const bool utf8 = table.utf8Cells;
    table.concordances = kSearchOptions;
    table.utf8Cells = true;
    const QList<bool> result = searchRows(
        rowCount(table), fieldCount(table), [&table](int p) { return fieldName(table, p); }, patterns,
        [&table](const QByteArray &column, const QByteArray &pattern, QList<bool> &flags) {
            // Each column needs its own pass from the first row, as the pass before it moved the
            // cursor.
            goFirst(table);
            setSearchDirection(table, 1);
            while (seek(table, column, "LIKE", pattern))
                flags[currentRow(table) - 1] = true;
            endSearch(table);
        });
    table.concordances = options;
    table.utf8Cells = utf8;
    return result;
}

QList<bool> searchPatientRows(const PatientRows &rows, const PatientSearchPatterns &patterns)
{
    return searchRows(
        rows.rowCount(), rows.fieldCount(), [&rows](int p) { return rows.fieldName(p); }, patterns,
        [&rows](const QByteArray &column, const QByteArray &pattern, QList<bool> &flags) {
            const TextLikeMatcher like(kSearchOptions, pattern);
            // 0 when no field has that name; cell then gives an empty text for each row.
            const int field = rows.fieldIndex(column);
            for (int r = 1; r <= rows.rowCount(); ++r) {
                const QByteArrayView cell = rows.cell(r, field);
                // fromRawData copies nothing: the bytes stay in rows, which must not change during
                // the match.
                if (like.matches(QByteArray::fromRawData(cell.data(), cell.size())))
                    flags[r - 1] = true;
            }
        });
}
