/*
 * Fills a patient table in memory and saves it once at the end, with every cell worked out from
 * the row number and the given folder, never at random. Runs with the same row count and folder
 * therefore get the same cells, which keeps their timings comparable.
 */
#pragma once
// The patient database of the patients benchmarks: rows as a clinic's, with some names beyond
// ASCII (which the search folds and the sort collates the long way), their files in 30 folders.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "patients/core/PatientDbColumns.h"
#include "shell/core/Mlb2.h"

namespace bench {

inline bool writeBenchDatabase(const QString &path, int rows, const QString &folder)
{
    const char *lastNames[] = {"Müller", "Schmidt", "Dvořák", "Van Den Berg", "Иванова", "O'Brien", "Smith", "Garcia"};
    const char *firstNames[] = {"Anna", "Bert", "Carla", "Dirk", "Eva", "Fritz"};
    TMlb2 t;
    // Column positions count from 1, so the bound is inclusive.
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        addField(t, PatientDbColumns::name(p));
    for (int r = 0; r < rows; ++r) {
        addRow(t);
        // setData is given no row, so the table must stand on the new row before the cells are
        // set.
        goLast(t);
        const QByteArray n = QByteArray::number(r);
        setData(t, "1", "P" + n + ".TDF");
        // Every third row carries its number: row 3 is "Van Den Berg 3", row 4 plain "Иванова".
        setData(t, "PI_LASTNAME", QByteArray(lastNames[r % 8]) + (r % 3 ? "" : " " + n));
        setData(t, "PI_NAME", firstNames[r % 6]);
        setData(t, "PI_DATE_OF_BIRTH", QByteArray::number(20000 + r % 9000));
        // 7919 shares no factor with 1000000, so IDs are scattered yet distinct for the first
        // million rows; the int product overflows from r = 271182.
        setData(t, "PI_ID", "1" + QByteArray::number(r * 7919 % 1000000));
        setData(t, "PI_STREET", QByteArray::number(r % 200) + " Main Street");
        setData(t, "PI_CITY", r % 2 ? "Lyon" : "Hamburg");
        setData(t, "PI_PHONE1", "555-" + QByteArray::number(1000 + r % 9000));
        setData(t, "PI_AGE", QByteArray::number(20 + r % 70));
        setData(t, "PI_SEX", r % 2 ? "M" : "F");
        setData(t, "PI_HEIGHT", QByteArray::number(150 + r % 50));
        setData(t, "PI_WEIGHT", QByteArray::number(50 + r % 60));
        setData(t, "AI_INSURANCE_COMPANY", "Mutual " + QByteArray::number(r % 40));
        setData(t, "AI_PHYSICIAN", "Dr. " + QByteArray(lastNames[(r + 3) % 8]));
        setData(t, "AI_MACHINE", r % 5 ? "PK2 1.50" : "PK5 2.10");
        setData(t, "MASKTYPE", "Nasal");
        // Row 5 gives "A100005", row 4 "B100004"; the search benchmarks' "A1#####" pattern relies
        // on this form.
        setData(t, "SERIALNO", (r % 4 ? "A" : "B") + QByteArray::number(100000 + r));
        // Only the text of a path is stored, and no folder is made here; row 31 names group1.
        setData(t, "FOLDER", QFile::encodeName(folder) + "/patients/group" + QByteArray::number(r % 30) + "/");
    }
    return saveToFile(t, path);
}

} // namespace bench
