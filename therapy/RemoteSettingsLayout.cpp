// The show, enable, colour and label operations of the remote window's settings half, and
// the resize handler that places every control of the window.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

#include "platform/ColorButton.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/MainForm.h"
#include "therapy/core/RemoteLayout.h"
#include "therapy/core/SettingsTexts.h"

using device::DeviceModel;

namespace {

// Each operation acts on a fixed set of controls, mostly through three list helpers that change
// the base colour, the enabled state or the visibility. Showing, enabling, colouring and labelling
// are separate calls for each mode, so a caller combines the ones a layout needs. Ramp and
// humidifier states are read from the device as integers, reduced to a bool, and the button
// setters take a bool for whether switching on is on offer. For a resize, FormResize gathers sizes
// and text widths, therapy::remoteFormResize computes the rectangles, and placeControls applies
// them by object name, so those names tie the layout to the widgets.
const QColor kMoneyGreen(192, 220, 192);
// Room the caption of an edit may take when the layout gives it none: up to the next column of the grid.
constexpr int kEditLabelWidth = 105;
// The width a control's text needs on one line: a label's text, a button's text with its
// glyph, a tick box or choice as a whole.
int textNeed(const QWidget *w)
{
    // Tick boxes and radio buttons are QAbstractButtons too, so they must be tested before the
    // general button case. Their size hint includes the indicator, which a plain text measure
    // would miss.
    if (const auto *box = qobject_cast<const QCheckBox *>(w))
        return box->sizeHint().width();
    if (const auto *choice = qobject_cast<const QRadioButton *>(w))
        return choice->sizeHint().width();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 6;
        // The ampersand that marks a shortcut key is not drawn, so it is removed from a copy of
        // the text before measuring. An icon 16 pixels wide adds 16 + 6 = 22 to the text's width.
        return button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + glyph;
    }
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->fontMetrics().horizontalAdvance(label->text());
    // Any other widget answers with its present width, so this result depends on what was placed
    // before.
    return w->width();
}

QColor windowColour()
{
    // Taken from the application's palette at each call, so a changed palette takes effect the
    // next time a colour is reset.
    return QApplication::palette().color(QPalette::Base);
}

void setBase(std::initializer_list<QWidget *> widgets, const QColor &c)
{
    for (QWidget *w : widgets) {
        // The widget's own palette is copied and only its Base role replaced, which keeps the
        // other colours set on it.
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, c);
        w->setPalette(pal);
    }
}

void setEnabledAll(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets)
        w->setEnabled(on);
}

void setVisibleAll(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *w : widgets)
        w->setVisible(visible);
}

} // namespace

// Only the step buttons are switched; the edits keep their state. The ramp time buttons are left
// to enableRampTime, so they can be held back on their own.
void TRemote::enableSettingsForCPAP(bool on) { setEnabledAll({PMinDown, PMinUp, PiDown, PiUp}, on); }
void TRemote::enableRampTime(bool on) { setEnabledAll({TrDown, TrUp}, on); }
void TRemote::setWindowColorOnCPAPSettings() { setBase({PMin, PStart, TStart}, windowColour()); }

// The PMax row also belongs to the PK6 and PK7 sets. When layouts change, the sets that go must be
// hidden before the new one is shown, or a later hide takes PMax away again.
void TRemote::showSettingsForQmodePK5_Velvi(bool visible)
{
    PMax->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp}, visible);
}

// Covers the PMax buttons alone; the PMin and PStart buttons need enableSettingsForCPAP as well.
// The colour call below does include the basic edits.
void TRemote::enableSettingsForQmodePK5_Velvi(bool on) { setEnabledAll({PMaxDown, PMaxUp}, on); }
void TRemote::setWindowColorOnPK5_Velvi_Settings() { setBase({PMin, PStart, TStart, PMax}, windowColour()); }

// Adds the TrigI row to what the Q-mode set holds, so hiding this set also hides the PMax row.
void TRemote::showSettingsForBilevelPK6(bool visible)
{
    PMax->setShown(visible);
    TrigI->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp}, visible);
}

void TRemote::enableSettingsForBilevelPK6(bool on) { setEnabledAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp}, on); }
void TRemote::setWindowColorOnPK6Settings() { setBase({PMin, PStart, TStart, PMax, TrigI}, windowColour()); }

void TRemote::showSettingsForBilevelPK7(bool visible)
{
    for (LabeledEdit *e : {PMax, TrigI, TrigE, BackUp, RiseTime})
        e->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown, RiseTimeUp},
                  visible);
}

// Takes the same buttons as showSettingsForBilevelPK7; a row added to one list belongs in the
// other too.
void TRemote::enableSettingsForBilevelPK7(bool on)
{
    setEnabledAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown, RiseTimeUp},
                  on);
}

// Marks all eight edits green at once; setWindowColorOnPK7Settings has the same list and undoes
// exactly this.
void TRemote::setMoneyColorOnPK7Settings()
{
    setBase({PMin, PStart, TStart, PMax, TrigI, TrigE, BackUp, RiseTime}, kMoneyGreen);
}

void TRemote::setWindowColorOnPK7Settings()
{
    setBase({PMin, PStart, TStart, PMax, TrigI, TrigE, BackUp, RiseTime}, windowColour());
}

// Only the visibility changes; the enabled state stays as it was.
void TRemote::showAndEnableSaveSettingsBtn(bool visible) { saveSettingsOnCard->setVisible(visible); }
void TRemote::setMoneyColorOnLogsEdit() { setBase({serviceEdit, detailEdit, breathEdit}, kMoneyGreen); }
void TRemote::setWindowColorOnLogsEdit() { setBase({serviceEdit, detailEdit, breathEdit}, windowColour()); }

// The captions and the erase button go with the edits, so the whole block greys out together.
void TRemote::enableLogsEdit(bool on)
{
    setEnabledAll({serviceLabel, detailLabel, breathLabel, serviceEdit, detailEdit, breathEdit, EraseMembt}, on);
}

void TRemote::setMoneyColorOnOperatingTime() { setBase({machineEdit, patientEdit}, kMoneyGreen); }
void TRemote::setWindowColorOnOperatingTime() { setBase({machineEdit, patientEdit}, windowColour()); }

void TRemote::enableOperatingTime(bool on)
{
    setEnabledAll({machineLabel, machineEdit, patientLabel, patientEdit, ClearPatCounter}, on);
}

void TRemote::setMoneyColorOnTimeSetting() { setBase({ADatePick, ATimePick}, kMoneyGreen); }
void TRemote::setWindowColorOnTimeSetting() { setBase({ADatePick, ATimePick}, windowColour()); }
void TRemote::enableTimeSetting(bool on) { setEnabledAll({ATimePick, ADatePick, PCDate, PCTime, SetDateTime}, on); }

void TRemote::showModeBox()
{
    const device::ModelDescriptor &m = connectedDescriptor();
    // The mode choices and the Velvi choice hang on separate properties of the model. With
    // neither, the box still appears and holds just the lock box.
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
    // Nothing is inserted between the parts, so the separator has to bring its own spaces; callers
    // pass " :", " : " or ": ".
    down->setToolTip(decrease + separator + name);
    up->setToolTip(increase + separator + name);
}

} // namespace

void TRemote::setRampLabelsAndHints()
{
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    PStart->EditLabel->setText(QStringLiteral("Ra P ") + T(txt::unit));
    setRowHints(PiDown, PiUp, dec, inc, sep, T(txt::RampPressure));
    TStart->EditLabel->setText(QStringLiteral("Ra T(min)"));
    setRowHints(TrDown, TrUp, dec, inc, sep, T(txt::RampTime));
    // The hint copies the humidifier caption as it stands, so that caption must have its text in
    // the current language before this runs.
    setRowHints(humidifierDown, humidifierUp, dec, inc, sep, humidifier->EditLabel->text());
}

void TRemote::setCPAPPressureLabelsAndHints()
{
    // The CPAP, bilevel and Q-mode setters all write this same hint, so the one called last
    // decides which mode it names.
    ResetDefault->setToolTip(T(txt::CPAP) + QStringLiteral(" :") + T(txt::ResetCPAPvalues));
    PMin->EditLabel->setText(QStringLiteral("P") + T(txt::unit));
    setRowHints(PMinDown, PMinUp, T(txt::decreaseValue), T(txt::increaseValue), QStringLiteral(" :"), T(txt::pressure));
}

void TRemote::setBilevelPressureLabelsAndHints()
{
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    ResetDefault->setToolTip(T(txt::PSV) + sep + T(txt::ResetCPAPvalues));
    // In the bilevel layouts the PMin edit carries IPAP and PMax carries EPAP. The control names
    // therefore do not tell which pressure is the lower one.
    PMin->EditLabel->setText(T(txt::IPAP) + QLatin1Char(' ') + T(txt::unit));
    setRowHints(PMinDown, PMinUp, dec, inc, sep, T(txt::IPAP));
    PMax->EditLabel->setText(T(txt::EPAP) + QLatin1Char(' ') + T(txt::unit));
    setRowHints(PMaxDown, PMaxUp, dec, inc, sep, T(txt::EPAP));
    TrigI->EditLabel->setText(T(txt::TriggerInsp));
    // Reads the caption back, so it must follow the line that sets it; otherwise the hint would
    // show the previous text.
    setRowHints(TrigIDown, TrigIUp, dec, inc, sep, TrigI->EditLabel->text());
}

void TRemote::setPK7BilevelPressureLabelsAndHints()
{
    // The pressure rows and the inspiration trigger are labelled as for bilevel; only the three
    // further rows are added below.
    setBilevelPressureLabelsAndHints();
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    TrigE->EditLabel->setText(T(txt::TriggerExp));
    setRowHints(TrigEDown, TrigEUp, dec, inc, sep, TrigE->EditLabel->text());
    BackUp->EditLabel->setText(T(txt::backupRate));
    setRowHints(BackupDown, BackupUp, dec, inc, sep, BackUp->EditLabel->text());
    RiseTime->EditLabel->setText(T(txt::riseTime));
    setRowHints(RiseTimeDown, RiseTimeUp, dec, inc, sep, RiseTime->EditLabel->text());
}

void TRemote::setQmodePressureLabelsAndHints()
{
    const QString dec = T(txt::decreaseValue), inc = T(txt::increaseValue), sep = QStringLiteral(" :");
    ResetDefault->setToolTip(T(txt::QMode) + sep + T(txt::ResetCPAPvalues));
    PMin->EditLabel->setText(therapy::pMinSymbol() + T(txt::unit));
    setRowHints(PMinDown, PMinUp, dec, inc, QStringLiteral(" : "), therapy::pMinSymbol());
    PMax->EditLabel->setText(therapy::pMaxSymbol() + T(txt::unit));
    setRowHints(PMaxDown, PMaxUp, dec, inc, QStringLiteral(" : "), therapy::pMaxSymbol());
}

void TRemote::setVelviLabels()
{
    // Velvi keeps the CPAP pressure caption and reset hint; after that only the PMax row is
    // relabelled, as the level.
    setCPAPPressureLabelsAndHints();
    PMax->EditLabel->setText(T(txt::VelviLevel));
    setRowHints(PMaxDown, PMaxUp, T(txt::decreaseValue), T(txt::increaseValue), QStringLiteral(": "), T(txt::VelviLevel));
}

// ---- ramp and humidifier switches ----

int TRemote::getRampValue()
{
    // An unknown model and the K2 return 0 without asking the device, which getRampOnOff turns
    // into true. A failed read returns -1, which it turns into false.
    const std::optional<device::ModelFamily> f = device::modelFamilyOf(connectedModel());
    if (!f || *f == device::ModelFamily::K2)
        return 0;
    return m_main->deviceLink().readPoint(MeasurePointCatalogue(*f, device::MeasurePoint::RampState)).value_or(-1);
}

bool TRemote::getRampOnOff(int rampState)
{
    // States 0, 2, 3 and 5 give true; others, such as 1, 4 or the -1 of a failed read, give false.
    return rampState == 0 || rampState == 2 || rampState == 3 || rampState == 5;
}

void TRemote::setRampButtonAndLabels(bool canStart)
{
    // The text names what a click would do, not the present state: "ramp on" is offered on a plain
    // face, "ramp off" on a green one with the remaining time shown beside it.
    rampOnOffButton->setText(canStart ? T(txt::RampOn) : T(txt::RampOff));
    rampOnOffButton->setFaceColour(canStart ? buttonShade : kMoneyGreen);
    showRampTimeLeft(!canStart);
}

void TRemote::showRampTimeLeft(bool visible) { setVisibleAll({remainingRampTimeCaption, remainingRampTimeValue}, visible); }
void TRemote::enableRampOnOffButton(bool on) { rampOnOffButton->setEnabled(on); }
void TRemote::showRampOnOffButton(bool visible) { rampOnOffButton->setVisible(visible); }

int TRemote::getHumidifierValue()
{
    const std::optional<device::ModelFamily> f = device::modelFamilyOf(connectedModel());
    if (!f)
        return -1;
    // A humidifier whose state cannot be read is left alone like a missing one.
    return m_main->deviceLink().readPoint(MeasurePointCatalogue(*f, device::MeasurePoint::HumidifierOnOff)).value_or(-1);
}

QString TRemote::getHumidifierLevel()
{
    // The result keeps three cases apart: "0" for an unknown model, an empty string when the read
    // failed, and otherwise the level. A level of 3 gives "3"; a level of 0 gives the "off" text
    // on models with a humidifier level and "0" on others.
    const std::optional<device::ModelFamily> f = device::modelFamilyOf(connectedModel());
    if (!f)
        return QStringLiteral("0");
    const std::optional<qint32> level =
        m_main->deviceLink().readPoint(MeasurePointCatalogue(*f, device::MeasurePoint::HumidifierLevel));
    if (!level)
        return QString();
    if (connectedDescriptor().hasHumidifierLevel && *level == 0)
        return T(txt::stringOff);
    return QString::number(*level);
}

// Unlike the ramp's test, this one counts the -1 of a failed read or unknown model as true, the
// same as 0. A value of 1 gives false.
bool TRemote::getHumidifierOnOff(int humidifierValue) { return humidifierValue == -1 || humidifierValue == 0; }

void TRemote::setHumidifierButtonText(bool canSwitchOn)
{
    humidifierOnOffButton->setText(canSwitchOn ? T(txt::HumidifierOn) : T(txt::HumidifierOff));
    humidifierOnOffButton->setFaceColour(canSwitchOn ? buttonShade : kMoneyGreen);
}

void TRemote::showHumidifierLevelSettings(bool visible)
{
    // Remote-only mode overrides the caller: the level row stays hidden there even when visible is
    // true.
    const bool shown = visible && !remoteOnlyMode();
    humidifier->setShown(shown);
    setVisibleAll({humidifierDown, humidifierUp}, shown);
}

// The edit itself is switched too, unlike the pressure rows, where only the step buttons are.
void TRemote::enableHumidifierLevelSettings(bool on) { setEnabledAll({humidifier, humidifierDown, humidifierUp}, on); }
void TRemote::enableHumidifierOnOffButton(bool on) { humidifierOnOffButton->setEnabled(on); }
void TRemote::showHumidifierOnOffButton(bool visible) { humidifierOnOffButton->setVisible(visible); }
void TRemote::setMoneyColorOnHumidifier_Level() { setBase({humidifier}, kMoneyGreen); }

// ---- the resize handler ----

void TRemote::FormResize(QObject *)
{
    // Setting limits or moving the window below can send another resize while this one is still
    // running; the flag stops that nested call. Without CPAPSet the controls are not built yet and
    // there is nothing to place.
    if (m_placing || !CPAPSet)
        return;
    m_placing = true;
    // The size limits the layout sets may change the size: the layout then follows once more.
    for (int pass = 0; pass < 2; ++pass) {
        // The input is gathered afresh in each pass, because the first pass may have changed both
        // the window and the controls.
        therapy::RemoteLayoutInput in;
        in.client = size();
        in.windowWidth = frameGeometry().width();
        in.model = connectedModel();
        in.onlineShown = onlineSessionActive;
        in.arguments = m_main->commandLine();
        // Unnamed widgets are left out since the name is the key. The sizes are the current ones,
        // so a second pass sees those the first has set.
        for (QWidget *w : findChildren<QWidget *>())
            if (!w->objectName().isEmpty())
                in.stored.insert(w->objectName(), w->size());
        in.editorLeft = 10;
        in.captionTextWidth =
            remainingRampTimeCaption->fontMetrics().horizontalAdvance(remainingRampTimeCaption->text());
        for (QWidget *w : std::initializer_list<QWidget *>{
                 CPAPMODE, BilevelMode, VelviEnabled, lockbox, serviceLabel, detailLabel, breathLabel, Label4, machineLabel,
                 patientLabel, DeviceDateTime, Label3, PCDate, PCTime, humidifierOnOffButton, rampOnOffButton, EraseMembt,
                 ClearPatCounter, SetDateTime, ResetDefault, saveSettingsOnCard, COM1bt, Connexionbt, OnlineBtn, Closebt})
            in.textWidths.insert(w->objectName(), textNeed(w));
        // Only the rows shown space the grid's columns; showing a row lays the window out again.
        for (LabeledEdit *e : {PMin, PStart, TrigI, BackUp, PMax, TStart, TrigE, RiseTime, humidifier, pressureLabelEdit,
                               flowLabelEdit, leakageLabelEdit, volumeLabelEdit, TidalVolume, BRLabelEdit})
            in.textWidths.insert(e->EditLabel->objectName(), e->isVisibleTo(this) ? textNeed(e->EditLabel) : 0);
        in.lineHeight = fontMetrics().lineSpacing();
        const therapy::RemoteLayoutResult r = therapy::remoteFormResize(in);
        // Controls are placed before the limits are set; if the limits then resize the window, the
        // check at the end of the pass leads to a second placement.
        placeControls(r.geometry, r.hidden);
        // A compact layout bounds the size on both sides and may also move the window. Otherwise
        // only a minimum is set, its height capped to the screen: a needed 900 on a screen with
        // room for 700 becomes 700.
        if (r.compact) {
            setMinimumSize(r.minWidth, r.minHeight);
            setMaximumSize(r.maxWidth, r.maxHeight);
            if (r.position)
                move(*r.position);
        } else {
            setMinimumSize(r.minWidth, std::min(r.minHeight, screenClientHeight()));
        }
        // An unchanged client size means the placement already fits. The two-pass limit keeps
        // layout and size limits from chasing each other without end.
        if (size() == in.client)
            break;
    }
    m_placing = false;
}

void TRemote::placeControls(const QHash<QString, QRect> &geometry, const QSet<QString> &hidden)
{
    for (auto it = geometry.constBegin(); it != geometry.constEnd(); ++it) {
        QWidget *w = findChild<QWidget *>(it.key());
        // A name without a widget is skipped. So is a child that is a window of its own, because
        // its geometry would be taken as screen coordinates.
        if (!w || w->isWindow())
            continue;
        w->setGeometry(*it);
        // Each edit's caption stands above it: over its row in the settings group, else over the box.
        if (auto *edit = qobject_cast<LabeledEdit *>(w); edit && !geometry.contains(edit->EditLabel->objectName())) {
            // In the settings grid the caption starts one edit height to the left of the edit: for
            // an edit at 60 that is 24 high, it starts at 36 and is 105 wide. Elsewhere it starts
            // at the edit's left and runs to 2 pixels short of the window's width, so 698 wide for
            // a left of 100 in a window of 800.
            const bool gridEdit = edit->parentWidget() == CPAPSet;
            const int left = gridEdit ? it->left() - it->height() : it->left();
            const int labelWidth = gridEdit ? kEditLabelWidth : width() - left - 2;
            edit->EditLabel->setGeometry(left, it->top() - therapy::kEditCaptionHeight - 1, labelWidth, therapy::kEditCaptionHeight);
        }
    }
    // Controls are only hidden here, never shown again; that stays with the show operations.
    for (const QString &name : hidden)
        if (QWidget *w = findChild<QWidget *>(name))
            w->hide();
}
