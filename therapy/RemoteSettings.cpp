// The settings editor's operations: its controls run the settings controller on the window's
// state and apply the effects it returns, one by one and in order.
#include "therapy/RemoteSettingsEditor.h"
#include "TextRecords.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include <limits>

#include "device/RemotePanelState.h"
#include "therapy/core/SettingsTexts.h"
#include "device/RemoteControls.h"
#include "device/core/DeviceTimings.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/core/Clock.h"
#include "therapy/core/PanelModel.h"
#include "therapy/core/SettingsMessages.h"

using therapy::ActiveControl;
using therapy::ControlGroup;
using therapy::EffectKind;
using therapy::MessageKind;
using therapy::ModeChoice;
using namespace remote_panel;

// Runs the settings controller for the editor's buttons, mode choices and switches. An operation
// gets a SettingsView, a copy of what the window shows, changes it and returns effects;
// runSettings then shows the view, applies the effects in order and redraws from the model. Step
// buttons come in through eventFilter and repeat on Timer3 while held, the others through clicked.
// The refresh timer is stopped before a handler talks to the device, and a press that follows a
// change found by a read-out is refused for a while. connectHandlers has to run first, since the
// handlers use the controller and the repeat object made here.
void RemoteSettingsEditor::setUpController()
{
    // The order matters: the controller is built on the link, and the repeat object on the
    // controller.
    m_settingsLink = std::make_unique<therapy::DeviceSessionSettingsLink>(m_panel.session());
    m_settings = std::make_unique<therapy::SettingsController>(*m_settingsLink, therapy::remoteUnitState(),
                                                               therapy::qmodeRestoreState(),
                                                               therapy::SettingsTexts::from(m_panel.ui().translated()));
    m_settings->setRemoteOnlyMode(m_panel.remoteOnlyMode());
    m_repeat = std::make_unique<therapy::HoldToRepeat>(*m_settings, therapy::remoteUnitState());
}

// Builds the controller, then installs the event filter and the click connections. It comes before
// user input, because most handlers use m_settings without asking whether it exists.
void RemoteSettingsEditor::connectHandlers()
{
    setUpController();
    // The buttons act on mouse press and release, as their stored events do; the mode
    // choices pass their gate on the press, so the keyboard does not select them.
    for (platform::ColorButton *b : stepButtons())
        b->installEventFilter(this);
    for (QRadioButton *r : {CPAPMODE, BilevelMode, VelviEnabled}) {
        r->installEventFilter(this);
        // Without focus, the arrow keys and the space bar cannot change the mode past the check
        // made on the press.
        r->setFocusPolicy(Qt::NoFocus);
    }
    // The lock box is the user's to tick or clear; its handler asks the device.
    enableControls({lockbox}, true);
    // Sizes of the stored layout: wide enough for the translated captions.
    for (QWidget *w : std::initializer_list<QWidget *>{rampOnOffButton, humidifierOnOffButton})
        w->resize(130, w->height());
    // The grid's narrow edits take the stored layout's 8-point face, so "auto" fits.
    for (LabeledEdit *e : edits()) {
        QFont small = e->font();
        small.setPointSize(8);
        e->setFont(small);
        e->setTextMargins(0, 0, 0, 0);
    }
    // This sets the pace only; stepButtonDown starts the timer when the controller asks for a
    // repeat.
    Timer3->setInterval(therapy::kRepeatIntervalMs);
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(Timer3); });
    // The connections use clicked, which setChecked does not emit, so showing a view or redrawing
    // from the model starts no operation.
    connect(CPAPMODE, &QRadioButton::clicked, this, [this] { CPAPMODEClick(CPAPMODE); });
    connect(BilevelMode, &QRadioButton::clicked, this, [this] { BilevelModeClick(BilevelMode); });
    connect(VelviEnabled, &QRadioButton::clicked, this, [this] { VelviEnabledClick(VelviEnabled); });
    connect(lockbox, &QCheckBox::clicked, this, [this] { lockboxClick(lockbox); });
    connect(ResetDefault, &QPushButton::clicked, this, [this] { ResetDefaultClick(ResetDefault); });
    connect(ONOFFbutton, &QPushButton::clicked, this, [this] { ONOFFbuttonClick(ONOFFbutton); });
    connect(rampOnOffButton, &QPushButton::clicked, this, [this] { rampOnOffButtonClick(rampOnOffButton); });
    connect(humidifierOnOffButton, &QPushButton::clicked, this,
            [this] { humidifierOnOffButtonClick(humidifierOnOffButton); });
    connect(saveSettingsOnCard, &QPushButton::clicked, this, [this] { saveSettingsOnCardClick(saveSettingsOnCard); });
}

// Turns left-button presses and releases into handler calls. A mode choice's event is consumed
// here, while a step button's event goes on to the button after its handler has run.
bool RemoteSettingsEditor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Qt sends a double-click event in place of the second press of a fast pair. It counts as a
    // press here, otherwise every other step of quick clicking would be lost.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    // The cast holds because the test above let only the three mouse button types through.
    if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const bool press = type != QEvent::MouseButtonRelease;
    // A disabled control never acts: its presses and releases reach this filter all the same.
    if (const auto *w = qobject_cast<const QWidget *>(watched); w && !w->isEnabled()) {
        // A button disabled while held writes nothing: the window shows the device's values again.
        if (!press && Timer3->isActive() && controlOf(watched) == m_activeControl) {
            // The release will not reach stepButtonUp, so the repeat is ended here. The refresh
            // was stopped by the press and has to be started again as well.
            Timer3->stop();
            GetProgram();
            if (!m_panel.closing())
                m_panel.startRefresh();
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched == CPAPMODE || watched == BilevelMode || watched == VelviEnabled) {
        if (press) {
            if (watched == CPAPMODE)
                CPAPMODEMouseDown(watched);
            else if (watched == BilevelMode)
                BilevelModeMouseDown(watched);
            else
                VelviEnabledMouseDown(watched);
        }
        return true; // the gate selects the choice, or leaves it
    }
    const ActiveControl button = controlOf(watched);
    if (button == ActiveControl::None)
        return QObject::eventFilter(watched, event);
    if (press) {
        using Handler = void (RemoteSettingsEditor::*)(QObject *);
        // The table is indexed by the number of the ActiveControl, so its order must follow the
        // enum from PMinUp to humidifierDown. Index 0 is empty, and None has already left above. A
        // new step button needs its entry at the matching place.
        static const Handler down[] = {
            nullptr,
            &RemoteSettingsEditor::PMinUpMouseDown,       &RemoteSettingsEditor::PMinDownMouseDown,
            &RemoteSettingsEditor::PMaxUpMouseDown,       &RemoteSettingsEditor::PMaxDownMouseDown,
            &RemoteSettingsEditor::PiUpMouseDown,         &RemoteSettingsEditor::PiDownMouseDown,
            &RemoteSettingsEditor::TrUpMouseDown,         &RemoteSettingsEditor::TrDownMouseDown,
            &RemoteSettingsEditor::TrigIUpMouseDown,      &RemoteSettingsEditor::TrigIDownMouseDown,
            &RemoteSettingsEditor::TrigEUpMouseDown,      &RemoteSettingsEditor::TrigEDownMouseDown,
            &RemoteSettingsEditor::BackupUpMouseDown,     &RemoteSettingsEditor::BackupDownMouseDown,
            &RemoteSettingsEditor::RiseTimeUpMouseDown,   &RemoteSettingsEditor::RiseTimeDownMouseDown,
            &RemoteSettingsEditor::humidifierUpMouseDown, &RemoteSettingsEditor::humidifierDownMouseDown,
        };
        (this->*down[int(button)])(watched);
    } else {
        // A release is sorted by what it writes and not by button: each of these four handlers
        // serves a whole kind, despite its name, and finds the actual button through the sender.
        switch (therapy::editorWriteOf(button)) {
        case therapy::EditorWrite::PressureAndRamp: TrDownMouseUp(watched); break;
        case therapy::EditorWrite::InspirationTrigger: TrigIUpMouseUp(watched); break;
        case therapy::EditorWrite::ExpTriggerBackupRiseTime: TrigEDownMouseUp(watched); break;
        case therapy::EditorWrite::Humidifier: humidifierDownMouseUp(watched); break;
        }
    }
    return false; // the button still shows itself pressed and released
}

// ---- the window's state and the effects of the settings operations ----

namespace {

// The index is also the number of the SettingEdit and the place in m_editValues. If the order
// changed, a text would be paired with the value of another setting.
LabeledEdit *const RemoteSettingsEditor::*const kEditMembers[] = {
    &RemoteSettingsEditor::PMin,  &RemoteSettingsEditor::PMax,   &RemoteSettingsEditor::PStart,
    &RemoteSettingsEditor::TStart, &RemoteSettingsEditor::TrigI, &RemoteSettingsEditor::TrigE,
    &RemoteSettingsEditor::BackUp, &RemoteSettingsEditor::RiseTime, &RemoteSettingsEditor::humidifier};

} // namespace

// Decides whether the value behind an edit counts as held by the device in the mode shown. Both
// the colour of the edit and the confirmed mark in the view come from here, so the two cannot
// disagree.
bool RemoteSettingsEditor::editConfirmed(int edit) const
{
    return therapy::editConfirmed(therapy::SettingEdit(edit), m_settings->settingsModel(), m_panel.shownMode(),
                                  m_editValues[std::size_t(edit)]);
}

void RemoteSettingsEditor::paintFromModel()
{
    for (int i = 0; i < therapy::kSettingEditCount; ++i)
        paint(this->*kEditMembers[i], editConfirmed(i) ? kMoneyGreen : plainBase());
}

// Takes a snapshot of the window for one operation. The operation works on this copy, and the
// widgets change only when showSettingsView puts it back.
therapy::SettingsView RemoteSettingsEditor::settingsView()
{
    therapy::SettingsView v;
    // What stands confirmed is the model's to say, not an edit's colour.
    for (int i = 0; i < therapy::kSettingEditCount; ++i)
        v.edits.edits[std::size_t(i)] = {(this->*kEditMembers[i])->text(), editConfirmed(i), m_editValues[std::size_t(i)]};
    // A partly checked box, which stands for a lock that was not read, counts as not ticked.
    v.lockTicked = lockbox->checkState() == Qt::Checked;
    v.connected = m_panel.connectedShown();
    const std::optional<bool> running = m_panel.runningShown();
    // Three states are kept in two fields: an unknown state gives shownRunning false and
    // runningKnown false, a stopped device gives false and true.
    v.shownRunning = running.value_or(false);
    v.runningKnown = running.has_value();
    v.selectedChoice = CPAPMODE->isChecked()       ? ModeChoice::Cpap
        : BilevelMode->isChecked()                 ? ModeChoice::Bilevel
        : VelviEnabled->isChecked()                ? ModeChoice::Velvi
                                                   : ModeChoice::None;
    v.activeControl = m_activeControl;
    return v;
}

// Puts the view back into the widgets after an operation. Texts and values go first, because
// paintFromModel judges each edit by its entry in m_editValues.
void RemoteSettingsEditor::showSettingsView(const therapy::SettingsView &v)
{
    for (int i = 0; i < therapy::kSettingEditCount; ++i) {
        const therapy::EditState &state = v.edits.edits[std::size_t(i)];
        (this->*kEditMembers[i])->setText(state.text);
        m_editValues[std::size_t(i)] = state.value;
    }
    paintFromModel();
    // The operation already ran what a change of these controls runs.
    {
        const QSignalBlocker block(lockbox);
        // A box showing an unread lock keeps showing it until a lock value is read.
        if (v.lockTicked != (lockbox->checkState() == Qt::Checked)) {
            // With three states left on, the user's clicks would also pass through the partly
            // checked one. A lock that was not read and is still not ticked in the view does not
            // get here, since false equals false.
            lockbox->setTristate(false);
            lockbox->setChecked(v.lockTicked);
            // This records that the rules want the box enabled; it still stays disabled while it
            // is listed in m_unheld.
            enableControls({lockbox}, true);
        }
    }
    const struct {
        QRadioButton *button;
        ModeChoice choice;
    } choices[] = {{CPAPMODE, ModeChoice::Cpap}, {BilevelMode, ModeChoice::Bilevel}, {VelviEnabled, ModeChoice::Velvi}};
    for (const auto &c : choices) {
        const QSignalBlocker block(c.button);
        // Qt does not let the checked button of an exclusive group be unchecked, so with
        // ModeChoice::None the old choice would stay. It also keeps checking one button from
        // unchecking another whose signals are not blocked at that moment.
        c.button->setAutoExclusive(false);
        c.button->setChecked(v.selectedChoice == c.choice);
        c.button->setAutoExclusive(true);
    }
    // The operation may have changed the active control. The release of a held button and the
    // program methods below compare with this field.
    m_activeControl = v.activeControl;
}

bool RemoteSettingsEditor::settingsBusy() const
{
    // A closing window changes nothing on the device.
    return m_panel.settingsBusy();
}

// The usual frame around an operation: nothing happens while the settings are busy; otherwise the
// refresh pauses, the operation runs and the refresh goes on. The closing test comes after the
// operation because its effects can close the window.
void RemoteSettingsEditor::runSettingsHandler(const std::function<therapy::Effects(therapy::SettingsView &)> &operation)
{
    if (settingsBusy())
        return;
    m_panel.stopRefresh();
    runSettings(operation);
    if (!m_panel.closing())
        m_panel.startRefresh();
}

// Runs one operation from snapshot to redraw. It does not ask settingsBusy itself, so a handler
// the user can start has to ask before calling it.
void RemoteSettingsEditor::runSettings(const std::function<therapy::Effects(therapy::SettingsView &)> &operation)
{
    // The mark stays set until the effects are done, so it also covers the messages among them.
    m_panel.setSettingsRunning(true);
    m_settings->setPortCaption(m_panel.portCaption());
    therapy::SettingsView view = settingsView();
    const therapy::Effects effects = operation(view);
    // The identification the operation made is the window's, as the read-out's is.
    m_panel.noteIdentification(therapy::remoteUnitState().measurePointCount);
    // The view is shown before the effects, so a message appears over the new values and a mode
    // layout is applied to edits already filled.
    showSettingsView(view);
    applySettingsEffects(effects);
    // The operation may have changed what the model holds. This draw works out anew which controls
    // are barred and repaints the edits after the effects had their turn.
    if (!m_panel.closing())
        drawFromModel();
    m_panel.setSettingsRunning(false);
}

// Takes the result of a read-out into the controller and tells the user when mode or running state
// differ from before. A null view means that the read-out failed: the model then holds only the
// descriptor, so nothing counts as read.
void RemoteSettingsEditor::showReadModel(const device::ReadoutView *view, std::optional<bool> runningBefore)
{
    // A read-out that comes before the controller exists has no model to fill.
    if (!m_settings)
        return;
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    therapy::SettingsModel read = view ? therapy::settingsModelFromReadout(row, view->readout) : therapy::SettingsModel(row);
    // What the window showed before: the mode it was last read or written to hold, and whether it ran.
    const therapy::SettingsModel &before = m_settings->settingsModel();
    // An earlier mode counts only if it was read from the same model; after another device was
    // shown there is nothing to compare with. This must happen before takeReadout, because before
    // refers to the controller's own model.
    const therapy::Known modeBefore = before.identified() && before.row().model == row.model ? before.mode() : std::nullopt;
    const therapy::Known modeFound = read.mode();
    // Both modes must be known, so the first read-out and a failed one report no change. A model
    // with neither Qmode nor bilevel is not compared.
    const bool modeChanged = view && (row.hasQmode || row.isBilevel) && modeBefore && modeFound && *modeBefore != *modeFound;
    // A running state that was unknown before or is unknown now is no change either.
    const bool runningChanged = view && runningBefore && view->runningKnown && *runningBefore != view->running;
    // The values are those of the device the window was opened for.
    if (const std::optional<device::WorkDevice> &work = m_panel.session().workDevice())
        read.setSerial(work->serial);
    m_settings->takeReadout(read);
    // The read-out's values stand behind the edits it filled.
    const int mode = m_panel.shownMode();
    // The edits take their values from the model just stored, so the colours drawn next compare
    // like with like.
    for (int i = 0; i < therapy::kSettingEditCount; ++i)
        m_editValues[std::size_t(i)] = therapy::heldValue(therapy::SettingEdit(i), m_settings->settingsModel(), mode);
    // The window is drawn first, so the message stands over what was found and not over the old
    // state.
    drawFromModel();
    if (modeChanged || runningChanged) {
        const therapy::SettingsTexts &t = m_settings->texts();
        // With mode 1 before and 3 now, the name is t.qmode; with 3 before and 1 now, it is t.psv;
        // a mode other than 1 and 3 gives t.cpap. An empty name makes tellFoundChange report the
        // running state instead.
        tellFoundChange(!modeChanged ? QString() : *modeFound == 1 ? t.psv : *modeFound == 3 ? t.qmode : t.cpap,
                        runningChanged);
    }
}

// Reports a change the user did not make here and starts the time in which presses are refused.
// The name is kept so that a refusal can repeat it. If mode and running state both changed, only
// the mode is told.
void RemoteSettingsEditor::tellFoundChange(const QString &modeName, bool runningChanged)
{
    m_foundModeName = modeName;
    m_foundRunning = runningChanged;
    // Held while the message stands, and a short while after it.
    m_foundChangeHeldUntil = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max());
    if (!modeName.isEmpty())
        modeChangedErrorMessage(modeName, QString());
    else
        m_panel.message(shell::notice(m_panel.modelCaption() + QLatin1Char(' ') + T(txt::RunningFound), CPAPSet->title(),
                                      shell::MessageIcon::Warning, 40));
    // The end is counted from the moment the message returns. Counted from before, a message left
    // open for long would use up the whole time.
    m_foundChangeHeldUntil = platform::Clock::now().addMSecs(device::DeviceTimings::foundChangeHoldMs);
}

// Answers whether a press must be dropped because the user may have aimed it at the window before
// the change. If so, it repeats the change together with the setting that was not written. A
// refusal does not lengthen the time.
bool RemoteSettingsEditor::refusedForFoundChange(const QString &what)
{
    // The time is invalid until a change was found, which refuses nothing. The end itself is free:
    // with an end at 5000 ms, a press at 4999 is refused and one at 5000 goes through.
    if (!m_foundChangeHeldUntil.isValid() || platform::Clock::now() >= m_foundChangeHeldUntil)
        return false;
    const QString notWritten = T(txt::NotWrittenList).replace(QStringLiteral("%s"), what);
    if (!m_foundModeName.isEmpty()) {
        modeChangedErrorMessage(m_foundModeName, notWritten);
    } else {
        const QString text = m_panel.modelCaption() + QLatin1Char(' ') + T(txt::RunningFound) + QLatin1Char('\n') + notWritten;
        m_panel.message(shell::notice(text, CPAPSet->title(), shell::MessageIcon::Warning, 40));
    }
    return true;
}

// The name depends on the model and on the mode shown, since one edit can stand for different
// settings.
QString RemoteSettingsEditor::stepSettingName(ActiveControl button) const
{
    return therapy::settingName(therapy::editOf(button), m_panel.connectedDescriptor(), m_panel.shownMode(),
                                m_settings->texts());
}

// Brings the controls in line with what the model holds. Values that are not held lose their
// green, and controls that need them are barred through allowControl, which keeps the wish of the
// window's rules for later.
void RemoteSettingsEditor::drawFromModel()
{
    const therapy::SettingsModel &model = m_settings->settingsModel();
    const int mode = m_panel.shownMode();
    // Green is a value the device holds; the rest take the window colour, their text kept.
    paintFromModel();
    const therapy::UnheldControls unheld = therapy::unheldControls(model, mode);
    // The loop needs the step buttons to be consecutive in the enum. A number without a button in
    // this window gives null and is passed over.
    for (int b = int(ActiveControl::PMinUp); b <= int(ActiveControl::humidifierDown); ++b)
        if (QWidget *w = stepButton(ActiveControl(b)))
            allowControl(w, !unheld.stepButtons.contains(ActiveControl(b)));
    for (QRadioButton *r : {CPAPMODE, BilevelMode, VelviEnabled}) {
        allowControl(r, !unheld.modeChoices);
        // A mode that was not read is shown as no choice.
        if (unheld.modeChoices) {
            const QSignalBlocker block(r);
            // As in showSettingsView, a checked radio button can be cleared only while it is not
            // exclusive.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
    }
    allowControl(lockbox, !unheld.lockBox);
    if (unheld.lockBox) {
        const QSignalBlocker block(lockbox);
        // The partly checked state shows that the lock is not known; an empty box would claim that
        // the device is unlocked.
        lockbox->setTristate(true);
        lockbox->setCheckState(Qt::PartiallyChecked);
    } else if (const therapy::Known lock = model.value(model.points().lock);
               lockbox->checkState() == Qt::PartiallyChecked) {
        // Only a box that still shows the unknown state is set here, from the value now held. A
        // box already ticked or clear keeps what showSettingsView gave it. A value other than
        // kUnlocked ticks it.
        const QSignalBlocker block(lockbox);
        lockbox->setTristate(false);
        lockbox->setChecked(*lock != therapy::kUnlocked);
    }
    // The two whole-device writes follow the model alone.
    ResetDefault->setEnabled(!unheld.deliverySettings);
    saveSettingsOnCard->setEnabled(!unheld.saveOnCard);
    allowControl(ONOFFbutton, !unheld.onOff);
    // A running state no longer held is shown as neither running nor stopped.
    if (unheld.onOff && settingsView().runningKnown) {
        // This runs only while a running state is still shown as known. The button goes back to
        // its neutral colours and the header is told that the state is unknown.
        ONOFFbutton->setTextColour(m_panel.textColour());
        ONOFFbutton->setFaceColour(m_panel.buttonFaceColour());
        m_panel.showRunning(std::nullopt);
    }
}

// Sets what the window's rules want and stores it in a property. A control is enabled only if the
// model allows it too: one that is turned on while listed in m_unheld stays disabled until
// allowControl releases it.
void RemoteSettingsEditor::enableControls(std::initializer_list<QWidget *> controls, bool on)
{
    for (QWidget *w : controls) {
        w->setProperty("enabledByRules", on);
        w->setEnabled(on && !m_unheld.contains(w));
    }
}

// The second of the two conditions: whether the model holds what the control needs. The wish of
// the rules is not lost meanwhile, so a barred button that the rules want on comes back by itself
// once its value is read.
void RemoteSettingsEditor::allowControl(QWidget *control, bool allowed)
{
    // A control no rule of the window has set yet stands as the layout made it.
    const QVariant byRules = control->property("enabledByRules");
    const bool wanted = byRules.isValid() ? byRules.toBool() : control->isEnabled();
    // The wish is stored at the first call too. Without this, a control that was enabled by the
    // layout and then barred would be found disabled at the next call and would never come back.
    control->setProperty("enabledByRules", wanted);
    if (allowed)
        m_unheld.remove(control);
    else
        m_unheld.insert(control);
    control->setEnabled(wanted && allowed);
}

void RemoteSettingsEditor::applySettingsEffects(const therapy::Effects &effects)
{
    // The messages name the window as it stood when the operation ended.
    const therapy::MessageContext context = messageContext();
    // The closing test is repeated before each effect, because a message waits for the user and
    // the window can begin to close meanwhile.
    for (const therapy::Effect &e : effects)
        if (m_panel.closing() || !applyEffect(e, context))
            return;
}

therapy::MessageContext RemoteSettingsEditor::messageContext() const
{
    return {m_panel.modelCaption(), m_panel.panelTitle(), CPAPSet->title(), lockbox->text()};
}

// Carries out one effect. The result is false once the panel was told to close, and the effects
// after it are then dropped.
bool RemoteSettingsEditor::applyEffect(const therapy::Effect &e, const therapy::MessageContext &context)
{
    switch (e.kind) {
    case EffectKind::Message: showMessage(e.message, context); break;
    case EffectKind::SetTitle: m_panel.showModelTitle(e.text); break;
    case EffectKind::ShowDisconnected:
        m_panel.showDisconnected();
        break;
    case EffectKind::StartClock: emit clockStartAsked(); break;
    case EffectKind::Enable: enableGroup(e.group, e.on); break;
    case EffectKind::ApplyModeLayout: applyModeLayout(e.layout); break;
    case EffectKind::RunningShown: m_panel.showRunning(e.on); break;
    case EffectKind::OnOffButtonActive:
        ONOFFbutton->setTextColour(e.on ? kRunningGreen : m_panel.textColour());
        ONOFFbutton->setFaceColour(e.on ? kMoneyGreen : m_panel.buttonFaceColour());
        // The colours tell the state, while the button itself stays usable for both starting and
        // stopping, as far as the model allows.
        enableControls({ONOFFbutton}, true);
        break;
    case EffectKind::RampButtonState:
        setRampButtonAndLabels(e.on);
        // A ramp the device can start again no longer runs: the header says so at once.
        if (e.on)
            m_panel.showRampOn(false);
        break;
    case EffectKind::HumidifierButtonState: setHumidifierButtonText(e.on); break;
    case EffectKind::StartLockOut: startLockOut(); break;
    case EffectKind::CloseWindow: m_panel.closePanel(); return false;
    case EffectKind::ReadOut:
        // A read-out that fails leaves nothing to show or set, so the window closes; one that
        // succeeds gets the refresh going again.
        if (!m_panel.readAgain()) {
            m_panel.closePanel();
            return false;
        }
        m_panel.startRefresh();
        break;
    }
    return true;
}

void RemoteSettingsEditor::showMessage(const therapy::RemoteMessage &message, const therapy::MessageContext &context)
{
    switch (message.kind) {
    case MessageKind::CommunicationError: m_panel.communicationErrorMessage(); break;
    case MessageKind::UnitNotConnected: m_panel.unitNotConnectedMessage(); break;
    case MessageKind::NotAnPelora: m_panel.notAnPeloraMessage(message.text); break;
    case MessageKind::DeviceLocked: deviceLockedMessage(); break;
    case MessageKind::ModeChanged: modeChangedErrorMessage(message.text, message.second); break;
    case MessageKind::NotPossibleSaveSettingsOnCard: notPossibleSaveSettingsOnCardMessage(); break;
    case MessageKind::QmodeNotRestored: qmodeNotRestoredMessage(); break;
    case MessageKind::OtherDevice: m_panel.otherDeviceMessage(message.text, message.second); break;
    default:
        // A kind without a box of its own shows nothing.
        if (const auto box = therapy::settingsMessageBox(message, context, m_settings->texts()))
            m_panel.message(*box);
        break;
    }
}

// Switches labels, hints and rows to a mode. The Cpap layout also disables and hides the rows of
// the three others; each of those only turns its own rows on and does not touch the rest.
void RemoteSettingsEditor::applyModeLayout(therapy::ModeLayout layout)
{
    // The edits' colours are the operation's view, shown before the effects: a value read
    // after the layout changed stands as read.
    switch (layout) {
    case therapy::ModeLayout::Cpap:
        setCPAPPressureLabelsAndHints();
        enableSettingsForBilevelPK6(false);
        showSettingsForBilevelPK6(false);
        enableSettingsForQmodePK5_Velvi(false);
        showSettingsForQmodePK5_Velvi(false);
        enableSettingsForBilevelPK7(false);
        showSettingsForBilevelPK7(false);
        break;
    case therapy::ModeLayout::BilevelK6:
        enableSettingsForBilevelPK6(true);
        showSettingsForBilevelPK6(true);
        setBilevelPressureLabelsAndHints();
        break;
    case therapy::ModeLayout::QmodeK5:
        enableSettingsForQmodePK5_Velvi(true);
        showSettingsForQmodePK5_Velvi(true);
        setQmodePressureLabelsAndHints();
        break;
    case therapy::ModeLayout::BilevelK7:
        enableSettingsForBilevelPK7(true);
        showSettingsForBilevelPK7(true);
        setPK7BilevelPressureLabelsAndHints();
        break;
    }
}

// Maps a group named by the controller to widgets. Groups of the read-out panel, the online view
// and the frame are not reachable from here, so they go out as a signal that
// TRemote::enablePartGroup answers.
void RemoteSettingsEditor::enableGroup(ControlGroup group, bool on)
{
    switch (group) {
    case ControlGroup::CpapButtons: enableSettingsForCPAP(on); break;
    case ControlGroup::RampTimeButtons: enableRampTime(on); break;
    case ControlGroup::QmodeVelviEditor: enableSettingsForQmodePK5_Velvi(on); break;
    case ControlGroup::BilevelK6Editors: enableSettingsForBilevelPK6(on); break;
    case ControlGroup::BilevelK7Editors: enableSettingsForBilevelPK7(on); break;
    case ControlGroup::TimeSetting:
    case ControlGroup::OperatingTime:
    case ControlGroup::LogsEdit:
    case ControlGroup::OnlineButton:
    case ControlGroup::RefreshButton: emit partGroupEnabled(group, on); break;
    case ControlGroup::RampButton: enableRampOnOffButton(on); break;
    case ControlGroup::HumidifierButton: enableHumidifierOnOffButton(on); break;
    case ControlGroup::HumidifierLevel: enableHumidifierLevelSettings(on); break;
    // This acts on the group box itself, and Qt disables its children with it; the enabledByRules
    // marks of the choices stay as they are.
    case ControlGroup::ModeGroup: pk6Mode->setEnabled(on); break;
    case ControlGroup::ModeChoices: enableControls({CPAPMODE, BilevelMode, VelviEnabled}, on); break;
    case ControlGroup::ChoiceCpap: enableControls({CPAPMODE}, on); break;
    case ControlGroup::ChoiceBilevel: enableControls({BilevelMode}, on); break;
    case ControlGroup::ChoiceVelvi: enableControls({VelviEnabled}, on); break;
    case ControlGroup::LockBox: enableControls({lockbox}, on); break;
    }
}

void RemoteSettingsEditor::startLockOut()
{
    m_panel.startWriteLockOut();
}

// ---- read-out and writes ----

void RemoteSettingsEditor::GetProgram()
{
    // Goes straight to runSettings, without the busy test and without touching the refresh timer;
    // the caller sees to both. eventFilter starts the refresh itself afterwards.
    runSettings([this](therapy::SettingsView &v) { return m_settings->getProgram(v); });
}

// ---- the up/down buttons ----

void RemoteSettingsEditor::stepButtonDown(ActiveControl button)
{
    if (settingsBusy())
        return;
    // The refusal is remembered for the release that follows, which would otherwise write although
    // the press changed nothing.
    m_pressRefused = refusedForFoundChange(stepSettingName(button));
    if (m_pressRefused)
        return;
    // The refresh stays off for as long as the button is held, so a read-out does not overwrite
    // the value being stepped.
    m_panel.stopRefresh();
    bool repeat = false;
    runSettings([&](therapy::SettingsView &v) {
        therapy::HoldToRepeat::Result r = m_repeat->press(v, button);
        repeat = r.repeat;
        // The timer starts inside the operation, so showing the view and applying the effects
        // count into the first interval.
        if (repeat)
            Timer3->start();
        return r.effects;
    });
    // Without a repeat nothing more will come from this press, so the refresh goes on now;
    // otherwise the last tick or the release starts it.
    if (!repeat && !m_panel.closing())
        m_panel.startRefresh();
}

// Ends a hold and lets the controller write what was stepped. The timer stops before anything
// else, so no tick changes the value between release and write.
void RemoteSettingsEditor::stepButtonUp(ActiveControl button)
{
    Timer3->stop();
    // Reading the flag also clears it, so one refused press swallows one release and the next pair
    // works as usual.
    if (std::exchange(m_pressRefused, false))
        return;
    runSettingsHandler([&](therapy::SettingsView &v) { return m_repeat->release(v, button).effects; });
}

// The handlers exist one per button so that the table in eventFilter can hold them; the button is
// fixed in each, and the sender is not needed.
void RemoteSettingsEditor::PMinUpMouseDown(QObject *) { stepButtonDown(ActiveControl::PMinUp); }
void RemoteSettingsEditor::PMinDownMouseDown(QObject *) { stepButtonDown(ActiveControl::PMinDown); }
void RemoteSettingsEditor::PMaxUpMouseDown(QObject *) { stepButtonDown(ActiveControl::PMaxUp); }
void RemoteSettingsEditor::PMaxDownMouseDown(QObject *) { stepButtonDown(ActiveControl::PMaxDown); }
void RemoteSettingsEditor::PiUpMouseDown(QObject *) { stepButtonDown(ActiveControl::PiUp); }
void RemoteSettingsEditor::PiDownMouseDown(QObject *) { stepButtonDown(ActiveControl::PiDown); }
void RemoteSettingsEditor::TrUpMouseDown(QObject *) { stepButtonDown(ActiveControl::TrUp); }
void RemoteSettingsEditor::TrDownMouseDown(QObject *) { stepButtonDown(ActiveControl::TrDown); }
void RemoteSettingsEditor::TrigIUpMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigIUp); }
void RemoteSettingsEditor::TrigIDownMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigIDown); }
void RemoteSettingsEditor::TrigEUpMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigEUp); }
void RemoteSettingsEditor::TrigEDownMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigEDown); }
void RemoteSettingsEditor::BackupUpMouseDown(QObject *) { stepButtonDown(ActiveControl::BackupUp); }
void RemoteSettingsEditor::BackupDownMouseDown(QObject *) { stepButtonDown(ActiveControl::BackupDown); }
void RemoteSettingsEditor::RiseTimeUpMouseDown(QObject *) { stepButtonDown(ActiveControl::RiseTimeUp); }
void RemoteSettingsEditor::RiseTimeDownMouseDown(QObject *) { stepButtonDown(ActiveControl::RiseTimeDown); }
void RemoteSettingsEditor::humidifierUpMouseDown(QObject *) { stepButtonDown(ActiveControl::humidifierUp); }
void RemoteSettingsEditor::humidifierDownMouseDown(QObject *) { stepButtonDown(ActiveControl::humidifierDown); }
// Here the sender matters, because one handler serves the releases of all buttons that share a
// write.
void RemoteSettingsEditor::TrDownMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }
void RemoteSettingsEditor::TrigIUpMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }
void RemoteSettingsEditor::TrigEDownMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }
void RemoteSettingsEditor::humidifierDownMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }

void RemoteSettingsEditor::Timer3Timer(QObject *)
{
    // A tick that meets a running operation, for instance an open message, is skipped. Timer3 runs
    // on, so a later tick tries again.
    if (settingsBusy())
        return;
    // A tick that writes runs to its end before the next one.
    Timer3->stop();
    bool repeat = true;
    runSettings([&](therapy::SettingsView &v) {
        therapy::HoldToRepeat::Result r = m_repeat->tick(v);
        repeat = r.repeat;
        // The timer is started again only if the controller wants another step, for example not
        // once it reports the end of the repeat.
        if (repeat)
            Timer3->start();
        return r.effects;
    });
    // The repeat can end while the button is still held. The refresh then goes on at once, and the
    // later release pauses it again for its write.
    if (!repeat && !m_panel.closing())
        m_panel.startRefresh();
}

namespace {

// The write on release of the editors of a kind, for the button pressed last.
bool writesWith(ActiveControl pressed, therapy::EditorWrite write)
{
    // m_activeControl can also hold a control that is no step button, such as ResetDefault, so
    // that is ruled out before its kind of write is asked.
    return therapy::isStepButton(pressed) && therapy::editorWriteOf(pressed) == write;
}

} // namespace

// Does what letting go of the last pressed button would do, if that button belongs to this kind of
// write; otherwise nothing happens. The three methods below do the same for their kinds.
void RemoteSettingsEditor::programPressureAndRampSettings()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::PressureAndRamp))
        stepButtonUp(m_activeControl);
}

void RemoteSettingsEditor::programInspirationTrigger()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::InspirationTrigger))
        stepButtonUp(m_activeControl);
}

void RemoteSettingsEditor::programExpTriggerBackupRateRiseTime()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::ExpTriggerBackupRiseTime))
        stepButtonUp(m_activeControl);
}

void RemoteSettingsEditor::programHumidifier()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::Humidifier))
        stepButtonUp(m_activeControl);
}

// ---- mode choices, lock, delivery settings, on/off, switches ----

void RemoteSettingsEditor::modeChoiceMouseDown(ModeChoice choice)
{
    // The busy test comes first so that a press during a running operation brings up no message;
    // runSettingsHandler then drops it.
    if (!settingsBusy() && refusedForFoundChange(m_settings->texts().mode))
        return;
    runSettingsHandler([&](therapy::SettingsView &v) { return m_settings->modeMouseDown(v, choice); });
}

void RemoteSettingsEditor::modeChoiceClick(ModeChoice choice)
{
    if (settingsBusy())
        return;
    m_panel.stopRefresh();
    runSettings([&](therapy::SettingsView &v) { return m_settings->modeClick(v, choice); });
}

void RemoteSettingsEditor::CPAPMODEMouseDown(QObject *) { modeChoiceMouseDown(ModeChoice::Cpap); }
void RemoteSettingsEditor::BilevelModeMouseDown(QObject *) { modeChoiceMouseDown(ModeChoice::Bilevel); }
void RemoteSettingsEditor::VelviEnabledMouseDown(QObject *) { modeChoiceMouseDown(ModeChoice::Velvi); }
void RemoteSettingsEditor::CPAPMODEClick(QObject *) { modeChoiceClick(ModeChoice::Cpap); }
void RemoteSettingsEditor::BilevelModeClick(QObject *) { modeChoiceClick(ModeChoice::Bilevel); }
void RemoteSettingsEditor::VelviEnabledClick(QObject *) { modeChoiceClick(ModeChoice::Velvi); }

void RemoteSettingsEditor::lockboxClick(QObject *)
{
    if (!settingsBusy() && refusedForFoundChange(lockbox->text())) {
        // The box goes back to what the device was read to hold.
        const QSignalBlocker block(lockbox);
        // Qt has already toggled the box when clicked arrives, so toggling it once more restores
        // it: a ticked box is clear after the click and ticked again here.
        lockbox->setChecked(!lockbox->isChecked());
        return;
    }
    // The snapshot is taken after the click, so v.lockTicked holds what the user wants and not
    // what the device has.
    runSettingsHandler([this](therapy::SettingsView &v) { return m_settings->lockClick(v); });
}

void RemoteSettingsEditor::ResetDefaultClick(QObject *)
{
    if (!settingsBusy() && refusedForFoundChange(ResetDefault->text()))
        return;
    // The question names what the delivery settings replace; only Yes writes them.
    const auto ask = [this](const therapy::RemoteMessage &question) {
        const auto box = therapy::settingsMessageBox(question, messageContext(), m_settings->texts());
        // If there is no box for the question, the answer is no and nothing is written.
        return box && m_panel.message(*box) == shell::MessageAnswer::Yes;
    };
    runSettingsHandler([&](therapy::SettingsView &v) {
        // The view carries this back into m_activeControl, so the program methods no longer take
        // the step button pressed before for the active one.
        v.activeControl = ActiveControl::ResetDefault;
        return m_settings->deliverySettings(v, ask);
    });
}

void RemoteSettingsEditor::ONOFFbuttonClick(QObject *)
{
    // The refusal names the action the press would have started: stop for a running device, start
    // for a stopped one. An unknown state counts as stopped here.
    if (settingsBusy() || refusedForFoundChange(T(m_panel.runningShown().value_or(false) ? txt::StopOnline : txt::StartOnline)))
        return;
    m_panel.stopRefresh();
    // The online view's link is not this handler's: the view ends first.
    if (m_panel.onlineHeld())
        emit onlineLeaveAsked();
    // Leaving the online view can end with the window closing; then no device operation may
    // follow.
    if (m_panel.closing())
        return;
    // The question is handed to the controller, which decides whether it has to be asked for this
    // click.
    const auto confirmStop = [this] {
        const therapy::SettingsTexts &t = m_settings->texts();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Aldmark"),
                        m_panel.messagePrefix() + QLatin1Char('\n') + t.confirm + QStringLiteral(" (")
                            + t.stringOff + QLatin1Char(')'),
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.setObjectName(QStringLiteral("onOffConfirmation"));
        // Cancel is the default, so pressing Enter without reading does not stop the device.
        box.setDefaultButton(QMessageBox::Cancel);
        box.setWindowModality(Qt::ApplicationModal);
        return platform::execModal(box) == QMessageBox::Ok;
    };
    runSettings([&](therapy::SettingsView &v) { return m_settings->onOffClick(v, confirmStop); });
    if (!m_panel.closing())
        m_panel.startRefresh();
}

void RemoteSettingsEditor::rampOnOffButtonClick(QObject *)
{
    if (!settingsBusy() && refusedForFoundChange(m_settings->texts().ramp))
        return;
    runSettingsHandler([this](therapy::SettingsView &v) { return m_settings->rampSwitchClick(v); });
}

void RemoteSettingsEditor::humidifierOnOffButtonClick(QObject *)
{
    if (!settingsBusy() && refusedForFoundChange(m_settings->texts().humidifier))
        return;
    runSettingsHandler([this](therapy::SettingsView &v) { return m_settings->humidifierSwitchClick(v); });
}

// Acts only while a restore of the Qmode settings is pending. The operation does not use the view,
// so the snapshot is put back as it was taken.
void RemoteSettingsEditor::changeQmodeSettings()
{
    if (settingsBusy() || !therapy::qmodeRestoreState().pending)
        return;
    runSettings([this](therapy::SettingsView &) { return m_settings->changeQmodeSettings(); });
}

// The restore made on closing. It does not go through runSettings, because applySettingsEffects
// carries out nothing once the window is closing and the messages would be lost.
void RemoteSettingsEditor::restoreQmodeBeforeClose()
{
    if (!therapy::qmodeRestoreState().pending || !m_settings)
        return;
    m_panel.setSettingsRunning(true);
    m_settings->setPortCaption(m_panel.portCaption());
    const therapy::Effects effects = m_settings->restoreQmodeBeforeClose();
    m_panel.setSettingsRunning(false);
    // Only messages are still of use to the user at this point; effects of other kinds are
    // dropped.
    for (const therapy::Effect &e : effects) {
        if (e.kind == EffectKind::Message && e.message.kind == MessageKind::QmodeNotRestored)
            qmodeNotRestoredMessage();
        else if (e.kind == EffectKind::Message)
            showMessage(e.message, messageContext());
    }
}

// ---- messages ----

void RemoteSettingsEditor::settingsMessage(MessageKind kind)
{
    // Only the kind is known here, so both texts stay empty. The kind has to be one that
    // settingsMessageBox has a box for, since the result is used without a test.
    const auto box = therapy::settingsMessageBox({kind, {}, {}}, messageContext(), m_settings->texts());
    m_panel.message(*box);
}

// Builds the message for a changed mode: the first text names the mode, the second goes on a line
// of its own, such as the setting that was not written.
void RemoteSettingsEditor::modeChangedErrorMessage(const QString &first, const QString &second)
{
    const QString lead = T(txt::ModeChanged);
    const QString word = pk6Mode->title();
    // The mode's word stands once: not after a name or a sentence that holds it already.
    QString named = first;
    // With a group title of Mode and a lead without that word, PSV becomes PSV Mode, while Qmode
    // stays as it is because the comparison ignores case.
    if (!named.isEmpty() && !lead.contains(word, Qt::CaseInsensitive) && !named.contains(word, Qt::CaseInsensitive))
        named += QLatin1Char(' ') + word;
    // Without a name only the lead sentence stands, with neither colon nor added full stop.
    const QString said = named.isEmpty() ? lead : shell::colonJoined(lead, named) + QLatin1Char('.');
    const QString text = m_panel.modelCaption() + QLatin1Char(' ') + said + QLatin1Char('\n') + second;
    // The length is the larger of the two: a text of 60 characters and a title of 12 give 59.
    m_panel.message(shell::notice(text, CPAPSet->title(), shell::MessageIcon::Error,
                                  int(std::max(text.size() - 1, CPAPSet->title().size())), 40));
}

void RemoteSettingsEditor::settingsSavedOnCardMessage()
{
    // The messages about saving on the card take the button's own text as caption, so they name
    // the action in the language shown.
    m_panel.message(shell::notice(T(txt::saveSettingsOnCardMsg), saveSettingsOnCard->text(), shell::MessageIcon::None,
                                  50));
}

void RemoteSettingsEditor::notPossibleSaveSettingsOnCardMessage()
{
    m_panel.message(shell::notice(T(txt::couldNotSaveSettings), saveSettingsOnCard->text(),
                                  shell::MessageIcon::Information, 50));
}

void RemoteSettingsEditor::couldNotCreateCRDFileMessage()
{
    m_panel.message(shell::notice(T(txt::couldNotCreateFileMsg), saveSettingsOnCard->text(), shell::MessageIcon::Error,
                                  50));
}

void RemoteSettingsEditor::deviceLockedMessage()
{
    // The length passed on is that of the status text without the full stop added to it.
    m_panel.message(shell::notice(T(txt::LockedStatus) + QLatin1Char('.'), m_panel.modelCaption() + lockbox->text(),
                                  shell::MessageIcon::Warning, int(T(txt::LockedStatus).size()), 50));
}

void RemoteSettingsEditor::qmodeNotRestoredMessage()
{
    const QString text = m_panel.modelCaption() + QLatin1Char(' ') + T(txt::QmodeNotRestored);
    const QString caption = CPAPSet->title();
    m_panel.message(shell::notice(text, caption, shell::MessageIcon::Warning, 50));
}
