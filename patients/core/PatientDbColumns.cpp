#include "patients/core/PatientDbColumns.h"

const std::array<const char *, PatientDbColumns::kCount> PatientDbColumns::kNames = {
    "#",
    "1",
    "PI_LASTNAME",
    "PI_NAME",
    "PI_DATE_OF_BIRTH",
    "PI_ID",
    "PI_STREET",
    "PI_CITY",
    "PI_PHONE1",
    "PI_PHONE2",
    "PI_AGE",
    "PI_SEX",
    "PI_HEIGHT",
    "PI_WEIGHT",
    "AI_INSURANCE_COMPANY",
    "AI_INSURANCE_NUMBER",
    "AI_EMPLOYER",
    "AI_PHYSICIAN",
    "AI_HOSPITAL",
    "AI_ADMISSION_NOTE",
    "AI_MACHINE",
    "MASKTYPE",
    "SERIALNO",
    "FOLDER",
};

QByteArray PatientDbColumns::name(int position)
{
    if (position < 1 || position > kCount)
        return QByteArray();
    return QByteArray(kNames[static_cast<size_t>(position - 1)]);
}

int PatientDbColumns::positionOfTag(quint16 tag)
{
    switch (tag) {
    case 0xFFA7: return 3;  // last name
    case 0xFF01: return 4;  // first name
    case 0xFF03: return 5;  // birth date as a day number
    case 0xFF02: return 6;  // social security number
    case 0xFF04: return 7;  // address
    case 0xFF05: return 8;  // city
    case 0xFF06: return 9;  // phone 1
    case 0xFF07: return 10; // phone 2
    case 0xFF08: return 11; // age
    case 0xFF09: return 12; // sex
    case 0xFF0A: return 13; // height
    case 0xFF0B: return 14; // weight
    case 0xFFA0: return 15; // insurance company
    case 0xFFA1: return 16; // insurance number
    case 0xFFA2: return 17; // employer
    case 0xFFA3: return 18; // physician
    case 0xFFA4: return 19; // hospital
    case 0xFFA5: return 20; // administrative notes
    case 0xFFA6: return 21; // device type and model
    case 0xFFA8: return 22; // mask
    case 0xFFA9: return 23; // serial number
    default: return 0;      // the separator, the notes memo and unknown tags stay out
    }
}
