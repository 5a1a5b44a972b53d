/*
 * Plays a serial device on a pseudo-terminal, so that a host program can talk to it as to a real
 * port. One thread owns the line: it reads bytes, parses them into packets, works out each answer
 * from the profile or from a recording, and writes it at once or when a delay has run out. Tests
 * call in from other threads; mutex_ guards the profile, the faults and the journals, and bytes a
 * test wants sent are queued for the line's thread. Helpers whose names end in Locked expect the
 * caller to hold mutex_, while emit and schedule take it themselves and must be called without it.
 */
#include "DeviceSimulator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono;
using qlx::QlxPacket;

namespace devsim {

namespace {

constexpr std::size_t kRamSize = 65536;
constexpr int kStartStopPoint = 132;  // K3 to K7: the command point that starts and stops therapy
constexpr int32_t kStartStopCommand = 33;
constexpr int32_t kUnlocked = 2;
constexpr int32_t kUnlockCommand = 3;
constexpr double kBreathSeconds = 4.0;
constexpr int kWriteStallMs = 200;         // give up on a host that reads nothing
// A sleep wakes a few milliseconds late on a loaded machine; the last stretch before a paced
// reply leaves is waited out on the clock, so it leaves when the line would have carried it.
constexpr auto kPacingSpin = milliseconds(2);
// A request within this time of the last reply is the host's turnaround; a longer wait is a
// pause (a rate change settling, a session closed and opened, a dialog).
constexpr auto kQuickTurnaround = milliseconds(5);

// Sleeps up to kPacingSpin before the due time and spins through the rest. With 12 ms to go it
// sleeps about 10 ms and watches the clock for the last 2; with 1 ms to go it only spins. A time
// already past returns at once.
void waitUntil(steady_clock::time_point due)
{
    if (due - steady_clock::now() > kPacingSpin)
        std::this_thread::sleep_until(due - kPacingSpin);
    while (steady_clock::now() < due) {
    }
}

// The four bytes of a value, lowest first. Callers that need two bytes cut the result with
// resize(2), which keeps the low half: -2 becomes FE FF.
std::vector<uint8_t> le32(int32_t v)
{
    std::vector<uint8_t> out(4);
    qlx::putLe32(out.data(), uint32_t(v));
    return out;
}

} // namespace

// What a request handler decided, before it is framed. Handlers fill it in without touching the
// line or the baud rate; applyFault may then alter it, replyFrame turns it into bytes, and take
// acts on newBaud and progOk.
struct DeviceSimulator::Response {
    // None sends nothing at all, unlike Nack, which is a refusal the host gets to see. Short sends
    // the bare code in shortCode; only Data uses the data bytes.
    enum class Type { None, Ack, Data, Short, Nack, NackChecksum } type = Type::None;
    std::vector<uint8_t> data;
    uint8_t shortCode = 0;
    // The rate to switch to once this reply has left; 0 keeps the present one.
    int newBaud = 0;
    // Asks take to append a ProgOk packet behind the acknowledgement.
    bool progOk = false;
    // Marks a chunk that continuation has already cut to packet size, so replyFrame sends it as it
    // is. A full chunk without this mark would be split again, and that would overwrite
    // pendingRest_ with nothing and lose the rest of the data.
    bool followUp = false;

    static Response of(Type type)
    {
        Response r;
        r.type = type;
        return r;
    }
    static Response ack() { return of(Type::Ack); }
    static Response nack() { return of(Type::Nack); }
    static Response bytes(std::vector<uint8_t> data)
    {
        Response r = of(Type::Data);
        r.data = std::move(data);
        return r;
    }
};

DeviceSimulator::DeviceSimulator(Model model) : DeviceSimulator(makeProfile(model)) {}

// The parser hands each complete packet to incoming_, which onBytes empties after every read.
// Packets are thus handled after parsing has finished, not from inside the parser's callback.
DeviceSimulator::DeviceSimulator(DeviceProfile profile)
    : profile_(std::move(profile)), parser_([this](const QlxPacket &p) { incoming_.push_back(p); }),
      ram_(kRamSize)
{
    // Fills the RAM with a pattern that depends on the address, so a read from the wrong place
    // shows. The high byte of the index shifts each 256-byte page by one: index 0 holds 0, index 1
    // holds 7, index 256 holds 1.
    for (std::size_t i = 0; i < ram_.size(); ++i)
        ram_[i] = uint8_t(i * 7 + (i >> 8));
}

// With replay_ set, take sends every request to answerFromRecording, and the blank profile given
// here plays no part in the answers.
DeviceSimulator::DeviceSimulator(SessionRecording recording) : DeviceSimulator(DeviceProfile{})
{
    replay_ = std::move(recording);
}

// The slave ends kept by earlier stops are closed only here, after stop has added the last one.
DeviceSimulator::~DeviceSimulator()
{
    stop();
    for (int fd : heldNumbers_)
        ::close(fd);
}

// Opens the line and starts the thread. Calling it on a running simulator changes nothing and
// returns true; false means that no pseudo-terminal could be opened.
bool DeviceSimulator::start()
{
    if (running_.load())
        return true;
    char name[256] = {};
    // The simulator keeps the slave end open as well as the master. Without an open slave the
    // master would report a hang-up each time the host closes the port, and a session closed and
    // opened again would look like a broken line.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        return false;
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio); // no echo, no line editing: the host expects a plain byte pipe
    tcsetattr(slave_, TCSANOW, &tio);
    // Non-blocking, so that a host which stops reading cannot hang the thread in write; emit sees
    // EAGAIN instead and gives up after kWriteStallMs.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Child processes started by a test must not inherit these descriptors, or they would keep the
    // line open after stop.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    portPath_ = name;
    {
        std::lock_guard lock(mutex_);
        traceLocked("start on %s", name);
    }
    // Set before the thread starts: run tests running_ first and would return at once if it still
    // read false.
    running_.store(true);
    thread_ = std::thread([this] { run(); });
    return true;
}

// Ends the thread and closes the line. It may be called twice or without a start: the exchange
// lets just one call join the thread, and descriptors already at -1 are passed over.
void DeviceSimulator::stop()
{
    if (running_.exchange(false)) {
        const uint64_t one = 1;
        // Wakes the thread out of poll, so that stop need not wait for the time-out.
        [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
        // The thread has to be gone before the descriptors it polls are closed. mutex_ is taken
        // only after the join, since the thread needs it to finish its turn.
        thread_.join();
        std::lock_guard lock(mutex_);
        traceLocked("stop");
    }
    for (int *fd : {&master_, &wake_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (slave_ >= 0)
        heldNumbers_.push_back(slave_);
    slave_ = -1;
}

// The value stored in the profile, 0 for a point not set, which is also what measurePoint answers
// then. The breathing values are computed for the reply alone and do not show here.
int32_t DeviceSimulator::point(int number)
{
    std::lock_guard lock(mutex_);
    auto it = profile_.points.find(number);
    return it == profile_.points.end() ? 0 : it->second;
}

void DeviceSimulator::setPoint(int number, int32_t value)
{
    std::lock_guard lock(mutex_);
    profile_.points[number] = value;
}

std::string DeviceSimulator::stringValue(int number)
{
    std::lock_guard lock(mutex_);
    return profile_.strings[number];
}

std::vector<uint8_t> DeviceSimulator::genericLog(uint8_t kind)
{
    std::lock_guard lock(mutex_);
    auto it = profile_.genericLogs.find(kind);
    return it == profile_.genericLogs.end() ? std::vector<uint8_t>{} : it->second.bytes;
}

// Adds a fault behind those already set for the code; they do not replace one another. Stalls are
// kept in a map of their own because holdBack looks them up before a packet is taken, while the
// other faults are looked up in take.
void DeviceSimulator::injectFault(uint8_t code, Fault fault)
{
    std::lock_guard lock(mutex_);
    (fault.kind == FaultKind::Stall ? stalls_ : faults_)[code].push_back(fault);
    traceLocked("fault set: code 0x%02X kind %d, %d time(s) after %d, %d ms", code, int(fault.kind), fault.times, fault.skip,
                fault.delayMs);
}

// Besides the faults it ends what they set going: a silence, the limit on answers, the order kept
// behind a delayed reply and a repeat still waiting. Packets already held back by a stall stay
// held until stalledUntil_, and planned key changes remain.
void DeviceSimulator::clearFaults()
{
    std::lock_guard lock(mutex_);
    traceLocked("faults cleared");
    faults_.clear();
    stalls_.clear();
    silentUntil_ = {};
    answerLimit_ = -1;
    inOrderUntil_ = {};
    repeatEvery_ = 0;
    repeatPending_.clear();
}

// In these helpers n counts from 1, starting with the next request of that code. refuseNthRead(3)
// sets skip to 2 and times to 1: two reads pass, the third is refused and the fault is used up.
void DeviceSimulator::refuseNthRead(int n) { injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1, n - 1}); }
void DeviceSimulator::refuseNthWrite(int n) { injectFault(qlx::kSetMeasurePointValue, Fault{FaultKind::Refuse, 1, n - 1}); }
void DeviceSimulator::dropNthWrite(int n) { injectFault(qlx::kSetMeasurePointValue, Fault{FaultKind::Drop, 1, n - 1}); }

void DeviceSimulator::delayNthRead(int n, int ms)
{
    injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Delay, 1, n - 1, ms});
}

// answerLimit_ is -1 for no limit and counts down to 0, at which the device is lost. With 2, two
// requests are answered and the third is not. Only clearFaults or another call here brings the
// device back.
void DeviceSimulator::stopAnsweringAfter(int requests)
{
    std::lock_guard lock(mutex_);
    answerLimit_ = requests;
    traceLocked("answers %d more request(s)", requests);
}

void DeviceSimulator::repeatNthRead(int n) { injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Repeat, 1, n - 1}); }

// Zero or a negative number turns the repeating off. The count restarts, so with 3 the replies 3,
// 6 and 9 from now on are the ones sent twice.
void DeviceSimulator::repeatEveryReply(int k)
{
    std::lock_guard lock(mutex_);
    repeatEvery_ = std::max(0, k);
    repliesMade_ = 0;
}

std::vector<PointWrite> DeviceSimulator::writtenPoints() const
{
    std::lock_guard lock(mutex_);
    return written_;
}

// Clears the journal of exchanges together with the writes; commands_ and received_ have clearing
// calls of their own.
void DeviceSimulator::clearWrittenPoints()
{
    std::lock_guard lock(mutex_);
    written_.clear();
    exchanges_.clear();
}

// Plans a change made at the device's own keys just before the n-th point read or write from now,
// n counting from 1. Several changes may be planned, even for the same exchange; they are applied
// in the order they were set.
void DeviceSimulator::changeOnKeysAtExchange(int n, int point, int32_t value)
{
    std::lock_guard lock(mutex_);
    // The count restarts only when no change is waiting, because waiting changes hold absolute
    // numbers in it. If one is waiting and two exchanges have been seen, n = 3 is stored as 5.
    if (keysChanges_.empty())
        exchangesSeen_ = 0;
    keysChanges_.push_back({exchangesSeen_ + n, point, value});
    traceLocked("keys change set: point %d := %d before exchange %d", point, int(value), n);
}

namespace {

// Sorts a request code into the coarse kinds a test checks the order of traffic by. A code not
// listed counts as Other, so a new request needs a case here to be told apart.
Command::Kind commandKind(uint8_t code)
{
    switch (code) {
    case qlx::kGetModel:
    case qlx::kGetMeasurePointInfo:
    case qlx::kGetStringValue: return Command::Kind::Identify;
    case qlx::kGetMeasurePointValue:
    case qlx::kGetMultipleMeasurePointValues:
    case qlx::kGetPressAndFlow:
    case qlx::kDbReadRam: return Command::Kind::Read;
    case qlx::kSetMeasurePointValue:
    case qlx::kSetStringValue:
    case qlx::kClearLogInfo:
    case qlx::kClearBLogInfo:
    case qlx::kDbWriteRam:
    case qlx::kWriteCalibration: return Command::Kind::Write;
    case qlx::kChangeBaudrate: return Command::Kind::RateChange;
    case qlx::kGetLogInfo:
    case qlx::kGetBLogInfo:
    case qlx::kGetLogedData:
    case qlx::kGetBLogedData:
    case qlx::kGetGenericLogInfo:
    case qlx::kGetGenericLogData: return Command::Kind::Log;
    default: return Command::Kind::Other;
    }
}

} // namespace

std::vector<Command> DeviceSimulator::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

void DeviceSimulator::clearCommands()
{
    std::lock_guard lock(mutex_);
    commands_.clear();
}

std::vector<PointExchange> DeviceSimulator::pointExchanges() const
{
    std::lock_guard lock(mutex_);
    return exchanges_;
}

// Counts one point exchange and carries out the key changes planned for it. take calls it before
// any fault is looked up and before respond, so the request already meets the new value, and a
// dropped request counts as well.
void DeviceSimulator::keysBeforeExchange()
{
    ++exchangesSeen_;
    for (auto it = keysChanges_.begin(); it != keysChanges_.end();) {
        if (it->atExchange != exchangesSeen_) {
            ++it;
            continue;
        }
        profile_.points[it->point] = it->value;
        exchanges_.push_back({PointExchange::Kind::Keys, it->point, it->value, true});
        traceLocked("keys: point %d := %d", it->point, int(it->value));
        // erase returns the element after the erased one, so the loop must not step on in this
        // branch.
        it = keysChanges_.erase(it);
    }
}

// Journals a point exchange from the request alone. The wire carries the point's number plus one,
// hence the subtraction: wire 8 is point 7. A packet too short to hold a number gives point -1,
// one too short to hold a value gives 0.
void DeviceSimulator::noteExchange(const QlxPacket &packet, bool taken)
{
    const int point = packet.length >= 2 ? int(qlx::getLe16(packet.data)) - 1 : -1;
    const int32_t value = packet.length >= 6 ? int32_t(qlx::getLe32(packet.data + 2)) : 0;
    const bool write = packet.code == qlx::kSetMeasurePointValue;
    exchanges_.push_back({write ? PointExchange::Kind::Write : PointExchange::Kind::Read, point, value, taken});
}

// Journals a read with the value the host was sent. It counts as taken only if the caller says
// that it was answered and the answer holds data; a refusal is noted with value 0.
void DeviceSimulator::noteRead(const QlxPacket &packet, const Response &r, bool answered)
{
    const int point = packet.length >= 2 ? int(qlx::getLe16(packet.data)) - 1 : -1;
    int32_t value = 0;
    const bool data = r.type == Response::Type::Data && !r.data.empty();
    if (data) {
        uint8_t bytes[4] = {0, 0, 0, 0};
        std::copy_n(r.data.begin(), std::min<std::size_t>(4, r.data.size()), bytes);
        // A two-byte answer is sign-extended, so FF FF is noted as -1 and not as 65535. Other
        // lengths are read from the zero-filled buffer.
        value = r.data.size() == 2 ? int32_t(int16_t(qlx::getLe16(bytes))) : int32_t(qlx::getLe32(bytes));
    }
    exchanges_.push_back({PointExchange::Kind::Read, point, value, answered && data});
}

void DeviceSimulator::setPacing(bool on) { pacing_.store(on); }

void DeviceSimulator::setRecording(bool on)
{
    std::lock_guard lock(mutex_);
    recording_ = on;
}

// The text appended to a trace line while recording, and an empty string otherwise. An empty reply
// marks a request that got no answer.
std::string DeviceSimulator::recordedLocked(const QlxPacket &packet, const std::vector<uint8_t> &reply) const
{
    return recording_ ? recordedBytes(packet, reply) : std::string();
}

namespace {

// The first packet of a recorded reply as the device's answer: data, an acknowledgement or a refusal.
std::optional<QlxPacket> firstPacket(const std::vector<uint8_t> &wire)
{
    std::optional<QlxPacket> first;
    qlx::PacketParser parser([&first](const QlxPacket &p) {
        if (!first)
            first = p;
    });
    parser.UnstuffBytes(wire.data(), wire.size());
    return first;
}

} // namespace

// Keeps the journals during a replay as respond and its callers keep them for a simulated device,
// so that a test can check both in the same way. What counts as refused is read from the recorded
// answer itself, and a reply without a whole packet counts as refused too.
void DeviceSimulator::journalReplayed(const QlxPacket &packet, const std::vector<uint8_t> &reply)
{
    const std::optional<QlxPacket> answer = firstPacket(reply);
    const bool refused = !answer || answer->code == qlx::kNack || answer->code == qlx::kNackChecksum;
    if (packet.code == qlx::kGetMeasurePointInfo)
        exchanges_.push_back({PointExchange::Kind::Identify, 0, 0, !refused});
    if (packet.code == qlx::kSetMeasurePointValue) {
        // A write is listed only if the recorded device accepted it and the request has the full
        // six bytes, a two-byte number and a four-byte value.
        if (!refused && packet.length == 6)
            written_.push_back({int(qlx::getLe16(packet.data)) - 1, int32_t(qlx::getLe32(packet.data + 2))});
        noteExchange(packet, !refused);
    } else if (packet.code == qlx::kGetMeasurePointValue) {
        Response r = refused ? Response::nack() : Response::bytes(std::vector<uint8_t>(answer->data, answer->data + answer->length));
        noteRead(packet, r, !refused);
    }
}

// A recorded reply numbered for a request whose sequence number lies shift on from the recorded
// one's. (Framed anew: what the recording held besides whole packets is left out.)
std::vector<uint8_t> DeviceSimulator::resequenced(const std::vector<uint8_t> &wire, unsigned shift) const
{
    std::vector<uint8_t> out;
    qlx::PacketParser parser([&](const QlxPacket &p) {
        std::vector<uint8_t> f;
        if (qlx::isLongCode(p.code))
            f = frame(p.code, uint8_t((p.sequence + shift) & 7), p.data, p.length, false);
        else
            f = frame(qlx::isAck(p.code) ? uint8_t(qlx::kAck + ((p.code - qlx::kAck + shift) & 7)) : p.code, 0, nullptr, 0, false);
        out.insert(out.end(), f.begin(), f.end());
    });
    parser.UnstuffBytes(wire.data(), wire.size());
    return out;
}

// A request the replay does not hold, named with what the recording holds in its place.
std::string DeviceSimulator::missingLocked(const QlxPacket &packet) const
{
    const std::vector<RecordedExchange> &recorded = replay_->exchanges;
    const std::string asked = "the program asked for " + describeRequest(packet);
    if (!replayMissing_.empty())
        return asked + ", after the replay had gone out of step";
    if (replayNext_ >= recorded.size())
        return asked + ", past the recording's end (its " + std::to_string(recorded.size()) + " requests were all answered)";
    const RecordedExchange &e = recorded[replayNext_];
    return asked + " where the recording holds " + describeRequest(e.request) + ", its request " + std::to_string(replayNext_ + 1)
        + " of " + std::to_string(recorded.size()) + " (line " + std::to_string(e.line) + ")";
}

// A replay answers each request with the bytes the recording holds for it, in order; a request it
// does not hold is refused at once (a silent device would hold the test up for the link's
// time-outs), and so is every later one: the replay is out of step.
void DeviceSimulator::answerFromRecording(const QlxPacket &packet, steady_clock::time_point readyAt)
{
    std::vector<uint8_t> out;
    {
        std::lock_guard lock(mutex_);
        if (logging_.load())
            received_.push_back({packet, steady_clock::now()});
        commands_.push_back({commandKind(packet.code), packet.code});
        const std::vector<RecordedExchange> &recorded = replay_->exchanges;
        // The first request that does not match ends the replay for good: replayMissing_ is no
        // longer empty, and replayNext_ stays where it was.
        if (replayMissing_.empty() && replayNext_ < recorded.size() && sameRequest(recorded[replayNext_].request, packet)) {
            const RecordedExchange &e = recorded[replayNext_++];
            out = e.request.sequence == packet.sequence ? e.reply
                                                         : resequenced(e.reply, unsigned(packet.sequence - e.request.sequence) & 7);
            journalReplayed(packet, out);
            traceLocked("rx code 0x%02X seq %u, %u bytes: reply %zu bytes, replayed from line %d%s", packet.code,
                        unsigned(packet.sequence), unsigned(packet.length), out.size(), e.line, recordedLocked(packet, out).c_str());
        } else {
            // The first kMissingNamed requests are kept as text and the rest are only counted, so
            // a long run out of step does not fill the report.
            if (replayMissing_.size() < kMissingNamed)
                replayMissing_.push_back(missingLocked(packet));
            else
                ++replayMoreMissing_;
            out = frame(qlx::kNack, 0, nullptr, 0, false);
            traceLocked("rx code 0x%02X seq %u, %u bytes: not in the recording, refused%s", packet.code, unsigned(packet.sequence),
                        unsigned(packet.length), recordedLocked(packet, out).c_str());
        }
    }
    // Sent after the block above has released mutex_, because emit locks it.
    emit(out, readyAt);
}

// Empty when the program asked exactly what the recording holds. Requests left over at the end are
// reported only if nothing else differed: once out of step the replay stops advancing, and what is
// left says nothing new.
std::vector<std::string> DeviceSimulator::replayDifferences() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out = replayMissing_;
    if (replayMoreMissing_)
        out.push_back("and " + std::to_string(replayMoreMissing_) + " more requests the recording does not hold");
    if (replay_ && replayMissing_.empty() && replayNext_ < replay_->exchanges.size()) {
        const std::size_t size = replay_->exchanges.size();
        const RecordedExchange &e = replay_->exchanges[replayNext_];
        out.push_back("the program never asked for the recording's request " + std::to_string(replayNext_ + 1) + " of "
                      + std::to_string(size) + " (line " + std::to_string(e.line) + "), " + describeRequest(e.request)
                      + (replayNext_ + 1 < size ? ", nor the " + std::to_string(size - replayNext_ - 1) + " after it" : ""));
    }
    return out;
}

void DeviceSimulator::setRamCrcError(bool on)
{
    std::lock_guard lock(mutex_);
    ramCrcError_ = on;
}

// Arms a single boot announcement, sent when that many start bytes have come in a row. Zero
// disarms it. The run is counted anew from this call.
void DeviceSimulator::setBootAnnounceAfter(int startBytes)
{
    std::lock_guard lock(mutex_);
    bootAnnounceAfter_ = startBytes;
    startRun_ = 0;
}

// The caller holds mutex_. The time is counted from started_, and a text longer than the buffer is
// cut off.
void DeviceSimulator::traceLocked(const char *format, ...)
{
    char line[1024]; // a recording's line carries a request's and a reply's bytes
    const int head = std::snprintf(line, sizeof line, "%10.1f ms  ",
                                   duration<double, std::milli>(steady_clock::now() - started_).count());
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + head, sizeof line - std::size_t(head), format, args);
    va_end(args);
    trace_.emplace_back(line);
    // The oldest lines make room for new ones and are counted, so trace can say how many are gone.
    // While recording nothing is dropped, because the lines then hold the traffic itself.
    if (trace_.size() > kTraceLines && !recording_) {
        trace_.pop_front();
        ++traceDropped_;
    }
}

std::string DeviceSimulator::trace() const
{
    std::lock_guard lock(mutex_);
    std::string out;
    if (traceDropped_)
        out += "(" + std::to_string(traceDropped_) + " earlier lines left out)\n";
    for (const std::string &line : trace_)
        out += line + '\n';
    return out;
}

std::vector<ReceivedPacket> DeviceSimulator::receivedPackets() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

// Packets are collected only while logging_ is on, so an empty result may also mean that logging
// was off.
std::vector<ReceivedPacket> DeviceSimulator::receivedPackets(uint8_t code) const
{
    std::lock_guard lock(mutex_);
    std::vector<ReceivedPacket> out;
    for (const ReceivedPacket &p : received_)
        if (p.packet.code == code)
            out.push_back(p);
    return out;
}

void DeviceSimulator::clearReceived()
{
    std::lock_guard lock(mutex_);
    received_.clear();
}

void DeviceSimulator::resetByteCounters()
{
    bytesReceived_.store(0);
    bytesSent_.store(0);
    wireNs_.store(0);
    std::lock_guard lock(mutex_);
    lineStats_ = {};
}

DeviceSimulator::LineStats DeviceSimulator::lineStats() const
{
    std::lock_guard lock(mutex_);
    return lineStats_;
}

// Sends numbered samples that no request asked for. The first two bytes are the sample's index,
// low byte first, and the others run on from it: sample 3 holds 03 00 05 06 up to 0C. All of them
// form one scheduled item and leave back to back.
void DeviceSimulator::sendFlowSamples(int count)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        uint8_t data[10];
        for (int k = 0; k < 10; ++k)
            data[k] = uint8_t(i + k);
        qlx::putLe16(data, uint32_t(i));
        const auto f = frame(qlx::kFlowLogSample, 0, data, sizeof data, false);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    schedule({steady_clock::now(), std::move(bytes)});
}

void DeviceSimulator::sendRaw(const std::vector<uint8_t> &bytes) { schedule({steady_clock::now(), bytes}); }

// Memory that was not burnt reads as 0xFF. The flash is kept as a map from address to byte, so
// blocks may lie anywhere without a buffer for the whole range.
std::vector<uint8_t> DeviceSimulator::flash(uint32_t address, std::size_t size)
{
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> out(size, 0xFF);
    for (std::size_t i = 0; i < size; ++i) {
        auto it = flash_.find(address + uint32_t(i));
        if (it != flash_.end())
            out[i] = it->second;
    }
    return out;
}

// Reads past the end are shortened, and an address outside the RAM gives an empty result: 100
// bytes from 65530 return 6.
std::vector<uint8_t> DeviceSimulator::ram(uint32_t address, std::size_t size)
{
    std::lock_guard lock(mutex_);
    if (address >= ram_.size())
        return {};
    const std::size_t n = std::min(size, ram_.size() - address);
    return std::vector<uint8_t>(ram_.begin() + address, ram_.begin() + address + n);
}

void DeviceSimulator::setRam(uint32_t address, const std::vector<uint8_t> &bytes)
{
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < bytes.size() && address + i < ram_.size(); ++i)
        ram_[address + i] = bytes[i];
}

// The way onto the line from another thread. The caller only queues the item and the line's thread
// writes it, so these bytes cannot end up in the middle of a reply. The growing order number keeps
// items with the same due time in the order they were queued.
void DeviceSimulator::schedule(Scheduled item)
{
    {
        std::lock_guard lock(mutex_);
        item.order = ++scheduleOrder_;
        scheduled_.push_back(std::move(item));
    }
    const uint64_t one = 1;
    // Cuts the thread's poll short; otherwise the item could wait out the rest of the time-out.
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
}

// One turn waits for bytes or a wake-up, handles what came, lets go of held packets and sends what
// is due. The clocks, the parser and every write to the line belong to this thread alone, which is
// why they need no lock.
void DeviceSimulator::run()
{
    // a device answers in its own time, not when the host's machine finds time for it
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    // The result is not looked at: where the system does not grant this priority, the thread goes
    // on with the normal one.
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    uint8_t buffer[512];
    while (running_.load()) {
        // The longest wait, shortened to the nearest due time. Whole milliseconds are cut off, so
        // with 0.6 ms left the wait is 0 and the loop turns until the item is due instead of
        // sleeping past it.
        int timeoutMs = 10;
        {
            std::lock_guard lock(mutex_);
            for (const Scheduled &s : scheduled_) {
                const auto left = duration_cast<milliseconds>(s.due - steady_clock::now()).count();
                timeoutMs = std::clamp<int>(int(left), 0, timeoutMs);
            }
            if (!held_.empty())
                timeoutMs = std::clamp<int>(int(duration_cast<milliseconds>(stalledUntil_ - steady_clock::now()).count()), 0, timeoutMs);
        }
        pollfd p[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
        poll(p, 2, timeoutMs);
        if (p[1].revents & POLLIN) {
            uint64_t v;
            // Reading resets the event counter; without it every later poll would return at once.
            [[maybe_unused]] ssize_t n = read(wake_, &v, sizeof v);
        }
        if (p[0].revents & POLLIN) {
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                bytesReceived_.fetch_add(uint64_t(n));
                onBytes(buffer, std::size_t(n));
            }
        }
        // Before flushDue, so that the reply to a packet let go in this turn is weighed against
        // the queue in the same turn.
        releaseHeld();
        flushDue();
        int unread = 0;
        ioctl(master_, FIONREAD, &unread);
        {
            std::lock_guard lock(mutex_);
            ++loops_;
            // Settled means that no byte waits to be read, no packet is held back and no reply is
            // still to come. waitSettled relies on this being set anew in every turn.
            settled_ = unread == 0 && held_.empty() && scheduled_.empty();
        }
        settledChanged_.notify_all();
    }
}

// Waits until the device has dealt with everything the host has sent, and returns false if that
// takes longer than the time given.
bool DeviceSimulator::waitSettled(milliseconds within)
{
    std::unique_lock lock(mutex_);
    // A turn that began before the call may have looked at the line before the host's last bytes.
    const uint64_t from = loops_;
    // If 10 turns are done at the call, the eleventh may already have been under way. The twelfth
    // is the first sure to have begun afterwards, so its finding is the first that counts.
    return settledChanged_.wait_for(lock, within, [&] { return loops_ >= from + 2 && settled_; });
}

// Returns true if the packet was put aside for later. Once one packet is held, all that follow are
// held too, whatever their code, so that they are still handled in the order they came.
bool DeviceSimulator::holdBack(const QlxPacket &packet)
{
    std::lock_guard lock(mutex_);
    Fault stall;
    // Looked up even while packets are held, so that the counts of the stalls go on. A stall that
    // hits then is used up without making the present one longer.
    const bool stalls = takeFault(stalls_, packet.code, stall);
    if (held_.empty()) {
        if (!stalls)
            return false;
        stalledUntil_ = steady_clock::now() + milliseconds(stall.delayMs);
        traceLocked("rx code 0x%02X seq %u: held back %d ms, the device's reading stalled (fault)", packet.code,
                    unsigned(packet.sequence), stall.delayMs);
    }
    held_.push_back(packet);
    return true;
}

// Hands held packets on once the stall is over. They go to take and not to handle, which would
// count them against the stalls a second time. Their ready time is now, as they reached the line
// long ago.
void DeviceSimulator::releaseHeld()
{
    std::vector<QlxPacket> due;
    {
        std::lock_guard lock(mutex_);
        if (held_.empty() || steady_clock::now() < stalledUntil_)
            return;
        // Moved out under the lock and handled after it, because take locks mutex_ for each
        // packet.
        due.swap(held_);
    }
    for (const QlxPacket &packet : due)
        take(packet, steady_clock::now());
}

// Takes one read's worth of bytes: it measures the host's turnaround, moves the receive clock on,
// watches for the run of start bytes and handles every packet the bytes complete. A packet split
// over two reads is completed by the second, as the parser keeps its state.
void DeviceSimulator::onBytes(const uint8_t *bytes, std::size_t count)
{
    const auto now = steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        LineStats &st = lineStats_;
        if (st.firstRequest == steady_clock::time_point{})
            st.firstRequest = now;
        // only the first bytes after a reply count: the rest of a request follows on the line
        if (st.lastReply > st.lastCounted) {
            const auto idle = duration_cast<nanoseconds>(now - st.lastReply);
            if (idle < kQuickTurnaround) {
                ++st.turnarounds;
                st.turnaroundTime += idle;
            } else {
                ++st.pauses;
                st.pauseTime += idle;
                if (st.lastReplyChangedRate) {
                    ++st.settles;
                    st.settleTime += idle;
                }
            }
            st.lastCounted = now;
        }
    }
    // Ten bit times a byte, in nanoseconds: 8 bytes at 9600 baud take 8 x 10,000,000,000 / 9600,
    // about 8.3 ms.
    wireNs_.fetch_add(int64_t(count) * 10'000'000'000LL / baud_.load());
    if (pacing_.load()) {
        // the device cannot act on a request before its last byte has crossed the line
        rxClock_ = std::max(rxClock_, now) + nanoseconds(int64_t(count) * 10'000'000'000LL / baud_.load());
    }
    bool announce = false;
    {
        std::lock_guard lock(mutex_);
        // The count is carried from one read to the next, since the run may arrive in pieces. Any
        // other byte sets it back to 0.
        for (std::size_t i = 0; i < count; ++i)
            startRun_ = bytes[i] == qlx::kStartByte ? startRun_ + 1 : 0;
        if (bootAnnounceAfter_ > 0 && startRun_ >= bootAnnounceAfter_) {
            // Disarmed before sending, so the announcement is made once for each
            // setBootAnnounceAfter.
            bootAnnounceAfter_ = 0;
            Fault f;
            // Any fault set for the announcement's code suppresses it, whatever its kind.
            announce = !takeFault(qlx::kBootAnnouncement, f);
        }
    }
    incoming_.clear();
    parser_.UnstuffBytes(bytes, count);
    const auto readyAt = pacing_.load() ? rxClock_ : now;
    // Goes out before the replies to packets from the same read.
    if (announce)
        emit(frame(qlx::kBootAnnouncement, 0, nullptr, 0, false), readyAt);
    // Moved into a local list, and the member cleared, since a moved-from vector may still hold
    // something. All packets of one read share the same ready time; the transmit clock in emit
    // spaces out their replies.
    const std::vector<QlxPacket> packets = std::move(incoming_);
    incoming_.clear();
    for (const QlxPacket &packet : packets)
        handle(packet, readyAt);
}

// Finds the fault that hits a packet of this code and copies it out. A fault first lets skip
// packets pass and then hits times packets, or goes on without end if times is 0. Where two are
// ready for the same packet, the one set first wins and the other hits the next.
bool DeviceSimulator::takeFault(std::map<uint8_t, std::vector<Fault>> &faults, uint8_t code, Fault &fault)
{
    auto it = faults.find(code);
    if (it == faults.end())
        return false;
    // Every fault counts every matching packet, whichever of them hits it.
    auto hit = it->second.end();
    for (auto f = it->second.begin(); f != it->second.end(); ++f) {
        if (f->skip > 0)
            --f->skip;
        else if (hit == it->second.end())
            hit = f;
    }
    if (hit == it->second.end())
        return false;
    // Copied before the counts change, because the entry may be erased below.
    fault = *hit;
    if (hit->every > 0)
        hit->skip = hit->every - 1;
    // Only a count above 0 runs down, so a fault with times 0 stays until clearFaults.
    if (hit->times > 0 && --hit->times == 0)
        it->second.erase(hit);
    return true;
}

// The bytes of one packet as they go over the wire. A corrupt packet is altered before the
// stuffing, so it is still framed properly and only its content is wrong.
std::vector<uint8_t> DeviceSimulator::frame(uint8_t code, uint8_t sequence, const uint8_t *data,
                                            std::size_t length, bool corrupt) const
{
    uint8_t logical[qlx::kMaxLogicalPacket];
    std::size_t n = qlx::logicalPacketBytes(code, sequence, data, length, logical);
    if (corrupt) {
        if (qlx::isLongCode(code))
            logical[n - 1] ^= 0x5A; // checksum no longer matches
        else
            logical[0] = uint8_t(qlx::kAck + ((code - qlx::kAck + 5) & 7)); // another code altogether
    }
    uint8_t out[qlx::kMaxWireFrame];
    const std::size_t w = qlx::stuffLogicalBytes(logical, n, out);
    return std::vector<uint8_t>(out, out + w);
}

// A fault that changes the answer: a refusal, a reply a byte short or one too long.
void DeviceSimulator::applyFault(Response &r, const Fault &fault)
{
    switch (fault.kind) {
    // The rate and the ProgOk are withdrawn as well, or a refused rate change would still switch
    // the line. Data may stay in r, as a Nack is framed without it.
    case FaultKind::Refuse: r.type = Response::Type::Nack; r.newBaud = 0; r.progOk = false; break;
    case FaultKind::RefuseChecksum: r.type = Response::Type::NackChecksum; r.newBaud = 0; r.progOk = false; break;
    case FaultKind::ShortReply:
        // An empty answer has no byte to give up and stays as it is.
        if (r.type == Response::Type::Data && !r.data.empty())
            r.data.pop_back();
        break;
    case FaultKind::OversizedReply:
        r.type = Response::Type::Data;
        r.data.insert(r.data.end(), 40, 0x5C);
        break;
    default: break;
    }
}

// The answer on the wire; data longer than a packet leave their rest for the follow-ups.
std::vector<uint8_t> DeviceSimulator::replyFrame(const QlxPacket &packet, const Response &r, uint8_t sequence, bool corrupt)
{
    // A long request is answered under its own code, a short one with the top bit set.
    const uint8_t replyCode = qlx::isLongCode(packet.code) ? packet.code : uint8_t(packet.code | 0x80);
    switch (r.type) {
    case Response::Type::None: return {};
    case Response::Type::Ack: return frame(uint8_t(qlx::kAck + sequence), 0, nullptr, 0, corrupt);
    case Response::Type::Nack: return frame(qlx::kNack, 0, nullptr, 0, corrupt);
    case Response::Type::NackChecksum: return frame(qlx::kNackChecksum, 0, nullptr, 0, corrupt);
    case Response::Type::Short: return frame(r.shortCode, 0, nullptr, 0, corrupt);
    case Response::Type::Data: break;
    }
    std::vector<uint8_t> chunk;
    // A packet that is not full tells the host that the data have ended. Data of exactly
    // kMaxPacketData therefore count as unfinished: a full packet goes out, the rest is empty, and
    // the follow-up gets an empty packet as the end.
    if (r.followUp || r.data.size() < qlx::kMaxPacketData) {
        chunk = r.data;
    } else {
        chunk.assign(r.data.begin(), r.data.begin() + qlx::kMaxPacketData);
        pendingActive_ = true;
        // continuation serves the rest only to an empty request with this same code.
        pendingCode_ = packet.code;
        pendingRest_.assign(r.data.begin() + qlx::kMaxPacketData, r.data.end());
    }
    return frame(replyCode, sequence, chunk.data(), chunk.size(), corrupt);
}

// Puts the reply's bytes together and sets when they are due. The order on the wire is noise, then
// a repeat left from before, then the reply. fault is null for an undisturbed request; mutex_ is
// held by the caller.
void DeviceSimulator::assembleReply(const QlxPacket &packet, const Response &r, const Fault *fault,
                                    std::vector<uint8_t> &out, Scheduled &item)
{
    auto is = [fault](FaultKind kind) { return fault && fault->kind == kind; };
    // Any other number modulo 8: a request numbered 6 is answered as 1.
    const uint8_t sequence = is(FaultKind::WrongSequence) ? uint8_t((packet.sequence + 3) & 7) : packet.sequence;
    if (is(FaultKind::Noise)) {
        static const uint8_t noise[] = {0x13, 0x80, 0x00, 0x42, 0xFF, 0x85, 0x03, 0x01, 0x7E, 0x22, 0x91};
        out.insert(out.end(), noise, noise + sizeof noise); // the half packet is abandoned by the reply's start byte
    }
    const std::vector<uint8_t> f = replyFrame(packet, r, sequence, is(FaultKind::Corrupt));
    if (!f.empty()) {
        // A repeat does not follow its original at once but goes ahead of the next reply, so the
        // host meets the old answer while it waits for the new one.
        out.insert(out.end(), repeatPending_.begin(), repeatPending_.end());
        repeatPending_.clear();
        // repliesMade_ counts only while repeating is on, and only requests that have a reply
        // frame.
        const bool everyKth = repeatEvery_ > 0 && ++repliesMade_ % uint64_t(repeatEvery_) == 0;
        if (is(FaultKind::Repeat) || everyKth)
            repeatPending_ = f;
    }
    out.insert(out.end(), f.begin(), f.end());
    // A late reply holds up nobody: the answers to later requests may overtake it.
    if (is(FaultKind::Late))
        item.due += milliseconds(fault->delayMs);
    // A device answers in order: behind a delayed reply the others wait.
    if (is(FaultKind::Delay)) {
        item.due += milliseconds(fault->delayMs);
        inOrderUntil_ = item.due;
    } else if (!out.empty() && inOrderUntil_ > item.due) {
        item.due = inOrderUntil_;
    }
}

// A packet enters here from the line. One that a stall holds back comes to take later, through
// releaseHeld.
void DeviceSimulator::handle(const QlxPacket &packet, steady_clock::time_point readyAt)
{
    if (!holdBack(packet))
        take(packet, readyAt);
}

// Carries out one request from journal to reply. The order of the checks matters: a silent or lost
// device does not use up faults, count exchanges or change its state, while the request itself is
// journalled in every case.
void DeviceSimulator::take(const QlxPacket &packet, steady_clock::time_point readyAt)
{
    std::vector<uint8_t> out;
    if (replay_) {
        answerFromRecording(packet, readyAt);
        return;
    }
    Scheduled item;
    // Now, not readyAt: an undisturbed reply is past due by the time it is tested below and leaves
    // directly, while one with a delay is still ahead and is queued.
    item.due = steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        if (logging_.load())
            received_.push_back({packet, steady_clock::now()});
        commands_.push_back({commandKind(packet.code), packet.code});
        const auto now = steady_clock::now();
        if (now < silentUntil_) {
            traceLocked("rx code 0x%02X seq %u, %u bytes: no answer, silent %lld ms more%s", packet.code, unsigned(packet.sequence),
                        unsigned(packet.length), static_cast<long long>(duration_cast<milliseconds>(silentUntil_ - now).count()),
                        recordedLocked(packet, {}).c_str());
            return;
        }
        if (answerLimit_ == 0) {
            traceLocked("rx code 0x%02X seq %u, %u bytes: no answer, the device is lost%s", packet.code, unsigned(packet.sequence),
                        unsigned(packet.length), recordedLocked(packet, {}).c_str());
            return; // the device is lost
        }
        // Requests that fell into a silence returned above and do not use up the limit.
        if (answerLimit_ > 0)
            --answerLimit_;
        const bool pointExchange = packet.code == qlx::kGetMeasurePointValue || packet.code == qlx::kSetMeasurePointValue;
        if (pointExchange)
            keysBeforeExchange();
        if (packet.code == qlx::kGetMeasurePointInfo)
            exchanges_.push_back({PointExchange::Kind::Identify, 0, 0, true});
        Fault fault;
        const bool faulty = takeFault(packet.code, fault);
        if (faulty && fault.kind == FaultKind::Drop) {
            // A dropped request was not received by the device: it is journalled as not taken and
            // respond does not see it.
            if (pointExchange)
                noteExchange(packet, false);
            traceLocked("rx code 0x%02X seq %u, %u bytes: dropped (fault)%s", packet.code, unsigned(packet.sequence),
                        unsigned(packet.length), recordedLocked(packet, {}).c_str());
            return;
        }
        if (faulty && fault.kind == FaultKind::Silence) {
            silentUntil_ = steady_clock::now() + milliseconds(fault.delayMs);
            traceLocked("rx code 0x%02X seq %u, %u bytes: no answer, silent for %d ms (fault)%s", packet.code,
                        unsigned(packet.sequence), unsigned(packet.length), fault.delayMs, recordedLocked(packet, {}).c_str());
            return;
        }
        // Needed before respond runs, since a refused point write must not reach the profile. Its
        // empty Response becomes a Nack in applyFault.
        const bool refused = faulty && (fault.kind == FaultKind::Refuse || fault.kind == FaultKind::RefuseChecksum);
        // A refused write is not carried out.
        const std::size_t writtenBefore = written_.size();
        Response r = refused && packet.code == qlx::kSetMeasurePointValue ? Response{} : respond(packet);
        if (faulty)
            applyFault(r, fault);
        if (pointExchange) {
            // A repeat or noise leaves the reply itself whole, so the read counts as answered.
            // Under any other fault it is journalled as not taken.
            const bool answeredAsAsked = !(faulty && fault.kind != FaultKind::Repeat && fault.kind != FaultKind::Noise);
            if (packet.code == qlx::kSetMeasurePointValue)
                noteExchange(packet, written_.size() > writtenBefore);
            else
                noteRead(packet, r, answeredAsAsked);
        }
        // Unlike Drop, the request has been carried out by now and its effects stay; only the
        // answer is kept from the host.
        if (faulty && fault.kind == FaultKind::LoseReply) {
            traceLocked("rx code 0x%02X seq %u, %u bytes: carried out, reply lost (fault)%s", packet.code,
                        unsigned(packet.sequence), unsigned(packet.length), recordedLocked(packet, {}).c_str());
            return;
        }
        assembleReply(packet, r, faulty ? &fault : nullptr, out, item);
        item.newBaud = r.newBaud;
        if (r.progOk) {
            Fault lost;
            // ProgOk is a packet of its own and can have faults of its own. Any fault set for its
            // code leaves it out, while the acknowledgement before it still goes.
            if (!takeFault(qlx::kProgOk, lost)) {
                const auto ok = frame(qlx::kProgOk, 0, nullptr, 0, false);
                out.insert(out.end(), ok.begin(), ok.end());
            }
        }
        if (logging_.load() || faulty || recording_)
            traceLocked("rx code 0x%02X seq %u, %u bytes: reply %zu bytes%s%s, due in %lld ms%s", packet.code, unsigned(packet.sequence),
                    unsigned(packet.length), out.size(), faulty ? ", fault kind " : "",
                    faulty ? std::to_string(int(fault.kind)).c_str() : "",
                    static_cast<long long>(duration_cast<milliseconds>(item.due - steady_clock::now()).count()),
                    recordedLocked(packet, out).c_str());
    }
    item.bytes = std::move(out);
    // Queued without a wake-up, because this is the line's own thread and it looks at the queue
    // again in the same turn.
    if (item.due > steady_clock::now()) {
        std::lock_guard lock(mutex_);
        item.order = ++scheduleOrder_;
        scheduled_.push_back(std::move(item));
        return;
    }
    emit(item.bytes, readyAt, item.newBaud != 0);
    // Changed after the reply has left, so the acknowledgement still goes out, and is timed, at
    // the old rate.
    if (item.newBaud)
        baud_.store(item.newBaud);
}

// Sends everything that is due, the earliest first. The lock is let go around each emit, so other
// threads may add items meanwhile; the earliest is therefore looked up afresh each time.
void DeviceSimulator::flushDue()
{
    for (;;) {
        Scheduled item;
        {
            std::lock_guard lock(mutex_);
            auto it = std::min_element(scheduled_.begin(), scheduled_.end(), [](const Scheduled &a, const Scheduled &b) {
                return a.due < b.due || (a.due == b.due && a.order < b.order);
            });
            if (it == scheduled_.end() || it->due > steady_clock::now())
                return;
            item = std::move(*it);
            scheduled_.erase(it);
        }
        emit(item.bytes, steady_clock::now(), item.newBaud != 0);
        if (item.newBaud)
            baud_.store(item.newBaud);
    }
}

// Writes bytes to the line, waiting with pacing on until the last of them would have arrived. It
// runs on the line's thread without mutex_ held, and empty bytes do nothing, so they do not touch
// the statistics either.
void DeviceSimulator::emit(const std::vector<uint8_t> &bytes, steady_clock::time_point readyAt, bool changesRate)
{
    if (bytes.empty())
        return;
    if (pacing_.load()) {
        // the line sends back to back: a reply starts when the request has arrived or the
        // previous output has left, whichever is later, however late this thread woke up
        const auto start = std::max(txClock_, readyAt);
        txClock_ = start + nanoseconds(int64_t(bytes.size()) * 10'000'000'000LL / baud_.load());
        waitUntil(txClock_);
        const auto late = steady_clock::now() - txClock_;
        std::lock_guard lock(mutex_);
        lineStats_.lateTime += duration_cast<nanoseconds>(late);
    }
    std::size_t written = 0;
    const auto giveUp = steady_clock::now() + milliseconds(kWriteStallMs);
    while (written < bytes.size()) {
        const ssize_t w = write(master_, bytes.data() + written, bytes.size() - written);
        if (w > 0) {
            written += std::size_t(w);
            continue;
        }
        // EAGAIN means that the terminal's buffer is full and EINTR that a signal came in between;
        // both are tried again. Any other error ends the attempt.
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (steady_clock::now() > giveUp)
            break; // nobody reads: the bytes are lost like on an unplugged line
        pollfd p{master_, POLLOUT, 0};
        poll(&p, 1, 10);
    }
    bytesSent_.fetch_add(written);
    wireNs_.fetch_add(int64_t(written) * 10'000'000'000LL / baud_.load());
    std::lock_guard lock(mutex_);
    // onBytes measures the host's turnaround from this moment.
    lineStats_.lastReply = steady_clock::now();
    lineStats_.lastReplyChangedRate = changesRate;
    lineStats_.rateChanges += changesRate ? 1 : 0;
    if (logging_.load() || written < bytes.size())
        traceLocked("tx %zu of %zu bytes%s", written, bytes.size(), written < bytes.size() ? ": the host read nothing, the rest is lost" : "");
}

// The value of a point that follows the breath, or nothing if the stored value is to be used. The
// breath runs only while breathing is set and the running point holds something other than 0, so
// stopping therapy brings the stored values back.
std::optional<int32_t> DeviceSimulator::breathingPoint(int number) const
{
    const DeviceProfile &prof = profile_;
    auto running = prof.points.find(prof.runningPoint());
    if (!prof.breathing || running == prof.points.end() || running->second == 0)
        return std::nullopt;
    const double t = duration<double>(steady_clock::now() - started_).count();
    // Swings between -1 and 1 once every kBreathSeconds; one second into a breath it is 1.
    const double s = std::sin(2.0 * 3.14159265358979 * t / kBreathSeconds);
    switch (number) {
    case 7: { // pressure (0.2 cmH2O), flow ((raw - 511) x 0.6 l/min), volume (10 ml)
        const uint32_t pressure = uint32_t(std::lround((10.0 + 2.0 * s) / 0.2));
        const uint32_t flow = uint32_t(std::lround(511 + 40.0 * s / 0.6));
        // Lags the flow by 1.2 radians, about 0.76 s of the four-second breath, and stays between
        // 3 and 47.
        const uint32_t volume = uint32_t(std::lround(25.0 + 22.0 * std::sin(2.0 * 3.14159265358979 * t / kBreathSeconds - 1.2)));
        // Pressure lies in the top 8 bits, flow in bits 14 to 23 and volume in bits 4 to 13. With
        // s = 1 the pressure is 12 / 0.2 = 60 and the flow 578; the flow stays between 444 and
        // 578, within its 10 bits.
        return int32_t((pressure << 24) | (flow << 14) | (volume << 4));
    }
    case 6: return int32_t(std::lround(400 + 80 * s)); // 0.06 l/min
    case 23: return 480;                                // ml
    // 60 / 4 x 10 = 150, that is 15.0 breaths a minute.
    case 83: return int32_t(60.0 / kBreathSeconds * 10); // 0.1 breaths a minute
    default: return std::nullopt;
    }
}

// Empties a log but keeps its entry and version, so the host finds a log of size 0 and not a
// refusal. A kind the profile does not have is ignored.
void DeviceSimulator::clearLog(uint8_t kind)
{
    auto it = profile_.genericLogs.find(kind);
    if (it != profile_.genericLogs.end())
        it->second.bytes.clear();
}

// Sends a request to its handler and keeps the transfers that take several requests apart. The
// caller holds mutex_, since handlers change the profile and the transfer state freely.
DeviceSimulator::Response DeviceSimulator::respond(const QlxPacket &p)
{
    // First of all, because a follow-up is an empty request under the same code and its handler
    // would take it for a new one.
    if (std::optional<Response> next = continuation(p))
        return *next;
    endedCode_ = -1;
    // Any request that is not a follow-up drops what was left of a long reply.
    pendingActive_ = false;
    // a multi-exchange transfer is over once the host talks about something else
    if (p.code != qlx::kDbWriteRam && p.code != qlx::kDbReadRam)
        ramPhase_ = RamPhase::Idle;
    // A block transfer goes on only while the same code keeps coming. Together with the check
    // above, this ensures that a RAM write and a burn are not under way at once, and so they can
    // share blockData_.
    if (p.code != blockCode_)
        blockPhase_ = BlockPhase::Idle;

    switch (p.code) {
    case qlx::kGetModel:
    case qlx::kGetMode:
    case qlx::kDbReset:
    case qlx::kGetBuffSize:
    case qlx::kGetCalibrationInfo:
    case qlx::kGetStringListInfo:
        return identity(p);
    case qlx::kGetLogInfo:
    case qlx::kGetBLogInfo:
        return logInfo(p);
    case qlx::kGetLogedData:
    case qlx::kGetBLogedData:
        return logData(p);
    case qlx::kClearLogInfo:
    case qlx::kClearBLogInfo:
        return clearLogs(p);
    case qlx::kGetPressCalLog:
        return pressCalLog(p);
    case qlx::kGetMeasurePointValue:
        return measurePoint(p);
    case qlx::kSetMeasurePointValue:
        return setMeasurePoint(p);
    case qlx::kGetMeasurePointInfo:
        return measurePointInfo(p);
    case qlx::kGetMultipleMeasurePointValues:
        return measurePoints(p);
    case qlx::kDbWriteRam:
        return writeRam(p);
    case qlx::kDbReadRam:
        return readRam(p);
    case qlx::kDbJump:
        return p.length == 4 ? Response::ack() : Response::nack();
    case qlx::kEnableProg:
        // Length and text must both match, or burnBlock goes on refusing.
        if (p.length != qlx::kProgrammingGuardLength
            || std::memcmp(p.data, qlx::kProgrammingGuardText, qlx::kProgrammingGuardLength) != 0)
            return Response::nack();
        progMode_ = true;
        return Response::ack();
    case qlx::kBurnBoot:
    case qlx::kBurnFlash:
        return burnBlock(p);
    case qlx::kSetFlashType:
        return p.length == 1 ? Response::ack() : Response::nack();
    case qlx::kWriteCalibration:
        if (p.length == 0)
            return Response::nack();
        // The text ends at the first zero byte or at the packet's end, so a terminator is accepted
        // but not needed.
        profile_.calibrationText.assign(reinterpret_cast<const char *>(p.data), strnlen(reinterpret_cast<const char *>(p.data), p.length));
        return Response::ack();
    case qlx::kGetStringValue:
    case qlx::kGetStringList:
    case qlx::kSetStringValue:
        return strings(p);
    case qlx::kGetPressAndFlow:
        return pressAndFlow(p);
    case qlx::kChangeBaudrate:
        return changeBaudrate(p);
    case qlx::kGetGenericLogInfo:
    case qlx::kGetGenericLogData:
        return genericLog(p);
    default:
        return Response::nack();
    }
}

// Continuation of a reply longer than one packet, and follow-ups sent past its end.
std::optional<DeviceSimulator::Response> DeviceSimulator::continuation(const QlxPacket &p)
{
    // Each empty request takes the next piece of the rest. With a rest of one full packet and 10
    // bytes, the first follow-up gets the full packet and the second the 10 bytes, which ends the
    // reply.
    if (p.length == 0 && pendingActive_ && pendingCode_ == p.code) {
        const std::size_t n = std::min(pendingRest_.size(), qlx::kMaxPacketData);
        std::vector<uint8_t> chunk(pendingRest_.begin(), pendingRest_.begin() + n);
        pendingRest_.erase(pendingRest_.begin(), pendingRest_.begin() + n);
        if (n < qlx::kMaxPacketData) {
            pendingActive_ = false;
            // After a RAM read the next empty request must reach readRam for the checksum, so the
            // end is noted in ramPhase_ and not in endedCode_.
            if (p.code == qlx::kDbReadRam)
                ramPhase_ = RamPhase::ReadCrc;
            else
                endedCode_ = p.code;
        }
        Response r = Response::bytes(std::move(chunk));
        r.followUp = true;
        return r;
    }
    // A host that asks once more after the end gets an empty packet each time, until some other
    // request clears endedCode_.
    if (p.length == 0 && endedCode_ == p.code && qlx::isLongCode(p.code)) {
        Response r = Response::bytes({});
        r.followUp = true;
        return r;
    }
    return std::nullopt;
}

// The device's identification, mode, buffer size, calibration and string-list size.
DeviceSimulator::Response DeviceSimulator::identity(const QlxPacket &p)
{
    const DeviceProfile &prof = profile_;
    switch (p.code) {
    case qlx::kGetModel:
        return Response::bytes(std::vector<uint8_t>(prof.idText.begin(), prof.idText.end()));
    case qlx::kGetMode:
        return Response::bytes({uint8_t(prof.mode)});
    case qlx::kDbReset: {
        Response r = Response::of(Response::Type::Short);
        r.shortCode = qlx::kDbReset;
        return r;
    }
    case qlx::kGetBuffSize:
        return Response::bytes(le32(prof.buffSize));
    case qlx::kGetCalibrationInfo: {
        auto bytes = le32(prof.calibrationValue);
        bytes.insert(bytes.end(), prof.calibrationText.begin(), prof.calibrationText.end());
        bytes.push_back(0);
        return Response::bytes(bytes);
    }
    default:
        return Response::bytes({uint8_t(prof.stringList.size())});
    }
}

// The usage log (K2 or the others') or the breath log, by the request's code.
uint8_t DeviceSimulator::usageOrBreathLog(bool usage) const
{
    return usage ? (profile_.model == Model::K2 ? qlx::kUsageLogK2 : qlx::kUsageLog) : qlx::kBreathLog;
}

// Answers the number of records, the room for them and the size of one. With records of 4 bytes
// the usage log has room for 57344 / 4 = 14336; breath records have 8 bytes, which gives 1024. A
// log the profile does not have reports no records. logRecordSize must not be 0, as it is a
// divisor.
DeviceSimulator::Response DeviceSimulator::logInfo(const QlxPacket &p)
{
    const DeviceProfile &prof = profile_;
    const bool usage = p.code == qlx::kGetLogInfo;
    const uint8_t kind = usageOrBreathLog(usage);
    if (prof.model == Model::K1)
        return Response::nack();
    auto it = profile_.genericLogs.find(kind);
    const int rs = usage ? prof.logRecordSize : 8;
    const int records = it == profile_.genericLogs.end() ? 0 : int(it->second.bytes.size()) / rs;
    std::vector<uint8_t> bytes(6);
    qlx::putLe16(bytes.data(), uint32_t(records));
    qlx::putLe16(bytes.data() + 2, uint32_t((usage ? 57344 : 524288 / 64) / rs));
    qlx::putLe16(bytes.data() + 4, uint32_t(rs));
    return Response::bytes(bytes);
}

// Start and count are in records and are cut to what the log holds. With 40 bytes in records of 4,
// start 8 and count 5 give bytes 32 to 40, two records. A start past the end gives an empty answer
// and not a refusal, but negative numbers are refused.
DeviceSimulator::Response DeviceSimulator::logData(const QlxPacket &p)
{
    if (p.length != 4)
        return Response::nack();
    const bool usage = p.code == qlx::kGetLogedData;
    auto it = profile_.genericLogs.find(usageOrBreathLog(usage));
    if (it == profile_.genericLogs.end())
        return Response::nack();
    const int rs = usage ? profile_.logRecordSize : 8;
    const int start = int16_t(qlx::getLe16(p.data));
    const int count = int16_t(qlx::getLe16(p.data + 2));
    if (start < 0 || count < 0)
        return Response::nack();
    const auto &bytes = it->second.bytes;
    const std::size_t from = std::min(bytes.size(), std::size_t(start) * std::size_t(rs));
    const std::size_t to = std::min(bytes.size(), from + std::size_t(count) * std::size_t(rs));
    return Response::bytes(std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to));
}

// Erases only if the request carries the guard value that belongs to its code, so the guard of one
// log does not erase the other.
DeviceSimulator::Response DeviceSimulator::clearLogs(const QlxPacket &p)
{
    const uint32_t guard = p.code == qlx::kClearLogInfo ? qlx::kUsageLogEraseGuard : qlx::kBLogEraseGuard;
    if (p.length != 4 || qlx::getLe32(p.data) != guard || profile_.model == Model::K1)
        return Response::nack();
    if (p.code == qlx::kClearLogInfo) {
        // Both kinds of usage log are emptied; clearLog passes over the one this profile does not
        // have.
        clearLog(qlx::kUsageLogK2);
        clearLog(qlx::kUsageLog);
    } else {
        clearLog(qlx::kBreathLog);
    }
    return Response::ack();
}

// A made-up record that depends on the index asked, so a test can tell answers apart: index 3
// gives 103 in the first two bytes.
DeviceSimulator::Response DeviceSimulator::pressCalLog(const QlxPacket &p)
{
    if (p.length != 1)
        return Response::nack();
    std::vector<uint8_t> bytes(6);
    qlx::putLe16(bytes.data(), uint32_t(100 + p.data[0]));
    qlx::putLe32(bytes.data() + 2, 0x00018000u);
    return Response::bytes(bytes);
}

// Reads one point. Wire number 0 is refused, as are points from measurePointCount on: with a count
// of 10, wire numbers 1 to 10 are answered. A point in range that was not set reads as 0.
DeviceSimulator::Response DeviceSimulator::measurePoint(const QlxPacket &p)
{
    const DeviceProfile &prof = profile_;
    if (p.length != 2)
        return Response::nack();
    const int wire = qlx::getLe16(p.data);
    const int n = wire - 1;
    if (wire == 0 || n >= prof.measurePointCount)
        return Response::nack();
    auto it = prof.points.find(n);
    // A value of the running breath goes before the stored one.
    const int32_t v = breathingPoint(n).value_or(it == prof.points.end() ? 0 : it->second);
    const bool wide = prof.allPointsFourBytes || prof.fourBytePoints.count(n);
    auto bytes = le32(v);
    // The low two bytes are sent for narrow points, so a stored value beyond 16 bits loses its
    // upper half.
    bytes.resize(wide ? 4 : 2);
    return Response::bytes(bytes);
}

// Stores the value, lists it in written_ and then lets it act as a command where the point is one.
// These effects may overwrite what was just stored, so they have to come after the store.
DeviceSimulator::Response DeviceSimulator::setMeasurePoint(const QlxPacket &p)
{
    const DeviceProfile &prof = profile_;
    const Family family = familyOf(prof.model);
    if (p.length != 6)
        return Response::nack();
    const int wire = qlx::getLe16(p.data);
    const int n = wire - 1;
    if (wire == 0 || n >= prof.measurePointCount)
        return Response::nack();
    const int32_t v = int32_t(qlx::getLe32(p.data + 2));
    profile_.points[n] = v;
    written_.push_back({n, v});
    // The same command starts and stops: it turns the running point from 0 to 1 and anything else
    // to 0. The K2 family has no such point.
    if (family != Family::K2 && n == kStartStopPoint && v == kStartStopCommand)
        profile_.points[prof.runningPoint()] = profile_.points[prof.runningPoint()] == 0 ? 1 : 0;
    // The unlock command from the locked state 1 leaves the keypad unlocked.
    if (n == prof.lockPoint() && v == kUnlockCommand)
        profile_.points[n] = kUnlocked;
    // A K1 or K2 takes the pressure, ramp start and ramp time written to 22, 25 and 24 into
    // its settings 12, 15 and 14 once the apply point 26 is written.
    if (family == Family::K2 && n == 26 && v == 1) {
        for (const auto &[written, setting] : {std::pair{22, 12}, std::pair{25, 15}, std::pair{24, 14}})
            if (auto it = profile_.points.find(written); it != profile_.points.end())
                profile_.points[setting] = it->second;
    }
    // Writing any value to this point erases the logs, outside the K2 family.
    if (n == 128 && family != Family::K2) {
        clearLog(qlx::kUsageLog);
        clearLog(qlx::kDetailLog);
        clearLog(qlx::kBreathLog);
    }
    if (prof.setEchoBytes == 0)
        return Response::ack();
    // The echo is the value sent, not what the point holds after its effects: an unlock command
    // comes back as 3 although the point then reads 2.
    auto bytes = le32(v);
    bytes.resize(std::size_t(prof.setEchoBytes));
    return Response::bytes(bytes);
}

// Wire number 0 describes the device itself, with its identification and the number of records,
// which is the point count plus this one. Others get a made-up description: wire 5 gives the text
// MP4, the factor 2.0 and the number 4.
DeviceSimulator::Response DeviceSimulator::measurePointInfo(const QlxPacket &p)
{
    const DeviceProfile &prof = profile_;
    if (p.length != 2)
        return Response::nack();
    const int wire = qlx::getLe16(p.data);
    if (wire > prof.measurePointCount)
        return Response::nack();
    std::vector<uint8_t> record(qlx::kMeasurePointRecordSize, 0);
    std::string text = wire == 0 ? prof.idText : "MP" + std::to_string(wire - 1);
    // Text too long for its field is cut; shorter text is followed by the zeros the record was
    // filled with.
    std::memcpy(record.data(), text.data(), std::min<std::size_t>(text.size(), qlx::kMeasurePointTextSize));
    const float f = wire == 0 ? 1.0f : float(wire - 1) * 0.5f;
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    qlx::putLe32(record.data() + 24, bits);
    qlx::putLe16(record.data() + 28, uint32_t(wire == 0 ? prof.measurePointCount + 1 : wire - 1));
    return Response::bytes(record);
}

// Reads several points with one request, each asked for by a 16-bit word: the top two bits give
// the size, 0 standing for 4 bytes, and the lower 14 the point. 0x8007 asks for point 7 in 2
// bytes. The values follow one another without separators, so the host must know the sizes it
// asked for. A point that is not set gives 0.
DeviceSimulator::Response DeviceSimulator::measurePoints(const QlxPacket &p)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < p.length; i += 2) {
        const uint16_t word = qlx::getLe16(p.data + i);
        const int size = (word >> 14) == 0 ? 4 : (word >> 14);
        const int n = word & 0x3FFF;
        auto it = profile_.points.find(n);
        const uint32_t v = uint32_t(it == profile_.points.end() ? 0 : it->second);
        if (size == 3) {
            // Three-byte values do not go lowest byte first throughout: 0x123456 is sent as 12 56
            // 34.
            bytes.push_back(uint8_t(v >> 16));
            bytes.push_back(uint8_t(v));
            bytes.push_back(uint8_t(v >> 8));
        } else {
            for (int k = 0; k < size; ++k)
                bytes.push_back(uint8_t(v >> (8 * k)));
        }
    }
    return Response::bytes(bytes);
}

// A RAM write: its address and size, the data, then the data's checksum.
DeviceSimulator::Response DeviceSimulator::writeRam(const QlxPacket &p)
{
    const uint8_t *d = p.data;
    if (ramPhase_ != RamPhase::WriteData && ramPhase_ != RamPhase::WriteCrc) {
        if (p.length != 8)
            return Response::nack();
        ramAddress_ = qlx::getLe32(d);
        ramSize_ = qlx::getLe32(d + 4);
        // The address is tested first so that the subtraction cannot wrap around. At address 65530
        // a size of 6 is accepted and one of 7 refused.
        if (ramAddress_ > kRamSize || ramSize_ > kRamSize - ramAddress_)
            return Response::nack();
        blockData_.clear();
        ramPhase_ = RamPhase::WriteData;
        return Response::ack();
    }
    if (ramPhase_ == RamPhase::WriteData) {
        blockData_.insert(blockData_.end(), d, d + p.length);
        // The data may come in any number of packets; once the announced size is reached, the next
        // packet is taken as the checksum.
        if (blockData_.size() >= ramSize_)
            ramPhase_ = RamPhase::WriteCrc;
        return Response::ack();
    }
    // Idle whatever the checksum says, so after a mismatch the host starts again with address and
    // size.
    ramPhase_ = RamPhase::Idle;
    if (p.length != 2 || qlx::getLe16(d) != qlx::crc16Kermit(blockData_.data(), blockData_.size()))
        return Response::of(Response::Type::NackChecksum);
    std::copy(blockData_.begin(), blockData_.end(), ram_.begin() + ramAddress_);
    return Response::ack();
}

// A RAM read: its address and size, the data, then the data's checksum.
DeviceSimulator::Response DeviceSimulator::readRam(const QlxPacket &p)
{
    if (p.length == 8) {
        ramAddress_ = qlx::getLe32(p.data);
        ramSize_ = qlx::getLe32(p.data + 4);
        ramPhase_ = RamPhase::ReadArmed;
        return Response::ack();
    }
    if (ramPhase_ == RamPhase::ReadArmed) {
        // Cut to the RAM and not refused: 100 bytes from 65530 give 6.
        const std::size_t from = std::min<std::size_t>(ramAddress_, kRamSize);
        const std::size_t n = std::min<std::size_t>(ramSize_, kRamSize - from);
        ramSent_.assign(ram_.begin() + from, ram_.begin() + from + n);
        // Data that fit a packet which is not full are complete with this reply, so the checksum
        // is next. Otherwise continuation moves the phase on when the last piece has gone.
        ramPhase_ = n < qlx::kMaxPacketData ? RamPhase::ReadCrc : RamPhase::Reading;
        return Response::bytes(ramSent_);
    }
    if (ramPhase_ == RamPhase::ReadCrc) {
        ramPhase_ = RamPhase::Idle;
        std::vector<uint8_t> crc(2);
        // The checksum covers all the data sent, over all packets. setRamCrcError flips some of
        // its bits, so that it cannot match.
        qlx::putLe16(crc.data(), qlx::crc16Kermit(ramSent_.data(), ramSent_.size()) ^ (ramCrcError_ ? 0x1111 : 0));
        return Response::bytes(crc);
    }
    return Response::nack();
}

// A block burnt into the boot or flash memory: its address and size, the data, then the
// checksum, after which a good block is reported done.
DeviceSimulator::Response DeviceSimulator::burnBlock(const QlxPacket &p)
{
    const uint8_t *d = p.data;
    if (!progMode_)
        return Response::nack();
    // A block is tied to the code it began with: a boot block cannot be carried on with flash
    // packets.
    if (blockPhase_ == BlockPhase::Idle || blockCode_ != p.code) {
        if (p.length != 8)
            return Response::nack();
        blockCode_ = p.code;
        blockAddress_ = qlx::getLe32(d);
        blockSize_ = qlx::getLe32(d + 4);
        blockData_.clear();
        blockPhase_ = BlockPhase::Data;
        return Response::ack();
    }
    if (blockPhase_ == BlockPhase::Data) {
        blockData_.insert(blockData_.end(), d, d + p.length);
        if (blockData_.size() >= blockSize_)
            blockPhase_ = BlockPhase::Crc;
        return Response::ack();
    }
    blockPhase_ = BlockPhase::Idle;
    if (p.length != 2)
        return Response::nack();
    // A wrong checksum is acknowledged too, but nothing is stored and no ProgOk follows, so the
    // host learns of success only from the ProgOk.
    Response r = Response::ack();
    if (qlx::getLe16(d) == qlx::crc16Kermit(blockData_.data(), blockData_.size())) {
        for (std::size_t i = 0; i < blockData_.size(); ++i)
            flash_[blockAddress_ + uint32_t(i)] = blockData_[i];
        r.progOk = true;
    }
    return r;
}

// The strings by number: read one or one of the list, or write one.
DeviceSimulator::Response DeviceSimulator::strings(const QlxPacket &p)
{
    const uint8_t *d = p.data;
    if (p.code == qlx::kSetStringValue) {
        if (p.length < 1)
            return Response::nack();
        // A number not used before is added. A packet with nothing but the number stores an empty
        // string.
        profile_.strings[d[0]].assign(reinterpret_cast<const char *>(d + 1),
                                      strnlen(reinterpret_cast<const char *>(d + 1), p.length - 1u));
        return Response::ack();
    }
    if (p.length != 1)
        return Response::nack();
    const auto &table = p.code == qlx::kGetStringValue ? profile_.strings : profile_.stringList;
    auto it = table.find(d[0]);
    if (it == table.end())
        return Response::bytes({});
    std::vector<uint8_t> bytes(it->second.begin(), it->second.end());
    bytes.push_back(0);
    return Response::bytes(bytes);
}

// Fixed values, some of them negative to try the host's sign handling. A request without data gets
// the 10-byte form, any other the 14-byte form with wider fields.
DeviceSimulator::Response DeviceSimulator::pressAndFlow(const QlxPacket &p)
{
    std::vector<uint8_t> bytes;
    if (p.length == 0) {
        bytes.resize(10);
        qlx::putLe16(bytes.data(), 100);
        qlx::putLe16(bytes.data() + 2, uint32_t(-25));
        qlx::putLe32(bytes.data() + 4, 5);
        qlx::putLe16(bytes.data() + 8, 512);
    } else {
        bytes.resize(14);
        qlx::putLe32(bytes.data(), 123);
        qlx::putLe32(bytes.data() + 4, uint32_t(-40));
        qlx::putLe32(bytes.data() + 8, uint32_t(-3));
        qlx::putLe16(bytes.data() + 12, 256);
    }
    return Response::bytes(bytes);
}

// Accepts only the rates in the profile and does not switch here: the new rate travels in the
// Response, and take or flushDue sets it once the acknowledgement has left.
DeviceSimulator::Response DeviceSimulator::changeBaudrate(const QlxPacket &p)
{
    if (p.length != 4)
        return Response::nack();
    const int baud = int(qlx::getLe32(p.data));
    if (!profile_.acceptedBaudRates.count(baud))
        return Response::nack();
    Response r = Response::ack();
    r.newBaud = baud;
    return r;
}

// A generic log's version and size, or a part of it for the version asked.
DeviceSimulator::Response DeviceSimulator::genericLog(const QlxPacket &p)
{
    const uint8_t *d = p.data;
    const DeviceProfile &prof = profile_;
    if (p.code == qlx::kGetGenericLogInfo) {
        if (p.length != 1)
            return Response::nack();
        auto it = prof.genericLogs.find(d[0]);
        if (it == prof.genericLogs.end())
            return Response::nack();
        std::vector<uint8_t> bytes(8);
        qlx::putLe32(bytes.data(), uint32_t(it->second.version));
        qlx::putLe32(bytes.data() + 4, uint32_t(it->second.bytes.size()));
        return Response::bytes(bytes);
    }
    if (p.length != qlx::kGenericLogRequestSize)
        return Response::nack();
    auto it = prof.genericLogs.find(d[0]);
    const int32_t version = int32_t(qlx::getLe32(d + 1));
    const int32_t start = int32_t(qlx::getLe32(d + 5));
    const int32_t count = int32_t(qlx::getLe32(d + 9));
    if (it == prof.genericLogs.end() || version != it->second.version || start < 0 || count < 0)
        return Response::nack();
    const auto &bytes = it->second.bytes;
    // Start and count are in bytes and are cut to the log: from 100 bytes, start 90 and count 20
    // give the last 10, and a start past the end gives none.
    const std::size_t from = std::min(bytes.size(), std::size_t(start));
    const std::size_t to = std::min(bytes.size(), from + std::size_t(count));
    return Response::bytes(std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to));
}

} // namespace devsim
