#pragma once
// What a device family does its own way, behind one interface: each family's backend reads its
// values and running state, erases its logs, numbers its settings points, answers the panel's
// mode rules and says how its settings are written. A model row points to its family's backend;
// a new family is one backend and its rows.
#include "device/core/DeviceModel.h"
#include "device/core/MeasurePointCatalogue.h"

#include <QtGlobal>
#include <optional>

namespace device {

class DeviceLink;
struct EraseTold;
struct FamilyReadout;
struct LogErase;
struct ModelDescriptor;

inline constexpr int kNoPoint = -1;

// The settings measure points of one family; kNoPoint where the family has no such point.
struct SettingsPoints {
    int runningState;     // 0 stopped, other running
    int startStop;        // written with FamilyBackend::startStopValue
    int lock;             // 2 unlocked, any other value locked
    int rampState;
    int remainingRampTime;
    int mode;             // 1 bi-level, 2 CPAP, 3 Q-mode
    int cpapPressureRead;
    int cpapPressureWrite;
    int ipap;
    int epap;
    int qmodeMinPressure;
    int qmodeMaxPressure;
    int cpapRampStartRead;
    int cpapRampStartWrite;
    int bilevelRampStart;
    int qmodeRampStart;
    int rampTimeRead;
    int rampTimeWrite;
    int apply;            // a family that stages its settings: written 1 last, or nothing takes effect
    int inspTrigger;
    int expTrigger;
    int backupRate;
    int riseTime;
    int velviLevel;
    int velviSetting;
    int humidifierOnOff;  // -1 none connected, 0 off, other on
    int humidifierLevel;
    int onlineSample;
    int onlineLeak;
    int tidalVolume;
    int breathRate;
};

// The value that starts or stops a device whose start-stop point takes a command.
inline constexpr int kStartStopCommand = 33;
inline constexpr int kUnlocked = 2;

// The points a read-out's pressure, ramp start and second value (EPAP, Q-mode maximum or
// Velvi level) stand for in the mode read; kNoPoint where the mode has none.
struct PressurePoints {
    int pressure = kNoPoint, rampStart = kNoPoint, second = kNoPoint;
};

// The family's answers that are plain facts.
struct FamilyRules {
    // The mode point is read once more with the values, and that read holds.
    bool readsModeWithValues;
    // Hour counters count whole hours; otherwise seconds.
    bool countsWholeHours;
    // The panel shows the ramp and humidifier switches, the detail log's row, the mode values and
    // the online view, and reads the ramp state once more for the ramp switch.
    bool hasSwitchesAndOnlineView;
    // Settings are staged and taken by an apply: pressure, ramp start and ramp time go together,
    // none while the ramp runs, start and stop write the running point, and the running state
    // written is read back.
    bool stagesSettings;
};

class FamilyBackend {
public:
    FamilyBackend(ModelFamily numbering, const FamilyRules &rules);
    virtual ~FamilyBackend() = default;

    // The column of the measure-point catalogue that numbers the family's points.
    ModelFamily numbering() const { return m_numbering; }
    // The settings points by their meaning, as that numbering gives them.
    const SettingsPoints &points() const { return m_points; }

    bool readsModeWithValues() const { return m_rules.readsModeWithValues; }
    bool countsWholeHours() const { return m_rules.countsWholeHours; }
    bool hasSwitchesAndOnlineView() const { return m_rules.hasSwitchesAndOnlineView; }
    bool stagesSettings() const { return m_rules.stagesSettings; }
    // What is written to the start-stop point to leave the device running or stopped: the
    // running state itself where settings are staged, otherwise the command that turns it over.
    qint32 startStopValue(bool running) const;

    // The family's points after the mode (deviceMode: 1 bi-level, 2 CPAP, 3 Q-mode, 0 not read),
    // then the log sizes, in the order the device is asked for them.
    virtual void readValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                            qint32 deviceMode, FamilyReadout &r) const = 0;
    // The mode a read-out found: the mode read first, or the mode read again with the values.
    virtual qint32 modeOfValues(const ModelDescriptor &row, std::optional<qint32> firstMode,
                                std::optional<qint32> modeWithValues) const = 0;
    // Where the read-out's pressures stand in that mode.
    virtual PressurePoints pressurePointsRead(const ModelDescriptor &row, int mode) const = 0;
    // The breath log's row stands on the panel.
    virtual bool showsBreathRow(const ModelDescriptor &row) const = 0;
    // Erases the logs of the device an open session identified as row, told going just before
    // anything of it is written and ended once it went out: ended at once, or with the device's
    // wait to follow (LogErase::waits).
    virtual LogErase eraseLogs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                               const EraseTold &told) const = 0;

private:
    ModelFamily m_numbering;
    FamilyRules m_rules;
    SettingsPoints m_points;
};

// The settings points of a row; a device the program does not know takes the first family's
// numbering (the K1's and K2's).
const SettingsPoints &settingsPoints(const ModelDescriptor &row);
const SettingsPoints &settingsPoints(DeviceModel model);
const SettingsPoints &settingsPoints(ModelFamily family);
// The settings points of a catalogue column.
SettingsPoints settingsPointsOf(const MeasurePointCatalogue &catalogue, ModelFamily numbering);

} // namespace device
