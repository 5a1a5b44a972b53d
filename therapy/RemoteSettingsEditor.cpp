// The settings editor's controls, texts and colours, its show, enable, colour and label
// operations, and how it shows a read-out.
#include "therapy/RemoteSettingsEditor.h"
#include "TextRecords.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include "device/RemotePanelState.h"
#include "device/RemoteControls.h"
#include "device/core/RemoteUnitStatics.h"
#include "platform/ColorButton.h"
#include "therapy/core/RemoteShared.h"
#include "therapy/core/SettingsTexts.h"

using namespace remote_panel;

namespace {

// The room a line edit's frame and margins take beside its text, both sides together.
constexpr int kLineEditTextRoom = 8;

} // namespace

// The panel's host widget becomes the QObject parent, so Qt deletes the editor together with it.
// The panel itself is held by reference and has to outlive the editor. No control exists yet;
// build() creates them.
RemoteSettingsEditor::RemoteSettingsEditor(RemotePanelState &panel)
    : QObject(&panel.host()), m_panel(panel)
{
}

RemoteSettingsEditor::~RemoteSettingsEditor() = default;

QString RemoteSettingsEditor::T(txt::Id record) const
{
    return m_panel.T(record);
}

// Sets the widget pointers that nearly every other method dereferences, so it has to run once
// before localize, applyTheme or any read-out is shown. The texts set here are names, arrows and
// placeholders; localize and the label methods supply the translated ones.
void RemoteSettingsEditor::build()
{
    buildSettingsGroup();
    buildModeBox();
    // The timer gets an interval of 300 ms but is not started here. As a child of the host it
    // needs no deletion by the editor.
    Timer3 = named(new QTimer(&m_panel.host()), "Timer3");
    Timer3->setInterval(300);
}

// Builds nine rows of edit, down button and up button from one table, then places the single
// buttons and labels around them by fixed coordinates. The order of the table decides where each
// row stands, so moving an entry moves its row on the screen.
void RemoteSettingsEditor::buildSettingsGroup()
{
    using platform::ColorButton;
    CPAPSet = named(new QGroupBox(&m_panel.host()), "CPAPSet");
    CPAPSet->setGeometry(0, 22, 393, 339);
    // The table holds the addresses of the member pointers, not the pointers themselves, because
    // the widgets do not exist when it is filled. The loop writes each new widget through them
    // into its member.
    struct Row {
        LabeledEdit **edit;
        const char *name;
        ColorButton **down;
        const char *downName;
        ColorButton **up;
        const char *upName;
    } rows[] = {
        {&PMin, "PMin", &PMinDown, "PMinDown", &PMinUp, "PMinUp"},
        {&PStart, "PStart", &PiDown, "PiDown", &PiUp, "PiUp"},
        {&TStart, "TStart", &TrDown, "TrDown", &TrUp, "TrUp"},
        {&PMax, "PMax", &PMaxDown, "PMaxDown", &PMaxUp, "PMaxUp"},
        {&TrigI, "TrigI", &TrigIDown, "TrigIDown", &TrigIUp, "TrigIUp"},
        {&TrigE, "TrigE", &TrigEDown, "TrigEDown", &TrigEUp, "TrigEUp"},
        {&BackUp, "BackUp", &BackupDown, "BackupDown", &BackupUp, "BackupUp"},
        {&RiseTime, "RiseTime", &RiseTimeDown, "RiseTimeDown", &RiseTimeUp, "RiseTimeUp"},
        {&humidifier, "humidifier", &humidifierDown, "humidifierDown", &humidifierUp, "humidifierUp"},
    };
    // Each row stands 30 pixels below the one before it: PMin at 24, TStart at 84, PMax at 114,
    // humidifier at 264. The controls to the right of the rows repeat some of these numbers by
    // hand.
    int top = 24;
    for (const Row &row : rows) {
        *row.edit = new LabeledEdit(row.name, CPAPSet);
        (*row.edit)->place(165, top, 60, 150);
        (*row.edit)->setAlignment(Qt::AlignCenter);
        *row.down = button(CPAPSet, row.downName, QStringLiteral("\u25BC"), QRect(230, top, 24, 21));
        *row.up = button(CPAPSet, row.upName, QStringLiteral("\u25B2"), QRect(256, top, 24, 21));
        top += 30;
    }
    ONOFFbutton = button(CPAPSet, "ONOFFbutton", QString(), QRect(290, 24, 95, 40));
    ONOFFbutton->setIcon(m_panel.host().style()->standardIcon(QStyle::SP_MediaPlay));
    // The 84 is the top of the TStart row, the third in the table (24 + 2 * 30), which puts the
    // ramp switch beside the ramp time. A change to the row order or the step has to be carried
    // over here.
    rampOnOffButton = button(CPAPSet, "rampOnOffButton", QString(), QRect(290, 84, 95, kButtonHeight));
    // The 264 is the top of the humidifier row, the ninth in the table (24 + 8 * 30).
    humidifierOnOffButton = button(CPAPSet, "humidifierOnOffButton", QString(), QRect(290, 264, 95, kButtonHeight));
    remainingRampTimeCaption = label(CPAPSet, "remainingRampTimeCaption", QString(), QRect(290, 114, 100, 30));
    remainingRampTimeCaption->setWordWrap(true);
    remainingRampTimeValue = label(CPAPSet, "remainingRampTimeValue", QString(), QRect(290, 146, 95, 17));
    ResetDefault = button(CPAPSet, "ResetDefault", QString(), QRect(10, 300, 150, kButtonHeight));
    saveSettingsOnCard = button(CPAPSet, "saveSettingsOnCard", QString(), QRect(170, 300, 150, kButtonHeight));
    // The five rows that plain CPAP does not use start hidden together with their ten buttons.
    // showModeRows brings them back when a read-out calls for them. It is the same set that
    // showSettingsForBilevelPK7 switches.
    for (LabeledEdit *e : {PMax, TrigI, TrigE, BackUp, RiseTime})
        e->setShown(false);
    for (ColorButton *b : {PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown,
                           RiseTimeUp})
        b->hide();
}

// The three radio buttons share pk6Mode as parent, so Qt keeps them mutually exclusive without a
// button group. The whole box stays hidden until showModeBox decides which of its choices the
// connected model has.
void RemoteSettingsEditor::buildModeBox()
{
    pk6Mode = named(new QGroupBox(QStringLiteral("Mode"), &m_panel.host()), "pk6Mode");
    pk6Mode->setGeometry(400, 22, 470, 50);
    CPAPMODE = named(new QRadioButton(pk6Mode), "CPAPMODE");
    CPAPMODE->setGeometry(10, 20, 110, 22);
    BilevelMode = named(new QRadioButton(pk6Mode), "BilevelMode");
    BilevelMode->setGeometry(125, 20, 110, 22);
    VelviEnabled = named(new QRadioButton(pk6Mode), "VelviEnabled");
    VelviEnabled->setGeometry(240, 20, 110, 22);
    VelviEnabled->hide();
    lockbox = named(new QCheckBox(QStringLiteral("Lock"), pk6Mode), "lockbox");
    lockbox->setGeometry(360, 20, 100, 22);
    // The lock takes no input until showModeButtons has a lock state that was really read.
    enableControls({lockbox}, false);
    pk6Mode->hide();
}

// The order of this list is a contract: stepButton and controlOf convert between a button and its
// ActiveControl by position, counted from PMinUp. Each up button stands before its down button. An
// entry added, removed or moved here needs the same change in the enumeration, or clicks are taken
// for another row's.
QList<platform::ColorButton *> RemoteSettingsEditor::stepButtons() const
{
    return {PMinUp,   PMinDown,   PMaxUp,   PMaxDown,     PiUp,         PiDown,         TrUp,
            TrDown,   TrigIUp,    TrigIDown, TrigEUp,     TrigEDown,    BackupUp,       BackupDown,
            RiseTimeUp, RiseTimeDown, humidifierUp, humidifierDown};
}

// Gives the button by its distance from PMinUp: a control four places after PMinUp yields entry 4,
// PiUp. The result is null for a control that is not a step button, and callers have to expect
// that.
platform::ColorButton *RemoteSettingsEditor::stepButton(therapy::ActiveControl control) const
{
    if (!therapy::isStepButton(control))
        return nullptr;
    // value() returns a null pointer for an index outside the list, where operator[] would not
    // check it.
    return stepButtons().value(int(control) - int(therapy::ActiveControl::PMinUp));
}

// The reverse of stepButton, meant for telling which button an event came from by comparing
// pointers. TrUp is entry 6 and gives PMinUp + 6; an object that is not in the list gives None.
therapy::ActiveControl RemoteSettingsEditor::controlOf(const QObject *object) const
{
    const qsizetype index = stepButtons().indexOf(object);
    return index < 0 ? therapy::ActiveControl::None : therapy::ActiveControl(int(therapy::ActiveControl::PMinUp) + index);
}

// Puts the texts of the current language on the controls. The captions that depend on the mode get
// their plain form or are left alone here; showModeChoices and the label methods set the ones that
// fit the device.
void RemoteSettingsEditor::localize()
{
    const device::RemoteUnitStatics &statics = device::remoteUnitStatics();
    CPAPSet->setTitle(T(txt::SettingsMenu));
    pk6Mode->setTitle(T(txt::MODE));
    CPAPMODE->setText(T(txt::CPAP));
    BilevelMode->setText(T(txt::PSV));
    VelviEnabled->setText(T(txt::VelviEnabled));
    lockbox->setText(T(txt::LOCK));
    ResetDefault->setToolTip(T(txt::CPAP) + QStringLiteral(" :") + T(txt::ResetCPAPvalues));
    ResetDefault->setText(T(txt::delivery_settings));
    saveSettingsOnCard->setText(T(txt::saveSettingsBtn));
    saveSettingsOnCard->setToolTip(T(txt::saveSettingsBtnHint));
    // Before the humidifier's caption: its buttons' hints name it from the next read-out on.
    setRampLabelsAndHints();
    // The captions of these four rows are the same in whichever mode shows them, so they can be
    // set without a read-out. PMin and PMax are missing because their meaning changes with the
    // mode.
    const struct {
        LabeledEdit *edit;
        txt::Id record;
        platform::ColorButton *down, *up;
    } steps[] = {{TrigI, txt::TriggerInsp, TrigIDown, TrigIUp},
                 {TrigE, txt::TriggerExp, TrigEDown, TrigEUp},
                 {BackUp, txt::backupRate, BackupDown, BackupUp},
                 {RiseTime, txt::riseTime, RiseTimeDown, RiseTimeUp}};
    for (const auto &s : steps) {
        s.edit->EditLabel->setText(T(s.record));
        s.down->setToolTip(statics.decreaseValueText + QStringLiteral(" :") + T(s.record));
        s.up->setToolTip(statics.increaseValueText + QStringLiteral(" :") + T(s.record));
    }
    ONOFFbutton->setToolTip(QString());
    humidifier->EditLabel->setText(T(txt::Humidifier));
    remainingRampTimeCaption->setText(T(txt::RemainingRampTime));
}

// The ramp and humidifier switches are not repainted here, since their face colour tells their
// state and is set by setRampButtonAndLabels and setHumidifierButtonText. ONOFFbutton does take
// the shade, and showRunning paints it again by the running state.
void RemoteSettingsEditor::applyTheme(const QColor &windowColour, const QColor &buttonShade)
{
    for (platform::ColorButton *b : {ONOFFbutton, ResetDefault, saveSettingsOnCard})
        b->setFaceColour(buttonShade);
    for (platform::ColorButton *b : stepButtons())
        b->setFaceColour(windowColour);
}

QList<QWidget *> RemoteSettingsEditor::themedTexts() const
{
    return {CPAPMODE,           BilevelMode,        CPAPSet,       ONOFFbutton,        ResetDefault,
            saveSettingsOnCard, pk6Mode,            lockbox,       PMax->EditLabel,    PMin->EditLabel,
            TStart->EditLabel,  PStart->EditLabel,  TrigI->EditLabel};
}

QList<QWidget *> RemoteSettingsEditor::measuredControls() const
{
    return {CPAPMODE,     BilevelMode,        VelviEnabled,      lockbox, humidifierOnOffButton, rampOnOffButton,
            ResetDefault, saveSettingsOnCard, remainingRampTimeCaption};
}

QList<LabeledEdit *> RemoteSettingsEditor::edits() const
{
    return {PMin, PStart, TrigI, BackUp, PMax, TStart, TrigE, RiseTime, humidifier};
}

// Measures the candidate texts in PMin's font and adds the frame room: if the widest takes 30
// pixels, the result is 38. It depends on the connected model and on the language of the off text,
// so a change of either, or of the font, calls for a new measurement.
int RemoteSettingsEditor::editWidthNeed() const
{
    // A pressure, an automatic trigger, and the off text where a level shows it for 0.
    QStringList widest{QStringLiteral("88.8"), QStringLiteral("auto")};
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    if (row.hasHumidifierLevel || row.hasVelvi)
        widest << T(txt::stringOff);
    int need = 0;
    for (const QString &text : widest)
        need = std::max(need, PMin->fontMetrics().horizontalAdvance(text));
    return need + kLineEditTextRoom;
}

QList<QWidget *> RemoteSettingsEditor::groups() const
{
    return {CPAPSet, pk6Mode};
}

// ---- the read-out ----

void RemoteSettingsEditor::showIdentification(const device::ReadoutStart &start)
{
    // The captions are rewritten only when the read-out's start asks for it.
    if (start.rampCaptions)
        setRampLabelsAndHints();
    // The card button is only ever hidden here; a start without the flag leaves it as it was.
    if (start.cardButtonHidden)
        showAndEnableSaveSettingsBtn(false);
}

// Shows the part of a read-out that does not depend on the therapy mode. The two optional values,
// the remaining ramp time and the enabling of the ramp time buttons, leave their controls
// untouched when the read-out does not carry them.
void RemoteSettingsEditor::showRampAndHumidifier(const device::ReadoutView &view)
{
    setRampLabelsAndHints();
    enableHumidifierLevelSettings(view.humidifierLevelEnabled);
    paintValue(humidifier, view.humidifierLevel);
    // One flag governs both switches, while the humidifier level below has a flag of its own and
    // can be hidden although its switch is shown.
    showRampOnOffButton(view.switchesShown);
    showHumidifierOnOffButton(view.switchesShown);
    showHumidifierLevelSettings(view.humidifierLevelShown);
    if (view.remainingRampTime)
        remainingRampTimeValue->setText(*view.remainingRampTime);
    enableSettingsForCPAP(view.cpapButtonsEnabled);
    if (view.rampTimeEnabled)
        enableRampTime(*view.rampTimeEnabled);
}

// Shows the box for the connected model first and then words its choices. None changes no caption,
// so the buttons keep the texts they had.
void RemoteSettingsEditor::showModeChoices(device::ModeChoices choices)
{
    showModeBox();
    switch (choices) {
    case device::ModeChoices::Velvi:
        // With Velvi the same three buttons stand for disabled, ramp only and enabled, which
        // showModeButtons checks for the settings 0, 1 and 2. CPAPMODE being checked therefore
        // means that Velvi is off, not that a mode was chosen.
        CPAPMODE->setText(T(txt::VelviDisabled));
        BilevelMode->setText(T(txt::VelviRampOnly));
        VelviEnabled->setText(T(txt::VelviEnabled));
        pk6Mode->setTitle(T(txt::Velvi));
        break;
    // Bilevel and Qmode share the second button and differ only in its caption. Code that reads
    // BilevelMode has to know the model or mode to tell them apart.
    case device::ModeChoices::Bilevel: BilevelMode->setText(T(txt::PSV)); break;
    case device::ModeChoices::Qmode: BilevelMode->setText(T(txt::QMode)); break;
    case device::ModeChoices::None: break;
    }
}

// Turns the row layout a read-out asks for into show, enable and label calls. The lock matters
// only to BilevelK6 and BilevelK7, whose buttons are enabled when unlocked; the other cases ignore
// it. Keep leaves the rows as they are.
void RemoteSettingsEditor::showModeRows(device::ModeRows rows, bool unlocked)
{
    using R = device::ModeRows;
    switch (rows) {
    case R::Keep: break;
    case R::Cpap:
        setCPAPPressureLabelsAndHints();
        // The K7 rows contain the K6 ones, PMax and TrigI, so after these four calls all five
        // extra rows are hidden and their buttons disabled.
        enableSettingsForBilevelPK6(false);
        showSettingsForBilevelPK6(false);
        enableSettingsForBilevelPK7(false);
        showSettingsForBilevelPK7(false);
        break;
    case R::CpapHidingK7Rows:
        setCPAPPressureLabelsAndHints();
        showSettingsForBilevelPK7(false);
        break;
    case R::VelviLevel:
        setVelviLabels();
        showSettingsForQmodePK5_Velvi(true);
        break;
    case R::VelviLevelAsChosen:
        // Reads the choice from the radio button as it stands, so the button has to be right
        // before this case runs. The level can be stepped unless CPAPMODE, which means disabled on
        // these models, is checked.
        enableSettingsForQmodePK5_Velvi(!CPAPMODE->isChecked());
        showSettingsForQmodePK5_Velvi(true);
        setVelviLabels();
        break;
    // The three caption cases change labels and hints only; which rows are shown and enabled stays
    // as it was.
    case R::BilevelK6Captions: setBilevelPressureLabelsAndHints(); break;
    case R::BilevelK7Captions: setPK7BilevelPressureLabelsAndHints(); break;
    case R::QmodeCaptions: setQmodePressureLabelsAndHints(); break;
    case R::BilevelK6:
        showSettingsForBilevelPK6(true);
        enableSettingsForBilevelPK6(unlocked);
        setBilevelPressureLabelsAndHints();
        break;
    case R::BilevelK7:
        setPK7BilevelPressureLabelsAndHints();
        showSettingsForBilevelPK7(true);
        enableSettingsForBilevelPK7(unlocked);
        break;
    case R::Qmode:
        showSettingsForQmodePK5_Velvi(true);
        setQmodePressureLabelsAndHints();
        break;
    }
}

// Arranges the rows before filling them. The read-out names each value by its role, and the switch
// finds the edit for it.
void RemoteSettingsEditor::showModeValues(const device::ReadoutView &view)
{
    showModeRows(view.rowsOnValues, view.unlocked);
    for (const device::FilledEdit &f : view.modeValues) {
        LabeledEdit *edit = nullptr;
        switch (f.edit) {
        // PMax serves several roles: it holds the EPAP, the upper pressure of Qmode or the Velvi
        // level, depending on the captions last set.
        case device::ReadoutEdit::Level: edit = PMax; break;
        case device::ReadoutEdit::InspTrigger: edit = TrigI; break;
        case device::ReadoutEdit::ExpTrigger: edit = TrigE; break;
        case device::ReadoutEdit::BackupRate: edit = BackUp; break;
        case device::ReadoutEdit::RiseTime: edit = RiseTime; break;
        }
        paintValue(edit, f.text);
    }
}

void RemoteSettingsEditor::showValues(const device::ReadoutView &view)
{
    // The colour goes on all eight edits of the K7 set, including rows that are hidden now. The
    // humidifier is not among them; it has setMoneyColorOnHumidifier_Level.
    setMoneyColorOnPK7Settings();
    paintValue(PStart, view.rampStart);
    paintValue(PMin, view.pressure);
    paintValue(TStart, view.rampTime);
}

// The four values are optional and independent of each other. A missing one means the read-out
// says nothing about it, and the switch keeps its enabled state, text and colour.
void RemoteSettingsEditor::showSwitches(const device::ReadoutView &view)
{
    if (view.rampSwitchEnabled)
        enableRampOnOffButton(*view.rampSwitchEnabled);
    if (view.rampCanStart)
        setRampButtonAndLabels(*view.rampCanStart);
    if (view.humidifierSwitchEnabled)
        enableHumidifierOnOffButton(*view.humidifierSwitchEnabled);
    if (view.humidifierCanSwitchOn)
        setHumidifierButtonText(*view.humidifierCanSwitchOn);
}

// Paints the start button green only when the device is known to run, and lets it be clicked only
// when the state is known. For read-outs that count running writes it also keeps the shared flag
// and counter up to date.
void RemoteSettingsEditor::showRunning(const device::ReadoutView &view)
{
    // A running state that was not read is shown as neither, and a click could only guess.
    const bool running = view.running && view.runningKnown;
    ONOFFbutton->setTextColour(running ? kRunningGreen : m_panel.textColour());
    ONOFFbutton->setFaceColour(running ? kMoneyGreen : m_panel.buttonFaceColour());
    enableControls({ONOFFbutton}, view.runningKnown);
    if (!view.countsRunningWrites)
        return;
    therapy::RemoteShared &state = therapy::remoteUnitState();
    // The count survives only if this read-out and the one before both say running. From a cleared
    // flag, the first running read-out sets the count to 0, a second one leaves it alone, and a
    // stopped one sets it to 0 again.
    if (!view.running || !state.k2RunningFlag)
        state.k2RunningWriteCount = 0;
    // Has to follow the test above, which still needs the flag of the previous read-out.
    state.k2RunningFlag = view.running;
}

// Clears the flag along with the count, so that the next running read-out is treated as the first
// one. Both live in the shared unit state, not in the editor.
void RemoteSettingsEditor::resetRunningWrites()
{
    therapy::remoteUnitState().k2RunningFlag = false;
    therapy::remoteUnitState().k2RunningWriteCount = 0;
}

// Checks the radio button that matches the device and then shows the lock. Models with Velvi go by
// the Velvi setting, the others by the mode the panel shows. A mode or setting outside the listed
// values leaves the choice unchanged.
void RemoteSettingsEditor::showModeButtons(const device::ReadoutView &view)
{
    if (!m_panel.connectedDescriptor().hasVelvi) {
        const int mode = m_panel.shownMode();
        if (mode == 1 || mode == 3) {
            // Checking comes before unchecking because Qt refuses to uncheck the checked button of
            // an exclusive set; it can only be released by checking another.
            BilevelMode->setChecked(true);
            CPAPMODE->setChecked(false);
        } else if (mode == 2) {
            CPAPMODE->setChecked(true);
            BilevelMode->setChecked(false);
        }
    } else {
        // The level can be stepped for settings 1 and 2 but not for 0, the same rule showModeRows
        // applies through CPAPMODE.
        switch (view.velviSetting) {
        case 0:
            CPAPMODE->setChecked(true);
            enableSettingsForQmodePK5_Velvi(false);
            break;
        case 1:
            BilevelMode->setChecked(true);
            enableSettingsForQmodePK5_Velvi(true);
            break;
        case 2:
            VelviEnabled->setChecked(true);
            enableSettingsForQmodePK5_Velvi(true);
            break;
        default:
            break;
        }
    }
    // A lock that was not read is shown as neither state, and the box waits for a read.
    lockbox->setTristate(!view.lockKnown);
    // Any known lock value other than kUnlocked shows as locked.
    lockbox->setCheckState(!view.lockKnown ? Qt::PartiallyChecked
                                            : view.lock != therapy::kUnlocked ? Qt::Checked : Qt::Unchecked);
    enableControls({lockbox}, view.lockKnown);
}

void RemoteSettingsEditor::setWindowColorOnAllValues()
{
    // The K7 set covers every edit of the editor except the humidifier, which is painted
    // separately.
    setWindowColorOnPK7Settings();
    paint(humidifier, plainBase());
}

// ---- show, enable and colour operations ----

void RemoteSettingsEditor::enableSettingsForCPAP(bool on) { enableControls({PMinDown, PMinUp, PiDown, PiUp}, on); }
// Kept apart from enableSettingsForCPAP because a read-out decides on the ramp time separately and
// may leave it undecided.
void RemoteSettingsEditor::enableRampTime(bool on) { enableControls({TrDown, TrUp}, on); }
void RemoteSettingsEditor::setWindowColorOnCPAPSettings() { setBase({PMin, PStart, TStart}, plainBase()); }

// Qmode and Velvi both need just one row beyond the CPAP ones, PMax, and differ only in its
// caption.
void RemoteSettingsEditor::showSettingsForQmodePK5_Velvi(bool visible)
{
    PMax->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp}, visible);
}

void RemoteSettingsEditor::enableSettingsForQmodePK5_Velvi(bool on) { enableControls({PMaxDown, PMaxUp}, on); }
void RemoteSettingsEditor::setWindowColorOnPK5_Velvi_Settings() { setBase({PMin, PStart, TStart, PMax}, plainBase()); }

// Switches the PMax and TrigI rows, the smaller part of what showSettingsForBilevelPK7 switches.
void RemoteSettingsEditor::showSettingsForBilevelPK6(bool visible)
{
    PMax->setShown(visible);
    TrigI->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp}, visible);
}

void RemoteSettingsEditor::enableSettingsForBilevelPK6(bool on)
{
    enableControls({PMaxDown, PMaxUp, TrigIDown, TrigIUp}, on);
}

void RemoteSettingsEditor::setWindowColorOnPK6Settings() { setBase({PMin, PStart, TStart, PMax, TrigI}, plainBase()); }

void RemoteSettingsEditor::showSettingsForBilevelPK7(bool visible)
{
    for (LabeledEdit *e : {PMax, TrigI, TrigE, BackUp, RiseTime})
        e->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown, RiseTimeUp},
                  visible);
}

// Enables the step buttons only. The edits beside them keep their state, and so does the
// visibility of the rows.
void RemoteSettingsEditor::enableSettingsForBilevelPK7(bool on)
{
    enableControls({PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown, RiseTimeUp},
                   on);
}

void RemoteSettingsEditor::setMoneyColorOnPK7Settings()
{
    setBase({PMin, PStart, TStart, PMax, TrigI, TrigE, BackUp, RiseTime}, kMoneyGreen);
}

void RemoteSettingsEditor::setWindowColorOnPK7Settings()
{
    setBase({PMin, PStart, TStart, PMax, TrigI, TrigE, BackUp, RiseTime}, plainBase());
}

// Changes the visibility alone; whether the button takes input is left as it is.
void RemoteSettingsEditor::showAndEnableSaveSettingsBtn(bool visible) { saveSettingsOnCard->setVisible(visible); }

// The choices follow the connected model's descriptor, but the lock is shown for every model. A
// model with neither a mode choice nor Velvi gets a box that holds just the lock.
void RemoteSettingsEditor::showModeBox()
{
    const device::ModelDescriptor &m = m_panel.connectedDescriptor();
    const bool modes = m.hasModeChoice();
    pk6Mode->show();
    CPAPMODE->setVisible(modes);
    BilevelMode->setVisible(modes);
    VelviEnabled->setVisible(m.hasVelvi);
    lockbox->show();
}

// ---- labels and hints ----

namespace {

// The hints of a row's buttons: "Decrease value :" and "Increase value :" before the name.
void setRowHints(platform::ColorButton *down, platform::ColorButton *up, const QString &decrease,
                 const QString &increase, const QString &separator, const QString &name)
{
    down->setToolTip(decrease + separator + name);
    up->setToolTip(increase + separator + name);
}

} // namespace

// Covers the ramp pressure, the ramp time and the humidifier's hints, which do not depend on the
// mode. The humidifier's name is read from its label as it stands, so a new caption reaches the
// hints only through a later call.
void RemoteSettingsEditor::setRampLabelsAndHints()
{
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    PStart->EditLabel->setText(QStringLiteral("Ra P ") + T(txt::unit));
    setRowHints(PiDown, PiUp, dec, inc, sep, T(txt::RampPressure));
    TStart->EditLabel->setText(QStringLiteral("Ra T(") + T(txt::Main_hour_326) + QLatin1Char(')'));
    setRowHints(TrDown, TrUp, dec, inc, sep, T(txt::RampTime));
    setRowHints(humidifierDown, humidifierUp, dec, inc, sep, humidifier->EditLabel->text());
}

void RemoteSettingsEditor::setCPAPPressureLabelsAndHints()
{
    // The hint of the reset button names the mode, so each label method that switches the mode's
    // captions sets it anew.
    ResetDefault->setToolTip(T(txt::CPAP) + QStringLiteral(" :") + T(txt::ResetCPAPvalues));
    // The sign and the unit apart: "PcmH2O" reads as one word.
    PMin->EditLabel->setText(QStringLiteral("P ") + T(txt::unit));
    setRowHints(PMinDown, PMinUp, T(txt::decreaseValue), T(txt::increaseValue), QStringLiteral(" :"), T(txt::pressure));
}

void RemoteSettingsEditor::setBilevelPressureLabelsAndHints()
{
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    ResetDefault->setToolTip(T(txt::PSV) + sep + T(txt::ResetCPAPvalues));
    // In bilevel therapy the PMin row holds the IPAP, the higher of the two pressures, and the
    // PMax row the EPAP. The member names fit Qmode, not this mode, so code that compares or
    // limits the two has to ask for the mode first.
    PMin->EditLabel->setText(T(txt::IPAP) + QLatin1Char(' ') + T(txt::unit));
    setRowHints(PMinDown, PMinUp, dec, inc, sep, T(txt::IPAP));
    PMax->EditLabel->setText(T(txt::EPAP) + QLatin1Char(' ') + T(txt::unit));
    setRowHints(PMaxDown, PMaxUp, dec, inc, sep, T(txt::EPAP));
    TrigI->EditLabel->setText(T(txt::TriggerInsp));
    setRowHints(TrigIDown, TrigIUp, dec, inc, sep, TrigI->EditLabel->text());
}

// Starts from the K6 captions, which cover the reset hint, both pressures and TrigI, and adds the
// three rows that only K7 has. A change to the shared captions belongs in
// setBilevelPressureLabelsAndHints.
void RemoteSettingsEditor::setPK7BilevelPressureLabelsAndHints()
{
    setBilevelPressureLabelsAndHints();
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    TrigE->EditLabel->setText(T(txt::TriggerExp));
    setRowHints(TrigEDown, TrigEUp, dec, inc, sep, TrigE->EditLabel->text());
    BackUp->EditLabel->setText(T(txt::backupRate));
    setRowHints(BackupDown, BackupUp, dec, inc, sep, BackUp->EditLabel->text());
    RiseTime->EditLabel->setText(T(txt::riseTime));
    setRowHints(RiseTimeDown, RiseTimeUp, dec, inc, sep, RiseTime->EditLabel->text());
}

void RemoteSettingsEditor::setQmodePressureLabelsAndHints()
{
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    ResetDefault->setToolTip(T(txt::QMode) + sep + T(txt::ResetCPAPvalues));
    // Here PMin and PMax are the lower and the upper pressure, as their names say, in contrast to
    // the bilevel captions.
    PMin->EditLabel->setText(therapy::pMinSymbol() + QLatin1Char(' ') + T(txt::unit));
    setRowHints(PMinDown, PMinUp, dec, inc, QStringLiteral(" : "), therapy::pMinSymbol());
    PMax->EditLabel->setText(therapy::pMaxSymbol() + QLatin1Char(' ') + T(txt::unit));
    setRowHints(PMaxDown, PMaxUp, dec, inc, QStringLiteral(" : "), therapy::pMaxSymbol());
}

void RemoteSettingsEditor::setVelviLabels()
{
    // Velvi works on top of CPAP, so the pressure row and the reset hint keep the CPAP wording and
    // only the PMax row is renamed.
    setCPAPPressureLabelsAndHints();
    PMax->EditLabel->setText(T(txt::VelviLevel));
    setRowHints(PMaxDown, PMaxUp, T(txt::decreaseValue), T(txt::increaseValue), QStringLiteral(": "), T(txt::VelviLevel));
}

// ---- ramp and humidifier switches ----

void RemoteSettingsEditor::setRampButtonAndLabels(bool canStart)
{
    // The caption names what a click would do, not what is going on: when the ramp can start it
    // offers RampOn on a plain face. When it cannot, the button offers RampOff on green and the
    // remaining time appears beside it.
    rampOnOffButton->setText(canStart ? T(txt::RampOn) : T(txt::RampOff));
    rampOnOffButton->setFaceColour(canStart ? m_panel.buttonFaceColour() : kMoneyGreen);
    showRampTimeLeft(!canStart);
}

void RemoteSettingsEditor::showRampTimeLeft(bool visible)
{
    setVisibleAll({remainingRampTimeCaption, remainingRampTimeValue}, visible);
}

void RemoteSettingsEditor::enableRampOnOffButton(bool on) { rampOnOffButton->setEnabled(on); }
void RemoteSettingsEditor::showRampOnOffButton(bool visible) { rampOnOffButton->setVisible(visible); }

// Follows the same rule as the ramp switch: the text is the action on offer, and green stands for
// a humidifier that can be switched off.
void RemoteSettingsEditor::setHumidifierButtonText(bool canSwitchOn)
{
    humidifierOnOffButton->setText(canSwitchOn ? T(txt::HumidifierOn) : T(txt::HumidifierOff));
    humidifierOnOffButton->setFaceColour(canSwitchOn ? m_panel.buttonFaceColour() : kMoneyGreen);
}

void RemoteSettingsEditor::showHumidifierLevelSettings(bool visible)
{
    // The remote-only mode overrides the read-out: the level row stays hidden there even when the
    // view asks for it.
    const bool shown = visible && !m_panel.remoteOnlyMode();
    humidifier->setShown(shown);
    setVisibleAll({humidifierDown, humidifierUp}, shown);
}

// Unlike the enable operations for the pressure and trigger rows, this one switches the edit
// itself as well as its two buttons.
void RemoteSettingsEditor::enableHumidifierLevelSettings(bool on)
{
    humidifier->setEnabled(on);
    enableControls({humidifierDown, humidifierUp}, on);
}

void RemoteSettingsEditor::enableHumidifierOnOffButton(bool on) { humidifierOnOffButton->setEnabled(on); }
void RemoteSettingsEditor::showHumidifierOnOffButton(bool visible) { humidifierOnOffButton->setVisible(visible); }
void RemoteSettingsEditor::setMoneyColorOnHumidifier_Level() { setBase({humidifier}, kMoneyGreen); }
