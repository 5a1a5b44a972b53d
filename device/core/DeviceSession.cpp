#include "device/core/DeviceSession.h"

#include "device/core/DevicePackedDateTime.h"
#include "device/core/LogErase.h"

namespace device {

QString DeviceIdentification::caption() const
{
    return status == Status::Known ? QString::fromLatin1(row->captionPrefix) : text;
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
    m_serialNumber.clear();
    return m_link.init(port) == 1;
}

bool DeviceSession::close()
{
    return m_link.close() == 1;
}

const DeviceIdentification &DeviceSession::identify()
{
    QByteArray buffer;
    m_link.getDllVersion(buffer);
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
    m_identity = id;
    return m_identity;
}

std::optional<qint32> DeviceSession::readSettingsVersion()
{
    return m_link.readPoint(kSettingsVersionPoint);
}

QString DeviceSession::readSerialNumber()
{
    m_serialNumber = device::readSerialNumber(m_link);
    return m_serialNumber;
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
    return point ? m_link.readPoint(*point) : std::nullopt;
}

std::optional<qint32> DeviceSession::readPoint(qint32 point)
{
    return m_link.readPoint(point);
}

bool DeviceSession::writePoint(qint32 point, qint32 value)
{
    return m_link.setMeasurePointValue(point, value) == 1;
}

std::optional<qint32> DeviceSession::readLogSize(quint8 kind)
{
    return device::readLogSize(m_link, kind);
}

PanelReadout DeviceSession::readPanel()
{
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
    if (!family || !m_identity.model().hasClock)
        return ClockWrite{};
    return writeDeviceClock(m_link, m_catalogue(*family, MeasurePoint::Clock), picked, fallbackNow);
}

CounterClear DeviceSession::clearPatientCounter()
{
    const std::optional<ModelFamily> family = m_identity.model().family;
    if (!family)
        return CounterClear{};
    return device::clearPatientCounter(m_link, m_catalogue(*family, MeasurePoint::PatientHours),
                                       m_catalogue(*family, MeasurePoint::MachineHours));
}

EraseOutcome DeviceSession::eraseK2Logs()
{
    if (!m_identity.model().hasK2UsageLog())
        return EraseOutcome::SettingsInvalid;
    // The settings go back after the clear, so they must have been read whole first.
    const std::optional<K2Settings> settings = readK2Settings(m_link, m_catalogue);
    const EraseOutcome outcome = settings ? device::eraseK2Logs(m_link, m_catalogue, *settings) : EraseOutcome::SettingsInvalid;
    // Only a clear never sent, or refused while the log still held data, leaves the logs where they were.
    if (outcome != EraseOutcome::SettingsInvalid && outcome != EraseOutcome::CommandFailed)
        reportEraseStarted();
    return outcome;
}

LogEraseWait DeviceSession::startLogErase()
{
    if (!m_identity.model().hasUsageLog || m_identity.model().hasK2UsageLog())
        return LogEraseWait{};
    const LogEraseWait erase = device::startLogErase(m_link, m_catalogue, m_identity.model().model);
    if (erase.command == StepStatus::Done || erase.command == StepStatus::Unconfirmed)
        reportEraseStarted();
    return erase;
}

void DeviceSession::reportEraseStarted()
{
    if (m_eraseStarted)
        m_eraseStarted(LogsEraseStarted{m_identity.model().model, m_serialNumber});
}

StepStatus DeviceSession::finishLogErase(const LogEraseWait &erase)
{
    return device::finishLogErase(m_link, erase);
}

FetchResult DeviceSession::fetchLog(const QString &port, const LogRequest &request, const FetchHooks &hooks)
{
    return device::fetchLog(m_link, port, request, hooks);
}

} // namespace device
