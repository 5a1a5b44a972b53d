// The layout and state helpers of the remote window's settings half, as the read-out and the
// maintenance commands use them. The settings editors, their step functions, the writes and
// the online view build on these.
#include "device/RemoteC.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QDateEdit>
#include <QTimer>

#include "device/core/RemoteUnitStatics.h"
#include "platform/ColorButton.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/MainForm.h"

using device::DeviceModel;

namespace {

// Marks value fields as filled from the device, and serves as the face of the ramp and humidifier
// buttons in their other state.
const QColor kMoneyGreen(192, 220, 192);

QColor windowColour()
{
    // Asked of the application at each call, so a changed palette counts from the next recolouring
    // on. Base is the background of entry fields, not that of the window.
    return QApplication::palette().color(QPalette::Base);
}

void setBase(QWidget *w, const QColor &c)
{
    // Works on a copy of the widget's palette and changes one role, so its text and other colours
    // stay as they were.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

void setEnabledAll(std::initializer_list<QWidget *> widgets, bool on)
{
    // The pointers are not checked, so every control listed must have been created. A widget
    // inside a disabled parent stays disabled whatever is set here.
    for (QWidget *w : widgets)
        w->setEnabled(on);
}

void setVisibleAll(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *w : widgets)
        w->setVisible(visible);
}

void setHints(platform::ColorButton *down, platform::ColorButton *up, const QString &label)
{
    // The label is copied into the tip, so a changed caption needs a new call. A decrease text
    // "Less" and the label "Ramp" give "Less :Ramp".
    const device::RemoteUnitStatics &s = device::remoteUnitStatics();
    down->setToolTip(s.decreaseValueText + QStringLiteral(" :") + label);
    up->setToolTip(s.increaseValueText + QStringLiteral(" :") + label);
}

} // namespace

// Only the step buttons switch; the fields they belong to keep their state.
void TRemote::enableSettingsForCPAP(bool on) { setEnabledAll({PMinDown, PMinUp, PiDown, PiUp}, on); }
void TRemote::enableRampTime(bool on) { setEnabledAll({TrDown, TrUp}, on); }

void TRemote::showSettingsForQmodePK5_Velvi(bool visible)
{
    // A LabeledEdit is shown through its own setShown(), the plain buttons through
    // setVisibleAll().
    PMax->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp}, visible);
}

void TRemote::enableSettingsForQmodePK5_Velvi(bool on) { setEnabledAll({PMaxDown, PMaxUp}, on); }

void TRemote::showSettingsForBilevelPK6(bool visible)
{
    // PMax and its buttons also belong to the Velvi and the PK7 sets. Hide the old mode's set
    // before showing the new one: showSettingsForBilevelPK6(true) followed by
    // showSettingsForBilevelPK7(false) leaves PMax hidden.
    PMax->setShown(visible);
    TrigI->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp}, visible);
}

void TRemote::enableSettingsForBilevelPK6(bool on) { setEnabledAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp}, on); }

void TRemote::setWindowColorOnPK6Settings()
{
    // TrigE, BackUp and RiseTime are not in this list, so a green given by
    // setMoneyColorOnPK7Settings() stays on them.
    for (QWidget *w : std::initializer_list<QWidget *>{PMin, PStart, TStart, PMax, TrigI})
        setBase(w, windowColour());
}

void TRemote::showSettingsForBilevelPK7(bool visible)
{
    for (LabeledEdit *e : {PMax, TrigI, TrigE, BackUp, RiseTime})
        e->setShown(visible);
    setVisibleAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown, RiseTimeUp},
                  visible);
}

void TRemote::enableSettingsForBilevelPK7(bool on)
{
    setEnabledAll({PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown, RiseTimeUp},
                  on);
}

void TRemote::setMoneyColorOnPK7Settings()
{
    for (QWidget *w : std::initializer_list<QWidget *>{PMin, PStart, TStart, PMax, TrigI, TrigE, BackUp, RiseTime})
        setBase(w, kMoneyGreen);
}

// Changes the visibility only; whether the button is enabled is not touched.
void TRemote::showAndEnableSaveSettingsBtn(bool visible) { saveSettingsOnCard->setVisible(visible); }

void TRemote::setMoneyColorOnLogsEdit()
{
    for (QWidget *w : std::initializer_list<QWidget *>{serviceEdit, detailEdit, breathEdit})
        setBase(w, kMoneyGreen);
}

void TRemote::setWindowColorOnLogsEdit()
{
    for (QWidget *w : std::initializer_list<QWidget *>{serviceEdit, detailEdit, breathEdit})
        setBase(w, windowColour());
}

void TRemote::enableLogsEdit(bool on)
{
    // The erase button goes with the fields, so the logs cannot be erased while their values are
    // disabled.
    setEnabledAll({serviceLabel, detailLabel, breathLabel, serviceEdit, detailEdit, breathEdit, EraseMembt}, on);
}

void TRemote::setMoneyColorOnOperatingTime()
{
    setBase(machineEdit, kMoneyGreen);
    setBase(patientEdit, kMoneyGreen);
}

void TRemote::setWindowColorOnOperatingTime()
{
    setBase(machineEdit, windowColour());
    setBase(patientEdit, windowColour());
}

void TRemote::enableOperatingTime(bool on)
{
    setEnabledAll({machineLabel, machineEdit, patientLabel, patientEdit, ClearPatCounter}, on);
}

void TRemote::setMoneyColorOnTimeSetting()
{
    setBase(ADatePick, kMoneyGreen);
    setBase(ATimePick, kMoneyGreen);
}

void TRemote::setWindowColorOnTimeSetting()
{
    setBase(ADatePick, windowColour());
    setBase(ATimePick, windowColour());
}

void TRemote::enableTimeSetting(bool on) { setEnabledAll({ATimePick, ADatePick, PCDate, PCTime, SetDateTime}, on); }

void TRemote::showModeBox()
{
    // The model decides what the box holds, so it must be known before the call. A K4 gets both
    // mode buttons and VelviEnabled, K5 to K7 the two mode buttons, any other model neither;
    // pk6Mode and lockbox are shown in each case.
    const DeviceModel m = connectedModel();
    const bool modes = m == DeviceModel::PeloraK4 || m == DeviceModel::PeloraK5 || m == DeviceModel::PeloraK6
        || m == DeviceModel::PeloraK7;
    pk6Mode->show();
    CPAPMODE->setVisible(modes);
    BilevelMode->setVisible(modes);
    VelviEnabled->setVisible(m == DeviceModel::PeloraK4);
    lockbox->show();
}

void TRemote::showOnlinePlots(bool visible) { setVisibleAll({OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot}, visible); }

void TRemote::showValueEditsAndPauseBtn(bool visible)
{
    for (LabeledEdit *e : {pressureLabelEdit, flowLabelEdit, leakageLabelEdit})
        e->setShown(visible);
    PlayPause->setVisible(visible);
    const bool k7 = connectedModel() == DeviceModel::PeloraK7;
    // These three need a K7 as well. For another model they are hidden even when visible is true;
    // a false hides all six fields.
    for (LabeledEdit *e : {volumeLabelEdit, TidalVolume, BRLabelEdit})
        e->setShown(visible && k7);
}

void TRemote::enableShowOnlineBtn(bool on)
{
    OnlineBtn->setEnabled(on);
    // In remote-only mode the button stays hidden, even though the line above may have enabled it.
    OnlineBtn->setVisible(on && !remoteOnlyMode());
}

void TRemote::showRadioButtons(bool visible)
{
    for (QRadioButton *r : timeWindowButtons)
        r->setVisible(visible);
    freeZoomRadioBtn->setVisible(visible);
}

void TRemote::setRampLabelsAndHints()
{
    // The captions must be set before the hints, which read them back from the labels. With "A"
    // and "B" for the two records the caption is "A (B)", and that whole text goes into the tips.
    PStart->EditLabel->setText(T(86) + QStringLiteral(" (") + T(48) + QLatin1Char(')'));
    TStart->EditLabel->setText(T(87) + QStringLiteral(" (") + T(326) + QLatin1Char(')'));
    setHints(PiDown, PiUp, PStart->EditLabel->text());
    setHints(TrDown, TrUp, TStart->EditLabel->text());
}

void TRemote::setBilevelPressureLabelsAndHints()
{
    PMin->EditLabel->setText(T(150) + QStringLiteral(" (") + T(48) + QLatin1Char(')'));
    PMax->EditLabel->setText(T(151) + QStringLiteral(" (") + T(48) + QLatin1Char(')'));
    setHints(PMinDown, PMinUp, PMin->EditLabel->text());
    setHints(PMaxDown, PMaxUp, PMax->EditLabel->text());
}

void TRemote::setPK7BilevelPressureLabelsAndHints()
{
    // Builds on the bilevel captions of PMin and PMax. The three fields added here get a caption
    // only, no hints for their buttons.
    setBilevelPressureLabelsAndHints();
    TrigE->EditLabel->setText(T(164));
    BackUp->EditLabel->setText(T(360));
    RiseTime->EditLabel->setText(T(361));
}

void TRemote::setQmodePressureLabelsAndHints()
{
    // The underscore and the macron U+00AF draw the bar below or above, for the lower and the
    // upper pressure.
    PMin->EditLabel->setText(QStringLiteral("P_ (") + T(48) + QLatin1Char(')'));
    PMax->EditLabel->setText(QStringLiteral("P\u00AF (") + T(48) + QLatin1Char(')'));
    setHints(PMinDown, PMinUp, PMin->EditLabel->text());
    setHints(PMaxDown, PMaxUp, PMax->EditLabel->text());
}

void TRemote::setCPAPPressureLabelsAndHints()
{
    // Only PMin is relabelled; PMax keeps the caption of the mode before, so it needs its own call
    // when it is shown again.
    PMin->EditLabel->setText(T(18) + QStringLiteral(" (") + T(48) + QLatin1Char(')'));
    setHints(PMinDown, PMinUp, PMin->EditLabel->text());
}

void TRemote::setVelviLabels()
{
    // Here the caption is the bare record, without the bracketed addition the pressure captions
    // carry.
    PMax->EditLabel->setText(T(378));
    setHints(PMaxDown, PMaxUp, PMax->EditLabel->text());
}

void TRemote::closeOnlineView()
{
    // The flag is flipped, not cleared, so enter this only while the online session is active, as
    // OnlineBtnClick() checks first.
    onlineSessionActive = !onlineSessionActive;
    OnlineGetValueTimerpelora->stop();
    COM1bt->setEnabled(true);
    Connexionbt->setEnabled(true);
    OnlineBtn->setToolTip(T(167));
    // Keeps the width and ends the window 5 pixels below the close button: at y = 600 and 25 high,
    // the window becomes 630 high.
    resize(width(), Closebt->y() + Closebt->height() + 5);
}

int TRemote::getRampValue()
{
    const std::optional<device::ModelFamily> f = device::modelFamilyOf(connectedModel());
    // No known family and a K2 both answer 0 without asking the device. A failed read gives -1
    // instead, and getRampOnOff() tells the two apart: 0 is true, -1 is false.
    if (!f || *f == device::ModelFamily::K2)
        return 0;
    return m_main->deviceLink().readPoint(MeasurePointCatalogue(*f, device::MeasurePoint::RampState)).value_or(-1);
}

bool TRemote::getRampOnOff(int rampState)
{
    // States 0, 2, 3 and 5 give true; every other value, such as 1, 4 or the -1 of a failed read,
    // gives false.
    return rampState == 0 || rampState == 2 || rampState == 3 || rampState == 5;
}

void TRemote::setRampButtonAndLabels(bool canStart)
{
    // Caption, colour and remaining time change together: either a plain button without a time, or
    // a green one with the time beside it.
    rampOnOffButton->setText(canStart ? T(167) : T(323));
    rampOnOffButton->setFaceColour(canStart ? buttonShade : kMoneyGreen);
    remainingRampTimeCaption->setVisible(!canStart);
    remainingRampTimeValue->setVisible(!canStart);
}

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
    // An empty string means no level is known, either for want of a family or because the read
    // failed. It differs from a level of 0, which gives a text.
    const std::optional<device::ModelFamily> f = device::modelFamilyOf(connectedModel());
    if (!f)
        return QString();
    const std::optional<qint32> level =
        m_main->deviceLink().readPoint(MeasurePointCatalogue(*f, device::MeasurePoint::HumidifierLevel));
    if (!level)
        return QString();
    // Only a K2 shows level 0 as a word from the language table; another model shows "0", and a K2
    // at level 3 shows "3".
    if (connectedModel() == DeviceModel::PeloraK2 && *level == 0)
        return T(382);
    return QString::number(*level);
}

// The -1 that getHumidifierValue() gives for an unknown family or a failed read counts like 0
// here.
bool TRemote::getHumidifierOnOff(int humidifierValue) { return humidifierValue == -1 || humidifierValue == 0; }

void TRemote::setHumidifierButtonText(bool canSwitchOn)
{
    // The caption is the same in both states, so the face colour alone tells them apart.
    humidifierOnOffButton->setText(T(385));
    humidifierOnOffButton->setFaceColour(canSwitchOn ? buttonShade : kMoneyGreen);
}

void TRemote::showHumidifierLevelSettings(bool visible)
{
    // Remote-only mode overrules the caller for the field and its buttons alike. The on/off button
    // has its own method and no such condition.
    const bool shown = visible && !remoteOnlyMode();
    humidifier->setShown(shown);
    setVisibleAll({humidifierDown, humidifierUp}, shown);
}

// Unlike the pressure settings, the field itself is switched along with its buttons.
void TRemote::enableHumidifierLevelSettings(bool on) { setEnabledAll({humidifier, humidifierDown, humidifierUp}, on); }
void TRemote::enableHumidifierOnOffButton(bool on) { humidifierOnOffButton->setEnabled(on); }
void TRemote::showHumidifierOnOffButton(bool visible) { humidifierOnOffButton->setVisible(visible); }
void TRemote::setMoneyColorOnHumidifier_Level() { setBase(humidifier, kMoneyGreen); }

void TRemote::changeQmodeSettings()
{
    // The Q-mode write belongs to the settings editors; nothing waits for it until they exist.
    qmodeWritePending = false;
}

void TRemote::OnlineBtnClick(QObject *)
{
    // Leaving the online view: its kept session ends and the device is read again.
    if (onlineSessionActive) {
        // Comes before the link is closed because it stops the value timer; a tick left running
        // would read over a closed link.
        closeOnlineView();
        m_main->deviceLink().close();
        // When the device cannot be read again, the window closes the same way as from its close
        // button.
        if (!GetValuesFromDevice())
            CloseBtClick(this);
    }
}

void TRemote::FormResize(QObject *)
{
    // The per-model layout of the settings half places its controls here.
}
