/*
 * Cuts a device log into blocks and fetches them, estimates how long that takes, and words the
 * fill and the file name. fetchLog walks the blocks in ascending order. Each goes through
 * fetchBlock, which hands a whole session over as one batch, to fetchSession, which opens the
 * port, checks the device, sets the rate and asks for the data. The blocks share one result buffer
 * sized up front, and the first block that does not complete ends the log. The estimates and text
 * helpers only calculate and use no link.
 */
#include "device/core/LogDownload.h"
#include "platform/core/InterfaceNumbers.h"

#include "device/core/LinkRate.h"

#include <QDir>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace device {

namespace {

constexpr qint32 kUsageBitsPerSecond = 3200; // 9600 / 3, whatever rate the detail log uses
constexpr qint32 kDetailOverheadSeconds = 120; // per full detail memory

// Detail climbs from whatever rate the session opened with; Breath asks for 9600 first and then
// falls through into the same climb.
void setRate(DeviceLink &link, BaudLadder ladder)
{
    switch (ladder) {
    case BaudLadder::Usage:
        link.changeBauderate(kBaseBaudRate);
        return;
    case BaudLadder::Breath:
        link.changeBauderate(kBaseBaudRate);
        [[fallthrough]];
    case BaudLadder::Detail:
        raiseLinkRate(link);
        return;
    }
}

// An unset hook means the fetch cannot be cancelled; it is tested first because calling an empty
// std::function throws.
bool cancelled(const FetchHooks &hooks) { return hooks.cancelled && hooks.cancelled(); }

// out must have room for block.count bytes. It is written only once the whole block has arrived,
// so a failed block leaves it as it was.
FetchStatus fetchSession(DeviceLink &link, const QString &port, const LogRequest &r, const BlockRequest &block,
                         char *out, const FetchHooks &hooks)
{
    // Declared before the session, whose callback refers to it, so that it outlives the session
    // and the finding made below reaches it.
    bool otherDevice = false;
    LinkSession session(link, [&otherDevice] { return !otherDevice; });
    if (!session.open(port))
        return FetchStatus::PortNotOpened;
    if (hooks.findDevice) {
        const DeviceFound found = hooks.findDevice();
        otherDevice = found == DeviceFound::Other;
        if (otherDevice) return FetchStatus::OtherDevice; // guard: no block of another device
        if (found == DeviceFound::NoAnswer)
            return FetchStatus::Failed;
    }
    setRate(link, r.ladder);
    if (cancelled(hooks))
        return FetchStatus::Cancelled;
    // The request is built in the reply buffer, so it holds at least that much.
    QByteArray buffer(qMax<qsizetype>(block.count, 13), '\0');
    // received goes in as the size wanted and is compared afterwards, so each try sets it anew. A
    // status of 1 with a short count is still a failed try, and a cancel seen after an exchange
    // wins even over a block that arrived whole.
    for (int attempt = 0; attempt < kBlockTries; ++attempt) {
        buffer.fill('\0');
        qint32 received = block.count;
        const qint16 status = link.getGenericLogData(r.kind, r.version, block.offset, received,
                                                     reinterpret_cast<quint8 *>(buffer.data()), r.forLogs);
        if (cancelled(hooks))
            return FetchStatus::Cancelled;
        if (status == 1 && received == block.count) {
            std::copy_n(buffer.constData(), block.count, out);
            return FetchStatus::Complete;
        }
    }
    return FetchStatus::Failed;
}

FetchStatus fetchBlock(DeviceLink &link, const QString &port, const LogRequest &r, const BlockRequest &block,
                       char *out, const FetchHooks &hooks)
{
    // One hand-over for the whole session: between its calls the line would otherwise wait for
    // the caller's thread to come round each time.
    FetchStatus status = FetchStatus::Failed;
    link.batch([&] { status = fetchSession(link, port, r, block, out, hooks); });
    return status;
}

} // namespace

// The fraction is dropped: 57344 bytes give 458752 / 3200 = 143 s.
int usageEstimateSeconds(qint32 bytes)
{
    return bytes * 8 / kUsageBitsPerSecond;
}

// Counts a quarter of the baud rate as bits per second and adds the overhead in proportion to the
// size. A full memory at 38400 baud gives 25165824 / 9600 = 2621 s plus 120 s. A baud below 4
// would divide by zero.
int detailEstimateSeconds(qint32 bytes, qint32 baud)
{
    return bytes * 8 / (baud / 4) + int(qint64(bytes) * kDetailOverheadSeconds / kDetailCapacity);
}

int breathEstimateSeconds(qint32 bytes, qint32 baud)
{
    return bytes * 8 / (baud / 4);
}

DisplayTime displayTime(int seconds, const QString &secondsUnit)
{
    if (seconds < 60)
        return {quint16(seconds), secondsUnit};
    // 90 s is 30 s from both 1 and 2 minutes, and the strict comparison picks 1; 100 s is nearer
    // to 2.
    const float t = float(seconds) / 60.0f;
    const int up = int(std::ceil(t));
    const int down = int(std::floor(t));
    return {quint16(up * 60 - seconds < seconds - down * 60 ? up : down), QStringLiteral(" min")};
}

std::optional<int> remainingSeconds(qint64 totalBytes, qint64 doneBytes, qint64 elapsedMs)
{
    if (doneBytes <= 0 || elapsedMs < kRateMeasuredAfterMs)
        return std::nullopt;
    // With 25000 of 100000 bytes done in 10000 ms, 75000 * 10000 / 25000 leaves 30 s. The result
    // is capped at 65535.
    const qint64 restMs = std::max<qint64>(0, totalBytes - doneBytes) * elapsedMs / doneBytes;
    return int(std::min<qint64>((restMs + 999) / 1000, std::numeric_limits<quint16>::max()));
}

bool eraseLosesNothing(const DownloadPlan &plan, bool hasDetailLog, bool hasBreathLog, qint32 keptDetailBytes,
                       qint32 keptBreathBytes)
{
    // A log whose size could not be asked may hold anything.
    auto whole = [](bool sizeKnown, qint32 deviceBytes, qint32 keptBytes) {
        return sizeKnown && (deviceBytes == 0 || keptBytes == deviceBytes);
    };
    // A log the model does not have passes whatever the plan says about it.
    return (!hasDetailLog || whole(plan.detailInfoOk, plan.detailDeviceBytes, keptDetailBytes))
        && (!hasBreathLog || whole(plan.breathInfoOk, plan.breathDeviceBytes, keptBreathBytes));
}

bool logSizeAcceptable(qint32 size, qint32 capacity)
{
    return size >= 0 && size <= capacity;
}

QList<BlockRequest> blockRequests(qint32 size, qint32 blockSize)
{
    QList<BlockRequest> blocks;
    if (size <= 0 || blockSize <= 0)
        return blocks;
    // A log smaller than a block shrinks the block to itself, so the loop yields it once. 20000
    // bytes in blocks of 8000 give offsets 0 and 8000, then 16000 with the last 4000.
    qint32 n = 1;
    if (size > blockSize)
        n = size / blockSize;
    else
        blockSize = size;
    qint32 offset = 0;
    for (; offset < n * blockSize; offset += blockSize)
        blocks.append({offset, blockSize});
    if (size - offset > 0)
        blocks.append({offset, size - offset});
    return blocks;
}

FetchResult fetchLog(DeviceLink &link, const QString &port, const LogRequest &request, const FetchHooks &hooks)
{
    FetchResult result;
    if (request.size <= 0) {
        result.status = FetchStatus::Complete;
        return result;
    }
    result.bytes = QByteArray(request.size, '\0');
    for (const BlockRequest &block : blockRequests(request.size, request.blockSize)) {
        if (cancelled(hooks)) {
            result.status = FetchStatus::Cancelled;
            break;
        }
        if (hooks.blockStarting)
            hooks.blockStarting(block.offset, block.count);
        result.status = fetchBlock(link, port, request, block, result.bytes.data() + block.offset, hooks);
        if (result.status != FetchStatus::Complete)
            break;
    }
    // A partial log is dropped, so bytes left over from finished blocks cannot pass for a whole
    // one.
    if (result.status != FetchStatus::Complete)
        result.bytes.clear();
    return result;
}

QString downloadFileName(const QString &folder, const QString &serial, const QDateTime &localNow)
{
    QString safeSerial = serial;
    // isLetterOrNumber also accepts letters beyond ASCII, hence the upper bound: "Ä7/1" becomes
    // "_7_1".
    for (QChar &c : safeSerial)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) || c.unicode() > 0x7E)
            c = QLatin1Char('_');
    // The local clock as it stands, counted as if it were UTC.
    const QDateTime wall(localNow.date(), localNow.time(), Qt::UTC);
    const qint64 seconds = (wall.toMSecsSinceEpoch() + 500) / 1000;
    return QDir(folder).filePath(QStringLiteral("~%1_%2.TDF").arg(safeSerial).arg(seconds));
}

QString fillPercentText(double percent)
{
    if (!std::isfinite(percent))
        return platform::InterfaceNumbers::shown(QStringLiteral("0.0"));
    double rounded = percent;
    if (percent != 0) {
        // The leading digit's exponent sets the scale: 45.678 has 1 and scale 1, giving 46; 0.0567
        // has -2 and scale 1000, giving 0.057, shown as 0.1. Zero is kept out because its
        // logarithm is not finite.
        const int magnitude = int(std::floor(std::log10(std::fabs(percent))));
        const double scale = std::pow(10.0, 1 - magnitude);
        rounded = std::round(percent * scale) / scale;
    }
    return platform::InterfaceNumbers::shown(QString::number(rounded, 'f', 1));
}

} // namespace device
