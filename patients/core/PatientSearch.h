#pragma once
#include <QList>
#include <QString>

struct TMlb2;
class PatientRows;

// The four patterns of the patient search; an empty pattern lets every row pass.
struct PatientSearchPatterns {
    QString serialNumber;
    QString lastName;
    QString firstName;
    QString allFields; // any of the columns "#" to SERIALNO; the folder is not searched

    bool isEmpty() const;
};

// One flag per row of table (row r at index r - 1): true when every non-empty pattern matches
// with the table engine's LIKE ("*", "?", "#", "[...]", "[!...]") over the whole cell of UTF-8
// characters, every letter without regard to its case or accents (Dvorak finds Dvořák, ёлка Ёлка).
// The table's cursor moves; its comparison options are as before afterwards.
QList<bool> searchPatientRows(TMlb2 &table, const PatientSearchPatterns &patterns);
// The same over the rows the window shows.
QList<bool> searchPatientRows(const PatientRows &rows, const PatientSearchPatterns &patterns);
