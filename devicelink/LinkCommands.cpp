/*
 * Turns device commands into request packets, runs them through the engine and decodes the replies
 * into the caller's variables. Arguments are packed little-endian into small stack buffers, and
 * replies with a fixed layout are accepted only at their exact length. A result of 0 means
 * failure. Programming and RAM transfers are chains of header, data and CRC exchanges that have to
 * run in that order, each step depending on the one before. The engine also carries state from one
 * command to the next: the time-out, the log record size, the block size and the progress display.
 */
#include "devicelink/LinkCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "devicelink/LinkTiming.h"
#include "devicelink/SerialTransport.h"

namespace qlx {

namespace {

// Working buffer for replies that are read and then checked or cut.
constexpr std::size_t kScratch = 8 * kMaxPacketData;

// Restores the library's time-out on every way out of a command.
class TimeoutScope {
public:
    // The old time-out is read in the initialiser list, before the body replaces it; reading it
    // later would save the temporary value and make it permanent.
    TimeoutScope(LinkEngine &engine, int ms) : engine_(engine), saved_(engine.timeoutMs()) { engine.setTimeoutMs(ms); }
    ~TimeoutScope() { engine_.setTimeoutMs(saved_); }

private:
    LinkEngine &engine_;
    int saved_;
};

// The cast through int16_t extends the sign: bytes FF FF give -1, not 65535.
int32_t signed16(const uint8_t *p) { return int16_t(getLe16(p)); }
int32_t signed32(const uint8_t *p) { return int32_t(getLe32(p)); }

// Stops at the first NUL, at `length` or at `limit`, whichever comes first, and then adds its own
// NUL. The reply need not be terminated, but `out` needs room for limit + 1 bytes.
void copyText(char *out, const uint8_t *reply, std::size_t length, std::size_t limit)
{
    std::size_t n = 0;
    while (n < length && n < limit && reply[n] != 0)
        ++n;
    std::memcpy(out, reply, n);
    out[n] = '\0';
}

} // namespace

bool LinkCommands::exchange(uint8_t code, const uint8_t *request, std::size_t length, uint8_t *reply,
                            std::size_t capacity, std::size_t *replyLength)
{
    return engine_.sendPacket(code, request, length, reply, capacity, replyLength);
}

// Opens the port and hands it to the engine, which then owns it. A second init without a close in
// between is refused with EBUSY and leaves the running session alone; a null port gives ENODEV.
// The time scale is loaded before the port is opened, so the new session starts with it.
int16_t LinkCommands::init(const char *port)
{
    if (engine_.isOpen() || !port) {
        errno = port ? EBUSY : ENODEV;
        return 0;
    }
    loadTimeScaleFromEnvironment();
    auto transport = SerialTransport::open(port);
    if (!transport)
        return 0;
    if (engine_.open(std::move(transport)))
        return 1;
    errno = EAGAIN; // the reader thread could not start
    return 0;
}

int16_t LinkCommands::close() { return engine_.close() ? 1 : 0; }

int16_t LinkCommands::clearBuffer()
{
    engine_.clearBuffer();
    return 1;
}

// Copies the terminating NUL as well, so the caller's buffer must hold 13 bytes.
int16_t LinkCommands::getDllVersion(char *verinfo)
{
    if (!verinfo)
        return 0;
    std::memcpy(verinfo, kDllVersionText, sizeof kDllVersionText);
    return 1;
}

// Changes only this end of the line. The device is not told, so the two ends lose each other
// unless it already runs at that rate; changeBauderate() moves both.
int16_t LinkCommands::setBaudrate(int32_t baud)
{
    if (!engine_.isOpen())
        return 0;
    return engine_.setLocalBaudRate(baud) ? 1 : 0;
}

// The request and its acknowledgement still travel at the old rate, so the local port may switch
// only after the exchange has succeeded. The device needs time to settle at the new rate; the hold
// delays the next write instead of blocking here. If either step fails, the local port goes back
// to 9600.
int16_t LinkCommands::changeBauderate(int32_t baud)
{
    if (!engine_.isOpen())
        return 0;
    uint8_t request[4];
    putLe32(request, uint32_t(baud));
    if (exchange(kChangeBaudrate, request, 4, nullptr, 0, nullptr) && engine_.setLocalBaudRate(baud)) {
        engine_.holdWritesAfterLastReceive(kBaudSettleMs);
        return 1;
    }
    engine_.setLocalBaudRate(9600);
    return 0;
}

int16_t LinkCommands::fastMode(uint16_t window)
{
    engine_.setWindow(window);
    return 1;
}

// The exact length check lets callers read fixed positions of the reply without looking at its
// size again. It also covers the open check for them.
bool LinkCommands::exchangeFixed(uint8_t code, uint8_t *reply, std::size_t capacity, std::size_t length)
{
    std::size_t n = 0;
    return engine_.isOpen() && exchange(code, nullptr, 0, reply, capacity, &n) && n == length;
}

int16_t LinkCommands::getMode(int32_t *mode)
{
    uint8_t reply[kScratch];
    if (!exchangeFixed(kGetMode, reply, sizeof reply, 1))
        return 0;
    // The byte is signed: a reply of FF is handed out as -1. A null `mode` still runs the exchange
    // and reports whether it worked.
    if (mode)
        *mode = int8_t(reply[0]);
    return 1;
}

// The reply buffer is limited to 30 bytes, so a longer text fails in the engine instead of being
// cut. With the NUL the caller's buffer needs 31 bytes.
int16_t LinkCommands::getModel(char *response)
{
    uint8_t reply[kTextCapacity];
    std::size_t n = 0;
    if (!response || !engine_.isOpen() || !exchange(kGetModel, nullptr, 0, reply, sizeof reply, &n))
        return 0;
    std::memcpy(response, reply, n);
    response[n] = '\0';
    return 1;
}

// The device answers with two or four bytes depending on the point, and the reply length alone
// selects the decoding. Any other length is a failure and leaves *value untouched.
int16_t LinkCommands::getMeasurePointValue(int32_t point, int32_t *value)
{
    uint8_t request[2];
    uint8_t reply[kScratch];
    std::size_t n = 0;
    // Points are counted from 0 here and from 1 in the request, where record 0 has a use of its
    // own in getMeasurePointsInfo(). Point 0 is sent as 01 00.
    putLe16(request, uint32_t(point) + 1u);
    if (!value || !engine_.isOpen() || !exchange(kGetMeasurePointValue, request, 2, reply, sizeof reply, &n))
        return 0;
    if (n == 4)
        *value = signed32(reply);
    else if (n == 2)
        *value = signed16(reply);
    else
        return 0;
    return 1;
}

// Reads several points in one exchange. The request has two bytes per point, and the reply is the
// bare values one after another, so `sizes` must match the device's sizes or every value after a
// wrong one is decoded from the wrong place. All arguments are checked before anything is sent.
int16_t LinkCommands::getMultipleMeasurePointValues(int32_t count, const int32_t *points, const int32_t *sizes,
                                                    int32_t *values, int32_t *read)
{
    if (!engine_.isOpen())
        return 0;
    uint8_t request[kMaxPacketData] = {};
    std::size_t requestLength = 0;
    int32_t sizeSum = 0;
    if (count > 0 && (!points || !sizes || !values))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t number = points[i];
        const int32_t size = sizes[i];
        // The upper bound keeps the number within the 14 bits it has in the request word.
        if (number < 0 || number > 16381 || size < 1 || size > 4)
            return 0;
        sizeSum += size;
        // Both request and reply stay at 30 bytes or less, below a full packet of 31, so neither
        // needs a second packet. This allows at most 15 points, and fewer when they are wide:
        // eight of four bytes make 32 and are refused.
        if (sizeSum > 30 || requestLength + 2 > 30)
            return 0;
        // The size takes the top two bits, where 4 does not fit and is sent as 0. Number 5 with
        // size 2 becomes 0x8005, on the wire 05 80.
        const uint32_t sizeCode = size == 4 ? 0 : uint32_t(size);
        putLe16(request + requestLength, (sizeCode << 14) | uint32_t(number));
        requestLength += 2;
    }
    uint8_t reply[kScratch];
    std::size_t n = 0;
    if (!exchange(kGetMultipleMeasurePointValues, request, requestLength, reply, sizeof reply, &n))
        return 0;
    int32_t decoded = 0;
    std::size_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::size_t size = std::size_t(sizes[i]);
        // A short reply ends the decoding but not the call: the result is still 1, `read` tells
        // how many values were filled, and the rest of `values` keeps its old content. Callers
        // must look at `read`.
        if (at + size > n)
            break;
        const uint8_t *p = reply + at;
        switch (size) {
        case 1: values[i] = int8_t(p[0]); break;
        case 2: values[i] = getLe16(p); break;
        case 3: values[i] = int32_t(p[0]) * 65536 + getLe16(p + 1); break;
        default: values[i] = signed32(p); break;
        }
        at += size;
        ++decoded;
    }
    if (read)
        *read = decoded;
    return 1;
}

// Asks for record 0 and returns the number in its last two bytes less one: a field of 120 gives
// 119. The text part is optional.
int16_t LinkCommands::getMeasurePointsInfo(char *text)
{
    uint8_t request[2] = {0, 0};
    uint8_t reply[kScratch];
    std::size_t n = 0;
    if (!engine_.isOpen() || !exchange(kGetMeasurePointInfo, request, 2, reply, sizeof reply, &n)
        || n != kMeasurePointRecordSize)
        return 0;
    if (text)
        copyText(text, reply, kMeasurePointTextSize, kMeasurePointTextSize);
    return int16_t(int16_t(getLe16(reply + 28)) - 1);
}

// The 30-byte record holds the text in bytes 0 to 23, a float in 24 to 27 and a number in 28 and
// 29. `name` may be null, otherwise it needs 25 bytes.
int16_t LinkCommands::getMeasurePointInfo(int32_t point, char *name, float *value, int16_t *number)
{
    uint8_t request[2];
    uint8_t reply[kScratch];
    std::size_t n = 0;
    putLe16(request, uint32_t(point) + 1u);
    if (!value || !number || !engine_.isOpen()
        || !exchange(kGetMeasurePointInfo, request, 2, reply, sizeof reply, &n) || n != kMeasurePointRecordSize)
        return 0;
    // The float arrives as its raw bit pattern. It is assembled as an integer first and then
    // copied bit by bit; a numeric cast would convert the pattern into a different value.
    const uint32_t bits = getLe32(reply + 24);
    std::memcpy(value, &bits, sizeof bits);
    *number = int16_t(getLe16(reply + 28));
    if (name)
        copyText(name, reply, kMeasurePointTextSize, kMeasurePointTextSize);
    return 1;
}

// Always sends the value as four bytes. What the device answers is read but not handed on;
// updateMeasurePointValue() is the variant that returns it.
int16_t LinkCommands::setMeasurePointValue(int32_t point, int32_t value)
{
    uint8_t request[6];
    putLe16(request, uint32_t(point) + 1u);
    putLe32(request + 2, uint32_t(value));
    uint8_t reply[kScratch];
    if (!engine_.isOpen() || !exchange(kSetMeasurePointValue, request, 6, reply, sizeof reply, nullptr))
        return 0;
    return 1;
}

// Writes *value and replaces it with the value the device sends back, which may differ from the
// one requested. The result tells which happened: 1 for an accepted write without a usable value,
// 2 for a 16-bit and 3 for a 32-bit answer. With 1, *value is still the caller's.
int16_t LinkCommands::updateMeasurePointValue(int32_t point, int32_t *value)
{
    if (!value || !engine_.isOpen())
        return 0;
    uint8_t request[6];
    putLe16(request, uint32_t(point) + 1u);
    putLe32(request + 2, uint32_t(*value));
    uint8_t reply[kScratch];
    std::size_t n = 0;
    if (!exchange(kSetMeasurePointValue, request, 6, reply, sizeof reply, &n))
        return 0;
    if (n == 2) {
        *value = signed16(reply);
        return 2;
    }
    if (n == 4) {
        *value = signed32(reply);
        return 3;
    }
    return 1;
}

// The request is the string number followed by the text, at most 30 bytes, so it fits one packet.
// Texts longer than 29 characters are cut, and a null text is sent as an empty one.
int16_t LinkCommands::setStringValue(int32_t number, const char *text)
{
    if (!engine_.isOpen())
        return 0;
    uint8_t request[30];
    request[0] = uint8_t(number);
    const std::size_t textLength = text ? strnlen(text, 29) : 0;
    std::memcpy(request + 1, text ? text : "", textLength);
    std::size_t length = 1 + textLength;
    // The NUL is sent only where there is room: 28 characters make 1 + 28 + 1 = 30 bytes, while 29
    // fill the request and go without it.
    if (textLength <= 28)
        request[length++] = 0;
    uint8_t reply[kScratch];
    return exchange(kSetStringValue, request, length, reply, sizeof reply, nullptr) ? 1 : 0;
}

// `code` selects which kind of string is read. It must be a long code, 0x80 or above, because the
// engine refuses data with a short one. `text` needs 31 bytes.
int16_t LinkCommands::getStringValue(uint8_t code, int32_t number, char *text)
{
    const uint8_t request = uint8_t(number);
    uint8_t reply[kScratch];
    std::size_t n = 0;
    if (!engine_.isOpen() || !exchange(code, &request, 1, reply, sizeof reply, &n) || n == 0)
        return 0;
    if (text)
        copyText(text, reply, n, kTextCapacity);
    return 1;
}

// Returns the reply byte itself as a signed number, so a reply of 0 and a failed exchange look the
// same to the caller.
int16_t LinkCommands::getStringListInfo()
{
    uint8_t reply[kScratch];
    if (!exchangeFixed(kGetStringListInfo, reply, sizeof reply, 1))
        return 0;
    return int8_t(reply[0]);
}

int16_t LinkCommands::getCalibrationInfo(int32_t *value, char *text)
{
    uint8_t reply[kScratch] = {};
    std::size_t n = 0;
    if (!engine_.isOpen() || !exchange(kGetCalibrationInfo, nullptr, 0, reply, sizeof reply, &n) || n == 0)
        return 0;
    if (value)
        *value = -signed32(reply); // bytes beyond a short reply read as 0, never as stale data
    // The text starts after the four value bytes. The test on n keeps the unsigned subtraction
    // from wrapping when the reply has no text.
    if (text)
        copyText(text, reply + 4, n > 4 ? n - 4 : 0, kCalibrationText);
    return 1;
}

int16_t LinkCommands::writeCalibration(const char *text)
{
    if (!engine_.isOpen())
        return 0;
    uint8_t request[kCalibrationText + 1];
    const std::size_t length = text ? strnlen(text, kCalibrationText) : 0;
    std::memcpy(request, text ? text : "", length);
    request[length] = 0;
    // The device takes longer over this command, so the caller's current time-out is multiplied
    // for this one exchange.
    TimeoutScope scope(engine_, engine_.timeoutMs() * kCalibrationTimeoutFactor);
    uint8_t reply[kScratch];
    return exchange(kWriteCalibration, request, length + 1, reply, sizeof reply, nullptr) ? 1 : 0;
}

// The reply comes in two layouts told apart by length: 14 bytes with 32-bit pressure and flow, or
// 10 bytes with 16-bit ones. Each output may be null.
int16_t LinkCommands::getPressAndFlow(int32_t *pressure, int32_t *flow, double *value, uint16_t selector)
{
    if (!engine_.isOpen())
        return 0;
    uint8_t request[2];
    putLe16(request, selector);
    uint8_t reply[kScratch];
    std::size_t n = 0;
    // A selector of 0 is not sent at all; the request then has no data.
    if (!exchange(kGetPressAndFlow, request, selector ? 2 : 0, reply, sizeof reply, &n))
        return 0;
    int32_t p, f, w, fraction;
    if (n == 14) {
        p = signed32(reply);
        f = signed32(reply + 4);
        w = signed32(reply + 8);
        fraction = signed16(reply + 12);
    } else if (n == 10) {
        p = signed16(reply);
        f = signed16(reply + 2);
        w = signed32(reply + 4);
        fraction = signed16(reply + 8);
    } else {
        return 0;
    }
    if (pressure)
        *pressure = p;
    if (flow)
        *flow = f;
    // Combines a whole part with a fraction that counts down in 1024ths. With w = -10 and fraction
    // = 512 the result is 10 + (1 - 0.5) = 10.5. A fraction of -1 is taken as 1023, which adds
    // 1/1024.
    if (value)
        *value = -double(w) + (1.0 - double(fraction == -1 ? 1023 : fraction) / 1024.0);
    return 1;
}

// Besides filling the outputs, this prepares getLogedData(): the record size is remembered in the
// engine, but only if the caller passes `recordSize`.
int16_t LinkCommands::getLogInfo(uint8_t code, int32_t *a, int32_t *b, int32_t *recordSize)
{
    uint8_t reply[kScratch];
    std::size_t n = 0;
    if (!engine_.isOpen())
        return 0;
    if (!exchange(code, nullptr, 0, reply, sizeof reply, &n) || n != 6) {
        // Forgetting the size makes the next getLogedData() fall back to its default instead of
        // using the size of an earlier log.
        if (code == kGetLogInfo)
            engine_.logRecordSize = 0;
        return 0;
    }
    if (a)
        *a = signed16(reply);
    if (b)
        *b = signed16(reply + 2);
    if (recordSize) {
        *recordSize = signed16(reply + 4);
        engine_.logRecordSize = *recordSize;
    }
    return 1;
}

// Call getLogInfo() for the same log first, since the remembered record size decides how many
// bytes are accepted. `buffer` must hold count times that size in bytes, although it is typed as
// 16-bit words. A longer reply fails.
int16_t LinkCommands::getLogedData(uint8_t code, int32_t start, int32_t count, uint16_t *buffer)
{
    if (!buffer || !engine_.isOpen())
        return 0;
    if (engine_.logRecordSize == 0)
        engine_.logRecordSize = 16;
    // A negative size counts as 0, and the product is formed in 64 bits so that a large count
    // cannot overflow.
    const int64_t recordSize = std::max<int32_t>(engine_.logRecordSize, 0);
    const int64_t bytes = count > 0 ? recordSize * count : 0;
    // The progress total counts packets. 160 bytes make 160 / 31 + 1 = 6; 62 bytes make 3, as a
    // reply that fills its last packet is followed by an empty one.
    engine_.showStatusWindow(uint32_t(bytes / 31 + 1));
    uint8_t request[4];
    putLe16(request, uint32_t(start));
    putLe16(request + 2, uint32_t(count));
    std::size_t n = 0;
    const bool ok = exchange(code, request, 4, reinterpret_cast<uint8_t *>(buffer), std::size_t(bytes), &n);
    engine_.closeStatusWindow();
    return ok ? 1 : 0;
}

int16_t LinkCommands::clearLogInfo(uint8_t code, uint32_t guard)
{
    if (!engine_.isOpen())
        return 0;
    uint8_t request[4];
    putLe32(request, guard);
    uint8_t reply[kScratch];
    std::size_t n = 0;
    bool ok;
    {
        // Erasing takes far longer than a normal reply. The inner block ends the longer time-out
        // as soon as the exchange is over.
        TimeoutScope scope(engine_, kEraseTimeoutMs);
        ok = exchange(code, request, 4, reply, sizeof reply, &n);
    }
    // Only an empty answer confirms the erase; one with data counts as a failure.
    return ok && n == 0 ? 1 : 0;
}

int16_t LinkCommands::getGenericLogInfo(uint8_t kind, int32_t *version, int32_t *size)
{
    uint8_t reply[kScratch];
    std::size_t n = 0;
    if (!engine_.isOpen() || !exchange(kGetGenericLogInfo, &kind, 1, reply, sizeof reply, &n) || n != 8)
        return 0;
    if (version)
        *version = signed32(reply);
    if (size)
        *size = signed32(reply + 4);
    return 1;
}

// *byteCount goes in as the number of bytes wanted, which is also the room in `buffer`, and comes
// out as the number received. On failure it keeps the value that went in.
int16_t LinkCommands::getGenericLogData(uint8_t kind, int32_t version, int32_t start, int32_t *byteCount,
                                        uint8_t *buffer)
{
    if (!buffer || !byteCount || !engine_.isOpen())
        return 0;
    uint8_t request[kGenericLogRequestSize];
    request[0] = kind;
    putLe32(request + 1, uint32_t(version));
    putLe32(request + 5, uint32_t(start));
    putLe32(request + 9, uint32_t(*byteCount));
    std::size_t n = 0;
    if (!exchange(kGetGenericLogData, request, sizeof request, buffer, std::size_t(std::max(*byteCount, 0)), &n))
        return 0;
    *byteCount = int32_t(n);
    return 1;
}

// Sends nothing: it takes the oldest record the reader thread has queued. Without one, *length is
// set to 0 and the result is 0. A null `buffer` still removes the record from the queue.
int16_t LinkCommands::getFlowLog(uint32_t *length, uint8_t *buffer)
{
    if (!length)
        return 0;
    FlowLogRecord record;
    if (!engine_.isOpen() || !engine_.takeFlowLogRecord(record)) {
        *length = 0;
        return 0;
    }
    *length = record.length;
    if (buffer)
        std::memcpy(buffer, record.data, record.length);
    return 1;
}

// The reply is a 16-bit value followed by a factor in 16.16 fixed point: a raw 98304 becomes 98304
// / 65536 = 1.5.
int16_t LinkCommands::getPressCalLog(int32_t index, int32_t *value, float *factor)
{
    const uint8_t request = uint8_t(index);
    uint8_t reply[kScratch];
    std::size_t n = 0;
    if (!value || !factor || !engine_.isOpen() || !exchange(kGetPressCalLog, &request, 1, reply, sizeof reply, &n)
        || n != 6)
        return 0;
    *value = signed16(reply);
    *factor = float(double(signed32(reply + 2)) / 65536.0);
    return 1;
}

int16_t LinkCommands::enableProg()
{
    uint8_t reply[kScratch];
    if (!engine_.isOpen())
        return 0;
    // Sends exactly the 30 characters of the guard text, leaving out its NUL.
    return exchange(kEnableProg, reinterpret_cast<const uint8_t *>(kProgrammingGuardText), kProgrammingGuardLength,
                    reply, sizeof reply, nullptr) ? 1 : 0;
}

// Writes the image block by block. Each block is an address and length header, the data, a CRC and
// then the device's own report that it is programmed. The first failure ends the run, and blocks
// written before it stay written. A size of 0 still sends one empty block, because the loop tests
// at its end.
int16_t LinkCommands::programBlocks(uint8_t code, const uint8_t *data, int32_t start, int32_t size)
{
    if (!engine_.isOpen() || size < 0 || (size > 0 && !data))
        return 0;
    const int64_t b = std::max<int32_t>(engine_.blockSize, 0);
    // Per block this counts one header packet, length / 31 + 1 data packets and one CRC packet.
    // For 600 bytes in blocks of 256 that is 2 * (8 + 3) + (2 + 3) = 27. A block size of 0 means
    // the whole image in one block.
    const int64_t total = b == 0 ? size / 31 + 3 : (size / b) * (b / 31 + 3) + (size % b) / 31 + 3;
    engine_.closeStatusWindow();
    engine_.showStatusWindow(uint32_t(total));
    TimeoutScope scope(engine_, kProgrammingTimeoutMs);
    bool ok = true;
    int64_t address = start;
    int64_t position = 0;
    int64_t remaining = size;
    uint8_t reply[kScratch];
    do {
        int64_t c = b;
        if (c == 0 || c > remaining)
            c = remaining;
        remaining -= c;
        uint8_t header[8];
        putLe32(header, uint32_t(address));
        putLe32(header + 4, uint32_t(c));
        uint8_t crc[2];
        putLe16(crc, crc16Kermit(data + position, std::size_t(c)));
        // the replies are read into our own buffer, never over the caller's image
        if (!exchange(code, header, 8, reply, sizeof reply, nullptr)
            || !exchange(code, data + position, std::size_t(c), reply, sizeof reply, nullptr)) {
            ok = false;
            break;
        }
        // The mark is taken before the CRC goes out, so a report that arrives before waitPacket()
        // starts is still found, and one left from an earlier block is not taken for this one.
        const uint64_t mark = engine_.unaskedMark();
        if (!exchange(code, crc, 2, reply, sizeof reply, nullptr) || !engine_.waitPacket(kProgOk, mark)) {
            ok = false; // an unconfirmed block leaves a broken image: do not write past it
            break;
        }
        address += c;
        position += c;
    } while (remaining > 0);
    engine_.closeStatusWindow();
    return ok ? 1 : 0;
}

int16_t LinkCommands::setFlashType(int32_t type)
{
    const uint8_t request = uint8_t(type);
    uint8_t reply[kScratch];
    if (!engine_.isOpen())
        return 0;
    return exchange(kSetFlashType, &request, 1, reply, sizeof reply, nullptr) ? 1 : 0;
}

int16_t LinkCommands::getBuffSize(int32_t *size)
{
    uint8_t reply[kScratch];
    if (!exchangeFixed(kGetBuffSize, reply, sizeof reply, 4))
        return 0;
    if (size)
        *size = signed32(reply);
    return 1;
}

int16_t LinkCommands::dbReset()
{
    uint8_t reply[kScratch];
    if (!engine_.isOpen())
        return 0;
    return exchange(kDbReset, nullptr, 0, reply, sizeof reply, nullptr) ? 1 : 0;
}

int16_t LinkCommands::dbJump(int32_t address)
{
    uint8_t request[4];
    putLe32(request, uint32_t(address));
    uint8_t reply[kScratch];
    if (!engine_.isOpen())
        return 0;
    return exchange(kDbJump, request, 4, reply, sizeof reply, nullptr) ? 1 : 0;
}

// Three exchanges under the same code: header, data, CRC. The device tells them apart by their
// order, so no other command may come in between. It checks the CRC against the data and refuses
// the last step on a mismatch.
int16_t LinkCommands::dbWriteRam(const uint8_t *data, int32_t start, int32_t size)
{
    if (!engine_.isOpen() || size < 0 || (size > 0 && !data))
        return 0;
    uint8_t header[8];
    putLe32(header, uint32_t(start));
    putLe32(header + 4, uint32_t(size));
    uint8_t reply[kScratch];
    if (!exchange(kDbWriteRam, header, 8, reply, sizeof reply, nullptr))
        return 0;
    engine_.showStatusWindow(uint32_t(size / 31 + 1));
    const bool sent = exchange(kDbWriteRam, data, std::size_t(size), reply, sizeof reply, nullptr);
    engine_.closeStatusWindow();
    if (!sent)
        return 0;
    uint8_t crc[2];
    putLe16(crc, crc16Kermit(data, std::size_t(size)));
    return exchange(kDbWriteRam, crc, 2, reply, sizeof reply, nullptr) ? 1 : 0;
}

// Sends the header, collects the data with empty requests and fetches the CRC with one more. The
// bytes are written into `data` before the CRC is checked, so the buffer is valid only when the
// result is 1.
int16_t LinkCommands::dbReadRam(uint8_t *data, int32_t start, int32_t size)
{
    if (!engine_.isOpen() || size < 0 || (size > 0 && !data))
        return 0;
    uint8_t header[8];
    putLe32(header, uint32_t(start));
    putLe32(header + 4, uint32_t(size));
    uint8_t reply[kScratch];
    if (!exchange(kDbReadRam, header, 8, reply, sizeof reply, nullptr))
        return 0;
    engine_.showStatusWindow(uint32_t(size / 31 + 1));
    std::size_t received = 0;
    // stop-and-wait: an extra follow-up in flight would be answered with the CRC field
    uint8_t empty = 0;
    // The window of 0 allows one request in flight. `empty` stands in for a null buffer because
    // the engine ignores reply data when it gets no reply pointer.
    const bool ok = engine_.sendPacket(kDbReadRam, nullptr, 0, data ? data : &empty, std::size_t(size),
                                       &received, 0);
    engine_.closeStatusWindow();
    if (!ok)
        return 0;
    std::size_t n = 0;
    // A shorter read, or one whose CRC field did not come or does not match, is no read.
    const bool crcOk = exchange(kDbReadRam, nullptr, 0, reply, sizeof reply, &n) && n == 2
        && getLe16(reply) == crc16Kermit(data, received);
    return crcOk && received == std::size_t(size) ? 1 : 0;
}

} // namespace qlx
