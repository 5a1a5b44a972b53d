#pragma once
// The steps of a device session the read-out panel's maintenance runs, each with a typed
// status of what the device took and what it was read to hold afterwards. The window only
// shows the outcome; it holds no exchange of its own.
#include <QDateTime>

#include <optional>

#include "device/core/DeviceLink.h"
#include "device/core/LogErase.h"
#include "device/core/DeviceModel.h"
#include "device/core/MeasurePointCatalogue.h"

namespace device {

// The settings version, read by its number on every model, not through the catalogue.
inline constexpr qint32 kSettingsVersionPoint = 0;

// The device's serial number (string 0); empty for one too long to be one, nothing when the
// device did not answer the request.
std::optional<QString> askSerialNumber(DeviceLink &link);

// The clock write: the device's clock read, the picked moment written unless it already
// holds it, and read back.
struct ClockWrite {
    StepStatus status = StepStatus::Invalid;
    std::optional<QDateTime> before;   // the device's clock as read first; nothing when unread
    std::optional<QDateTime> readBack; // as read after the write; nothing when unread
};
// A clock that cannot be read is compared with fallbackNow.
ClockWrite writeDeviceClock(DeviceLink &link, qint32 clockPoint, const QDateTime &picked, const QDateTime &fallbackNow);

// The patient hour counter cleared, and both counters read back.
struct CounterClear {
    StepStatus status = StepStatus::Refused;
    std::optional<qint32> patient, machine; // raw counters as read after; nothing when unread
};
CounterClear clearPatientCounter(DeviceLink &link, qint32 patientPoint, qint32 machinePoint);

// The K2's log erase: the usage log cleared and the settings read from the device in the same
// session given back, then the usage log's size read.
struct K2LogErase {
    EraseOutcome outcome = EraseOutcome::SettingsInvalid;
    std::optional<qint32> usageAfter; // bytes; nothing when unread
};
K2LogErase eraseK2LogsAsHeld(DeviceLink &link, const MeasurePointCatalogue &catalogue);

// The K3..K7 erase: the command, then the device's wait, then the logs read in the same session.
LogErase startLogErase(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model);
// The same once told going, and told ended with what the device did with the command.
LogErase eraseLogsByCommand(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model,
                            const EraseTold &told);
// After the wait: Done when the command was taken and every log reads empty, Refused otherwise.
StepStatus finishLogErase(DeviceLink &link, const LogErase &erase);

} // namespace device
