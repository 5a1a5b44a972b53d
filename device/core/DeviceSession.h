#pragma once
// The program's one way to a device: the session opened on the port, the identification that
// gives the model's row of the table, the running state, the read-out and the maintenance steps
// (clock, patient counter, log erase and its wait), each with a typed status. The download, the
// control panel and the settings half ask it; none of them calls the device-link library itself.
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "device/core/DeviceLink.h"
#include "device/core/DeviceSteps.h"
#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/MeasurePointCatalogue.h"
#include "device/core/ModelIdentification.h"
#include "device/core/ModelTable.h"

namespace device {

// What identifying the device on the open session found.
struct DeviceIdentification {
    enum class Status {
        Known,      // the text begins with a model code of the table
        Unknown,    // a device answered with a text the program does not know
        NoResponse, // no device answered
    };
    Status status = Status::NoResponse;
    // The device's identification text; on no response the text the library left in its
    // buffer (its own version text).
    QString text;
    qint16 pointCount = 0;
    // The model's row; kUnknownModel for an unknown device or none.
    const ModelDescriptor *row = &kUnknownModel;

    // The serial number the device gave; empty for one too long to be one. A device that gives
    // none has not answered.
    QString serial;
    // The device answered, but is not the one the work began with: another model, another
    // serial number, or a device the program does not know.
    bool otherDevice = false;

    const ModelDescriptor &model() const { return *row; }
    bool answered() const { return status != Status::NoResponse; }
    // "PeloraK5:" for a model of the table, the text as given for any other device.
    QString caption() const;
    // The device as messages name it: "PeloraK5 A12345", or the text as given for any other device.
    QString name() const;
};

// The device a work is done for: as the first identification of the work found it.
struct WorkDevice {
    const ModelDescriptor *row = &kUnknownModel;
    QString serial;
    QString name; // as messages name it
};

// An erase of a device's logs that the device took, or may have taken (its answer was lost):
// whatever the erase ends in, the logs may be gone from the device.
struct LogsEraseStarted {
    DeviceModel model = DeviceModel::Unknown;
    QString serialNumber; // as the erasing session identified it; empty for one too long to be one
};

// What the session tells of every erase command, whichever road sends it (the download's offer,
// the control panel).
struct EraseReports {
    // Before the command goes out, with the device it goes to: false keeps it from going out
    // (what must outlive the program about it could not be written, and the roads say nothing more).
    std::function<bool(const LogsEraseStarted &)> going;
    // Once it went out: started when the device took it or may have taken it, not when it plainly
    // kept its logs.
    std::function<void(const LogsEraseStarted &, bool started)> ended;
};

// Whether therapy runs, as the device was read to hold it.
enum class RunningState { Stopped, Running, Unread };

class DeviceSession {
public:
    using Call = DeviceLink::Call;
    using Executor = DeviceLink::Executor;

    // The calls go through the bound entries of table, which outlives the session.
    explicit DeviceSession(const DeviceLinkTable &table);
    DeviceSession(const DeviceSession &) = delete;
    DeviceSession &operator=(const DeviceSession &) = delete;

    // Runs each call of the library; the default runs it at once on the calling thread.
    void setExecutor(Executor executor) { m_link.setExecutor(std::move(executor)); }
    // The library's version text; empty when it gave none.
    QString linkVersion();
    // Packets the library counted while a call runs, for a progress bar (read directly).
    quint16 packetCount() const;

    // ---- the session ----
    bool open(const QString &port);
    // Why the last open failed, as the system told it (an errno); 0 when it gave no cause.
    int openError() const { return m_link.openError(); }
    // Closed on every way out of a step, also after a failed open; true when the library
    // closed the port.
    bool close();

    // ---- what the device is ----
    // A new work (a download, the control panel opened): the next identification of a model
    // of the table names the device every later session of the work must find.
    void beginWork() { m_work.reset(); }
    // The device the work is for; nothing before the work's first identification.
    const std::optional<WorkDevice> &workDevice() const { return m_work; }
    // The library's version, the device's measure-point information and its serial number,
    // compared with the device of the work; the result is kept for the steps that follow,
    // which read and write nothing of another device.
    const DeviceIdentification &identify();
    const DeviceIdentification &identification() const { return m_identity; }
    // Point 0, read by its number on every model.
    std::optional<qint32> readSettingsVersion();
    // From the running-state point of the identified model's family; Unread for a model the
    // program does not know.
    RunningState readRunningState();

    // ---- reads of the identified model ----
    std::optional<qint32> readPoint(MeasurePoint meaning);
    std::optional<qint32> readPoint(qint32 point);
    bool writePoint(qint32 point, qint32 value);
    std::optional<qint32> readLogSize(quint8 kind);
    // The control panel's read-out of the identified model.
    PanelReadout readPanel();
    // The device's clock; nothing when unread or not a date.
    std::optional<QDateTime> readClock();

    // ---- maintenance of the identified model ----
    // The clock set to picked unless it already holds it; a clock that cannot be read is
    // compared with fallbackNow.
    ClockWrite writeClock(const QDateTime &picked, const QDateTime &fallbackNow);
    // The patient hour counter cleared, both counters read back.
    CounterClear clearPatientCounter();
    // The logs erased as the model's family erases them: at once, or with a command whose wait
    // follows while the session stays open.
    LogErase eraseLogs();
    // After the wait: the device found again, then its logs read in the session of the command.
    StepStatus finishLogErase(const LogErase &erase);
    // Told of every erase command before it goes out and once it went out, whichever road sends it.
    void setEraseReports(EraseReports reports) { m_eraseReports = std::move(reports); }

    // ---- the download's logs ----
    // A log block by block, each block in a session of its own on port that finds the device
    // of the work again before it asks for data.
    FetchResult fetchLog(const QString &port, const LogRequest &request, FetchHooks hooks = {});

    const MeasurePointCatalogue &catalogue() const { return m_catalogue; }

private:
    friend class DownloadPlanner;
    DeviceLink &link() { return m_link; }
    // The session found another device than its work's, or none once the user was asked
    // something: nothing is read from it or written to it. A question shown since the device
    // was identified has it identified again first.
    bool onOtherDevice();

    // The erase command about to go out to the device this session identified; false: it may not.
    bool eraseGoing();
    // What became of it: the device took it or may have taken it (started), or plainly kept its logs.
    void eraseEnded(bool started);

    DeviceLink m_link;
    const MeasurePointCatalogue m_catalogue = MeasurePointCatalogue::filled();
    DeviceIdentification m_identity;
    quint64 m_modalsAtIdentification = 0; // the modal windows counted as the device was identified
    bool m_goneSinceQuestion = false;     // identified again after a question, the device gave no answer
    EraseReports m_eraseReports;
    std::optional<WorkDevice> m_work;
};

} // namespace device
