#include "device/core/DeviceSession.h"

#include "device/core/DevicePackedDateTime.h"
#include "device/core/LogErase.h"
#include "device/core/family/FamilyBackend.h"
#include "platform/core/ModalCount.h"

namespace device {

QString DeviceIdentification::caption() const
{
    return status == Status::Known ? QString::fromLatin1(row->captionPrefix) : text;
}

QString DeviceIdentification::name() const
{
    return status == Status::Known ? deviceName(*row, serial) : text;
}

DeviceSession::DeviceSession(const DeviceLinkTable &table) : m_link(table)
{
}

QString DeviceSession::linkVersion()
{
    QByteArray text;
    m_link.getDllVersion(text);
    return QString::fromLatin1(text);
}

quint16 DeviceSession::packetCount() const
{
    quint16 maximum = 0;
    return m_link.statusbarPosition(maximum);
}

bool DeviceSession::open(const QString &port)
{
    m_identity = DeviceIdentification{};
    m_goneSinceQuestion = false;
    return m_link.init(port) == 1;
}

bool DeviceSession::close()
{
    return m_link.close() == 1;
}

const DeviceIdentification &DeviceSession::identify()
{
    m_modalsAtIdentification = platform::modalWindowsCounted();
    m_goneSinceQuestion = false;
    QByteArray buffer;
    m_link.getDllVersion(buffer);
    const QString versionText = QString::fromLatin1(buffer);
    DeviceIdentification id;
    id.pointCount = qMax<qint16>(m_link.getMeasurePointsInfo(buffer), 0);
    id.text = QString::fromLatin1(buffer);
    if (id.pointCount == 0) {
        id.status = DeviceIdentification::Status::NoResponse;
    } else if (const ModelDescriptor *row = matchModelCode(id.text)) {
        id.status = DeviceIdentification::Status::Known;
        id.row = row;
    } else {
        id.status = DeviceIdentification::Status::Unknown;
    }
    const std::optional<QString> serial = id.answered() ? askSerialNumber(m_link) : std::nullopt;
    id.serial = serial.value_or(QString());
    // A device that leaves its serial number unanswered has not answered the identification:
    // without it nothing tells which device it is, in the work's first session or any later one.
    if (id.answered() && !serial) {
        id.status = DeviceIdentification::Status::NoResponse;
        id.pointCount = 0;
        id.row = &kUnknownModel;
        id.text = versionText; // as a silent device leaves it
    }
    if (id.answered() && m_work) id.otherDevice = !sameDevice(*m_work->row, m_work->serial, *id.row, id.serial); // guard: another device on the port
    // The work's first identification of a model of the table names its device.
    if (id.answered() && !m_work && id.status == DeviceIdentification::Status::Known)
        m_work = WorkDevice{id.row, id.serial, id.name()};
    m_identity = id;
    return m_identity;
}

bool DeviceSession::onOtherDevice()
{
    // While the user was asked something the cable may have been moved to another device.
    if (m_identity.answered() && m_modalsAtIdentification != platform::modalWindowsCounted()) {
        identify();
        m_goneSinceQuestion = !m_identity.answered();
    }
    return m_identity.otherDevice || m_goneSinceQuestion;
}

std::optional<qint32> DeviceSession::readSettingsVersion()
{
    return readPoint(kSettingsVersionPoint);
}

RunningState DeviceSession::readRunningState()
{
    const std::optional<qint32> running = readPoint(MeasurePoint::RunningState);
    if (!running)
        return RunningState::Unread;
    return *running != 0 ? RunningState::Running : RunningState::Stopped;
}

std::optional<qint32> DeviceSession::readPoint(MeasurePoint meaning)
{
    const std::optional<ModelFamily> family = m_identity.model().family;
    const std::optional<qint32> point = family ? m_catalogue.number(*family, meaning) : std::nullopt;
    return point ? readPoint(*point) : std::nullopt;
}

std::optional<qint32> DeviceSession::readPoint(qint32 point)
{
    if (onOtherDevice()) return std::nullopt; // guard: nothing of another device
    return m_link.readPoint(point);
}

bool DeviceSession::writePoint(qint32 point, qint32 value)
{
    if (onOtherDevice()) return false; // guard: nothing to another device
    return m_link.setMeasurePointValue(point, value) == 1;
}

std::optional<qint32> DeviceSession::readLogSize(quint8 kind)
{
    if (onOtherDevice()) return std::nullopt; // guard: nothing of another device
    return device::readLogSize(m_link, kind);
}

PanelReadout DeviceSession::readPanel()
{
    if (onOtherDevice()) return PanelReadout{}; // guard: nothing of another device
    return device::readPanel(m_link, m_catalogue, m_identity.model());
}

std::optional<QDateTime> DeviceSession::readClock()
{
    const std::optional<qint32> raw = readPoint(MeasurePoint::Clock);
    return raw ? decodeDevicePackedDateTime(quint32(*raw)) : std::nullopt;
}

ClockWrite DeviceSession::writeClock(const QDateTime &picked, const QDateTime &fallbackNow)
{
    const std::optional<ModelFamily> family = m_identity.model().family;
    if (onOtherDevice()) return ClockWrite{}; // guard: nothing to another device
    if (!family || !m_identity.model().hasClock)
        return ClockWrite{};
    return writeDeviceClock(m_link, m_catalogue(*family, MeasurePoint::Clock), picked, fallbackNow);
}

CounterClear DeviceSession::clearPatientCounter()
{
    const std::optional<ModelFamily> family = m_identity.model().family;
    if (onOtherDevice()) return CounterClear{}; // guard: nothing to another device
    if (!family)
        return CounterClear{};
    return device::clearPatientCounter(m_link, m_catalogue(*family, MeasurePoint::PatientHours),
                                       m_catalogue(*family, MeasurePoint::MachineHours));
}

LogErase DeviceSession::eraseLogs()
{
    if (onOtherDevice()) return LogErase{}; // guard: nothing to another device
    const ModelDescriptor &row = m_identity.model();
    if (!row.hasUsageLog)
        return LogErase{};
    // Whichever way the family erases, the erase is told before it goes out and once it went out.
    const EraseTold told{[this] { return eraseGoing(); }, [this](bool started) { eraseEnded(started); }};
    return row.backend().eraseLogs(m_link, m_catalogue, row, told);
}

bool DeviceSession::eraseGoing()
{
    return !m_eraseReports.going || m_eraseReports.going(LogsEraseStarted{m_identity.model().model, m_identity.serial});
}

void DeviceSession::eraseEnded(bool started)
{
    if (m_eraseReports.ended)
        m_eraseReports.ended(LogsEraseStarted{m_identity.model().model, m_identity.serial}, started);
}

StepStatus DeviceSession::finishLogErase(const LogErase &erase)
{
    // The wait is long enough for a cable to be moved: only the device that took the command
    // tells what became of it; of another one, or none, the erase is not known.
    const bool taken = erase.command != StepStatus::Refused && erase.command != StepStatus::Invalid;
    if (taken && !identify().answered())
        return StepStatus::Unconfirmed;
    if (taken && onOtherDevice()) return StepStatus::Unconfirmed; // guard: the erase told by another device
    return device::finishLogErase(m_link, erase);
}

FetchResult DeviceSession::fetchLog(const QString &port, const LogRequest &request, FetchHooks hooks)
{
    // Each block's session finds the device of the work before it asks for data: a device put
    // on the port between two blocks gives nothing to the log.
    if (m_work) {
        hooks.findDevice = [this] {
            const DeviceIdentification &id = identify();
            return !id.answered() ? DeviceFound::NoAnswer : id.otherDevice ? DeviceFound::Other : DeviceFound::Same;
        };
    }
    return device::fetchLog(m_link, port, request, hooks);
}

} // namespace device
