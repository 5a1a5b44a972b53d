#pragma once
#include "data/core/PatientHeaderTag.h"

#include <QString>
#include <QStringList>

namespace data {

// The patient, administrative and device fields of a TDF header, as Unicode texts.
struct PatientHeader {
    QString firstName;            // 0xFF01 FirstNameEdit
    QString socialSecurityNumber; // 0xFF02 SSNBEdit
    QString birthDate;            // 0xFF03 day number in decimal digits, or empty (no birth date)
    QString address;              // 0xFF04 AdressEdit
    QString city;                 // 0xFF05 CityEdit
    QString phone1;               // 0xFF06 Phone1Edit
    QString phone2;               // 0xFF07 Phone2Edit
    QString age;                  // 0xFF08 AgeEdit
    QString sex;                  // 0xFF09 SexEdit text: "M", "F" or empty
    QString height;               // 0xFF0A HeightEdit
    QString weight;               // 0xFF0B WeightEdit
    QString insurance;            // 0xFFA0 InsEdit
    QString insuranceNumber;      // 0xFFA1 InsNbEdit
    QString employer;             // 0xFFA2 EmployEdit
    QString physician;            // 0xFFA3 PhyEdit
    QString hospital;             // 0xFFA4 HosEdit
    QString adminNotes;           // 0xFFA5 AdmNotesEdit
    QString notes;                // 0xFFB0 NotesMemo, line breaks included
    QString firmware;             // 0xFFA6 FirmwareEdit: the device identification text
    QString patientName;          // 0xFFA7 NameEdit
    QString mask;                 // 0xFFA8 MaskEdit
    QString serialNumber;         // 0xFFA9 SerialNbEdit

    // The field of a tag; nullptr for the separator and unknown tags.
    QString *field(quint16 tag);
    const QString *field(quint16 tag) const;
    QString value(PatientHeaderTag tag) const;

    // Header lines "tag=text" (tag in decimal) to fields: the first line of a tag decides,
    // lines whose tag is no whole number or unknown are skipped.
    static PatientHeader fromLines(const QStringList &lines);
    // One line per written tag, in write order (the separator has none).
    QStringList toLines() const;

    bool operator==(const PatientHeader &) const = default;
};

// A code unit the header cannot carry inside a text: it would read as a tag or as the end word.
inline constexpr bool isHeaderReservedUnit(char16_t unit)
{
    return unit == 0xEEEE || unit >= 0xFF00;
}

// The text as the header stores it: each reserved code unit becomes its compatibility
// form (full-width Latin to ASCII, half-width katakana to katakana) when that form
// holds no reserved unit, else "?".
QString headerSafeText(const QString &text);

} // namespace data
