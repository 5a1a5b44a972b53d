// The read-out panel's maintenance commands: set the device clock, clear the patient hour
// counter and erase the logs, each in a link session of its own.
#include "device/RemoteReadoutPanel.h"
#include "TextRecords.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimeEdit>
#include <QTimer>

#include <cmath>

#include "device/RemoteC.h"
#include "device/RemoteControls.h"
#include "therapy/RemoteSettingsEditor.h"
#include "device/core/DevicePackedDateTime.h"
#include "device/core/DeviceSteps.h"
#include "device/core/DeviceTimings.h"
#include "device/core/LogDownload.h"
#include "device/core/LogErase.h"
#include "platform/ColorButton.h"
#include "platform/core/Clock.h"
#include "shell/MainForm.h"

using device::MeasurePoint;
using namespace remote_panel;

namespace {

constexpr qint32 kConfirmedUsageBytes = 32; // above this the clock change touches logged data
constexpr qint32 kEmptyUsageBytes = 8;
constexpr int kYes = 6;

} // namespace

RemoteReadoutPanel::FrameEnd RemoteReadoutPanel::openMaintenanceSession(const std::function<void()> &paintWindowColour,
                                                                        bool device::ModelDescriptor::*needs,
                                                                        const QString &refusal,
                                                                        std::optional<qint32> *running)
{
    device::DeviceLink &link = m_main.deviceLink();
    m_window.deviceModelFlags.clear();
    m_window.Timer2->stop();
    if (link.init(m_window.linkPortText()) != 1) {
        paintWindowColour();
        m_window.communicationErrorMessage();
        return FrameEnd::Done;
    }
    m_window.GetDeviceType();
    m_window.showModelTitle(m_window.remoteModelCaption);
    if (m_window.measurePointCount == 0) {
        paintWindowColour();
        m_window.Label1->setText(T(txt::RemoteDisconnected));
        m_window.OnOffRemote->setText(T(txt::RemoteDisconnected));
        m_window.unitNotConnectedMessage();
        return FrameEnd::Done;
    }
    const device::ModelDescriptor &row = m_window.connectedDescriptor();
    if (row.model == device::DeviceModel::Unknown || (needs && !(row.*needs))) {
        paintWindowColour();
        m_window.notAnPeloraMessage(m_window.remoteModelCaption);
        return FrameEnd::Done;
    }
    *running = link.readPoint(m_window.MeasurePointCatalogue(*row.family, MeasurePoint::RunningState));
    if (!*running) {
        // Nothing is written to a device whose state did not come back.
        m_main.MyMessageBox(T(txt::commErrorMsg), T(txt::commError), 1, 0, int(T(txt::commErrorMsg).size() / 2), 40);
        return FrameEnd::Done;
    }
    if (**running != 0) {
        const QString title = m_window.windowTitle();
        const QString text = refusal + m_window.Connexionbt->text() + QLatin1Char('.');
        m_main.MyMessageBox(text, title, 0, 0, longer(title, refusal), 50);
        return FrameEnd::Done;
    }
    return FrameEnd::Proceed;
}

void RemoteReadoutPanel::endMaintenanceSession()
{
    m_main.deviceLink().close();
    m_window.Timer2->start();
}

// ---- the clock ----

void RemoteReadoutPanel::SetDateTimeClick(QObject *)
{
    if (m_main.deviceSessionBusy())
        return;
    std::optional<qint32> running;
    const FrameEnd frame = openMaintenanceSession([this] { setWindowColorOnTimeSetting(); }, &device::ModelDescriptor::hasClock,
                                                  device::remoteUnitStatics().setClockRefusal, &running);
    if (frame == FrameEnd::Done) {
        if (running && *running != 0)
            setMoneyColorOnTimeSetting();
        endMaintenanceSession();
        Timer1->start();
        return;
    }
    const device::ModelDescriptor &row = m_window.connectedDescriptor();
    const std::optional<qint32> usage = device::readLogSize(m_main.deviceLink(), row.usageLogKind);
    // A usage log whose size did not come back is treated as holding data.
    const bool logged = !usage || *usage > kConfirmedUsageBytes;
    const QDateTime picked(ADatePick->date(), ATimePick->time());
    // The K2's usage log takes no clock set back over its records.
    const bool refused = row.hasK2UsageLog() && logged && k2ClockRefused(picked);
    bool confirmed = !refused;
    if (confirmed && logged) {
        const QString text = T(txt::modifydates) + QLatin1Char('\n') + SetDateTime->toolTip() + QLatin1Char(':');
        confirmed = m_main.MyMessageBox(text, SetDateTime->text(), 3, 4, longer(SetDateTime->text(), T(txt::modifydates)), 40)
            == kYes;
    }
    if (confirmed)
        writeClock(picked);
    setMoneyColorOnTimeSetting();
    endMaintenanceSession();
    Timer1->start();
}

bool RemoteReadoutPanel::k2ClockRefused(const QDateTime &picked)
{
    std::optional<QDateTime> shown = m_deviceClock ? std::optional<QDateTime>(m_deviceClock->addSecs(1)) : std::nullopt;
    if (!shown) {
        // The window shows no device time: the device is asked for it.
        const auto family = *m_window.connectedDescriptor().family;
        if (const auto raw = m_main.deviceLink().readPoint(m_window.MeasurePointCatalogue(family, MeasurePoint::Clock)))
            if (const auto decoded = device::decodeDevicePackedDateTime(quint32(*raw)))
                shown = decoded->addSecs(1);
    }
    if (!shown || picked >= *shown)
        return false;
    Timer1->start();
    const QString caption = m_window.remoteModelCaption;
    const QString text = caption + QLatin1Char(' ') + T(txt::timeprogram);
    const QString title = m_window.windowTitle() + QStringLiteral(" - ") + DateTimeBox->title();
    m_main.MyMessageBox(text, title, 0, 0, longer(caption + T(txt::timeprogram), title), 40);
    return true;
}

// The picked time goes to the device unless it already keeps it; the device's answer is shown.
void RemoteReadoutPanel::writeClock(const QDateTime &picked)
{
    const device::ModelDescriptor &row = m_window.connectedDescriptor();
    const qint32 clockPoint = m_window.MeasurePointCatalogue(*row.family, MeasurePoint::Clock);
    const device::ClockWrite w = device::writeDeviceClock(m_main.deviceLink(), clockPoint, picked, platform::Clock::now());
    if (!w.before)
        Label3->setText(T(txt::RemoteInvalidDate));
    if (w.status == device::StepStatus::Invalid || w.status == device::StepStatus::Unchanged)
        return;
    if (!row.hasK2UsageLog() && m_main.Timer3) {
        m_main.Timer3->setInterval(device::DeviceTimings::lockOutMs);
        m_main.Timer3->start();
    }
    m_deviceClock = w.readBack;
    Label3->setText(w.readBack ? device::deviceClockText(w.readBack->addSecs(1), m_main.translatedTexts.languageDateFormat)
                               : T(txt::RemoteInvalidDate));
}

// ---- the patient hour counter ----

void RemoteReadoutPanel::ClearPatCounterClick(QObject *)
{
    if (m_main.deviceSessionBusy())
        return;
    std::optional<qint32> running;
    if (openMaintenanceSession([this] { setWindowColorOnOperatingTime(); }, nullptr,
                               device::remoteUnitStatics().clearCounterRefusal, &running)
        == FrameEnd::Done) {
        endMaintenanceSession();
        return;
    }
    device::DeviceLink &link = m_main.deviceLink();
    const device::ModelDescriptor &row = m_window.connectedDescriptor();
    auto hours = [&row](const std::optional<qint32> &v) -> QString {
        const std::optional<qint32> h = device::counterHours(row, v);
        return h ? QString::number(*h) : QStringLiteral("--");
    };
    const QString &caption = m_window.remoteModelCaption;
    const qint32 patientPoint = m_window.MeasurePointCatalogue(*row.family, MeasurePoint::PatientHours);
    const QString shownHours = hours(link.readPoint(patientPoint));
    const QString text = caption + QLatin1Char(' ') + ClearPatCounter->toolTip() + QLatin1Char('?');
    const QString tick = patientLabel->text() + QStringLiteral(": ") + shownHours + QStringLiteral(" h");
    const int width =
        int((caption + QLatin1Char(' ') + patientLabel->text() + QLatin1Char(':') + EraseMembt->toolTip()).size());
    if (TRemote::AskForConfirmation(text, tick, HourMeter->title(), 3, width) == 1) {
        setWindowColorOnOperatingTime();
        // Both counters show as read back, whether the device took the clear or not.
        const device::CounterClear c = device::clearPatientCounter(
            link, patientPoint, m_window.MeasurePointCatalogue(*row.family, MeasurePoint::MachineHours));
        setMoneyColorOnOperatingTime();
        paintValue(machineEdit, c.machine ? std::optional<QString>(hours(c.machine)) : std::nullopt);
        paintValue(patientEdit, c.patient ? std::optional<QString>(hours(c.patient)) : std::nullopt);
    }
    endMaintenanceSession();
}

// ---- the logs ----

void RemoteReadoutPanel::EraseMemClick(QObject *)
{
    if (m_main.deviceSessionBusy())
        return;
    QApplication::setOverrideCursor(QApplication::overrideCursor() ? *QApplication::overrideCursor() : QCursor());
    std::optional<qint32> running;
    const bool erase = openMaintenanceSession([this] { setWindowColorOnLogsEdit(); }, &device::ModelDescriptor::hasUsageLog,
                                              device::remoteUnitStatics().eraseLogsRefusal, &running)
            == FrameEnd::Proceed
        && eraseOffered();
    const bool k2 = m_window.connectedDescriptor().hasK2UsageLog();
    if (erase && !k2 && startEraseWait()) {
        // The link stays open for the wait.
        QApplication::restoreOverrideCursor();
        return;
    }
    if (erase && k2)
        eraseK2LogsAsShown();
    endMaintenanceSession();
    QApplication::restoreOverrideCursor();
    // The erase wrote the K2's settings: the window shows what the device now holds.
    if (erase && k2)
        m_window.settingsEditor->GetProgram();
}

// Logs that hold data and the user's tick and Yes to erase them.
bool RemoteReadoutPanel::eraseOffered()
{
    device::DeviceLink &link = m_main.deviceLink();
    const device::ModelDescriptor &row = m_window.connectedDescriptor();
    const QString &caption = m_window.remoteModelCaption;
    if (!row.hasK2UsageLog()) {
        device::readLogSize(link, device::kGenericDetailLog);
        if (row.hasBreathLog)
            device::readLogSize(link, device::kGenericBreathLog);
    }
    const std::optional<qint32> usage = device::readLogSize(link, row.usageLogKind);
    if (!usage) {
        m_main.MyMessageBox(T(txt::commErrorMsg), T(txt::commError), 1, 0, int(T(txt::commErrorMsg).size() / 2), 40);
        return false;
    }
    if (*usage <= kEmptyUsageBytes) {
        const QString text = caption + T(txt::memory) + QLatin1Char(' ') + T(txt::empty);
        m_main.MyMessageBox(text, Label4->text(), 0, 0, longer(text, Label4->text()), 40);
        setMoneyColorOnLogsEdit();
        return false;
    }
    const QString hint = EraseMembt->toolTip();
    QString tick = serviceLabel->text() + QLatin1Char(':') + serviceEdit->text();
    QString widthText = caption + QLatin1Char(' ') + serviceLabel->text() + QLatin1Char(':') + hint;
    if (!row.hasK2UsageLog()) {
        tick += QLatin1Char('+') + detailLabel->text() + QLatin1Char(':') + detailEdit->text();
        widthText += detailLabel->text();
    }
    if (row.hasBreathLog) {
        tick += QLatin1Char('+') + breathLabel->text() + QLatin1Char(':') + breathEdit->text();
        widthText += breathLabel->text();
    }
    const QString text = caption + QLatin1Char(' ') + hint + QLatin1Char('?');
    if (TRemote::AskForConfirmation(text, tick, Label4->text(), 3, int(widthText.size())) != 1) {
        setMoneyColorOnLogsEdit();
        return false;
    }
    return true;
}

// The K2 clears its usage log itself; the settings it holds, read in the same session, go back
// to it. The window's texts are never what is written.
void RemoteReadoutPanel::eraseK2LogsAsShown()
{
    paint(serviceEdit, plainBase());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const device::K2LogErase erase = device::eraseK2LogsAsHeld(m_main.deviceLink(), m_window.MeasurePointCatalogue);
    const device::EraseOutcome outcome = erase.outcome;
    if (outcome != device::EraseOutcome::SettingsInvalid)
        m_main.logsErasedThisRun = true;
    paintValue(serviceEdit, erase.usageAfter
                                ? std::optional<QString>(device::usageFillText(*erase.usageAfter, device::kUsageCapacityK2))
                                : std::nullopt);
    QApplication::restoreOverrideCursor();
    if (outcome == device::EraseOutcome::SettingsNotGivenBack) {
        // The log is clear; what the device did not take is said, and the settings are read again.
        const QString &caption = m_window.remoteModelCaption;
        const QString text = caption + QLatin1Char(' ') + T(txt::commError) + QStringLiteral(". ")
            + T(txt::NotWrittenList).replace(QStringLiteral("%s"), T(txt::SettingsMenu));
        m_main.MyMessageBox(text, caption + QLatin1Char(' ') + T(txt::memory), 1, 0, int(text.size()), 40);
    } else if (outcome != device::EraseOutcome::Erased) {
        eraseFailedMessage();
    }
}

// The erase command of the K3 to K7, then a wait while the device clears its logs; false when
// the device did not take the command.
bool RemoteReadoutPanel::startEraseWait()
{
    setWindowColorOnLogsEdit();
    m_window.setEnabled(false);
    m_erase = device::startLogErase(m_main.deviceLink(), m_window.MeasurePointCatalogue, m_window.connectedModel());
    if (m_erase.command != device::StepStatus::Done) {
        m_window.setEnabled(true);
        eraseFailedMessage();
        return false;
    }
    eraseWaitDialog->show();
    // The wait takes no answer: the button a message box adds of itself would cover the count-down.
    if (auto *buttons = eraseWaitDialog->findChild<QDialogButtonBox *>())
        buttons->hide();
    eraselab->setText(QString::number(device::DeviceTimings::eraseCountdownStart));
    Timer6->setInterval(device::DeviceTimings::countdownMs);
    Timer5->setInterval(device::DeviceTimings::eraseWaitMs);
    Timer6->start();
    Timer5->start();
    return true;
}

void RemoteReadoutPanel::eraseFailedMessage()
{
    const QString &caption = m_window.remoteModelCaption;
    const QString failed = device::eraseFailedText([this](txt::Id r) { return T(r); }, caption);
    m_main.MyMessageBox(failed, caption + QLatin1Char(' ') + T(txt::memory), 1, 0, int(failed.size()), 40);
}

void RemoteReadoutPanel::Timer5Timer(QObject *)
{
    device::DeviceLink &link = m_main.deviceLink();
    // The logs are asked for in the session that erased them, before it is closed.
    const bool verified = device::finishLogErase(link, m_erase) == device::StepStatus::Done;
    link.close();
    Timer6->stop();
    m_window.setEnabled(true);
    eraseWaitDialog->hide();
    Timer5->stop();
    if (!m_window.GetValuesFromDevice())
        m_window.CloseBtClick(&m_window);
    if (!m_window.closing())
        m_window.Timer2->start();
    const QString &modelCaption = m_window.remoteModelCaption;
    const QString caption = modelCaption + QLatin1Char(' ') + T(txt::memory);
    if (verified) {
        const QString text = caption + QLatin1Char(' ') + T(txt::operation_successful);
        m_main.MyMessageBox(text, caption, 2, 0, int(text.size()), 40);
    } else {
        const QString failed = device::eraseFailedText([this](txt::Id r) { return T(r); }, modelCaption);
        m_main.MyMessageBox(failed, caption, 1, 0, int(failed.size()), 40);
    }
}

void RemoteReadoutPanel::Timer6Timer(QObject *)
{
    eraselab->setText(QString::number(eraselab->text().toInt() - 1));
}
