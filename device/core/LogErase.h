#pragma once
// Erasing a device's logs: the K2 clears its usage log and is given its settings back, the
// later models erase every log with one command. Success counts only once the logs read empty.
#include "TextRecords.h"
#include "device/core/DeviceLink.h"
#include "device/core/MachineModelFlags.h"
#include "device/core/MeasurePointCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace device {

// The settings a K2 gets back after its log is cleared, in tenths of cmH2O and minutes.
struct K2Settings {
    qint32 pressure = 0;
    qint32 rampStart = 0;
    qint32 rampTime = 0;
};

// Values a K2 holds: pressure 4 to 20 cmH2O, a ramp start from 4 cmH2O up to the pressure,
// a ramp of at most 60 minutes.
bool k2SettingsValid(const K2Settings &s);

// The K2 settings as the device holds them (CPAP pressure, ramp start pressure, ramp time);
// nothing when any read fails.
std::optional<K2Settings> readK2Settings(DeviceLink &link, const MeasurePointCatalogue &catalogue);

enum class EraseOutcome {
    Erased,          // the commands were taken and the logs read empty
    SettingsInvalid, // nothing erased: the settings to give back are not a K2's
    CommandFailed,   // the device did not take a command
    NotVerified,     // the logs did not read empty afterwards
    SettingsNotGivenBack, // the log was cleared, but a setting was not taken: nothing more was written
    Unconfirmed,     // an answer was lost and the logs could not be read: the erase is not known
    NotSent,         // held back before the clear went out, by whoever said why
};

// Clears a K2's usage log inside an open session and writes settings back: ramp state 0,
// pressure, ramp start, ramp time, then apply. Validated before anything is cleared; the first
// write the device does not take ends it, so the apply never follows a failed write.
EraseOutcome eraseK2Logs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const K2Settings &settings);

// The erase command of the K3 to K7 (the device then needs its wait before it answers again).
bool sendEraseCommand(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model);

// The largest log that counts as empty after an erase: a K2 keeps up to 32 bytes.
qint32 erasedLogBytes(DeviceModel model);

// Reads the sizes of the model's logs (usage, and detail and breath where it has them);
// true when every query answered and no log is larger than erasedLogBytes.
bool logsReadEmpty(DeviceLink &link, DeviceModel model);
// The same, with nothing when a query went unanswered: what the logs hold is not known.
std::optional<bool> logsEmpty(DeviceLink &link, DeviceModel model);

// The erase question's tick, the same on every road: each log's name and fill as
// "Calendar: 0.9 % + Detailed data: 1 % + Breath data: 1.1 %".
QString eraseTickText(const QList<std::pair<QString, QString>> &logs);

// The message of an erase that did not succeed: "<prefix> Memory: Not possible to: Clear logs".
QString eraseFailedText(const std::function<QString(txt::Id)> &T, const QString &prefix);

} // namespace device
