/*
 * Reads the values of a K3, K5 or K6 and tells which settings points they belong to. The mode read
 * beforehand steers both halves: readValues uses it to pick the pressures to ask for, and
 * pressurePointsRead uses it to name the points behind them, so a change to the branches of one
 * has to be matched in the other. Erasing is handed to the shared command erase.
 */
#include "device/core/family/K3K5K6Family.h"

#include "device/core/DeviceSteps.h"
#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/ModelTable.h"

namespace device {

namespace {

constexpr ModelFamily kK3K5K6Numbering = ModelFamily::K3K5K6;
constexpr qint32 kK3K5K6Bilevel = 1;
constexpr qint32 kK3K5K6Qmode = 3;

} // namespace

const FamilyBackend &k3k5k6FamilyBackend()
{
    // Built on the first call and shared from then on; callers hold a reference to this one
    // object.
    static const K3K5K6Family backend;
    return backend;
}

K3K5K6Family::K3K5K6Family()
    : FamilyBackend(kK3K5K6Numbering, {
                      .readsModeWithValues = false,
                      .countsWholeHours = false,
                      .hasSwitchesAndOnlineView = true,
                      .stagesSettings = false})
{
}

void K3K5K6Family::readValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                              qint32 deviceMode, FamilyReadout &r) const
{
    auto read = [&](MeasurePoint meaning) { return link.readPoint(catalogue(kK3K5K6Numbering, meaning)); };
    using P = MeasurePoint;
    readRampLockAndRunning(read, r);
    // The mode decides what epapOrMaximum means: the EPAP in bi-level, the upper pressure limit in
    // Q-mode. In CPAP it is not read.
    if (deviceMode == kK3K5K6Bilevel) {
        r.pressure = read(P::Ipap);
        r.epapOrMaximum = read(P::Epap);
        r.inspTrigger = read(P::InspTrigger);
        r.rampStart = read(P::IpapRampStart);
    } else if (deviceMode == kK3K5K6Qmode) {
        // A row without Q-mode that reports mode 3 gets no pressure or ramp start read, but the
        // common values and logs below still follow.
        if (row.hasQmode) {
            r.pressure = read(P::QmodeMinimum);
            r.epapOrMaximum = read(P::QmodeMaximum);
            r.rampStart = read(P::QmodeRampStart);
        }
    } else {
        // Any other mode is read as CPAP, including 0, which stands for a mode that could not be
        // read.
        r.pressure = read(P::CpapPressure);
        r.rampStart = read(P::RampStart);
    }
    r.rampTime = read(P::RampTime);
    r.machineHours = read(P::MachineHours);
    r.patientHours = read(P::PatientHours);
    r.clock = read(P::Clock);
    r.detailSize = readLogSize(link, kGenericDetailLog);
    if (row.hasBreathLog)
        r.breathSize = readLogSize(link, kGenericBreathLog);
    // usageKind is not set here, so the size is asked for the kind the read-out already carries.
    r.usageSize = readLogSize(link, r.usageKind);
}

qint32 K3K5K6Family::modeOfValues(const ModelDescriptor &, std::optional<qint32> firstMode,
                                  std::optional<qint32>) const
{
    return firstMode.value_or(0);
}

PressurePoints K3K5K6Family::pressurePointsRead(const ModelDescriptor &row, int mode) const
{
    const SettingsPoints &pt = points();
    // Tested before the mode, so a Velvi row gets the CPAP points in every mode, with the Velvi
    // level as its second value.
    if (row.hasVelvi)
        return {pt.cpapPressureRead, pt.cpapRampStartRead, pt.velviLevel};
    if (mode == kK3K5K6Bilevel)
        return {pt.ipap, pt.bilevelRampStart, pt.epap};
    // Without Q-mode on the row every point stays kNoPoint, in step with readValues, which reads
    // no pressure then.
    if (mode == kK3K5K6Qmode)
        return row.hasQmode ? PressurePoints{pt.qmodeMinPressure, pt.qmodeRampStart, pt.qmodeMaxPressure}
                            : PressurePoints{};
    return {pt.cpapPressureRead, pt.cpapRampStartRead, kNoPoint};
}

bool K3K5K6Family::showsBreathRow(const ModelDescriptor &row) const { return row.hasBreathLog; }

// Every log goes with one command; the device needs its wait before its logs tell.
LogErase K3K5K6Family::eraseLogs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                       const EraseTold &told) const
{
    return eraseLogsByCommand(link, catalogue, row.model, told);
}

} // namespace device
