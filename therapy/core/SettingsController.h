#pragma once
// The settings half of the remote window without its widgets: every read-out, write, mode
// switch and switch of the device runs here, in link sessions over a SettingsLink, and
// returns the effects the window applies.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <optional>

#include "therapy/core/CardSettingsRecord.h"
#include "therapy/core/ModelFamily.h"
#include "therapy/core/PressureChain.h"
#include "therapy/core/RemoteShared.h"
#include "therapy/core/SettingsEdits.h"
#include "therapy/core/SettingsEffects.h"
#include "therapy/core/SettingsLink.h"
#include "therapy/core/SettingsModel.h"
#include "therapy/core/SettingsTexts.h"
#include "therapy/core/WritePlan.h"

namespace therapy {

enum class ModeChoice { None, Cpap, Bilevel, Velvi };

// The controls of the window the operations read and change.
struct SettingsView {
    SettingsEdits edits;
    bool lockTicked = false;
    bool connected = true;     // OnOffRemote does not read the disconnected text
    bool shownRunning = false; // OnOffRemote drawn green
    bool runningKnown = true;  // OnOffRemote drawn green or grey: the running state was read
    ModeChoice selectedChoice = ModeChoice::None;
    ActiveControl activeControl = ActiveControl::None;
    // The steps of the button being released carried the ramp start pressure down with them.
    bool rampStartCarried = false;
};

// The values of the delivery settings of a model and mode, as passed to the write routines.
struct DeliverySettings {
    float mainPressure = 0, rampStart = 0, rampTime = 0, secondPressure = 0;
    std::optional<int> inspTrigger;  // the inspiration trigger written afterwards
    std::optional<int> velviSetting; // the Velvi setting written afterwards
    bool bilevelK7 = false;          // expiration trigger 0, backup rate 4, rise time 2 written afterwards
};
// Nothing for a model and mode no row of the table serves.
std::optional<DeliverySettings> deliverySettingsFor(DeviceModel model, int mode);
// The points the delivery settings of a model write in the mode the device holds, numbered as
// the write numbers them; empty where no row of the table serves.
QList<int> deliveryPointsFor(const device::ModelDescriptor &row, int mode);

// Whether the ramp can be started in the device's ramp state (off, ready or ended).
bool rampCanStart(qint32 rampState);

class SettingsController {
public:
    SettingsController(SettingsLink &link, RemoteShared &shared, QmodeRestore &qmode, SettingsTexts texts);

    void setPortCaption(const QString &caption) { m_portCaption = caption; }
    // The program runs as the remote window only ("/Remote"): the title stays as it is.
    void setRemoteOnlyMode(bool on) { m_remoteOnly = on; }
    const SettingsTexts &texts() const { return m_texts; }

    // Read-out of the settings into the edits; reports a mode changed on the device.
    Effects getProgram(SettingsView &view);
    // The pressure and ramp write; 0 means unchanged (K3..K7); secondGiven forces the K4 Velvi level.
    Effects program(SettingsView &view, bool secondGiven, float mainPressure, float rampStart, float rampTime,
                    float secondPressure);
    Effects programTrigger(SettingsView &view, int inspTrigger);

    // Mode choices: the gate of a mouse press, and the click that writes the mode.
    Effects modeMouseDown(SettingsView &view, ModeChoice choice);
    Effects modeClick(SettingsView &view, ModeChoice choice);
    Effects deliverySettings(SettingsView &view);
    // The user (or the program) ticked or cleared the lock box: view.lockTicked is the new state.
    Effects lockClick(SettingsView &view);
    // Therapy on/off; confirmStop asks before a running device is stopped.
    Effects onOffClick(SettingsView &view, const std::function<bool()> &confirmStop);
    // The deferred Q-mode restore, after each re-read while it is pending.
    Effects changeQmodeSettings();
    // Closing the window while the restore is pending writes the values back at once.
    Effects restoreQmodeBeforeClose();

    // The writes on release of a step button (also after a refused repeat step).
    Effects releaseEditor(SettingsView &view, ActiveControl button);
    Effects rampSwitchClick(SettingsView &view);
    Effects humidifierSwitchClick(SettingsView &view);

    // The model's row and the raw text of the last identification.
    const device::ModelDescriptor &row() const { return *m_row; }
    DeviceModel model() const { return m_row->model; }
    // What the device was read to hold: the last read-out, and what later sessions read or wrote.
    const SettingsModel &settingsModel() const { return m_settings; }
    // The panel's own read-out read the device: what it read is what the window shows.
    void takeReadout(const SettingsModel &read) { m_settings = read; }
    const QString &identificationText() const { return m_idText; }

    // The card settings record of the connected device, read in one session; nothing when the
    // device cannot be read whole. serial is the serial number the window shows.
    Effects readCardRecord(SettingsView &view, const QString &serial, std::optional<CardSettingsRecord> &record);

private:
    enum class Start { Ready, PortFailed, NoAnswer, NotServed, Refused };
    struct ModelSet {
        unsigned bits = 0;
        bool has(DeviceModel m) const { return bits & (1u << int(m)); }
    };
    static ModelSet models(std::initializer_list<DeviceModel> list);
    static ModelSet allModels();  // the seven models
    static ModelSet anyDevice();  // every answering device, unknown ones too
    struct SessionOptions {
        ModelSet cleared;
        ModelSet served;
        bool titleRefresh = true;
        bool notServedMessage = true;
        bool noAnswerMessage = true; // the disconnected captions and the no-response message
    };

    // Session steps 2 to 7; steps 3 and 9 are skipped while the online view holds the link.
    Start openSession(SettingsView *view, const SessionOptions &options);
    void closeSession();
    bool read(int point, qint32 &value);
    bool write(int point, qint32 value);
    std::optional<qint32> readPoint(int point);
    // After a session: the link message once when a read or write failed, naming what was not written.
    void reportFailure();
    // The setting a written point holds, for the messages.
    QString pointName(int point) const;

    void emitMessage(MessageKind kind, const QString &text = {}, const QString &second = {});
    void emitEffect(EffectKind kind);
    void emitState(EffectKind kind, bool on);
    // Runs an operation and hands over the effects it gathered.
    // The start of every operation: no effects yet and no failure shown.
    void begin()
    {
        m_fx.clear();
        m_failureShown = false;
    }
    template <class F> Effects collect(F &&operation)
    {
        begin();
        operation();
        return std::exchange(m_fx, {});
    }
    // A write routine guarded by the keypad lock: writes runs only when lockPoint reads
    // unlocked; lockedMessage shows the locked message otherwise. False when a write failed.
    bool lockGuardedWrite(SettingsView &view, const SessionOptions &options, int lockPoint, bool lockedMessage,
                          const std::function<bool()> &writes);
    // Reads the points of the change's pressure chain, plans the change against asShown and
    // what was just read, and runs the plan. A plan out of order or limits writes nothing and
    // shows the limit it breaks.
    // Contradicted: the device was found otherwise than asShown (its mode, a pressure kept).
    enum class ChainWrite { Written, Failed, OutOfOrder, Contradicted };
    ChainWrite writeChain(const SettingsChange &change, const SettingsModel &asShown);
    // The plan's writes in order; at the first failure nothing more, and what the device holds
    // of the plan's points is unknown until read again. False when a write failed.
    bool runPlan(const WritePlan &plan);
    // The limit message of a plan refused for its order or limits.
    void showPlanLimit(const WritePlan &plan, int mode);
    void enable(ControlGroup group, bool on);
    // paint: the mode's edits go to the window colour as well.
    void layout(ModeLayout layout, SettingsView &view, bool paint = true);

    void doGetProgram(SettingsView &view);
    // What a read-out read: the mode, the layout it asks for, and each edit's text as read.
    struct SettingsRead {
        qint32 mode = 0;
        std::optional<ModeLayout> newLayout;
        QList<std::pair<SettingEdit, QString>> values;
    };
    void readSettings(int remembered, SettingsRead &r);
    // What a settings read read becomes the model.
    void keepSettingsRead();
    // Returns false when a write failed.
    bool doProgram(SettingsView &view, bool secondGiven, float main, float rampStart, float rampTime, float second);
    struct ProgramValues {
        qint32 main = 0, rampStart = 0, rampTime = 0, second = 0; // device units
        bool rampTimeGiven = false, secondGiven = false;
        ActiveControl focus = ActiveControl::None;
    };
    // The parts of doProgram; each returns true when a write failed.
    bool programK2(const ProgramValues &v, qint32 &lock, bool &lockRead, bool &closing);
    bool programUnlocked(const ProgramValues &v, int mode, const SettingsModel &asShown);
    bool programLocked(const ProgramValues &v, qint32 ramp);
    bool doProgramTrigger(SettingsView &view, int value);
    bool doProgramVelviSetting(SettingsView &view, int value);
    bool doProgramBilevelPK7(SettingsView &view, int exp, int backup, int rise);
    bool doProgramHumidifierLevel(SettingsView &view, int level);
    void doModeClick(SettingsView &view, ModeChoice choice);
    void doLockClick(SettingsView &view);
    void showUnlocked(SettingsView &view, qint32 ramp);
    bool showLocked(SettingsView &view, qint32 ramp, int remembered);
    // Step 10 of the write routines: the lock box follows the lock value read.
    void updateLockBox(SettingsView &view, bool lockRead, qint32 lock);
    // Selecting a choice the program chose runs its click when it was not selected.
    void selectChoice(SettingsView &view, ModeChoice choice);
    void showModeChange(SettingsView &view, bool qmodeLiteral);
    void pressureAdjustmentPeloraK5();
    // Q-mode values the user wrote while the restore is pending replace the saved ones.
    void keepForQmodeRestore(const QList<PointWrite> &written);
    // The names of the settings the pressed button's write carries, for the messages.
    QStringList writtenSettingNames(const SettingsView &view) const;
    // The mode's edits shown as not read: the device could not be read back.
    void showUnread(SettingsView &view) const;
    // The Q-mode values a K5 gets back after its running switch.
    SettingsChange qmodeRestoreChange() const;

    // Reads of the ramp and humidifier states over the open link (0 for models without them).
    bool getRampValue(qint32 &value);
    bool getHumidifierValue(qint32 &value);
    bool setRampValue(qint32 value);
    bool setHumidifierValue(qint32 value);
    // Enable the two switches and set their captions from the device.
    void rampAndHumidifierRefresh(bool enableFlag, bool humidifierOnlyWhenPresent = false);

    // The start/stop command of a K3..K7, which leaves the device running as runningAfter.
    // False when it failed.
    bool startStopCommand(qint32 runningAfter);
    enum class Display { OnOffRunning, OnOffStopped, DeliveryRunning, DeliveryStopped };
    void runningDisplay(Display display, SettingsView &view);

    enum class Release { PressureAndRamp, InspirationTrigger, ExpTriggerBackupRiseTime, Humidifier };
    void doRelease(SettingsView &view, Release kind);
    struct ReleaseValues {
        float pMin = 0, pStart = 0, tStart = 0, pMax = 0;
        bool maxEdited = false;
        int trigI = 0, trigE = 0, backup = 0, rise = 0, level = 0;
    };
    ReleaseValues releaseValues(const SettingsView &view) const;
    enum class ReleaseCheck { Ready, NotReady, ReadFailed, RunningChanged, Closing };
    // A release under way: its check (the running state and mode) is read in the session of
    // its write, so the device cannot change between them unseen.
    struct ReleaseSession {
        Release kind = Release::PressureAndRamp;
        SettingsView *view = nullptr;
        int shownMode = 0;
        QStringList names; // the settings the write carries, for the messages
        ReleaseCheck check = ReleaseCheck::NotReady;
        qint32 foundMode = 0;
        bool modeChanged = false;
    };
    ReleaseSession *m_release = nullptr;
    // The session of a write routine; a release's session reads the release's check first,
    // and answers Refused when the check finds nothing may be written.
    Start openWriteSession(SettingsView &view, const SessionOptions &options);
    bool releaseGate(SettingsView &view);
    // False when a release found the device running or stopped unlike the window, which then
    // shows what was found.
    bool releaseFindsRunningAsShown();
    void releaseFoundRunning(bool running);
    // A point read once a session: a second ask takes the value already read.
    bool readOnce(int point, qint32 &value);
    bool releaseRunningDisplay(SettingsView &view, Release kind, bool running);

    // The identified model, by its row's key.
    bool is(DeviceModel m) const { return m_row->model == m; }
    bool isK3toK7() const;
    ModelFamily family() const { return m_row->family.value_or(ModelFamily::K2); }
    const SettingsPoints &points() const { return settingsPoints(*m_row); }

    SettingsLink &m_link;
    RemoteShared &m_shared;
    QmodeRestore &m_qmode;
    SettingsTexts m_texts;
    QString m_portCaption = QStringLiteral("COM1");
    bool m_remoteOnly = false;
    // The row the session's identification found.
    const device::ModelDescriptor *m_row = &device::kUnknownModel;
    QString m_idText; // identification text of the session
    bool m_linkOpen = false;
    bool m_failed = false;
    bool m_messageOnFailure = true;
    bool m_failureShown = false;   // one link message per operation, however many sessions fail
    QStringList m_notWritten;      // settings whose write failed in the session
    SettingsModel m_settings;      // what the device was read to hold in this window's sessions
    SettingsModel m_justRead;      // what the open session read or wrote
    Effects m_fx;
};

} // namespace therapy
