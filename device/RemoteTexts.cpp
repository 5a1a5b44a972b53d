// The remote window's texts, all from the main window's translated texts.
#include "device/RemoteC.h"
#include "TextRecords.h"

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

// Puts the translated texts into the remote window's controls. Most come from numbered records
// read through T(), a few from main menu captions and one from a group title of the main window.
// The method only sets texts and hints, but some steps read what others have set, so their order
// matters: the limit texts are composed before the step buttons use the same statics object, and
// the date and time pickers copy a hint given a few lines earlier.
void TRemote::LocalizeWindow()
{
    device::RemoteUnitStatics &statics = device::remoteUnitStatics();
    auto record = [this](int r) { return T(r); };
    // For buttons whose hint simply repeats the caption.
    auto both = [](platform::ColorButton *b, const QString &text) {
        b->setText(text);
        b->setToolTip(text);
    };
    setWindowTitle(mainMenuCaption("RemoteControl1"));
    OnOffRemote->setText(T(txt::RemoteDisconnected));
    statics.composeLimitTexts(record);
    // In a Qt title "&" marks the shortcut letter. It is taken out so the copied title brings no
    // second shortcut: "&Name" becomes "Name".
    CPAPSet->setTitle(m_main->Edition1->title().remove(QLatin1Char('&')));
    pk6Mode->setTitle(T(txt::MODE));
    CPAPMODE->setText(T(txt::CPAP));
    BilevelMode->setText(T(txt::PSV));
    VelviEnabled->setText(T(txt::VelviEnabled));
    lockbox->setText(T(txt::LOCK));
    ResetDefault->setToolTip(T(txt::CPAP) + QStringLiteral(" :") + T(txt::ResetCPAPvalues));
    ResetDefault->setText(T(txt::delivery_settings));
    saveSettingsOnCard->setText(T(txt::saveSettingsBtn));
    saveSettingsOnCard->setToolTip(T(txt::saveSettingsBtnHint));
    setRampLabelsAndHints();
    // Each row ties a field to its text record and its two step buttons, so the caption and both
    // hints come from one record. Another stepped field needs only another row.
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
        // For TrigI this gives the decrease text, then " :", then record 163; the up button gets
        // the increase text with the same record.
        s.down->setToolTip(statics.decreaseValueText + QStringLiteral(" :") + T(s.record));
        s.up->setToolTip(statics.increaseValueText + QStringLiteral(" :") + T(s.record));
    }
    HourMeter->setTitle(T(txt::operatingTime));
    machineLabel->setText(T(txt::device));
    patientLabel->setText(T(txt::patient));
    both(ClearPatCounter, T(txt::clearPatientTime));
    MemoryInfo->setTitle(T(txt::logs));
    Label4->setText(T(txt::RemoteMemorySize));
    serviceLabel->setText(T(txt::calendar));
    detailLabel->setText(T(txt::Main_detail_307));
    breathLabel->setText(T(txt::breath));
    both(EraseMembt, T(txt::clearLogs));
    DateTimeBox->setTitle(T(txt::SetDateTime));
    SetDateTime->setText(T(txt::set));
    SetDateTime->setToolTip(T(txt::SetDateTime));
    DeviceDateTime->setText(T(txt::deviceDateTime));
    PCDate->setText(T(txt::pcDate));
    PCTime->setText(T(txt::pcTime));
    // Read back from the button, so this must stay after the hint of SetDateTime is set.
    ADatePick->setToolTip(SetDateTime->toolTip());
    ATimePick->setToolTip(SetDateTime->toolTip());
    ONOFFbutton->setToolTip(QString());
    Connexionbt->setText(T(txt::update));
    COM1bt->setToolTip(mainMenuCaption("SerPort"));
    OnlineBtn->setText(T(txt::Online));
    OnlineBtn->setToolTip(T(txt::StartOnline));
    Closebt->setText(mainMenuCaption("CloseFile"));
    Closebt->setToolTip(T(txt::exit_question));
    OnlinePresPlot->leftAxis().setCaption(T(txt::pressure));
    OnlineFlowPlot->leftAxis().setCaption(T(txt::Flow));
    OnlineLeakPlot->leftAxis().setCaption(T(txt::leakage));
    // The pressure unit is a text record of its own, while l/min and ml below are fixed in the
    // code.
    pressureLabelEdit->EditLabel->setText(T(txt::pressure) + QStringLiteral(" (") + T(txt::unit) + QLatin1Char(')'));
    BRLabelEdit->EditLabel->setText(T(txt::abbrBackupRate));
    flowLabelEdit->EditLabel->setText(T(txt::Flow) + QStringLiteral(" (l/min)"));
    leakageLabelEdit->EditLabel->setText(T(txt::leakage) + QStringLiteral(" (l/min)"));
    TidalVolume->EditLabel->setText(T(txt::tidalVolume) + QStringLiteral(" (ml)"));
    volumeLabelEdit->EditLabel->setText(T(txt::volume) + QStringLiteral(" (ml)"));
    humidifier->EditLabel->setText(T(txt::Humidifier));
    // The online view's time windows in the language's units of seconds and minutes.
    const struct {
        int amount;
        int unitRecord;
    } windows[] = {{15, 327}, {30, 327}, {1, 326}, {2, 326}, {5, 326}, {10, 326}};
    // Button i takes row i, so the buttons must stand in the order of the table. Button 0 shows 15
    // with record 327, button 2 shows 1 with record 326. With fewer than six buttons the last rows
    // go unused; buttons beyond the sixth keep their text.
    for (int i = 0; i < timeWindowButtons.size() && i < 6; ++i)
        timeWindowButtons[i]->setText(QString::number(windows[i].amount) + QLatin1Char(' ') + T(windows[i].unitRecord));
    remainingRampTimeCaption->setText(T(txt::RemainingRampTime));
}
