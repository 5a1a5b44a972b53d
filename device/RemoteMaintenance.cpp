// The read-out panel's maintenance commands: set the device clock, clear the patient hour
// counter and erase the logs, each in a link session of its own.
#include "device/RemoteReadoutPanel.h"
#include "TextRecords.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "device/RemoteControls.h"
#include "device/core/DeviceTimings.h"
#include "device/core/DownloadMessages.h"
#include "device/core/LogDownload.h"
#include "device/core/LogErase.h"
#include "platform/ColorButton.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/Clock.h"
#include "platform/core/LanguageLocale.h"

using device::MeasurePoint;
using namespace remote_panel;

namespace {

constexpr qint32 kConfirmedUsageBytes = 32; // above this the clock change touches logged data
constexpr qint32 kEmptyUsageBytes = 8;

} // namespace

// The date and time the clock question names, always with the time, as the PC's clock shows them.
QString RemoteReadoutPanel::clockQuestionText(const QDateTime &moment) const
{
    return moment.date().toString(m_panel.shortDateFormat()) + QLatin1Char(' ')
        + moment.time().toString(platform::LanguageLocale::longTimeFormat(QLocale()));
}

RemoteReadoutPanel::FrameEnd RemoteReadoutPanel::openMaintenanceSession(const std::function<void()> &paintWindowColour,
                                                                        bool device::ModelDescriptor::*needs,
                                                                        const QString &refusal,
                                                                        device::RunningState *running)
{
    if (!m_panel.openCommandSession(paintWindowColour))
        return FrameEnd::Done;
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    if (row.model == device::DeviceModel::Unknown || (needs && !(row.*needs))) {
        paintWindowColour();
        m_panel.notAnPeloraMessage();
        return FrameEnd::Done;
    }
    *running = m_panel.session().readRunningState();
    if (*running == device::RunningState::Unread) {
        // Nothing is written to a device whose state did not come back.
        m_panel.message(device::communicationErrorMessage(texts()));
        return FrameEnd::Done;
    }
    if (*running == device::RunningState::Running) {
        const QString title = m_panel.panelTitle();
        const QString text = refusal + m_panel.connectionCaption() + QLatin1Char('.');
        m_panel.message(shell::notice(text, title, shell::MessageIcon::Warning, longer(title, refusal), 50));
        return FrameEnd::Done;
    }
    return FrameEnd::Proceed;
}

void RemoteReadoutPanel::endMaintenanceSession()
{
    m_panel.endCommandSession();
}

// ---- the clock ----

void RemoteReadoutPanel::SetDateTimeClick(QObject *)
{
    if (m_panel.sessionBusy())
        return;
    // The device's clock takes the date as typed or nothing.
    ADatePick->enterTypedDate();
    if (!ADatePick->holdsItsDate() || !ADatePick->date()) {
        refuseTypedDate();
        return;
    }
    // An edited picker stopped the pickers following the PC clock.
    const bool followsClock = Timer1->isActive();
    device::RunningState running = device::RunningState::Unread;
    const FrameEnd frame = openMaintenanceSession([this] { setWindowColorOnTimeSetting(); }, &device::ModelDescriptor::hasClock,
                                                  device::remoteUnitStatics().setClockRefusal, &running);
    if (frame == FrameEnd::Done) {
        if (running == device::RunningState::Running)
            setMoneyColorOnTimeSetting();
        endMaintenanceSession();
        Timer1->start();
        return;
    }
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    const std::optional<qint32> usage = m_panel.session().readLogSize(row.usageLogKind);
    // A usage log whose size did not come back is treated as holding data.
    const bool logged = !usage || *usage > kConfirmedUsageBytes;
    // Pickers that follow the PC clock stand for its time now, not the second they last showed.
    const QDateTime picked = followsClock ? platform::Clock::now() : QDateTime(*ADatePick->date(), ATimePick->time());
    // The K2's usage log takes no clock set back over its records.
    const bool refused = row.hasK2UsageLog() && logged && k2ClockRefused(picked);
    bool confirmed = !refused;
    const QDateTime asked = platform::Clock::now();
    if (confirmed && logged) {
        const QString named = SetDateTime->toolTip() + QStringLiteral(": ") + clockQuestionText(picked);
        const QString text = T(txt::modifydates) + QLatin1Char('\n') + named;
        shell::Message ask = shell::question(text, SetDateTime->text(), shell::MessageButtons::YesNo, 40);
        ask.widthChars = std::max(longer(SetDateTime->text(), T(txt::modifydates)), int(named.size()));
        confirmed = m_panel.message(ask) == shell::MessageAnswer::Yes;
    }
    // The clock runs on while the question stands open: Yes sets the time named as it stands then.
    if (confirmed)
        writeClock(picked.addMSecs(std::max<qint64>(0, asked.msecsTo(platform::Clock::now()))));
    setMoneyColorOnTimeSetting();
    endMaintenanceSession();
    Timer1->start();
}

void RemoteReadoutPanel::refuseTypedDate()
{
    const QString format = m_panel.shortDateFormat();
    const QString days = ADatePick->firstDate().toString(format) + QStringLiteral(" - ") + ADatePick->lastDate().toString(format);
    const QString text = T(txt::invalid_data) + QLatin1Char('\n') + PCDate->text() + QLatin1Char('\n') + days;
    const QString title = m_panel.panelTitle() + QStringLiteral(" - ") + DateTimeBox->title();
    m_panel.message(shell::notice(text, title, shell::MessageIcon::Warning, longer(days, title), 40));
}

bool RemoteReadoutPanel::k2ClockRefused(const QDateTime &picked)
{
    std::optional<QDateTime> shown = m_deviceClock ? std::optional<QDateTime>(m_deviceClock->addSecs(1)) : std::nullopt;
    if (!shown) {
        // The window shows no device time: the device is asked for it.
        if (const std::optional<QDateTime> clock = m_panel.session().readClock())
            shown = clock->addSecs(1);
    }
    if (!shown || picked >= *shown)
        return false;
    Timer1->start();
    const QString caption = m_panel.modelCaption();
    const QString text = caption + QLatin1Char(' ') + T(txt::timeprogram);
    const QString title = m_panel.panelTitle() + QStringLiteral(" - ") + DateTimeBox->title();
    m_panel.message(
        shell::notice(text, title, shell::MessageIcon::Warning, longer(caption + T(txt::timeprogram), title), 40));
    return true;
}

// The picked time goes to the device unless it already keeps it; the device's answer is shown.
void RemoteReadoutPanel::writeClock(const QDateTime &picked)
{
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    const device::ClockWrite w = m_panel.session().writeClock(picked, platform::Clock::now());
    if (deviceLostAtQuestion())
        return;
    if (!w.before)
        Label3->setText(T(txt::RemoteInvalidDate));
    if (w.status == device::StepStatus::Invalid || w.status == device::StepStatus::Unchanged)
        return;
    if (!row.hasK2UsageLog())
        m_panel.startDownloadLockOut();
    m_deviceClock = w.readBack;
    Label3->setText(w.readBack ? device::deviceClockText(w.readBack->addSecs(1), m_panel.shortDateFormat())
                               : T(txt::RemoteInvalidDate));
}

bool RemoteReadoutPanel::deviceLostAtQuestion()
{
    const device::DeviceIdentification &id = m_panel.session().identification();
    return id.otherDevice || !id.answered();
}

// ---- the patient hour counter ----

void RemoteReadoutPanel::ClearPatCounterClick(QObject *)
{
    if (m_panel.sessionBusy())
        return;
    device::RunningState running = device::RunningState::Unread;
    if (openMaintenanceSession([this] { setWindowColorOnOperatingTime(); }, nullptr,
                               device::remoteUnitStatics().clearCounterRefusal, &running)
        == FrameEnd::Done) {
        endMaintenanceSession();
        return;
    }
    device::DeviceSession &session = m_panel.session();
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    const QString caption = m_panel.modelCaption();
    const QString shownHours =
        device::counterHoursText(row, session.readPoint(MeasurePoint::PatientHours), T(txt::Main_hour_325))
            .value_or(QStringLiteral("-- ") + T(txt::Main_hour_325));
    const QString text = caption + QLatin1Char(' ') + ClearPatCounter->toolTip() + QLatin1Char('?');
    const QString tick = patientLabel->text() + QStringLiteral(": ") + shownHours;
    const int width =
        int((caption + QLatin1Char(' ') + patientLabel->text() + QLatin1Char(':') + EraseMembt->toolTip()).size());
    if (m_panel.confirm(text, tick, HourMeter->title(), shell::MessageIcon::Question, width) == shell::MessageAnswer::Yes) {
        setWindowColorOnOperatingTime();
        // Both counters show as read back, whether the device took the clear or not.
        const device::CounterClear c = session.clearPatientCounter();
        setMoneyColorOnOperatingTime();
        paintValue(machineEdit, device::counterHoursText(row, c.machine, T(txt::Main_hour_325)));
        paintValue(patientEdit, device::counterHoursText(row, c.patient, T(txt::Main_hour_325)));
    }
    endMaintenanceSession();
}

// ---- the logs ----

void RemoteReadoutPanel::EraseMemClick(QObject *)
{
    if (m_panel.sessionBusy())
        return;
    QApplication::setOverrideCursor(QApplication::overrideCursor() ? *QApplication::overrideCursor() : QCursor());
    device::RunningState running = device::RunningState::Unread;
    const bool erase = openMaintenanceSession([this] { setWindowColorOnLogsEdit(); }, &device::ModelDescriptor::hasUsageLog,
                                              device::remoteUnitStatics().eraseLogsRefusal, &running)
            == FrameEnd::Proceed
        && eraseOffered();
    // The link stays open for the wait of an erase whose command the device took.
    if (erase && eraseLogsAsShown()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // Nothing was written to a device lost at the question; the session's end names what is on the port.
    const bool written = erase && m_erase.settingsWritten && !deviceLostAtQuestion();
    m_erase = device::LogErase{};
    endMaintenanceSession();
    QApplication::restoreOverrideCursor();
    // The erase wrote settings back: the window shows what the device now holds.
    if (written)
        m_panel.showSettingsAgain();
}

// Logs that hold data and the user's tick and Yes to erase them.
bool RemoteReadoutPanel::eraseOffered()
{
    device::DeviceSession &session = m_panel.session();
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    const QString caption = m_panel.modelCaption();
    if (!row.hasK2UsageLog()) {
        session.readLogSize(device::kGenericDetailLog);
        if (row.hasBreathLog)
            session.readLogSize(device::kGenericBreathLog);
    }
    const std::optional<qint32> usage = session.readLogSize(row.usageLogKind);
    if (!usage) {
        m_panel.message(device::communicationErrorMessage(texts()));
        return false;
    }
    if (*usage <= kEmptyUsageBytes) {
        m_panel.message(device::logsEmptyMessage(caption, Label4->text(), texts()));
        setMoneyColorOnLogsEdit();
        return false;
    }
    const QString hint = EraseMembt->toolTip();
    QList<std::pair<QString, QString>> logs{{serviceLabel->text(), serviceEdit->text()}};
    QString widthText = caption + QLatin1Char(' ') + serviceLabel->text() + QLatin1Char(':') + hint;
    if (!row.hasK2UsageLog()) {
        logs.append({detailLabel->text(), detailEdit->text()});
        widthText += detailLabel->text();
    }
    if (row.hasBreathLog) {
        logs.append({breathLabel->text(), breathEdit->text()});
        widthText += breathLabel->text();
    }
    const QString tick = device::eraseTickText(logs);
    const QString text = caption + QLatin1Char(' ') + hint + QLatin1Char('?');
    if (m_panel.confirm(text, tick, Label4->text(), shell::MessageIcon::Question, int(widthText.size()))
        != shell::MessageAnswer::Yes) {
        setMoneyColorOnLogsEdit();
        return false;
    }
    return true;
}

// The device's family erases its logs: at once (the settings the device holds, read in the same
// session, go back to it; the window's texts are never what is written), or with a command and
// a wait. True while the wait runs.
bool RemoteReadoutPanel::eraseLogsAsShown()
{
    setWindowColorOnLogsEdit();
    m_panel.setPanelEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The session tells the document of the erase before and after its command.
    m_erase = m_panel.session().eraseLogs();
    QApplication::restoreOverrideCursor();
    // A command whose answer was lost waits too: the logs read after the wait tell.
    if (m_erase.waits()) {
        startEraseWait();
        return true;
    }
    m_panel.setPanelEnabled(true);
    if (m_erase.ended)
        showUsageAfterErase();
    erasedAtOnceMessage(m_erase.outcome());
    return false;
}

// The usage log as read once the erase ended, in its session.
void RemoteReadoutPanel::showUsageAfterErase()
{
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    const std::optional<qint32> usageAfter = m_panel.session().readLogSize(row.usageLogKind);
    paintValue(serviceEdit, usageAfter ? std::optional<QString>(device::usageFillText(*usageAfter, row.usageLogBytes))
                                       : std::nullopt);
}

void RemoteReadoutPanel::erasedAtOnceMessage(device::EraseOutcome outcome)
{
    if (outcome == device::EraseOutcome::SettingsNotGivenBack) {
        // The log is clear; what the device did not take is said, and the settings are read again.
        const QString caption = m_panel.modelCaption();
        const QString text = caption + QLatin1Char(' ') + T(txt::commError) + QStringLiteral(". ")
            + T(txt::NotWrittenList).replace(QStringLiteral("%s"), T(txt::SettingsMenu));
        m_panel.message(shell::notice(text, caption + QLatin1Char(' ') + T(txt::memory), shell::MessageIcon::Error,
                                        int(text.size()), 40));
    } else if (outcome == device::EraseOutcome::Unconfirmed) {
        // An answer was lost and the log could not be read: the erase is not known, not failed.
        m_panel.message(device::communicationErrorMessage(texts()));
    } else if (outcome != device::EraseOutcome::Erased && outcome != device::EraseOutcome::NotSent) {
        // One held back before it went out was told why.
        eraseFailedMessage();
    }
}

// The wait while the device clears its logs after their command.
void RemoteReadoutPanel::startEraseWait()
{
    eraseWaitDialog->show();
    // The wait takes no answer: the button a message box adds of itself would cover the count-down.
    if (auto *buttons = eraseWaitDialog->findChild<QDialogButtonBox *>())
        buttons->hide();
    eraselab->setText(QString::number(device::DeviceTimings::eraseCountdownStart));
    Timer6->setInterval(device::DeviceTimings::countdownMs);
    Timer5->setInterval(device::DeviceTimings::eraseWaitMs);
    Timer6->start();
    Timer5->start();
}

void RemoteReadoutPanel::eraseFailedMessage()
{
    // Nothing was sent to a device lost at the question: the session's end names what is on the port.
    if (deviceLostAtQuestion())
        return;
    const QString caption = m_panel.modelCaption();
    const QString failed = device::eraseFailedText(texts(), caption);
    m_panel.message(shell::notice(failed, caption + QLatin1Char(' ') + T(txt::memory), shell::MessageIcon::Error,
                                    int(failed.size()), 40));
}

void RemoteReadoutPanel::Timer5Timer(QObject *)
{
    device::DeviceSession &session = m_panel.session();
    // The logs are asked for in the session that erased them, before it is closed.
    const device::StepStatus erased = session.finishLogErase(m_erase);
    // Another device found at the wait's end is named by the read-out that follows, which closes the window.
    const bool otherDevice = session.identification().otherDevice;
    const QString erasedDevice = session.identification().name();
    session.close();
    Timer6->stop();
    m_panel.setPanelEnabled(true);
    eraseWaitDialog->hide();
    Timer5->stop();
    // The erase is told of the device that took it, before the read-out tells of the port as it is now.
    if (!otherDevice)
        eraseResultMessage(erased, erasedDevice);
    m_panel.readAgainAfterErase();
}

void RemoteReadoutPanel::eraseResultMessage(device::StepStatus erased, const QString &erasedDevice)
{
    const QString modelCaption = m_panel.modelCaption();
    const QString caption = modelCaption + QLatin1Char(' ') + T(txt::memory);
    if (erased == device::StepStatus::Done) {
        // One sentence of its own: "Memory" before "Operation successful" read as a save.
        const QString text = erasedDevice + QStringLiteral(": ") + T(txt::logsErased);
        m_panel.message(shell::notice(text, caption, shell::MessageIcon::Information, int(text.size()), 40));
    } else if (erased == device::StepStatus::Unconfirmed) {
        m_panel.message(device::communicationErrorMessage(texts()));
    } else {
        const QString failed = device::eraseFailedText(texts(), modelCaption);
        m_panel.message(shell::notice(failed, caption, shell::MessageIcon::Error, int(failed.size()), 40));
    }
}

void RemoteReadoutPanel::Timer6Timer(QObject *)
{
    eraselab->setText(QString::number(eraselab->text().toInt() - 1));
}
