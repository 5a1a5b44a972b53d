/*
 * Numbers all 32 values of a compliance word's 5-bit type field and pairs each with the text
 * printed in the event log. The numbers are the stored format, so they cannot be reordered, and
 * the name table is indexed by them: entry 3 has to stay the text of SESSTART.
 */
#pragma once
#include <QtGlobal>

namespace data {

// Event types of a compliance word (bits 31-27).
enum class ComplianceEventType : int {
    ID = 0,
    START = 1,
    STOP = 2,
    SESSTART = 3,
    SESSSTOP = 4,
    VELVI_MODE = 5,
    MODECHANGE = 6,
    RAMP_AC = 7,
    RAMP_DAC = 8,
    HUMON = 9,
    PRESCHA = 10,
    RACHANGE = 11,
    NEWYEAR = 12,
    TIMECHANGED = 13,
    FAULTAL = 14,
    FAULTCL = 15,
    LOCK = 16,
    FIRM_UP = 17,
    MODE = 18,
    TT_PRES = 19,
    TT_RAMP = 20,
    // Carries the full year in its low 16 bits; decoding cannot start until one is found.
    NEWYEAR_INFO = 21,
    ERROR_INFO = 22,
    RAMPAC_TIME = 23,
    MASKOFF_TIME = 24,
    NEWTIME = 25,
    LOCKINGINFO = 26,
    MEANPRES = 27,
    FIRM = 28,
    AHIVALUE = 29,
    AUXDATA = 30,
    TYPE31 = 31,
};

// Splits the types by layout: 1 to 17 hold a date and time, while those above hold two numbers in
// the same bits. A type moved across this limit would be unpacked wrongly.
inline constexpr int kLastTimeEventType = 17;

// The name printed in the event log for each type.
inline constexpr const char *kComplianceEventNames[32] = {
    "ID",
    "START; // Device powered",
    "STOP;  // Device stops: No Power",
    "SESSTART;  // Session Start",
    "SESSSTOP;  // Session End",
    "VELVI MODE Change",
    "MODECHANGE",
    "RAMP_AC;  //Ramp activated",
    "RAMP_DAC; //Ramp de-activated",
    "HUMON; // Humidifier On",
    "PresCha;  // Pressure(s) changed",
    "RaChange; // Ramp settings changed",
    "NEWYEAR;  // New year Info",
    "TIMECHANGED; // New time Info",
    "FAULTAL; //Error Info",
    "FAULTCL; //Not used",
    "LOCK;",
    "FIRM_UP; //Firmware update",
    "MODE;  //mode CPAP/Bilevel pk6",
    "TT_PRES; //Pressure settings (CPAP, IPAP, EPAP)",
    "TT_RAMP; //Ramp settings (pressure and time)",
    "NEWYEAR_INFO; //New year Info",
    "ERROR_INFO; //Alarm number",
    "RAMPAC_TIME; //Ramp Time (total duration during a session)",
    "MASKOFF_TIME; //Mask Off Time",
    "NEWTIME;  //New Time Info",
    "LOCKINGINFO",
    "MEANPRES;  //Mean pressure and Leakage mean",
    "FIRM",
    "AHIValue",
    "AuxData",
    "UNKNOWN", // type 31 has no name of its own
};

} // namespace data
