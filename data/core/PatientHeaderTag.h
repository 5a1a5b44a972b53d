/*
 * Gives the header fields their tag numbers and fixes the order in which they are written. The
 * numbers identify fields in stored headers, so changing one makes existing headers read
 * differently.
 */
#pragma once
#include <QtGlobal>

namespace data {

// Tags of the TDF patient header, in the order the writer writes them.
enum class PatientHeaderTag : quint16 {
    FirstName = 0xFF01,
    SocialSecurityNumber = 0xFF02,
    BirthDate = 0xFF03,
    Address = 0xFF04,
    City = 0xFF05,
    Phone1 = 0xFF06,
    Phone2 = 0xFF07,
    Age = 0xFF08,
    Sex = 0xFF09,
    Height = 0xFF0A,
    Weight = 0xFF0B,
    Separator = 0xFF0C, // always bare
    Insurance = 0xFFA0,
    InsuranceNumber = 0xFFA1,
    Employer = 0xFFA2,
    Physician = 0xFFA3,
    Hospital = 0xFFA4,
    AdminNotes = 0xFFA5,
    Notes = 0xFFB0,
    // The written order is not the numeric one: this tag follows the higher 0xFFB0.
    Firmware = 0xFFA6,
    PatientName = 0xFFA7,
    Mask = 0xFFA8,
    SerialNumber = 0xFFA9,
};

// PatientHeader::toLines walks this list, so a tag that is missing here is still read but no
// longer written.
inline constexpr PatientHeaderTag kPatientHeaderWriteOrder[] = {
    PatientHeaderTag::FirstName,   PatientHeaderTag::SocialSecurityNumber,
    PatientHeaderTag::BirthDate,   PatientHeaderTag::Address,
    PatientHeaderTag::City,        PatientHeaderTag::Phone1,
    PatientHeaderTag::Phone2,      PatientHeaderTag::Age,
    PatientHeaderTag::Sex,         PatientHeaderTag::Height,
    PatientHeaderTag::Weight,      PatientHeaderTag::Separator,
    PatientHeaderTag::Insurance,   PatientHeaderTag::InsuranceNumber,
    PatientHeaderTag::Employer,    PatientHeaderTag::Physician,
    PatientHeaderTag::Hospital,    PatientHeaderTag::AdminNotes,
    PatientHeaderTag::Notes,       PatientHeaderTag::Firmware,
    PatientHeaderTag::PatientName, PatientHeaderTag::Mask,
    PatientHeaderTag::SerialNumber,
};

} // namespace data
