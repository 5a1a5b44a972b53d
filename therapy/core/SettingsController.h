#pragma once
// The settings half of the remote window without its widgets: every read-out, write, mode
// switch and switch of the device runs here, in link sessions over a SettingsLink, and
// returns the effects the window applies.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <tuple>
#include <utility>
#include <optional>

#include "therapy/core/CardSettingsRecord.h"
#include "therapy/core/DeliverySettings.h"
#include "therapy/core/SettingsPoints.h"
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
    // Delivery settings: the values of the model in the mode the window shows, written to a
    // stopped device found as the window shows it, once ask (the question that names what they
    // replace and what they write) answers Yes.
    Effects deliverySettings(SettingsView &view, const std::function<bool(const RemoteMessage &)> &ask);
    // As if the question were answered Yes.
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
    enum class Start { Ready, PortFailed, NoAnswer, NotServed, Refused, OtherDevice };
    // The models an operation serves, by what their rows hold.
    struct ModelSet {
        bool (*rows)(const device::ModelDescriptor &) = nullptr; // none: no model
        bool serves(const device::ModelDescriptor &row) const { return rows && rows(row); }
    };
    static ModelSet allModels();  // every model of the table, a new row of it too
    static ModelSet anyDevice();  // every answering device, unknown ones too
    static ModelSet rowsWith(bool (*facts)(const device::ModelDescriptor &));
    static ModelSet choiceModels(ModeChoice choice);
    struct SessionOptions {
        ModelSet served;
        bool titleRefresh = true;
        bool notServedMessage = true;
        bool noAnswerMessage = true; // the disconnected captions and the no-response message
    };

    // Session steps 2 to 7; steps 3 and 9 are skipped while the online view holds the link.
    Start openSession(SettingsView *view, const SessionOptions &options);
    void closeSession();
    bool read(int point, qint32 &value);
    std::optional<qint32> readPoint(int point);
    // After a session: the link message once when a read or write failed, naming what was not
    // written and what the device did not confirm.
    void reportFailure();
    // A read or write the link refused to a device other than the session's, found after a
    // question: named as such, in place of the link message.
    void tellDeviceRefused();
    // The setting a written point holds, for the messages.
    QString pointName(int point) const;

    void emitMessage(MessageKind kind, const QString &text = {}, const QString &second = {});
    void emitEffect(EffectKind kind);
    void emitState(EffectKind kind, bool on);
    // Runs an operation and hands over the effects it gathered.
    // The start of every operation: no effects yet, no failure shown and no other device found.
    void begin()
    {
        m_fx.clear();
        m_failureShown = false;
        m_otherDeviceFound = false;
        m_modeFound.reset();
    }
    template <class F> Effects collect(F &&operation)
    {
        begin();
        operation();
        return std::exchange(m_fx, {});
    }
    // A write routine guarded by the keypad lock: the change is written only when the lock, as
    // the device's own family numbers it, reads unlocked; lockedMessage shows the locked message
    // otherwise. False when a write failed.
    bool lockGuardedWrite(SettingsView &view, const SessionOptions &options, bool lockedMessage,
                          const std::function<SettingsChange()> &change);
    // Reads the points the change depends on (its mode, running state, pressure chain and the
    // points it names), plans it against asShown and what was just read, and runs the plan.
    // A plan out of order or limits writes nothing and shows the limit it breaks.
    // Contradicted: the device was found otherwise than asShown (its mode, running state, a value).
    enum class ChainWrite { Written, Failed, OutOfOrder, Contradicted };
    ChainWrite writeChange(const SettingsChange &change, const SettingsModel &asShown);
    // What became of a plan run.
    enum class PlanRun {
        Written,     // every write taken
        Refused,     // the plan was refused: nothing written
        NotTaken,    // a write was not taken (read back unchanged, or not read): the rest not sent
        Unconfirmed, // a write went unanswered and could not be read back: the rest not sent
    };
    // The one executor of the settings half: the plan's writes in order. A write whose answer
    // is lost or damaged is read back at once: taken, the plan goes on; not taken or not read,
    // nothing more is sent, and the messages name what was not written and what is unknown.
    PlanRun runPlan(const WritePlan &plan);
    // The write at failed was not taken (or not known): the session stops, and the messages
    // name it and the writes after it.
    PlanRun writeNotTaken(const WritePlan &plan, qsizetype failed, bool readBackDone);
    // Points read back outside the model: a staged K1/K2 value is no setting the device holds.
    bool readBack(int point, qint32 &value);
    // The limit message of a plan refused for its order or limits.
    void showPlanLimit(const WritePlan &plan, int mode);
    // What a plan refused for the device found otherwise than shown says: the setting changed
    // on it, the running state, another device.
    void tellRefusal(const WritePlan &plan);
    // Another device than the window's was found on the port (found, as messages name it).
    void otherDeviceFound(const QString &found);
    // The session found another device than the window's: closed, and told.
    Start refuseOtherDevice(const DeviceIdentity &identity, SettingsView *view);
    // The edits show what the window's device was read to hold, not a value stepped for it.
    void showAsHeld(SettingsView &view) const;
    void enable(ControlGroup group, bool on);
    // paint: the mode's edits go to the window colour as well.
    void layout(ModeLayout layout, SettingsView &view);
    // A mode found on the device in place of the one shown: the window lays it out and holds it.
    void followMode(int mode, SettingsView &view);

    void doGetProgram(SettingsView &view);
    // What a read-out read: the mode, the layout it asks for, and each edit's text as read.
    struct SettingsRead {
        qint32 mode = 0;
        std::optional<ModeLayout> newLayout;
        QList<std::tuple<SettingEdit, qint32, QString>> values;
    };
    void readSettings(int remembered, SettingsRead &r);
    // What a settings read read becomes the model.
    void keepSettingsRead();
    // The values of the pressure and ramp write, in device units (0: not given on a K3..K7).
    struct ProgramValues {
        qint32 main = 0, rampStart = 0, rampTime = 0, second = 0;
        bool rampTimeGiven = false, secondGiven = false;
        ActiveControl focus = ActiveControl::None;
        // The second value given in cmH2O: converted once the model is known (a K4's Velvi
        // level is not scaled).
        std::optional<float> secondInCmH2O;
    };
    // The conversion of the write routine's single-precision arguments.
    ProgramValues programValues(bool secondGiven, float main, float rampStart, float rampTime, float second) const;
    // Returns false when a write failed.
    bool doProgram(SettingsView &view, ProgramValues v);
    // The parts of doProgram; each returns true when a write failed.
    bool programK2(const SettingsView &view, const ProgramValues &v, const SettingsModel &asShown, qint32 &lock,
                   bool &lockRead, bool &closing);
    bool programUnlocked(const SettingsView &view, const ProgramValues &v, int shownMode, const SettingsModel &asShown);
    bool programLocked(const SettingsView &view, const ProgramValues &v, qint32 ramp, int shownMode,
                       const SettingsModel &asShown);
    // The change's expected mode, where the window lays its values out by the mode it showed.
    std::optional<qint32> shownModeOf(int shownMode) const;
    bool doProgramTrigger(SettingsView &view, int value);
    bool doProgramBilevelPK7(SettingsView &view, int exp, int backup, int rise);
    bool doProgramHumidifierLevel(SettingsView &view, int level);
    void doModeClick(SettingsView &view, ModeChoice choice, const SettingsModel &asShown);
    void doLockClick(SettingsView &view);
    void showUnlocked(SettingsView &view, qint32 ramp);
    ControlGroup modeEditors() const;
    bool showLocked(SettingsView &view, qint32 ramp, int remembered);
    // Step 10 of the write routines: the lock box follows the lock value read; the controls
    // follow it as the lock handler shows them, and nothing is written.
    void updateLockBox(SettingsView &view, bool lockRead, qint32 lock);
    // The program shows the device's mode by selecting its choice; that writes nothing.
    void selectChoice(SettingsView &view, ModeChoice choice);
    // notWritten: what a click refused for the change did not write, named in the message.
    void showModeChange(SettingsView &view, bool qmodeLiteral, const QStringList &notWritten = {});
    // The K5's switch into Q-mode, with the running switch; false when a write failed.
    bool pressureAdjustmentPeloraK5(SettingsView &view, int shownMode, const SettingsModel &asShown);
    // The running state the window shows; nothing where it shows neither.
    static std::optional<bool> shownRunningOf(const SettingsView &view);
    // Q-mode values the user wrote while the restore is pending replace the saved ones.
    void keepForQmodeRestore(const QList<PointWrite> &written);
    // The names of the settings the pressed button's write carries, for the messages.
    QStringList writtenSettingNames(const SettingsView &view) const;
    // The mode's edits shown as not read: the device could not be read back.
    void showUnread(SettingsView &view) const;
    // The restore of the Q-mode values in the open session; true when it is done, with the
    // points left as the device holds them named in a message.
    bool restoreQmode();

    // ---- delivery settings ----
    // The settings of writes (or the mode) the device holds otherwise than shown, each with
    // what it holds; empty when it holds them as shown.
    QStringList changedSinceShown(const SettingsModel &shown, const QList<PointWrite> &writes) const;
    // A setting's value as the messages show it.
    QString valueText(int point, qint32 value) const;
    // The question's lines: each setting written, with what it replaces and what it becomes.
    QString deliveryLines(const QList<PointWrite> &writes) const;
    // The write of the delivery settings the user was asked about (asked), to a device still
    // found as shown; a device found otherwise gets nothing and the message says so.
    void writeDelivery(SettingsView &view, int shownMode, const QList<PointWrite> &asked, const SettingsModel &shown);
    // Asks about the delivery settings found as shown (lock and ramp as just read), and writes them on Yes.
    void askAndWriteDelivery(SettingsView &view, int shownMode, const SettingsModel &shown, qint32 lock, qint32 ramp,
                             const std::function<bool(const RemoteMessage &)> &ask);

    // Reads of the ramp and humidifier states over the open link (0 for models without them).
    bool getRampValue(qint32 &value);
    bool getHumidifierValue(qint32 &value);
    // A switch turned to value from the state just read; asShown says what it was shown to hold.
    bool setSwitchValue(int point, qint32 value, const SettingsModel &asShown);
    // Enable the two switches and set their captions from the device.
    void rampAndHumidifierRefresh(bool enableFlag, bool humidifierOnlyWhenPresent = false);

    // The start or stop of the device shown running as shownRunning: the K1/K2 its running
    // point, a K3..K7 its command, which leaves it running as runningAfter. False when it failed.
    bool startStopCommand(bool shownRunning, qint32 runningAfter);
    enum class Display { OnOffRunning, OnOffStopped, DeliveryRunning, DeliveryStopped };
    void runningDisplay(Display display, SettingsView &view);

    enum class Release { PressureAndRamp, InspirationTrigger, ExpTriggerBackupRiseTime, Humidifier };
    void doRelease(SettingsView &view, Release kind);
    struct ReleaseValues {
        ProgramValues program;
        qint32 trigI = 0, trigE = 0, backup = 0, rise = 0, level = 0;
    };
    std::optional<ReleaseValues> releaseValues(const SettingsView &view) const;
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
    // A release found the device running or stopped unlike the window, which then shows it.
    void releaseFoundRunning(bool running);
    // A point read once a session: a second ask takes the value already read.
    bool readOnce(int point, qint32 &value);
    bool releaseRunningDisplay(SettingsView &view, Release kind, bool running);

    bool isK3toK7() const;
    // A humidifier level editor: the K3..K7's, and the K2 family's model with a level.
    bool hasLevelEditor() const { return m_row->hasHumidifierLevel || isK3toK7(); }
    // A model without memory (the K1) is not controlled while it runs: the window closes.
    bool closesWhenRunning() const { return m_row->known() && !m_row->hasUsageLog; }
    // The window lays the values out by the mode (Q-mode, bi-level): a mode changed on the
    // device changes what they mean.
    bool valuesFollowMode() const { return m_row->hasQmode || m_row->isBilevel; }
    const device::FamilyBackend &family() const { return m_row->backend(); }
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
    bool m_otherDeviceFound = false; // the operation found another device than the window's on the port
    std::optional<qint32> m_modeFound; // the mode a refused write found in place of the one shown
    QStringList m_notWritten;      // settings whose write failed in the session
    QStringList m_unconfirmed;     // settings whose write went unanswered and could not be read back
    QList<int> m_notWrittenPoints, m_unconfirmedPoints;
    SettingsModel m_settings;      // what the device was read to hold in this window's sessions
    SettingsModel m_justRead;      // what the open session read or wrote
    QList<int> m_takenInSession;   // points the open session's writes changed on the device
    Effects m_fx;
};

} // namespace therapy
