#include "device/core/family/K2Family.h"

#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/ModelTable.h"
#include "device/core/PointWrites.h"

namespace device {

namespace {

constexpr qint32 kLowestPressure = 40;
constexpr qint32 kHighestPressure = 200;
constexpr qint32 kLongestRamp = 60;
constexpr qint32 kApply = 1;
constexpr ModelFamily kK2Numbering = ModelFamily::K2;

} // namespace

const FamilyBackend &k2FamilyBackend()
{
    static const K2Family backend;
    return backend;
}

K2Family::K2Family()
    : FamilyBackend(kK2Numbering, {
                      .readsModeWithValues = false,
                      .countsWholeHours = true,
                      .hasSwitchesAndOnlineView = false,
                      .stagesSettings = true})
{
}

void K2Family::readValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                          qint32, FamilyReadout &r) const
{
    auto read = [&](MeasurePoint meaning) { return link.readPoint(catalogue(kK2Numbering, meaning)); };
    using P = MeasurePoint;
    r.runningState = read(P::RunningState);
    r.rampState = read(P::RampState);
    r.lock = read(P::KeypadLock);
    r.rampStart = read(P::RampStart);
    r.pressure = read(P::CpapPressure);
    r.rampTime = read(P::RampTime);
    r.machineHours = read(P::MachineHours);
    r.patientHours = read(P::PatientHours);
    if (row.hasClock)
        r.clock = read(P::Clock);
    r.usageKind = kGenericUsageLogK2;
    r.usageMemoryBytes = kUsageCapacityK2;
    if (row.hasUsageLog)
        r.usageSize = readLogSize(link, r.usageKind);
}

qint32 K2Family::modeOfValues(const ModelDescriptor &, std::optional<qint32> firstMode, std::optional<qint32>) const
{
    return firstMode.value_or(0);
}

PressurePoints K2Family::pressurePointsRead(const ModelDescriptor &, int) const
{
    const SettingsPoints &pt = points();
    return {pt.cpapPressureRead, pt.cpapRampStartRead, kNoPoint};
}

bool K2Family::showsBreathRow(const ModelDescriptor &) const { return false; }

// The usage log is cleared at once and the settings the device was read to hold go back to it.
LogErase K2Family::eraseLogs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                             const EraseTold &told) const
{
    LogErase erase;
    erase.model = row.model;
    erase.ended = EraseOutcome::SettingsInvalid;
    // The settings go back after the clear, so they must have been read whole first.
    const std::optional<K2Settings> settings = readK2Settings(link, catalogue);
    if (!settings || !k2SettingsValid(*settings))
        return erase;
    if (!told.going()) {
        erase.notSent = true;
        erase.ended = EraseOutcome::NotSent;
        return erase;
    }
    const EraseOutcome outcome = eraseK2Logs(link, catalogue, *settings);
    // Only a clear refused while the log still held data leaves the logs where they were.
    told.ended(outcome != EraseOutcome::CommandFailed);
    erase.ended = outcome;
    erase.command = outcome == EraseOutcome::CommandFailed ? StepStatus::Refused
        : outcome == EraseOutcome::Unconfirmed             ? StepStatus::Unconfirmed
                                                           : StepStatus::Done;
    erase.settingsWritten = true;
    return erase;
}

bool k2SettingsValid(const K2Settings &s)
{
    return s.pressure >= kLowestPressure && s.pressure <= kHighestPressure && s.rampStart >= kLowestPressure
        && s.rampStart <= s.pressure && s.rampTime >= 0 && s.rampTime <= kLongestRamp;
}

std::optional<K2Settings> readK2Settings(DeviceLink &link, const MeasurePointCatalogue &catalogue)
{
    const auto pressure = link.readPoint(catalogue(kK2Numbering, MeasurePoint::CpapPressure));
    const auto rampStart = pressure ? link.readPoint(catalogue(kK2Numbering, MeasurePoint::RampStart)) : std::nullopt;
    const auto rampTime = rampStart ? link.readPoint(catalogue(kK2Numbering, MeasurePoint::RampTime)) : std::nullopt;
    if (!rampTime)
        return std::nullopt;
    return K2Settings{*pressure, *rampStart, *rampTime};
}

namespace {

// The model whose usage log the erase clears: the family's row with the K2's usage log.
DeviceModel erasedModel()
{
    for (const ModelDescriptor &row : kModelTable)
        if (row.familyBackend == &k2FamilyBackend && row.hasK2UsageLog())
            return row.model;
    return DeviceModel::Unknown;
}

} // namespace

EraseOutcome eraseK2Logs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const K2Settings &settings)
{
    if (!k2SettingsValid(settings))
        return EraseOutcome::SettingsInvalid;
    const ModelFamily f = kK2Numbering;
    // A clear whose answer was lost is taken when the usage log already reads empty; nothing
    // when the log cannot be read either.
    const std::optional<bool> taken =
        link.clearLogInfo() == 1 ? std::optional<bool>(true) : logsEmpty(link, erasedModel());
    const EraseOutcome notTaken = taken ? EraseOutcome::CommandFailed : EraseOutcome::Unconfirmed;
    const qint32 apply = catalogue(f, MeasurePoint::ApplySettings);
    const QList<PointWrite> writes = {
        {catalogue(f, MeasurePoint::RampState), 0},
        {catalogue(f, MeasurePoint::CpapPressureWrite), settings.pressure},
        {catalogue(f, MeasurePoint::RampStartWrite), settings.rampStart},
        {catalogue(f, MeasurePoint::RampTimeWrite), settings.rampTime},
        {apply, kApply},
    };
    // The settings go back even when the clear was refused: they are the device's own. An
    // apply after a refused write would take values staged earlier, never confirmed.
    PointWriter writer;
    writer.write = [&link](int point, qint32 value) { return link.setMeasurePointValue(point, value) == 1; };
    writer.readBack = [&link](int point) { return link.readPoint(point); };
    // A write whose answer was lost is read back: staged values as staged, the apply by every
    // value it makes effective.
    writer.confirmation = [&](const PointWrite &w) -> QList<PointWrite> {
        if (w.point != apply)
            return {w};
        return {{catalogue(f, MeasurePoint::CpapPressure), settings.pressure},
                {catalogue(f, MeasurePoint::RampStart), settings.rampStart},
                {catalogue(f, MeasurePoint::RampTime), settings.rampTime}};
    };
    if (runPointWrites(writes, writer).status != WriteRun::Written)
        return taken.value_or(false) ? EraseOutcome::SettingsNotGivenBack : notTaken;
    if (!taken.value_or(false))
        return notTaken;
    const std::optional<bool> empty = logsEmpty(link, erasedModel());
    return !empty ? EraseOutcome::Unconfirmed : *empty ? EraseOutcome::Erased : EraseOutcome::NotVerified;
}

} // namespace device
