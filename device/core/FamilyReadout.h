#pragma once
// The control panel's read-out: the measure points read of each model family, in the order the
// device is asked for them, and how the panel shows what came back. A value whose read failed
// stays empty: it is shown as not read.
#include "device/core/DeviceLink.h"
#include "device/core/DeviceModel.h"
#include "device/core/MeasurePointCatalogue.h"
#include "device/core/ModelTable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace device {

struct FamilyReadout {
    quint8 usageKind = 0;
    qint32 usageMemoryBytes = 0;
    std::optional<qint32> runningState;
    std::optional<qint32> lock;
    std::optional<qint32> rampState;
    std::optional<qint32> remainingRampTime; // read while the ramp runs
    std::optional<qint32> pressure;          // CPAP, IPAP or Q-mode minimum by mode
    std::optional<qint32> rampStart;
    std::optional<qint32> rampTime;
    std::optional<qint32> machineHours;      // hours (K2 family) or seconds
    std::optional<qint32> patientHours;
    std::optional<qint32> clock;             // devicePackedDateTime
    std::optional<qint32> epapOrMaximum;
    std::optional<qint32> inspTrigger;
    std::optional<qint32> expTrigger;
    std::optional<qint32> backupRate;
    std::optional<qint32> riseTime;
    std::optional<qint32> velviLevel;
    std::optional<qint32> velviSetting;
    std::optional<qint32> modePoint;         // the K4/K7 family reads the mode once more
    std::optional<qint32> detailSize;
    std::optional<qint32> breathSize;
    std::optional<qint32> usageSize;         // not read on a K1
};

// Steps of the read-out after the device was identified and its mode read: the family's
// points, then the log sizes. deviceMode: 1 bi-level, 2 CPAP, 3 Q-mode, 0 not read.
FamilyReadout readFamilyValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model,
                               qint32 deviceMode);
FamilyReadout readFamilyValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                               qint32 deviceMode);

// The first reads of a family with the ramp switch: ramp state, lock, running state and, while
// the ramp runs, its remaining time; the usage log is the generic one.
void readRampLockAndRunning(const std::function<std::optional<qint32>(MeasurePoint)> &read, FamilyReadout &r);

// The size of a generic log, or nothing when the query failed.
std::optional<qint32> readLogSize(DeviceLink &link, quint8 kind);

// ---- the panel's read-out ----

// Everything a read-out asks of an identified device after its settings version and serial
// number, in the order the device is asked: the humidifier, the mode, the family's points and
// the log sizes, then the ramp state once more for the ramp switch.
struct PanelReadout {
    std::optional<qint32> humidifierOnOff;   // -1: none connected
    std::optional<qint32> humidifierRunning; // where the humidifier level follows the running state
    std::optional<qint32> humidifierLevel;
    std::optional<qint32> mode;              // models with a choice of CPAP or another mode but Velvi
    FamilyReadout values;
    std::optional<qint32> rampStateAgain;    // models with a ramp switch
};

PanelReadout readPanel(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row);

// What the first steps of a read-out show, from the model and its settings version (point 0).
struct ReadoutStart {
    bool programTooOld = false;          // the device's settings are newer than the program knows: the read-out fails
    std::optional<bool> breathRowShown;  // nothing: kept
    bool cardButtonHidden = false;       // a model without a settings card
    bool rampCaptions = false;           // the ramp's captions at once (a Q-mode model)
};

ReadoutStart readoutStart(const ModelDescriptor &row, std::optional<qint32> settingsVersion);

// What the mode box offers beside CPAP.
enum class ModeChoices {
    None,    // no choice of mode: the box shows the lock alone
    Velvi,   // Velvi disabled, ramp only or enabled
    Bilevel, // CPAP or bi-level
    Qmode,   // CPAP or Q-mode
};

// One change of the settings group's mode rows: their captions and hints, which rows show and
// whether their buttons take input. The rows are named after the models that brought them.
enum class ModeRows {
    Keep,               // nothing changes
    Cpap,               // CPAP captions; every mode row hidden and its buttons disabled
    CpapHidingK7Rows,   // CPAP captions; the five bi-level rows hidden
    VelviLevel,         // the Velvi level row shown with its captions
    VelviLevelAsChosen, // the same, its buttons taking input unless Velvi is shown disabled
    BilevelK6Captions,  // the captions of IPAP, EPAP and the inspiration trigger
    BilevelK7Captions,  // those and the expiration trigger's, backup rate's and rise time's
    QmodeCaptions,      // the captions of the Q-mode minimum and maximum
    BilevelK6,          // the EPAP and inspiration trigger rows shown, taking input when unlocked, their captions
    BilevelK7,          // the five bi-level rows shown, taking input when unlocked, their captions
    Qmode,              // the Q-mode maximum row shown with its captions
};

// An edit of the settings group a read-out fills.
enum class ReadoutEdit { Level, InspTrigger, ExpTrigger, BackupRate, RiseTime };

struct FilledEdit {
    ReadoutEdit edit;
    std::optional<QString> text; // nothing: shown as not read
    bool operator==(const FilledEdit &) const = default;
};

// A log's fill as the panel shows it.
struct LogFill {
    bool shown = false;          // false: the colour of values not read, the text kept from before
    std::optional<QString> text; // when shown; nothing: not read
};

enum class ClockState { None, NotRead, Invalid, Read };

// The words of the user's language a read-out shows.
struct ReadoutWords {
    QString off;     // a level of 0
    QString minutes; // after the remaining ramp time
    QString hours;   // after the hour counters
};

// How the panel shows one read-out of an identified model, and whether the read-out fails.
struct ReadoutView {
    bool failed = false;  // the read-out ends as failed (a running K1)
    bool running = true;  // a running state that could not be read counts as running
    bool runningKnown = true; // false: neither running nor stopped is shown, and on/off stays disabled
    qint32 lock = 0;      // 2 unlocked
    bool lockKnown = true; // false: the lock box shows neither state
    bool unlocked = false;
    qint32 deviceMode = 0;   // 1 bi-level, 2 CPAP, 3 Q-mode, 0 not read
    qint32 velviSetting = 0; // 0 disabled, 1 ramp only, 2 enabled, -1 not read

    // The mode box and the mode rows, first as the mode was read, then with the values.
    ModeChoices choices = ModeChoices::None;
    std::optional<bool> clockGroupsEnabled; // models without a mode choice: the logs and clock groups
    ModeRows rowsOnMode = ModeRows::Keep;
    ModeRows rowsOnValues = ModeRows::Keep;
    QList<FilledEdit> modeValues; // the values of the mode rows, in order

    // The ramp and the humidifier.
    bool switchesShown = false; // the ramp and humidifier switches
    bool rampOn = false;        // "ramp on" beside the model
    std::optional<QString> remainingRampTime; // nothing: kept
    bool cpapButtonsEnabled = false;
    std::optional<bool> rampTimeEnabled; // nothing: kept
    qint32 humidifierValue = -1;         // -1: none connected or not read
    std::optional<QString> humidifierLevel;
    bool humidifierLevelShown = false;
    bool humidifierLevelEnabled = false;

    // The values every model shows.
    std::optional<QString> pressure;
    std::optional<QString> rampStart;
    std::optional<QString> rampTime;
    std::optional<QString> machineHours;
    std::optional<QString> patientHours;
    bool detailRowShown = false;
    bool breathRowShown = false;
    LogFill usageFill, detailFill, breathFill;
    ClockState clockState = ClockState::None;
    std::optional<QDateTime> clock;

    // Running or stopped; nothing: kept.
    std::optional<bool> onlineOffered;
    std::optional<bool> rampSwitchEnabled;
    std::optional<bool> rampCanStart;
    std::optional<bool> humidifierSwitchEnabled;
    std::optional<bool> humidifierCanSwitchOn;
    bool timeSettingEnabled = false;
    bool operatingTimeEnabled = false;
    bool logsEnabled = false;
    bool countsRunningWrites = false; // a K2: the writes to it while it runs are counted

    // What was read, as it was read: the settings half keeps it as what the device holds.
    PanelReadout readout;
};

ReadoutView readoutView(const ModelDescriptor &row, const PanelReadout &readout, const ReadoutWords &words);

// Hour counters as the panel shows them: the K2 family counts hours, the others seconds.
std::optional<qint32> counterHours(const ModelDescriptor &row, std::optional<qint32> counter);
// An hour counter's text ("1520 h") wherever the panel shows one; nothing when unread.
std::optional<QString> counterHoursText(const ModelDescriptor &row, std::optional<qint32> counter, const QString &hours);
// The usage log's fill to a tenth of a percent ("0.9 %").
QString usageFillText(qint32 size, qint32 capacity);
// Short date and long time; a moment at midnight shows its date alone.
QString deviceClockText(const QDateTime &moment, const QString &shortDateFormat);

} // namespace device
