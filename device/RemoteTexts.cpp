// The remote window's texts, all from the main window's translated texts.
#include "device/RemoteC.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTimeEdit>

#include "device/core/RemoteUnitStatics.h"
#include "platform/ColorButton.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/MainForm.h"

void TRemote::LocalizeWindow()
{
    device::RemoteUnitStatics &statics = device::remoteUnitStatics();
    auto record = [this](int r) { return T(r); };
    auto both = [](platform::ColorButton *b, const QString &text) {
        b->setText(text);
        b->setToolTip(text);
    };
    setWindowTitle(mainMenuCaption("RemoteControl1"));
    OnOffRemote->setText(T(116));
    statics.composeLimitTexts(record);
    CPAPSet->setTitle(m_main->Edition1->title().remove(QLatin1Char('&')));
    pk6Mode->setTitle(T(154));
    CPAPMODE->setText(T(155));
    BilevelMode->setText(T(156));
    VelviEnabled->setText(T(381));
    lockbox->setText(T(153));
    ResetDefault->setToolTip(T(155) + QStringLiteral(" :") + T(152));
    ResetDefault->setText(T(322));
    saveSettingsOnCard->setText(T(376));
    saveSettingsOnCard->setToolTip(T(375));
    setRampLabelsAndHints();
    const struct {
        LabeledEdit *edit;
        int record;
        platform::ColorButton *down, *up;
    } steps[] = {{TrigI, 163, TrigIDown, TrigIUp},
                 {TrigE, 164, TrigEDown, TrigEUp},
                 {BackUp, 360, BackupDown, BackupUp},
                 {RiseTime, 361, RiseTimeDown, RiseTimeUp}};
    for (const auto &s : steps) {
        s.edit->EditLabel->setText(T(s.record));
        s.down->setToolTip(statics.decreaseValueText + QStringLiteral(" :") + T(s.record));
        s.up->setToolTip(statics.increaseValueText + QStringLiteral(" :") + T(s.record));
    }
    HourMeter->setTitle(T(349));
    machineLabel->setText(T(54));
    patientLabel->setText(T(53));
    both(ClearPatCounter, T(345));
    MemoryInfo->setTitle(T(347));
    Label4->setText(T(113));
    serviceLabel->setText(T(12));
    detailLabel->setText(T(307));
    breathLabel->setText(T(301));
    both(EraseMembt, T(346));
    DateTimeBox->setTitle(T(145));
    SetDateTime->setText(T(348));
    SetDateTime->setToolTip(T(145));
    DeviceDateTime->setText(T(353));
    PCDate->setText(T(354));
    PCTime->setText(T(355));
    ADatePick->setToolTip(SetDateTime->toolTip());
    ATimePick->setToolTip(SetDateTime->toolTip());
    ONOFFbutton->setToolTip(QString());
    Connexionbt->setText(T(135));
    COM1bt->setToolTip(mainMenuCaption("SerPort"));
    OnlineBtn->setText(T(169));
    OnlineBtn->setToolTip(T(167));
    Closebt->setText(mainMenuCaption("CloseFile"));
    Closebt->setToolTip(T(258));
    OnlinePresPlot->leftAxis().setCaption(T(18));
    OnlineFlowPlot->leftAxis().setCaption(T(166));
    OnlineLeakPlot->leftAxis().setCaption(T(157));
    pressureLabelEdit->EditLabel->setText(T(18) + QStringLiteral(" (") + T(48) + QLatin1Char(')'));
    BRLabelEdit->EditLabel->setText(T(365));
    flowLabelEdit->EditLabel->setText(T(166) + QStringLiteral(" (l/min)"));
    leakageLabelEdit->EditLabel->setText(T(157) + QStringLiteral(" (l/min)"));
    TidalVolume->EditLabel->setText(T(363) + QStringLiteral(" (ml)"));
    volumeLabelEdit->EditLabel->setText(T(362) + QStringLiteral(" (ml)"));
    humidifier->EditLabel->setText(T(385));
    // The online view's time windows in the language's units of seconds and minutes.
    const struct {
        int amount;
        int unitRecord;
    } windows[] = {{15, 327}, {30, 327}, {1, 326}, {2, 326}, {5, 326}, {10, 326}};
    for (int i = 0; i < timeWindowButtons.size() && i < 6; ++i)
        timeWindowButtons[i]->setText(QString::number(windows[i].amount) + QLatin1Char(' ') + T(windows[i].unitRecord));
    remainingRampTimeCaption->setText(T(391));
}
