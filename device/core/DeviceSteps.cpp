#include "device/core/DeviceSteps.h"

#include "device/core/DevicePackedDateTime.h"
#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/family/K2Family.h"

namespace device {

namespace {

constexpr qint32 kSerialNumberString = 0;
// A serial number of this many characters or more is not one.
constexpr qsizetype kSerialNumberLimit = 10;

std::optional<QDateTime> readClock(DeviceLink &link, qint32 clockPoint)
{
    const std::optional<qint32> raw = link.readPoint(clockPoint);
    return raw ? decodeDevicePackedDateTime(quint32(*raw)) : std::nullopt;
}

// A write the device answered is done; one whose answer was lost is told by its read-back:
// done when it reads as written, refused when it reads otherwise, not known when unread.
StepStatus unansweredWrite(bool acknowledged, bool readBack, bool readAsWritten)
{
    if (acknowledged)
        return StepStatus::Done;
    if (!readBack) return StepStatus::Unconfirmed; // guard: a lost answer and read-back is not known
    return readAsWritten ? StepStatus::Done : StepStatus::Refused;
}

} // namespace

std::optional<QString> askSerialNumber(DeviceLink &link)
{
    QString text;
    if (link.getStringValue(kSerialNumberString, text) == 0)
        return std::nullopt;
    return text.size() >= kSerialNumberLimit ? QString() : text;
}

ClockWrite writeDeviceClock(DeviceLink &link, qint32 clockPoint, const QDateTime &picked, const QDateTime &fallbackNow)
{
    ClockWrite w;
    w.before = readClock(link, clockPoint);
    const std::optional<quint32> packed = encodeDevicePackedDateTime(picked);
    if (!packed)
        return w;
    if (picked.msecsTo(w.before.value_or(fallbackNow)) == 0) {
        w.status = StepStatus::Unchanged;
        return w;
    }
    const bool acknowledged = link.setMeasurePointValue(clockPoint, qint32(*packed)) == 1;
    w.readBack = readClock(link, clockPoint);
    // A write whose answer was lost is taken when the clock reads back as picked, and not
    // known when it cannot be read back.
    const bool heldAsPicked = w.readBack && picked.msecsTo(*w.readBack) == 0;
    w.status = unansweredWrite(acknowledged, w.readBack.has_value(), heldAsPicked);
    return w;
}

CounterClear clearPatientCounter(DeviceLink &link, qint32 patientPoint, qint32 machinePoint)
{
    CounterClear c;
    const bool acknowledged = link.setMeasurePointValue(patientPoint, 0) == 1;
    c.patient = link.readPoint(patientPoint);
    c.machine = link.readPoint(machinePoint);
    // A clear whose answer was lost is taken when the counter reads back cleared.
    c.status = unansweredWrite(acknowledged, c.patient.has_value(), c.patient == 0);
    return c;
}

K2LogErase eraseK2LogsAsHeld(DeviceLink &link, const MeasurePointCatalogue &catalogue)
{
    K2LogErase erase;
    // The settings given back are the device's, checked before anything is cleared.
    if (const std::optional<K2Settings> settings = readK2Settings(link, catalogue))
        erase.outcome = eraseK2Logs(link, catalogue, *settings);
    erase.usageAfter = readLogSize(link, kGenericUsageLogK2);
    return erase;
}

LogErase startLogErase(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model)
{
    LogErase erase;
    erase.model = model;
    erase.command = sendEraseCommand(link, catalogue, model) ? StepStatus::Done : StepStatus::Refused;
    // A command whose answer was lost is taken when the logs already read empty; when they
    // cannot be read it is not known, and the wait's end tells.
    if (erase.command == StepStatus::Refused) {
        const std::optional<bool> empty = logsEmpty(link, model);
        erase.command = !empty ? StepStatus::Unconfirmed : *empty ? StepStatus::Done : StepStatus::Refused;
    }
    return erase;
}

LogErase eraseLogsByCommand(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model,
                            const EraseTold &told)
{
    if (!told.going()) {
        LogErase held;
        held.model = model;
        held.notSent = true;
        return held;
    }
    const LogErase erase = startLogErase(link, catalogue, model);
    told.ended(erase.command == StepStatus::Done || erase.command == StepStatus::Unconfirmed);
    return erase;
}

StepStatus finishLogErase(DeviceLink &link, const LogErase &erase)
{
    if (erase.command == StepStatus::Refused || erase.command == StepStatus::Invalid)
        return StepStatus::Refused;
    // Logs that cannot be read say nothing: the erase is not known, not failed.
    const std::optional<bool> empty = logsEmpty(link, erase.model);
    return !empty ? StepStatus::Unconfirmed : *empty ? StepStatus::Done : StepStatus::Refused;
}

} // namespace device
