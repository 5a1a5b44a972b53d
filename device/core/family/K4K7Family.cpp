/*
 * Reads the values of a K4 or K7 and tells which settings points they belong to. Unlike a family
 * that relies on the mode read first, it asks for the mode again among the values, and on bi-level
 * rows that second answer selects the pressures and is the one modeOfValues reports. Erasing is
 * handed to the shared command erase.
 */
#include "device/core/family/K4K7Family.h"

#include "device/core/DeviceSteps.h"
#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/ModelTable.h"

namespace device {

namespace {

constexpr ModelFamily kK4K7Numbering = ModelFamily::K4K7;
constexpr qint32 kK4K7Bilevel = 1;
constexpr qint32 kK4K7Cpap = 2;

} // namespace

const FamilyBackend &k4k7FamilyBackend()
{
    // Built on the first call and shared from then on, so the points are numbered only once.
    static const K4K7Family backend;
    return backend;
}

K4K7Family::K4K7Family()
    : FamilyBackend(kK4K7Numbering, {
                      .readsModeWithValues = true,
                      .countsWholeHours = false,
                      .hasSwitchesAndOnlineView = true,
                      .stagesSettings = false})
{
}

// The mode handed in is left unnamed because the choice below rests on the mode point read here.
void K4K7Family::readValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                            qint32, FamilyReadout &r) const
{
    auto read = [&](MeasurePoint meaning) { return link.readPoint(catalogue(kK4K7Numbering, meaning)); };
    using P = MeasurePoint;
    readRampLockAndRunning(read, r);
    r.detailSize = readLogSize(link, kGenericDetailLog);
    r.modePoint = read(P::Mode);
    r.rampTime = read(P::RampTime);
    r.clock = read(P::Clock);
    r.machineHours = read(P::MachineHours);
    r.patientHours = read(P::PatientHours);
    // A row that is not bi-level gets 0 whatever the device answered, and so does a failed read; 0
    // matches neither mode branch below, which leaves only the Velvi branch open to such a row.
    const qint32 mode = row.isBilevel ? r.modePoint.value_or(0) : 0;
    // Velvi goes first because its values are read whatever the mode is.
    if (row.hasVelvi) {
        r.pressure = read(P::CpapPressure);
        r.rampStart = read(P::RampStart);
        r.velviLevel = read(P::VelviLevel);
        r.velviSetting = read(P::VelviSetting);
    } else if (mode == kK4K7Bilevel) {
        r.pressure = read(P::Ipap);
        r.epapOrMaximum = read(P::Epap);
        r.inspTrigger = read(P::InspTrigger);
        r.expTrigger = read(P::ExpTrigger);
        r.backupRate = read(P::BackupRate);
        r.riseTime = read(P::RiseTime);
        r.rampStart = read(P::IpapRampStart);
    } else if (mode == kK4K7Cpap) {
        r.pressure = read(P::CpapPressure);
        r.rampStart = read(P::RampStart);
    }
    // The usage log is asked for last, with the kind already set in the read-out.
    r.usageSize = readLogSize(link, r.usageKind);
}

qint32 K4K7Family::modeOfValues(const ModelDescriptor &row, std::optional<qint32> firstMode,
                                std::optional<qint32> modeWithValues) const
{
    // With a first mode of 2 and a second of 1, a bi-level row reports 1 and any other row 2. A
    // failed second read gives 0 on a bi-level row; the first mode does not stand in for it.
    return row.isBilevel ? modeWithValues.value_or(0) : firstMode.value_or(0);
}

PressurePoints K4K7Family::pressurePointsRead(const ModelDescriptor &row, int mode) const
{
    const SettingsPoints &pt = points();
    if (row.hasVelvi)
        return {pt.cpapPressureRead, pt.cpapRampStartRead, pt.velviLevel};
    // Mode 1 counts only on a bi-level row; on another row it drops to the next test and yields no
    // points.
    if (mode == kK4K7Bilevel && row.isBilevel)
        return {pt.ipap, pt.bilevelRampStart, pt.epap};
    // The family reads no pressure in a mode it does not know.
    if (mode != kK4K7Cpap)
        return {};
    // Only mode 2 gets here, and CPAP has no second value.
    return {pt.cpapPressureRead, pt.cpapRampStartRead, kNoPoint};
}

bool K4K7Family::showsBreathRow(const ModelDescriptor &) const { return false; }

// Every log goes with one command; the device needs its wait before its logs tell.
LogErase K4K7Family::eraseLogs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                       const EraseTold &told) const
{
    return eraseLogsByCommand(link, catalogue, row.model, told);
}

} // namespace device
