#pragma once
// The download's plan, estimates and block transfer: each block of a log is fetched in a link
// session of its own, with five tries and, for the detail and breath logs, the fastest rate
// the device accepts.
#include "device/core/DeviceLink.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace device {

// The number of a device log as the generic-log calls take it.
enum GenericLogKind : quint8 {
    kGenericUsageLogK2 = 0,
    kGenericBreathLog = 1,
    kGenericDetailLog = 2,
    kGenericUsageLog = 3,
};

// Log memories of the devices; a size outside 0..capacity is not a log.
inline constexpr qint32 kUsageCapacityK2 = 57344;
inline constexpr qint32 kUsageCapacity = 131072;
inline constexpr qint32 kDetailCapacity = 3145728;
inline constexpr qint32 kBreathCapacity = 524288;

inline constexpr qint32 kUsageBlockBytes = 32000;
inline constexpr qint32 kLogBlockBytes = 8000;
inline constexpr int kBlockTries = 5;
inline constexpr qint32 kFastestBaudRate = 38400;
inline constexpr qint32 kMiddleBaudRate = 19200;
// Below this many bytes a usage log needs no progress box.
inline constexpr qint32 kProgressBoxUsageBytes = 2000;

// An estimate as the confirmation shows it: seconds below a minute, else whole minutes.
struct DisplayTime {
    quint16 value = 0;
    QString unit; // " sec" or " min"
    bool operator==(const DisplayTime &) const = default;
};

struct DownloadPlan {
    quint8 usageKind = kGenericUsageLogK2;
    qint32 usageVersion = 0;
    qint32 detailVersion = 0;
    qint32 breathVersion = 0;
    bool detailInfoOk = false;
    bool breathInfoOk = false;
    qint32 linkBaud = kBaseBaudRate;
    int usageSeconds = 0;  // before rounding for the display
    int detailSeconds = 0;
    int breathSeconds = 0;
    DisplayTime usageTime, detailTime, breathTime;
    qint32 usageCapacity = kUsageCapacityK2;
    float detailFillPercent = 0;
    float breathFillPercent = 0;
    // The sizes the device gave, before the confirmation dropped a log the user did not choose.
    qint32 detailDeviceBytes = 0;
    qint32 breathDeviceBytes = 0;
    bool confirmed = false;
    bool operator==(const DownloadPlan &) const = default;
};

int usageEstimateSeconds(qint32 bytes);
int detailEstimateSeconds(qint32 bytes, qint32 baud);
int breathEstimateSeconds(qint32 bytes, qint32 baud);
// From 60 s on whole minutes, a tie going down; secondsUnit is the unit below a minute.
DisplayTime displayTime(int seconds, const QString &secondsUnit = QStringLiteral(" sec"));
// The seconds the rest of a transfer of totalBytes takes at the rate its first doneBytes came in
// elapsedMs (rounded up); none before a second of it has passed with bytes received.
std::optional<int> remainingSeconds(qint64 totalBytes, qint64 doneBytes, qint64 elapsedMs);
inline constexpr qint64 kRateMeasuredAfterMs = 1000;
// The erase clears every log of the device: it loses nothing only when each log was fetched
// whole and kept (keptBytes) or the device held none of it.
bool eraseLosesNothing(const DownloadPlan &plan, bool hasDetailLog, bool hasBreathLog, qint32 keptDetailBytes,
                       qint32 keptBreathBytes);
// A size the device reports for a log of that capacity.
bool logSizeAcceptable(qint32 size, qint32 capacity);

struct BlockRequest {
    qint32 offset = 0;
    qint32 count = 0;
    bool operator==(const BlockRequest &) const = default;
};
// Whole blocks of blockSize, then the rest; a log not larger than one block is one request.
QList<BlockRequest> blockRequests(qint32 size, qint32 blockSize);

// How a block's session sets the rate before it asks for data.
enum class BaudLadder {
    Usage,  // 9600
    Detail, // 38400, else 19200, else 9600
    Breath, // 9600 once more, then as Detail
};

struct LogRequest {
    quint8 kind = 0;
    qint32 version = 0;
    qint32 size = 0;
    qint32 blockSize = kLogBlockBytes;
    BaudLadder ladder = BaudLadder::Usage;
    bool forLogs = false; // through the download's own entry of the data call
    bool operator==(const LogRequest &) const = default;
};

enum class FetchStatus {
    Complete,
    Failed,
    PortNotOpened, // a block's session could not open the port (the link keeps the system's cause)
    Cancelled,
    OtherDevice, // a block's session found another device on the port than the download's
};

// What a block's session found on the port.
enum class DeviceFound { Same, NoAnswer, Other };

struct FetchHooks {
    std::function<bool()> cancelled; // asked after every exchange, also on the thread that runs the link's calls
    std::function<void(qint32 offset, qint32 count)> blockStarting;
    // Asked first in each block's session, on the thread that runs the link's calls: whether
    // the device the log is fetched from is still the one on the port.
    std::function<DeviceFound()> findDevice;
};

struct FetchResult {
    FetchStatus status = FetchStatus::Failed;
    QByteArray bytes; // the whole log when Complete
};

// Fetches a log block by block on port. A block whose session does not open ends the log with
// PortNotOpened; one whose device does not answer its identification, or whose five tries all
// fail or bring fewer bytes than asked, fails the log; another device found in a block's
// session ends it with nothing. A cancel stops
// after the current exchange; every session is set back to 9600 and closed.
FetchResult fetchLog(DeviceLink &link, const QString &port, const LogRequest &request, const FetchHooks &hooks = {});

// "~" serial "_" seconds ".TDF" in folder: the local wall-clock time counted as seconds since
// 1970, rounded to the second. Characters of the serial that do not belong in a file name
// become "_".
QString downloadFileName(const QString &folder, const QString &serial, const QDateTime &localNow);

// Two significant digits shown with one decimal (45.678 gives 46.0, 5.4321 gives 5.4).
QString fillPercentText(double percent);

} // namespace device
