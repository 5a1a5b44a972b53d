#pragma once
// What a download decides before and around its transfer: the identification session that
// finds whether the device can be downloaded and plans its logs, the progress box, the logs
// fetched and the fill figures of the erase offer. The window asks the patient's name between
// the device's checks and the plan, and shows the message that belongs to each status.
#include "device/core/DeviceLink.h"
#include "device/core/LogDownload.h"
#include "device/core/MeasurePointCatalogue.h"
#include "device/core/ModelTable.h"

#include <QSize>
#include <QString>
#include <optional>

namespace device {

class DeviceSession;

enum class PreparationStatus {
    Ready,
    NoLinkVersion,         // the library gave no version
    PortNotOpened,
    SettingsVersionUnread, // a model with a detail log whose settings version could not be read
    DeviceTooNew,          // its settings are of a version this program does not know
    NoResponse,            // no device answered the identification
    NoMemory,              // a model of the table without a usage log
    UnknownModel,
    RunningStateUnread,
    Running,               // therapy is running
    LogSizeRefused,        // a log's size query failed or gave more than its memory holds
    OtherDevice,           // another device than the one identified first is on the port
};

// Byte counts of the usage, detail and breath logs.
struct LogSizes {
    qint32 usage = 0;
    qint32 detail = 0;
    qint32 breath = 0;
    bool operator==(const LogSizes &) const = default;
};

// One identification session, open from open() until the planner is destroyed (or, on a model
// with a breath log, until planLogs() has its sizes). Each step is taken only after the one
// before it answered Ready. The device identified first is the device of the session's work.
class DownloadPlanner {
public:
    explicit DownloadPlanner(DeviceSession &session);
    DownloadPlanner(const DownloadPlanner &) = delete;
    DownloadPlanner &operator=(const DownloadPlanner &) = delete;

    // Asks the library's version, opens the session on port and reads the identification text.
    PreparationStatus open(const QString &port);
    // The identification text the device gave, empty when none answered.
    const QString &identification() const { return m_identification; }
    // For the device identified as model: too new, silent, not downloadable or running.
    PreparationStatus checkDevice(const ModelDescriptor &model);
    // After a question: the session opened again on port, and the device on it found to be
    // the one identified first.
    PreparationStatus findDeviceAgain(const QString &port);
    // At 9600 baud: the device's serial number as identified, empty when it gave none or one too long.
    QString readSerialNumber();
    // The logs' sizes and versions, the rate of the detail and breath logs, the estimates.
    PreparationStatus planLogs(const ModelDescriptor &model);

    const DownloadPlan &plan() const { return m_plan; }
    const LogSizes &sizes() const { return m_sizes; }

private:
    PreparationStatus checkSettingsVersion(const ModelDescriptor &model);
    void planDetailLog();
    PreparationStatus askDetailSize();
    PreparationStatus planBreathLog();

    DeviceSession &m_device;
    DeviceLink &m_link;
    const MeasurePointCatalogue m_catalogue = MeasurePointCatalogue::filled();
    LinkSession m_session;
    QString m_identification;
    qint16 m_pointCount = 0;
    DownloadPlan m_plan;
    LogSizes m_sizes;
};

// What the progress box of a transfer shows.
struct ProgressBox {
    QSize size;
    bool cancel = false; // the transfer of a detail or breath log can be cancelled
    DisplayTime time;
    bool operator==(const ProgressBox &) const = default;
};

// The box for the logs chosen; nothing when they are small enough to need none.
std::optional<ProgressBox> progressBox(const DownloadPlan &plan, const ModelDescriptor &model, const LogSizes &chosen);

// The logs a confirmed download fetches, in this order, and their bytes in all.
struct TransferRequests {
    LogRequest usage;
    std::optional<LogRequest> detail; // chosen, held by the device and of a known size
    std::optional<LogRequest> breath;
    qint32 totalBytes = 0;
    bool operator==(const TransferRequests &) const = default;
};

TransferRequests transferRequests(const DownloadPlan &plan, const ModelDescriptor &model, const LogSizes &chosen);

// How full each log that an erase clears was, as the erase offer writes it; a log the model
// does not keep has none.
struct EraseFill {
    QString usage;
    std::optional<QString> detail; // in whole percent, rounded up
    std::optional<QString> breath;
    bool operator==(const EraseFill &) const = default;
};

EraseFill eraseFill(const DownloadPlan &plan, const ModelDescriptor &model, qint32 usageBytes);

} // namespace device
