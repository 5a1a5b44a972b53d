#pragma once
#include <QByteArray>
#include <QString>

#include <array>

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientHeaderField.h"

struct TMlb2;

// One row of the patient database: the cells of the 24 columns, as UTF-8.
struct PatientRecord {
    std::array<QByteArray, PatientDbColumns::kCount> cells; // cells[p - 1] is column p

    QByteArray cell(int position) const;

    // The row of a data file: file name and folder from the path, the stored header fields
    // (the first line of each tag, trimmed, empty texts left out) in their columns.
    static PatientRecord fromHeader(const QString &tdfPath, const PatientHeaderFields &lines);
    // Appends this record as a new row, stored by column name, and makes it the current row.
    void appendTo(TMlb2 &table) const;

    // A header text as UTF-8, cut to the 259 characters the older system's buffer held, trimmed.
    static QByteArray headerText(const QString &text);
    static constexpr int kMaxHeaderTextChars = 259;
};
