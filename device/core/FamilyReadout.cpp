#include "device/core/FamilyReadout.h"

#include "device/core/LogDownload.h"
#include "device/core/ModelTable.h"

namespace device {

namespace {

constexpr qint32 kRampRunning = 1;
constexpr qint32 kModeBilevel = 1;
constexpr qint32 kModeCpap = 2;
constexpr qint32 kModeQ = 3;

} // namespace

std::optional<qint32> readLogSize(DeviceLink &link, quint8 kind)
{
    qint32 version = 0, size = 0;
    if (link.getGenericLogInfo(kind, version, size) != 1)
        return std::nullopt;
    return size;
}

FamilyReadout readFamilyValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model,
                               qint32 deviceMode)
{
    FamilyReadout r;
    const ModelDescriptor &row = modelDescriptor(model);
    const std::optional<ModelFamily> family = row.family;
    if (!family)
        return r;
    const ModelFamily f = *family;
    auto read = [&](MeasurePoint meaning) { return link.readPoint(catalogue(f, meaning)); };
    using P = MeasurePoint;

    if (f == ModelFamily::K2) {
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
        return r;
    }

    r.rampState = read(P::RampState);
    r.lock = read(P::KeypadLock);
    r.runningState = read(P::RunningState);
    if (r.rampState == kRampRunning)
        r.remainingRampTime = read(P::RemainingRampTime);
    r.usageKind = kGenericUsageLog;
    r.usageMemoryBytes = kUsageCapacity;

    if (f == ModelFamily::K3K5K6) {
        if (deviceMode == kModeBilevel) {
            r.pressure = read(P::Ipap);
            r.epapOrMaximum = read(P::Epap);
            r.inspTrigger = read(P::InspTrigger);
            r.rampStart = read(P::IpapRampStart);
        } else if (deviceMode == kModeQ) {
            if (row.hasQmode) {
                r.pressure = read(P::QmodeMinimum);
                r.epapOrMaximum = read(P::QmodeMaximum);
                r.rampStart = read(P::QmodeRampStart);
            }
        } else {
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
    } else {
        r.detailSize = readLogSize(link, kGenericDetailLog);
        r.modePoint = read(P::Mode);
        r.rampTime = read(P::RampTime);
        r.clock = read(P::Clock);
        r.machineHours = read(P::MachineHours);
        r.patientHours = read(P::PatientHours);
        const qint32 mode = row.isBilevel ? r.modePoint.value_or(0) : 0;
        if (row.hasVelvi) {
            r.pressure = read(P::CpapPressure);
            r.rampStart = read(P::RampStart);
            r.velviLevel = read(P::VelviLevel);
            r.velviSetting = read(P::VelviSetting);
        } else if (mode == kModeBilevel) {
            r.pressure = read(P::Ipap);
            r.epapOrMaximum = read(P::Epap);
            r.inspTrigger = read(P::InspTrigger);
            r.expTrigger = read(P::ExpTrigger);
            r.backupRate = read(P::BackupRate);
            r.riseTime = read(P::RiseTime);
            r.rampStart = read(P::IpapRampStart);
        } else if (mode == kModeCpap) {
            r.pressure = read(P::CpapPressure);
            r.rampStart = read(P::RampStart);
        }
    }
    r.usageSize = readLogSize(link, r.usageKind);
    return r;
}

} // namespace device
