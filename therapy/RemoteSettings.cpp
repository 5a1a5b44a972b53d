// The settings half of the remote window: its controls run the settings controller on the
// window's state and apply the effects it returns, one by one and in order.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include "device/core/DeviceTimings.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "shell/MainForm.h"
#include "therapy/core/DeviceLinkSettingsLink.h"
#include "therapy/core/HoldToRepeat.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/SettingsMessages.h"

using therapy::ActiveControl;
using therapy::ControlGroup;
using therapy::EffectKind;
using therapy::MessageKind;
using therapy::ModeChoice;
using therapy::SettingEdit;

namespace {

const QColor kMoneyGreen(192, 220, 192);
const QColor kRunningGreen(0, 0x80, 0);
const QColor kStoppedGray(0x80, 0x80, 0x80);

ActiveControl controlOf(const QObject *object)
{
    const QString name = object->objectName();
    for (int c = int(ActiveControl::PMinUp); c <= int(ActiveControl::humidifierDown); ++c)
        if (name == QLatin1String(therapy::controlName(ActiveControl(c))))
            return ActiveControl(c);
    return ActiveControl::None;
}

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

} // namespace

void TRemote::connectSettingsHalf()
{
    m_settingsLink = std::make_unique<therapy::DeviceLinkSettingsLink>(m_main->deviceLink());
    m_settings = std::make_unique<therapy::SettingsController>(*m_settingsLink, therapy::remoteUnitState(),
                                                               therapy::qmodeRestoreState(),
                                                               therapy::SettingsTexts::from(m_main->translatedTexts));
    m_settings->setRemoteOnlyMode(remoteOnlyMode());
    m_repeat = std::make_unique<therapy::HoldToRepeat>(*m_settings, therapy::remoteUnitState());

    // The buttons act on mouse press and release, as their stored events do; the mode
    // choices pass their gate on the press, so the keyboard does not select them.
    for (platform::ColorButton *b : {PMinUp, PMinDown, PMaxUp, PMaxDown, PiUp, PiDown, TrUp, TrDown, TrigIUp, TrigIDown,
                                     TrigEUp, TrigEDown, BackupUp, BackupDown, RiseTimeUp, RiseTimeDown, humidifierUp,
                                     humidifierDown})
        b->installEventFilter(this);
    for (QRadioButton *r : {CPAPMODE, BilevelMode, VelviEnabled}) {
        r->installEventFilter(this);
        r->setFocusPolicy(Qt::NoFocus);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{this, CPAPSet, pk6Mode, MemoryInfo, HourMeter, DateTimeBox})
        w->installEventFilter(this);
    // Every edit's caption stands just above it (the resize handler places them).
    for (LabeledEdit *e : findChildren<LabeledEdit *>())
        e->EditLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The lock box is the user's to tick or clear; its handler asks the device.
    lockbox->setEnabled(true);
    // Sizes of the stored layout: wide enough for the translated captions.
    for (QWidget *w : std::initializer_list<QWidget *>{rampOnOffButton, humidifierOnOffButton})
        w->resize(130, w->height());
    ClearPatCounter->resize(190, ClearPatCounter->height());
    // The grid's narrow edits take the stored layout's 8-point face, so "auto" fits.
    for (LabeledEdit *e : {PMin, PMax, PStart, TStart, TrigI, TrigE, BackUp, RiseTime, humidifier}) {
        QFont small = e->font();
        small.setPointSize(8);
        e->setFont(small);
        e->setTextMargins(0, 0, 0, 0);
    }
    Timer3->setInterval(therapy::kRepeatIntervalMs);
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(Timer3); });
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
    setUpOnlineView();
}

bool TRemote::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A text of the window changed or a control came or went: the layout follows.
    if (type == QEvent::LayoutRequest) {
        if (watched == this || watched == CPAPSet || watched == pk6Mode || watched == MemoryInfo || watched == HourMeter
            || watched == DateTimeBox) {
            // Only the controls move: the window stays where the user put it (the "/pos:" place is the first one).
            const QPoint place = pos();
            FormResize(this);
            if (pos() != place)
                move(place);
        }
        return QDialog::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    const bool press = type != QEvent::MouseButtonRelease;
    // A disabled control never acts: its presses and releases reach this filter all the same.
    if (const auto *w = qobject_cast<const QWidget *>(watched); w && !w->isEnabled()) {
        // A button disabled while held writes nothing: the window shows the device's values again.
        if (!press && Timer3->isActive() && controlOf(watched) == m_activeControl) {
            Timer3->stop();
            GetProgram();
            if (!m_closing)
                Timer2->start();
        }
        return QDialog::eventFilter(watched, event);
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
        return QDialog::eventFilter(watched, event);
    if (press) {
        using Handler = void (TRemote::*)(QObject *);
        static const Handler down[] = {
            nullptr,
            &TRemote::PMinUpMouseDown,      &TRemote::PMinDownMouseDown,   &TRemote::PMaxUpMouseDown,
            &TRemote::PMaxDownMouseDown,    &TRemote::PiUpMouseDown,       &TRemote::PiDownMouseDown,
            &TRemote::TrUpMouseDown,        &TRemote::TrDownMouseDown,     &TRemote::TrigIUpMouseDown,
            &TRemote::TrigIDownMouseDown,   &TRemote::TrigEUpMouseDown,    &TRemote::TrigEDownMouseDown,
            &TRemote::BackupUpMouseDown,    &TRemote::BackupDownMouseDown, &TRemote::RiseTimeUpMouseDown,
            &TRemote::RiseTimeDownMouseDown, &TRemote::humidifierUpMouseDown, &TRemote::humidifierDownMouseDown,
        };
        (this->*down[int(button)])(watched);
    } else {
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

LabeledEdit *const TRemote::*const kEditMembers[] = {&TRemote::PMin,  &TRemote::PMax,   &TRemote::PStart,
                                                      &TRemote::TStart, &TRemote::TrigI, &TRemote::TrigE,
                                                      &TRemote::BackUp, &TRemote::RiseTime, &TRemote::humidifier};

} // namespace

therapy::SettingsView TRemote::settingsView()
{
    therapy::SettingsView v;
    for (int i = 0; i < therapy::kSettingEditCount; ++i) {
        const LabeledEdit *edit = this->*kEditMembers[i];
        v.edits.edits[std::size_t(i)] = {edit->text(), edit->palette().color(QPalette::Base) == kMoneyGreen};
    }
    v.lockTicked = lockbox->isChecked();
    v.connected = OnOffRemote->text() != T(txt::RemoteDisconnected);
    v.shownRunning = OnOffRemote->palette().color(QPalette::WindowText) == kRunningGreen;
    v.selectedChoice = CPAPMODE->isChecked()       ? ModeChoice::Cpap
        : BilevelMode->isChecked()                 ? ModeChoice::Bilevel
        : VelviEnabled->isChecked()                ? ModeChoice::Velvi
                                                   : ModeChoice::None;
    v.activeControl = m_activeControl;
    return v;
}

void TRemote::showSettingsView(const therapy::SettingsView &v)
{
    for (int i = 0; i < therapy::kSettingEditCount; ++i) {
        LabeledEdit *edit = this->*kEditMembers[i];
        const therapy::EditState &state = v.edits.edits[std::size_t(i)];
        edit->setText(state.text);
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, state.confirmed ? kMoneyGreen : QApplication::palette().color(QPalette::Base));
        edit->setPalette(pal);
    }
    // The operation already ran what a change of these controls runs.
    {
        const QSignalBlocker block(lockbox);
        lockbox->setChecked(v.lockTicked);
    }
    const struct {
        QRadioButton *button;
        ModeChoice choice;
    } choices[] = {{CPAPMODE, ModeChoice::Cpap}, {BilevelMode, ModeChoice::Bilevel}, {VelviEnabled, ModeChoice::Velvi}};
    for (const auto &c : choices) {
        const QSignalBlocker block(c.button);
        c.button->setAutoExclusive(false);
        c.button->setChecked(v.selectedChoice == c.choice);
        c.button->setAutoExclusive(true);
    }
    m_activeControl = v.activeControl;
}

bool TRemote::settingsBusy() const
{
    // A closing window changes nothing on the device.
    return m_closing || m_settingsRunning || m_main->deviceSessionBusy();
}

void TRemote::runSettingsHandler(const std::function<therapy::Effects(therapy::SettingsView &)> &operation)
{
    if (settingsBusy())
        return;
    Timer2->stop();
    runSettings(operation);
    if (!m_closing)
        Timer2->start();
}

void TRemote::runSettings(const std::function<therapy::Effects(therapy::SettingsView &)> &operation)
{
    m_settingsRunning = true;
    m_settings->setPortCaption(COM1bt->text());
    therapy::SettingsView view = settingsView();
    const therapy::Effects effects = operation(view);
    // The identification the operation made is the window's, as the read-out's is.
    measurePointCount = qint16(therapy::remoteUnitState().measurePointCount);
    if (measurePointCount > 0)
        m_main->configState.messagePrefix = remoteModelCaption;
    showSettingsView(view);
    applySettingsEffects(effects);
    if (!m_closing)
        disableButtonsNeedingUnreadValues();
    m_settingsRunning = false;
}

void TRemote::disableButtonsNeedingUnreadValues()
{
    const therapy::SettingsView view = settingsView();
    for (ActiveControl button : therapy::buttonsNeedingUnreadValues(connectedModel(), deviceMode, view.edits))
        if (auto *w = findChild<QWidget *>(QLatin1String(therapy::controlName(button))))
            w->setEnabled(false);
}

void TRemote::applySettingsEffects(const therapy::Effects &effects)
{
    const therapy::MessageContext context{remoteModelCaption, windowTitle(), CPAPSet->title(), lockbox->text()};
    for (const therapy::Effect &e : effects) {
        if (m_closing)
            return;
        switch (e.kind) {
        case EffectKind::Message:
            switch (e.message.kind) {
            case MessageKind::CommunicationError: communicationErrorMessage(); break;
            case MessageKind::UnitNotConnected: unitNotConnectedMessage(); break;
            case MessageKind::NotAnPelora: notAnPeloraMessage(e.message.text); break;
            case MessageKind::DeviceLocked: deviceLockedMessage(); break;
            case MessageKind::ModeChanged: modeChangedErrorMessage(e.message.text, e.message.second); break;
            case MessageKind::NotPossibleSaveSettingsOnCard: notPossibleSaveSettingsOnCardMessage(); break;
            case MessageKind::QmodeNotRestored: qmodeNotRestoredMessage(); break;
            default:
                if (const auto box = therapy::settingsMessageBox(e.message, context, m_settings->texts()))
                    m_main->MyMessageBox(box->text, box->caption, box->icon, box->buttons, box->widthChars,
                                         box->extraHeight);
                break;
            }
            break;
        case EffectKind::SetTitle:
            setWindowTitle(mainMenuCaption("RemoteControl1").remove(QLatin1Char('&')) + QStringLiteral(" - ") + e.text);
            break;
        case EffectKind::ShowDisconnected:
            Label1->setText(T(txt::RemoteDisconnected));
            OnOffRemote->setText(T(txt::RemoteDisconnected));
            setWindowColorOnAllValues();
            break;
        case EffectKind::StartClock: Timer1->start(); break;
        case EffectKind::Enable: enableGroup(e.group, e.on); break;
        case EffectKind::ApplyModeLayout: applyModeLayout(e.layout); break;
        case EffectKind::RunningShown:
            setTextColour(OnOffRemote, e.on ? kRunningGreen : kStoppedGray);
            Zento8Connected->setVisible(!remoteOnlyMode());
            break;
        case EffectKind::OnOffButtonActive:
            ONOFFbutton->setTextColour(e.on ? kRunningGreen : remoteTextColour);
            ONOFFbutton->setFaceColour(e.on ? kMoneyGreen : buttonShade);
            break;
        case EffectKind::RampButtonState: setRampButtonAndLabels(e.on); break;
        case EffectKind::HumidifierButtonState: setHumidifierButtonText(e.on); break;
        case EffectKind::StartLockOut: startLockOut(); break;
        case EffectKind::CloseWindow:
            Timer2->stop();
            CloseBtClick(this);
            return;
        case EffectKind::ReadOut:
            if (!GetValuesFromDevice()) {
                Timer2->stop();
                CloseBtClick(this);
                return;
            }
            Timer2->start();
            break;
        }
    }
}

void TRemote::applyModeLayout(therapy::ModeLayout layout)
{
    switch (layout) {
    case therapy::ModeLayout::Cpap:
        setWindowColorOnCPAPSettings();
        setCPAPPressureLabelsAndHints();
        enableSettingsForBilevelPK6(false);
        showSettingsForBilevelPK6(false);
        enableSettingsForQmodePK5_Velvi(false);
        showSettingsForQmodePK5_Velvi(false);
        enableSettingsForBilevelPK7(false);
        showSettingsForBilevelPK7(false);
        break;
    case therapy::ModeLayout::BilevelK6:
        setWindowColorOnPK6Settings();
        enableSettingsForBilevelPK6(true);
        showSettingsForBilevelPK6(true);
        setBilevelPressureLabelsAndHints();
        break;
    case therapy::ModeLayout::QmodeK5:
        setWindowColorOnPK5_Velvi_Settings();
        enableSettingsForQmodePK5_Velvi(true);
        showSettingsForQmodePK5_Velvi(true);
        setQmodePressureLabelsAndHints();
        break;
    case therapy::ModeLayout::BilevelK7:
        setWindowColorOnPK7Settings();
        enableSettingsForBilevelPK7(true);
        showSettingsForBilevelPK7(true);
        setPK7BilevelPressureLabelsAndHints();
        break;
    }
}

void TRemote::enableGroup(ControlGroup group, bool on)
{
    switch (group) {
    case ControlGroup::CpapButtons: enableSettingsForCPAP(on); break;
    case ControlGroup::RampTimeButtons: enableRampTime(on); break;
    case ControlGroup::QmodeVelviEditor: enableSettingsForQmodePK5_Velvi(on); break;
    case ControlGroup::BilevelK6Editors: enableSettingsForBilevelPK6(on); break;
    case ControlGroup::BilevelK7Editors: enableSettingsForBilevelPK7(on); break;
    case ControlGroup::TimeSetting: enableTimeSetting(on); break;
    case ControlGroup::OperatingTime: enableOperatingTime(on); break;
    case ControlGroup::LogsEdit: enableLogsEdit(on); break;
    case ControlGroup::OnlineButton: enableShowOnlineBtn(on); break;
    case ControlGroup::RampButton: enableRampOnOffButton(on); break;
    case ControlGroup::HumidifierButton: enableHumidifierOnOffButton(on); break;
    case ControlGroup::HumidifierLevel: enableHumidifierLevelSettings(on); break;
    case ControlGroup::RefreshButton: Connexionbt->setEnabled(on); break;
    case ControlGroup::ResetDefault: ResetDefault->setEnabled(on); break;
    case ControlGroup::SaveSettingsOnCard: saveSettingsOnCard->setEnabled(on); break;
    case ControlGroup::ModeGroup: pk6Mode->setEnabled(on); break;
    case ControlGroup::ModeChoices:
        for (QRadioButton *r : {CPAPMODE, BilevelMode, VelviEnabled})
            r->setEnabled(on);
        break;
    case ControlGroup::ChoiceCpap: CPAPMODE->setEnabled(on); break;
    case ControlGroup::ChoiceBilevel: BilevelMode->setEnabled(on); break;
    case ControlGroup::ChoiceVelvi: VelviEnabled->setEnabled(on); break;
    case ControlGroup::LockBox: lockbox->setEnabled(on); break;
    }
}

void TRemote::startLockOut()
{
    QTimer *lockOut = m_main->Timer3;
    if (!lockOut || lockOut->isActive())
        return;
    lockOut->setInterval(device::DeviceTimings::lockOutMs);
    lockOut->start();
}

// ---- read-out and writes ----

void TRemote::GetProgram()
{
    runSettings([this](therapy::SettingsView &v) { return m_settings->getProgram(v); });
}

void TRemote::program(bool secondGiven, float mainPressure, float rampStart, float rampTime, float secondPressure)
{
    runSettings([&](therapy::SettingsView &v) {
        return m_settings->program(v, secondGiven, mainPressure, rampStart, rampTime, secondPressure);
    });
}

void TRemote::programTrigger(int inspTrigger)
{
    runSettings([&](therapy::SettingsView &v) { return m_settings->programTrigger(v, inspTrigger); });
}

void TRemote::programVelviSetting(int velviSetting)
{
    runSettings([&](therapy::SettingsView &v) { return m_settings->programVelviSetting(v, velviSetting); });
}

void TRemote::programBilevelPK7(int expTrigger, int backupRate, int riseTime)
{
    runSettings([&](therapy::SettingsView &v) { return m_settings->programBilevelPK7(v, expTrigger, backupRate, riseTime); });
}

// ---- the up/down buttons ----

void TRemote::stepButtonDown(ActiveControl button)
{
    if (settingsBusy())
        return;
    Timer2->stop();
    bool repeat = false;
    runSettings([&](therapy::SettingsView &v) {
        therapy::HoldToRepeat::Result r = m_repeat->press(v, button);
        repeat = r.repeat;
        if (repeat)
            Timer3->start();
        return r.effects;
    });
    if (!repeat && !m_closing)
        Timer2->start();
}

void TRemote::stepButtonUp(ActiveControl button)
{
    Timer3->stop();
    runSettingsHandler([&](therapy::SettingsView &v) { return m_repeat->release(v, button).effects; });
}

void TRemote::PMinUpMouseDown(QObject *) { stepButtonDown(ActiveControl::PMinUp); }
void TRemote::PMinDownMouseDown(QObject *) { stepButtonDown(ActiveControl::PMinDown); }
void TRemote::PMaxUpMouseDown(QObject *) { stepButtonDown(ActiveControl::PMaxUp); }
void TRemote::PMaxDownMouseDown(QObject *) { stepButtonDown(ActiveControl::PMaxDown); }
void TRemote::PiUpMouseDown(QObject *) { stepButtonDown(ActiveControl::PiUp); }
void TRemote::PiDownMouseDown(QObject *) { stepButtonDown(ActiveControl::PiDown); }
void TRemote::TrUpMouseDown(QObject *) { stepButtonDown(ActiveControl::TrUp); }
void TRemote::TrDownMouseDown(QObject *) { stepButtonDown(ActiveControl::TrDown); }
void TRemote::TrigIUpMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigIUp); }
void TRemote::TrigIDownMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigIDown); }
void TRemote::TrigEUpMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigEUp); }
void TRemote::TrigEDownMouseDown(QObject *) { stepButtonDown(ActiveControl::TrigEDown); }
void TRemote::BackupUpMouseDown(QObject *) { stepButtonDown(ActiveControl::BackupUp); }
void TRemote::BackupDownMouseDown(QObject *) { stepButtonDown(ActiveControl::BackupDown); }
void TRemote::RiseTimeUpMouseDown(QObject *) { stepButtonDown(ActiveControl::RiseTimeUp); }
void TRemote::RiseTimeDownMouseDown(QObject *) { stepButtonDown(ActiveControl::RiseTimeDown); }
void TRemote::humidifierUpMouseDown(QObject *) { stepButtonDown(ActiveControl::humidifierUp); }
void TRemote::humidifierDownMouseDown(QObject *) { stepButtonDown(ActiveControl::humidifierDown); }
void TRemote::TrDownMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }
void TRemote::TrigIUpMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }
void TRemote::TrigEDownMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }
void TRemote::humidifierDownMouseUp(QObject *sender) { stepButtonUp(controlOf(sender)); }

void TRemote::Timer3Timer(QObject *)
{
    if (settingsBusy())
        return;
    // A tick that writes runs to its end before the next one.
    Timer3->stop();
    bool repeat = true;
    runSettings([&](therapy::SettingsView &v) {
        therapy::HoldToRepeat::Result r = m_repeat->tick(v);
        repeat = r.repeat;
        if (repeat)
            Timer3->start();
        return r.effects;
    });
    if (!repeat && !m_closing)
        Timer2->start();
}

namespace {

// The write on release of the editors of a kind, for the button pressed last.
bool writesWith(ActiveControl pressed, therapy::EditorWrite write)
{
    return therapy::isStepButton(pressed) && therapy::editorWriteOf(pressed) == write;
}

} // namespace

void TRemote::programPressureAndRampSettings()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::PressureAndRamp))
        stepButtonUp(m_activeControl);
}

void TRemote::programInspirationTrigger()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::InspirationTrigger))
        stepButtonUp(m_activeControl);
}

void TRemote::programExpTriggerBackupRateRiseTime()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::ExpTriggerBackupRiseTime))
        stepButtonUp(m_activeControl);
}

void TRemote::programHumidifier()
{
    if (writesWith(m_activeControl, therapy::EditorWrite::Humidifier))
        stepButtonUp(m_activeControl);
}

// ---- mode choices, lock, delivery settings, on/off, switches ----

void TRemote::modeChoiceMouseDown(ModeChoice choice)
{
    runSettingsHandler([&](therapy::SettingsView &v) { return m_settings->modeMouseDown(v, choice); });
}

void TRemote::modeChoiceClick(ModeChoice choice)
{
    if (settingsBusy())
        return;
    Timer2->stop();
    runSettings([&](therapy::SettingsView &v) { return m_settings->modeClick(v, choice); });
}

void TRemote::CPAPMODEMouseDown(QObject *) { modeChoiceMouseDown(ModeChoice::Cpap); }
void TRemote::BilevelModeMouseDown(QObject *) { modeChoiceMouseDown(ModeChoice::Bilevel); }
void TRemote::VelviEnabledMouseDown(QObject *) { modeChoiceMouseDown(ModeChoice::Velvi); }
void TRemote::CPAPMODEClick(QObject *) { modeChoiceClick(ModeChoice::Cpap); }
void TRemote::BilevelModeClick(QObject *) { modeChoiceClick(ModeChoice::Bilevel); }
void TRemote::VelviEnabledClick(QObject *) { modeChoiceClick(ModeChoice::Velvi); }

void TRemote::lockboxClick(QObject *)
{
    runSettingsHandler([this](therapy::SettingsView &v) { return m_settings->lockClick(v); });
}

void TRemote::ResetDefaultClick(QObject *)
{
    runSettingsHandler([this](therapy::SettingsView &v) {
        v.activeControl = ActiveControl::ResetDefault;
        return m_settings->deliverySettings(v);
    });
}

void TRemote::ONOFFbuttonClick(QObject *)
{
    if (settingsBusy())
        return;
    Timer2->stop();
    // The online view's link is not this handler's: the view ends first.
    if (onlineSessionActive)
        OnlineBtnClick(this);
    if (m_closing)
        return;
    const auto confirmStop = [this] {
        const therapy::SettingsTexts &t = m_settings->texts();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Aldmark"),
                        m_main->configState.messagePrefix + QLatin1Char('\n') + t.confirm + QStringLiteral(" (")
                            + t.stringOff + QLatin1Char(')'),
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.setObjectName(QStringLiteral("onOffConfirmation"));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setWindowModality(Qt::ApplicationModal);
        return platform::execModal(box) == QMessageBox::Ok;
    };
    runSettings([&](therapy::SettingsView &v) { return m_settings->onOffClick(v, confirmStop); });
    if (!m_closing)
        Timer2->start();
}

void TRemote::rampOnOffButtonClick(QObject *)
{
    runSettingsHandler([this](therapy::SettingsView &v) { return m_settings->rampSwitchClick(v); });
}

void TRemote::humidifierOnOffButtonClick(QObject *)
{
    runSettingsHandler([this](therapy::SettingsView &v) { return m_settings->humidifierSwitchClick(v); });
}

void TRemote::changeQmodeSettings()
{
    if (settingsBusy() || !pendingQmodeRestore)
        return;
    runSettings([this](therapy::SettingsView &) { return m_settings->changeQmodeSettings(); });
}

void TRemote::restoreQmodeBeforeClose()
{
    if (!pendingQmodeRestore || !m_settings)
        return;
    m_settingsRunning = true;
    m_settings->setPortCaption(COM1bt->text());
    const therapy::Effects effects = m_settings->restoreQmodeBeforeClose();
    m_settingsRunning = false;
    for (const therapy::Effect &e : effects)
        if (e.kind == EffectKind::Message && e.message.kind == MessageKind::QmodeNotRestored)
            qmodeNotRestoredMessage();
}

void TRemote::linkFailedMessage()
{
    const therapy::MessageContext context{remoteModelCaption, windowTitle(), CPAPSet->title(), lockbox->text()};
    const auto box = therapy::settingsMessageBox({MessageKind::LinkFailed, {}, {}}, context, m_settings->texts());
    m_main->MyMessageBox(box->text, box->caption, box->icon, box->buttons, box->widthChars, box->extraHeight);
}

void TRemote::qmodeNotRestoredMessage()
{
    const QString text = remoteModelCaption + QLatin1Char(' ') + T(txt::QmodeNotRestored);
    const QString caption = CPAPSet->title();
    m_main->MyMessageBox(text, caption, 0, 0, int(std::max(text.size(), caption.size())), 50);
}
