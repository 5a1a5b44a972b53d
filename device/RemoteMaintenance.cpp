// The remote window's maintenance commands: set the device clock, clear the patient hour
// counter and erase the logs, each in a link session of its own.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimeEdit>
#include <QTimer>

#include "device/core/DevicePackedDateTime.h"
#include "device/core/DeviceTimings.h"
#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/LogErase.h"
#include "device/core/RemoteUnitStatics.h"
#include "platform/ColorButton.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "shell/MainForm.h"

using device::DeviceModel;
using device::MeasurePoint;

namespace {

constexpr qint32 kSecondsPerHour = 3600;
constexpr qint32 kConfirmedUsageBytes = 32;  // above this the clock change touches logged data
constexpr qint32 kEmptyUsageBytes = 8;
constexpr int kYes = 6;

int longer(const QString &a, const QString &b)
{
    return int(std::max(a.size(), b.size()));
}

// A value the window shows, in tenths: "8.5" gives 85.
std::optional<qint32> shownTenths(const QString &text)
{
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return qint32(std::lround(v * 10.0));
}

std::optional<qint32> shownWhole(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

} // namespace

TRemote::FrameEnd TRemote::openMaintenanceSession(const std::function<void()> &paintWindowColour, bool servesK1,
                                                  const QString &refusal, bool setsUsageMemory,
                                                  std::optional<qint32> *running)
{
    device::DeviceLink &link = m_main->deviceLink();
    deviceModelFlags.clear();
    Timer2->stop();
    if (link.init(linkPortText()) != 1) {
        paintWindowColour();
        communicationErrorMessage();
        return FrameEnd::Done;
    }
    GetDeviceType();
    setWindowTitle(mainMenuCaption("RemoteControl1").remove(QLatin1Char('&')) + QStringLiteral(" - ") + remoteModelCaption);
    if (measurePointCount == 0) {
        paintWindowColour();
        Label1->setText(T(txt::RemoteDisconnected));
        OnOffRemote->setText(T(txt::RemoteDisconnected));
        unitNotConnectedMessage();
        return FrameEnd::Done;
    }
    const DeviceModel model = connectedModel();
    if (model == DeviceModel::Unknown || (model == DeviceModel::PeloraK1 && !servesK1)) {
        paintWindowColour();
        notAnPeloraMessage(remoteModelCaption);
        return FrameEnd::Done;
    }
    const auto family = *device::modelFamilyOf(model);
    *running = link.readPoint(MeasurePointCatalogue(family, MeasurePoint::RunningState));
    if (setsUsageMemory)
        usageMemoryBytes = connectedDescriptor().usageLogBytes;
    if (!*running) {
        // Nothing is written to a device whose state did not come back.
        m_main->MyMessageBox(T(txt::commErrorMsg), T(txt::commError), 1, 0, int(T(txt::commErrorMsg).size() / 2), 40);
        return FrameEnd::Done;
    }
    if (**running != 0) {
        const QString text = refusal + Connexionbt->text() + QLatin1Char('.');
        m_main->MyMessageBox(text, windowTitle(), 0, 0, longer(windowTitle(), refusal), 50);
        return FrameEnd::Done;
    }
    return FrameEnd::Proceed;
}

void TRemote::endMaintenanceSession()
{
    m_main->deviceLink().close();
    Timer2->start();
}

void TRemote::SetDateTimeClick(QObject *)
{
    if (m_main->deviceSessionBusy())
        return;
    device::DeviceLink &link = m_main->deviceLink();
    std::optional<qint32> running;
    const FrameEnd frame = openMaintenanceSession([this] { setWindowColorOnTimeSetting(); }, false,
                                                  device::remoteUnitStatics().setClockRefusal, false, &running);
    if (frame == FrameEnd::Done) {
        if (running && *running != 0)
            setMoneyColorOnTimeSetting();
        endMaintenanceSession();
        Timer1->start();
        return;
    }
    const DeviceModel model = connectedModel();
    const auto family = *device::modelFamilyOf(model);
    // The K2's usage log takes no clock set back over its records.
    const bool k2 = connectedDescriptor().hasK2UsageLog();
    const std::optional<qint32> usage = device::readLogSize(link, connectedDescriptor().usageLogKind);
    // A usage log whose size did not come back is treated as holding data.
    const bool logged = !usage || *usage > kConfirmedUsageBytes;
    const QDateTime picked(ADatePick->date(), ATimePick->time());
    auto finish = [this] {
        setMoneyColorOnTimeSetting();
        endMaintenanceSession();
        Timer1->start();
    };

    if (k2 && logged) {
        std::optional<QDateTime> shown = m_deviceClock ? std::optional<QDateTime>(m_deviceClock->addSecs(1)) : std::nullopt;
        if (!shown) {
            // The window shows no device time: the device is asked for it.
            if (const auto raw = link.readPoint(MeasurePointCatalogue(family, MeasurePoint::Clock)))
                if (const auto decoded = ExtractDateAndTime(quint32(*raw)))
                    shown = decoded->addSecs(1);
        }
        if (shown && picked < *shown) {
            Timer1->start();
            const QString text = remoteModelCaption + QLatin1Char(' ') + T(txt::timeprogram);
            const QString caption = windowTitle() + QStringLiteral(" - ") + DateTimeBox->title();
            m_main->MyMessageBox(text, caption, 0, 0, longer(remoteModelCaption + T(txt::timeprogram), caption), 40);
            finish();
            return;
        }
    }
    if (logged) {
        const QString text = T(txt::modifydates) + QLatin1Char('\n') + SetDateTime->toolTip() + QLatin1Char(':');
        if (m_main->MyMessageBox(text, SetDateTime->text(), 3, 4, longer(SetDateTime->text(), T(txt::modifydates)), 40) != kYes) {
            finish();
            return;
        }
    }
    const qint32 clockPoint = MeasurePointCatalogue(family, MeasurePoint::Clock);
    QDateTime deviceTime = platform::Clock::now();
    const std::optional<qint32> raw = link.readPoint(clockPoint);
    const std::optional<QDateTime> decoded = raw ? ExtractDateAndTime(quint32(*raw)) : std::nullopt;
    if (decoded)
        deviceTime = *decoded;
    else
        Label3->setText(T(txt::RemoteInvalidDate));
    const std::optional<quint32> packed = device::encodeDevicePackedDateTime(picked);
    if (packed && !platform::DateTime::equal(platform::DateTime::fromQDateTime(picked),
                                             platform::DateTime::fromQDateTime(deviceTime))) {
        link.setMeasurePointValue(clockPoint, qint32(*packed));
        const std::optional<qint32> back = link.readPoint(clockPoint);
        if (!k2 && m_main->Timer3) {
            m_main->Timer3->setInterval(device::DeviceTimings::lockOutMs);
            m_main->Timer3->start();
        }
        const std::optional<QDateTime> readBack = back ? ExtractDateAndTime(quint32(*back)) : std::nullopt;
        m_deviceClock = readBack;
        Label3->setText(readBack ? deviceClockText(readBack->addSecs(1), m_main->translatedTexts.languageDateFormat) : T(txt::RemoteInvalidDate));
    }
    finish();
}

void TRemote::ClearPatCounterClick(QObject *)
{
    if (m_main->deviceSessionBusy())
        return;
    device::DeviceLink &link = m_main->deviceLink();
    std::optional<qint32> running;
    if (openMaintenanceSession([this] { setWindowColorOnOperatingTime(); }, true,
                               device::remoteUnitStatics().clearCounterRefusal, false, &running)
        == FrameEnd::Done) {
        endMaintenanceSession();
        return;
    }
    const DeviceModel model = connectedModel();
    const auto family = *device::modelFamilyOf(model);
    const bool k2Family = connectedDescriptor().inK2Family();
    auto hours = [k2Family](const std::optional<qint32> &v) -> QString {
        if (!v)
            return QStringLiteral("--");
        return QString::number(k2Family ? *v : *v / kSecondsPerHour);
    };
    const qint32 patientPoint = MeasurePointCatalogue(family, MeasurePoint::PatientHours);
    const QString shownHours = hours(link.readPoint(patientPoint));
    const QString text = remoteModelCaption + QLatin1Char(' ') + ClearPatCounter->toolTip() + QLatin1Char('?');
    const QString tick = patientLabel->text() + QStringLiteral(": ") + shownHours + QStringLiteral(" h");
    const int width = int((remoteModelCaption + QLatin1Char(' ') + patientLabel->text() + QLatin1Char(':')
                           + EraseMembt->toolTip())
                              .size());
    if (AskForConfirmation(text, tick, HourMeter->title(), 3, width) == 1) {
        setWindowColorOnOperatingTime();
        link.setMeasurePointValue(patientPoint, 0);
        const std::optional<qint32> patient = link.readPoint(patientPoint);
        const std::optional<qint32> machine = link.readPoint(MeasurePointCatalogue(family, MeasurePoint::MachineHours));
        setMoneyColorOnOperatingTime();
        paintValue(machineEdit, machine ? std::optional<QString>(hours(machine)) : std::nullopt);
        paintValue(patientEdit, patient ? std::optional<QString>(hours(patient)) : std::nullopt);
    }
    endMaintenanceSession();
}

void TRemote::EraseMemClick(QObject *)
{
    if (m_main->deviceSessionBusy())
        return;
    device::DeviceLink &link = m_main->deviceLink();
    QApplication::setOverrideCursor(QApplication::overrideCursor() ? *QApplication::overrideCursor() : QCursor());
    auto end = [this] {
        endMaintenanceSession();
        QApplication::restoreOverrideCursor();
    };
    std::optional<qint32> running;
    if (openMaintenanceSession([this] { setWindowColorOnLogsEdit(); }, false, device::remoteUnitStatics().eraseLogsRefusal,
                               true, &running)
        == FrameEnd::Done) {
        end();
        return;
    }
    const DeviceModel model = connectedModel();
    const device::ModelDescriptor &d = connectedDescriptor();
    if (!d.hasK2UsageLog()) {
        device::readLogSize(link, device::kGenericDetailLog);
        if (d.hasBreathLog)
            device::readLogSize(link, device::kGenericBreathLog);
    }
    const std::optional<qint32> usage = device::readLogSize(link, d.usageLogKind);
    if (!usage) {
        m_main->MyMessageBox(T(txt::commErrorMsg), T(txt::commError), 1, 0, int(T(txt::commErrorMsg).size() / 2), 40);
        end();
        return;
    }
    if (*usage <= kEmptyUsageBytes) {
        const QString text = remoteModelCaption + T(txt::memory) + QLatin1Char(' ') + T(txt::empty);
        m_main->MyMessageBox(text, Label4->text(), 0, 0, longer(text, Label4->text()), 40);
        setMoneyColorOnLogsEdit();
        end();
        return;
    }

    const QString hint = EraseMembt->toolTip();
    QString tick = serviceLabel->text() + QLatin1Char(':') + serviceEdit->text();
    QString widthText = remoteModelCaption + QLatin1Char(' ') + serviceLabel->text() + QLatin1Char(':') + hint;
    if (!d.hasK2UsageLog()) {
        tick += QLatin1Char('+') + detailLabel->text() + QLatin1Char(':') + detailEdit->text();
        widthText += detailLabel->text();
    }
    if (d.hasBreathLog) {
        tick += QLatin1Char('+') + breathLabel->text() + QLatin1Char(':') + breathEdit->text();
        widthText += breathLabel->text();
    }
    const QString text = remoteModelCaption + QLatin1Char(' ') + hint + QLatin1Char('?');
    if (AskForConfirmation(text, tick, Label4->text(), 3, int(widthText.size())) != 1) {
        setMoneyColorOnLogsEdit();
        end();
        return;
    }

    if (d.hasK2UsageLog()) {
        paint(serviceEdit, QApplication::palette().color(QPalette::Base));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The settings the window shows go back to the device; they are checked before anything is cleared.
        const auto pressure = shownTenths(PMin->text());
        const auto rampStart = shownTenths(PStart->text());
        const auto rampTime = shownWhole(TStart->text());
        device::EraseOutcome outcome = device::EraseOutcome::SettingsInvalid;
        if (pressure && rampStart && rampTime)
            outcome = device::eraseK2Logs(link, MeasurePointCatalogue, {*pressure, *rampStart, *rampTime});
        if (outcome != device::EraseOutcome::SettingsInvalid)
            m_main->logsErasedThisRun = true;
        const std::optional<qint32> after = device::readLogSize(link, device::kGenericUsageLogK2);
        paintValue(serviceEdit, after ? std::optional<QString>(device::fillPercentText(double(*after) / device::kUsageCapacityK2
                                                                                       * 100.0)
                                                               + QStringLiteral(" %"))
                                      : std::nullopt);
        QApplication::restoreOverrideCursor();
        if (outcome != device::EraseOutcome::Erased) {
            const QString failed = device::eraseFailedText([this](int r) { return T(r); }, remoteModelCaption);
            m_main->MyMessageBox(failed, remoteModelCaption + QLatin1Char(' ') + T(txt::memory), 1, 0, int(failed.size()), 40);
        }
        end();
        return;
    }

    setWindowColorOnLogsEdit();
    setEnabled(false);
    m_eraseModel = model;
    m_eraseCommandTaken = device::sendEraseCommand(link, MeasurePointCatalogue, model);
    if (!m_eraseCommandTaken) {
        setEnabled(true);
        const QString failed = device::eraseFailedText([this](int r) { return T(r); }, remoteModelCaption);
        m_main->MyMessageBox(failed, remoteModelCaption + QLatin1Char(' ') + T(txt::memory), 1, 0, int(failed.size()), 40);
        end();
        return;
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
    QApplication::restoreOverrideCursor();
}

void TRemote::Timer5Timer(QObject *)
{
    device::DeviceLink &link = m_main->deviceLink();
    // The logs are asked for in the session that erased them, before it is closed.
    const bool verified = m_eraseCommandTaken && device::logsReadEmpty(link, m_eraseModel);
    link.close();
    Timer6->stop();
    setEnabled(true);
    eraseWaitDialog->hide();
    Timer5->stop();
    if (!GetValuesFromDevice())
        CloseBtClick(this);
    if (!m_closing)
        Timer2->start();
    const QString caption = remoteModelCaption + QLatin1Char(' ') + T(txt::memory);
    if (verified) {
        const QString text = caption + QLatin1Char(' ') + T(txt::operation_successful);
        m_main->MyMessageBox(text, caption, 2, 0, int(text.size()), 40);
    } else {
        const QString failed = device::eraseFailedText([this](int r) { return T(r); }, remoteModelCaption);
        m_main->MyMessageBox(failed, caption, 1, 0, int(failed.size()), 40);
    }
}

void TRemote::Timer6Timer(QObject *)
{
    eraselab->setText(QString::number(eraselab->text().toInt() - 1));
}
