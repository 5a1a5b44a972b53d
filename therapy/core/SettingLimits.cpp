/*
 * Gives a setting its low, high and step from fixed constants and the flags of the model's row.
 * There are two ways in: by the edit and the mode shown, or by the device point. Both draw on the
 * same constants and helpers, so the bounds for stepping and for writing change together. Where no
 * range applies the answer is nullopt, not an empty range.
 */
#include "therapy/core/SettingLimits.h"

namespace therapy {

namespace {

// In tenths of cmH2O: 40 to 200 by 5 is 4.0 to 20.0 by 0.5.
constexpr qint32 kPressureLow = 40, kPressureHigh = 200, kPressureStep = 5;
constexpr LimitRange kRampTime{5, 60, 5};
constexpr LimitRange kVelviLevel{0, 5, 1};
constexpr LimitRange kVelviSetting{0, 2, 1};
constexpr LimitRange kExpTrigger{0, 9, 1};
constexpr LimitRange kBackupRate{4, 30, 1};
constexpr LimitRange kRiseTime{1, 5, 1};

LimitRange pressures(qint32 high) { return {kPressureLow, high, kPressureStep}; }

// The K7's triggers start at automatic (0), the K6's at 1.
LimitRange inspTrigger(const device::ModelDescriptor &row) { return {row.hasBackupRate ? 0 : 1, 9, 1}; }

// A K2's one humidifier point is its level, 0 being off; the others' levels start at 1.
LimitRange humidifierLevel(const device::ModelDescriptor &row) { return {row.hasHumidifierLevel ? 0 : 1, 9, 1}; }

} // namespace

qint32 bilevelPressureMax(const device::ModelDescriptor &row)
{
    // The bi-level with the backup rate takes IPAP up to 25 cmH2O, the other up to 20.
    return row.hasBackupRate ? 250 : kPressureHigh;
}

// A bi-level row with a backup rate gets 40 to 250 in mode 1 but 40 to 200 in mode 2.
std::optional<LimitRange> editRange(const device::ModelDescriptor &row, SettingEdit edit, int mode)
{
    // The ramp start goes up to the mode's pressures.
    const LimitRange modePressures = pressures(mode == 1 && row.isBilevel ? bilevelPressureMax(row) : kPressureHigh);
    switch (edit) {
    case SettingEdit::PMin:
    case SettingEdit::PStart: return modePressures;
    case SettingEdit::PMax:
        if (mode == 1 || mode == 3)
            return modePressures;
        // Outside modes 1 and 3 this edit holds a level from 0 to 5, not a pressure, so the
        // pressure bounds must not reach it.
        if (row.hasVelvi)
            return kVelviLevel;
        return std::nullopt;
    case SettingEdit::TStart: return kRampTime;
    case SettingEdit::TrigI: return inspTrigger(row);
    case SettingEdit::TrigE: return kExpTrigger;
    case SettingEdit::BackUp: return kBackupRate;
    case SettingEdit::RiseTime: return kRiseTime;
    case SettingEdit::humidifier: return humidifierLevel(row);
    }
    return std::nullopt;
}

std::optional<LimitRange> pointRange(const device::ModelDescriptor &row, int point)
{
    // Leaves before the point table is looked up for an unknown row, and keeps kNoPoint from
    // matching a table field that holds it.
    if (!row.known() || point == kNoPoint)
        return std::nullopt;
    const SettingsPoints &pt = settingsPoints(row);
    const bool k2Family = row.backend().stagesSettings();
    for (int p : {pt.cpapPressureRead, pt.cpapPressureWrite, pt.cpapRampStartRead, pt.cpapRampStartWrite})
        if (point == p)
            return pressures(kPressureHigh);
    for (int p : {pt.rampTimeRead, pt.rampTimeWrite})
        if (point == p)
            return kRampTime;
    if (point == pt.humidifierLevel)
        return humidifierLevel(row);
    // The fields below are not compared for this family, so a number matching one of them gives no
    // range.
    if (k2Family)
        return std::nullopt;
    // The point itself implies the mode, so none is passed: ipap may reach 250 where the CPAP
    // pressure point stops at 200.
    if (row.isBilevel && (point == pt.ipap || point == pt.epap || point == pt.bilevelRampStart))
        return pressures(bilevelPressureMax(row));
    if (row.hasQmode && (point == pt.qmodeMinPressure || point == pt.qmodeMaxPressure || point == pt.qmodeRampStart))
        return pressures(kPressureHigh);
    if (row.hasVelvi && point == pt.velviLevel)
        return kVelviLevel;
    if (row.hasVelvi && point == pt.velviSetting)
        return kVelviSetting;
    if (row.isBilevel && point == pt.inspTrigger)
        return inspTrigger(row);
    if (row.hasBackupRate) {
        if (point == pt.expTrigger)
            return kExpTrigger;
        if (point == pt.backupRate)
            return kBackupRate;
        if (point == pt.riseTime)
            return kRiseTime;
    }
    return std::nullopt;
}

} // namespace therapy
