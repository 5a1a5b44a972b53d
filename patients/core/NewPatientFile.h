#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

#include "data/core/Patient.h"
#include "data/core/PatientHeader.h"

// The header-only TDF file of a patient registered before any therapy data exist.
namespace NewPatientFile {

// Why a last name cannot become part of a file name.
enum class NameProblem {
    None,
    Empty,
    PathCharacter,    // one of " / \ : * > | < ?
    DotDot,           // ".." anywhere
    ControlCharacter, // a line break, tab or other control character
};

// Checked again when the file is saved: pasted text never passed the key filter.
NameProblem lastNameProblem(const QString &lastName);

// The name the save dialog proposes: as Save As names a patient's file, from the last name and
// the serial number the file holds.
QString proposedFileName(const QString &lastName, const QString &serialNumber);

// A new patient as the file holds it: the patient as typed, with no device yet (product version
// and serial number empty) and no notes.
data::Patient newPatient(data::Patient typed);

// The largest header the length word can count.
constexpr int kMaxHeaderWords = 0xFFFF;

// Magic, version 3, length, the 22 tags of a new patient (every tag, also with an empty text;
// no notes), the terminator and the end-of-data bytes. Nothing when the header would be longer
// than kMaxHeaderWords.
std::optional<QByteArray> encode(const data::PatientHeader &header);

enum class WriteStatus {
    Ok,
    TooLong,     // nothing written
    WriteFailed, // the file could not be created or completed; an older file stays whole
};

// Written whole or not at all; Ok only after the file was written and closed.
WriteStatus write(const QString &path, const data::PatientHeader &header);

} // namespace NewPatientFile
