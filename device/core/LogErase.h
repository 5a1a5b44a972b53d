#pragma once
// Erasing a device's logs, each family's backend its own way (FamilyBackend::eraseLogs): the K2
// clears its usage log and is given its settings back, the later models erase every log with one
// command and their wait. Success counts only once the logs read empty.
#include "TextRecords.h"
#include "device/core/DeviceLink.h"
#include "device/core/DeviceModel.h"
#include "device/core/MeasurePointCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace device {

enum class EraseOutcome {
    Erased,          // the commands were taken and the logs read empty
    SettingsInvalid, // nothing erased: the settings to give back are not a K2's
    CommandFailed,   // the device did not take a command
    NotVerified,     // the logs did not read empty afterwards
    SettingsNotGivenBack, // the log was cleared, but a setting was not taken: nothing more was written
    Unconfirmed,     // an answer was lost and the logs could not be read: the erase is not known
    NotSent,         // held back before the clear went out, by whoever said why
};

// What a step of a device session did with the device.
enum class StepStatus {
    Done,      // the device took the write
    Unchanged, // nothing to write: the device already holds the value
    Refused,   // the device did not take the write (no answer, or a refusal)
    Invalid,   // the value cannot be written at all
    Unconfirmed, // the answer or the read-back was lost: whether the device took it is not known
};

// An erase begun in an open session: ended at once, or its command taken (or possibly taken)
// with the device's wait to follow, after which its logs tell.
struct LogErase {
    StepStatus command = StepStatus::Refused; // what the device did with the erase's command
    DeviceModel model = DeviceModel::Unknown;
    bool notSent = false; // held back before it went out, by whoever said why
    std::optional<EraseOutcome> ended; // an erase that needs no wait: how it ended
    bool settingsWritten = false;      // the erase wrote settings back: what the device holds is read again

    // The device needs its wait before its logs are read (finishLogErase).
    bool waits() const { return !ended && (command == StepStatus::Done || command == StepStatus::Unconfirmed); }
    // How an erase that does not wait ended.
    EraseOutcome outcome() const
    {
        return ended ? *ended : notSent ? EraseOutcome::NotSent : EraseOutcome::CommandFailed;
    }
};

// The steps that tell of an erase: going before anything of it goes out (false: nothing goes
// out), ended once it went out (started: the device took it or may have taken it).
struct EraseTold {
    std::function<bool()> going;
    std::function<void(bool started)> ended;
};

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
