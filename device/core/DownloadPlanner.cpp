#include "device/core/DownloadPlanner.h"

#include "device/core/DeviceSession.h"
#include "device/core/DeviceSteps.h"
#include "device/core/LinkRate.h"

#include <cmath>

namespace device {

namespace {

// The newest settings version this program writes and reads.
constexpr qint32 kNewestSettingsVersion = 1;

float fillPercent(qint32 bytes, qint32 capacity)
{
    return float(bytes) / float(capacity) * 100.0f;
}

// Seconds a log takes at the link's rate, without the detail log's overhead.
int lineSeconds(qint32 bytes, qint32 baud)
{
    return bytes * 8 / (baud / 4);
}

} // namespace

DownloadPlanner::DownloadPlanner(DeviceSession &session) : m_device(session), m_link(session.link()), m_session(m_link, [this] { return !m_device.identification().otherDevice; })
{
}

PreparationStatus DownloadPlanner::open(const QString &port)
{
    QByteArray version;
    if (m_link.getDllVersion(version) == 0)
        return PreparationStatus::NoLinkVersion;
    if (!m_session.open(port))
        return PreparationStatus::PortNotOpened;
    // A download is a work of its own: the device identified here is the one it is for.
    m_device.beginWork();
    const DeviceIdentification &id = m_device.identify();
    m_pointCount = id.pointCount;
    // A silent device leaves no text: not the library's version either.
    m_identification = id.answered() ? id.text : QString();
    return PreparationStatus::Ready;
}

PreparationStatus DownloadPlanner::findDeviceAgain(const QString &port)
{
    // A session of its own, as a device put on the port meanwhile answers it.
    m_session.close();
    if (!m_session.open(port))
        return PreparationStatus::PortNotOpened;
    const DeviceIdentification &id = m_device.identify();
    if (!id.answered())
        return PreparationStatus::NoResponse;
    if (id.otherDevice) return PreparationStatus::OtherDevice; // guard: another device at the question
    return PreparationStatus::Ready;
}

PreparationStatus DownloadPlanner::checkSettingsVersion(const ModelDescriptor &model)
{
    const std::optional<qint32> version = m_link.readPoint(kSettingsVersionPoint);
    // Read on every model; only one with a detail log can be too new for this program.
    if (!model.hasDetailLog)
        return PreparationStatus::Ready;
    if (!version)
        return PreparationStatus::SettingsVersionUnread;
    return *version > kNewestSettingsVersion ? PreparationStatus::DeviceTooNew : PreparationStatus::Ready;
}

PreparationStatus DownloadPlanner::checkDevice(const ModelDescriptor &model)
{
    if (const PreparationStatus status = checkSettingsVersion(model); status != PreparationStatus::Ready)
        return status;
    if (m_pointCount == 0)
        return PreparationStatus::NoResponse;
    if (!model.hasUsageLog)
        return model.known() ? PreparationStatus::NoMemory : PreparationStatus::UnknownModel;
    m_plan.usageKind = model.usageLogKind;
    const qint32 runningPoint = model.family ? m_catalogue(*model.family, MeasurePoint::RunningState) : -1;
    const std::optional<qint32> running = m_link.readPoint(runningPoint);
    if (!running)
        return PreparationStatus::RunningStateUnread;
    return *running != 0 ? PreparationStatus::Running : PreparationStatus::Ready;
}

QString DownloadPlanner::readSerialNumber()
{
    m_link.changeBauderate(kBaseBaudRate);
    return m_device.identification().serial;
}

PreparationStatus DownloadPlanner::planLogs(const ModelDescriptor &model)
{
    if (m_link.getGenericLogInfo(m_plan.usageKind, m_plan.usageVersion, m_sizes.usage) != 1
        || !logSizeAcceptable(m_sizes.usage, model.usageLogBytes))
        return PreparationStatus::LogSizeRefused;
    m_plan.usageSeconds = usageEstimateSeconds(m_sizes.usage);
    m_plan.usageTime = displayTime(m_plan.usageSeconds);
    m_plan.usageCapacity = model.usageLogBytes;
    if (!model.hasDetailLog)
        return PreparationStatus::Ready;
    if (const PreparationStatus status = askDetailSize(); status != PreparationStatus::Ready)
        return status;
    planDetailLog();
    if (!model.hasBreathLog)
        return PreparationStatus::Ready;
    const PreparationStatus status = planBreathLog();
    // A device with a breath log answers its confirmation with the link closed.
    if (status == PreparationStatus::Ready)
        m_session.close();
    return status;
}

PreparationStatus DownloadPlanner::askDetailSize()
{
    m_plan.detailInfoOk = m_link.getGenericLogInfo(kGenericDetailLog, m_plan.detailVersion, m_sizes.detail) == 1;
    if (m_plan.detailInfoOk && !logSizeAcceptable(m_sizes.detail, kDetailCapacity))
        return PreparationStatus::LogSizeRefused;
    return PreparationStatus::Ready;
}

void DownloadPlanner::planDetailLog()
{
    // Estimated whether or not its size was given: a log of unknown size is not fetched.
    m_plan.linkBaud = raiseLinkRate(m_link);
    m_plan.detailDeviceBytes = m_sizes.detail;
    m_plan.detailSeconds = detailEstimateSeconds(m_sizes.detail, m_plan.linkBaud);
    m_plan.detailTime = displayTime(m_plan.detailSeconds);
    m_plan.detailFillPercent = fillPercent(m_sizes.detail, kDetailCapacity);
}

PreparationStatus DownloadPlanner::planBreathLog()
{
    m_plan.breathInfoOk = m_link.getGenericLogInfo(kGenericBreathLog, m_plan.breathVersion, m_sizes.breath) == 1;
    if (m_plan.breathInfoOk && !logSizeAcceptable(m_sizes.breath, kBreathCapacity))
        return PreparationStatus::LogSizeRefused;
    m_plan.breathDeviceBytes = m_sizes.breath;
    m_plan.breathSeconds = breathEstimateSeconds(m_sizes.breath, m_plan.linkBaud);
    m_plan.breathTime = displayTime(m_plan.breathSeconds);
    m_plan.breathFillPercent = fillPercent(m_sizes.breath, kBreathCapacity);
    return PreparationStatus::Ready;
}

std::optional<ProgressBox> progressBox(const DownloadPlan &plan, const ModelDescriptor &model, const LogSizes &chosen)
{
    constexpr QSize kUsageBox(300, 100);
    constexpr QSize kLogBox(300, 130); // with room for Cancel
    if (chosen.detail == 0 && chosen.breath == 0 && model.hasUsageLog && chosen.usage > kProgressBoxUsageBytes)
        return ProgressBox{kUsageBox, false, plan.usageTime};
    const bool largeBreath = model.hasBreathLog && chosen.breath > kLogBlockBytes;
    if (model.hasDetailLog && chosen.detail > kLogBlockBytes) {
        if (!largeBreath)
            return ProgressBox{kLogBox, true, plan.detailTime};
        // Both logs at the link's rate; the unit of the seconds has no blank before it here.
        const int seconds = lineSeconds(chosen.detail, plan.linkBaud) + lineSeconds(chosen.breath, plan.linkBaud);
        return ProgressBox{kLogBox, true, displayTime(seconds, QStringLiteral("sec"))};
    }
    if (largeBreath && chosen.detail == 0)
        return ProgressBox{kLogBox, true, plan.breathTime};
    return std::nullopt;
}

TransferRequests transferRequests(const DownloadPlan &plan, const ModelDescriptor &model, const LogSizes &chosen)
{
    TransferRequests r;
    // A detail log of more than one block shrinks the usage blocks to its own size.
    const qint32 usageBlock = model.hasDetailLog && chosen.detail > kLogBlockBytes ? kLogBlockBytes : kUsageBlockBytes;
    r.usage = {plan.usageKind, plan.usageVersion, chosen.usage, usageBlock, BaudLadder::Usage, false};
    r.totalBytes = chosen.usage;
    if (model.hasDetailLog && chosen.detail > 0 && plan.detailInfoOk) {
        r.detail = LogRequest{kGenericDetailLog, plan.detailVersion, chosen.detail, kLogBlockBytes, BaudLadder::Detail, true};
        r.totalBytes += chosen.detail;
    }
    if (model.hasBreathLog && chosen.breath > 0 && plan.breathInfoOk) {
        r.breath = LogRequest{kGenericBreathLog, plan.breathVersion, chosen.breath, kLogBlockBytes, BaudLadder::Breath, true};
        r.totalBytes += chosen.breath;
    }
    return r;
}

EraseFill eraseFill(const DownloadPlan &plan, const ModelDescriptor &model, qint32 usageBytes)
{
    EraseFill fill;
    fill.usage = fillPercentText(double(usageBytes) / plan.usageCapacity * 100.0);
    if (model.hasDetailLog)
        fill.detail = QString::number(qint64(std::ceil(double(plan.detailFillPercent))));
    if (model.hasBreathLog)
        fill.breath = fillPercentText(double(plan.breathFillPercent));
    return fill;
}

} // namespace device
