// A simulated therapy device on a pseudo-terminal. It speaks the device side of the
// serial protocol, logs every packet it receives and can be told to misbehave per command.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DeviceProfile.h"
#include "SessionRecording.h"
#include "devicelink/PacketParser.h"

namespace devsim {

enum class FaultKind {
    Drop,           // the request never reaches the device
    Late,           // the reply comes delayMs late
    Corrupt,        // the reply's checksum is damaged on the wire
    Refuse,         // QLX_NACK instead of the reply
    RefuseChecksum, // QLX_NACK_CS instead of the reply
    WrongSequence,  // the reply names another sequence number
    ShortReply,     // the reply lacks its last byte
    OversizedReply, // 40 bytes more than the reply should have
    Silence,        // the device answers nothing for delayMs
    Noise,          // garbage bytes on the line before the reply
    Delay,          // the reply comes delayMs late and the replies after it wait behind it, as a busy device answers
    Repeat,         // the reply comes once more, right before the reply to the next request
    LoseReply,      // the device carries the request out, but its reply never arrives
    Stall,          // the device takes the request delayMs late, and the requests after it wait behind it: a busy machine's simulator
};

struct Fault {
    FaultKind kind = FaultKind::Drop;
    int times = 1;   // matching packets it hits; < 0: every one
    int skip = 0;    // matching packets let through before the first hit
    int delayMs = 0; // Late and Silence
    int every = 0;   // > 0: after each hit the next comes this many matching packets later
};

// A measure point the device took, as written.
struct PointWrite {
    int point = 0; // the caller's number
    int32_t value = 0;
    bool operator==(const PointWrite &) const = default;
};

// A measure-point exchange as the device saw it, in the order they came: a session's
// identification, a read with the value answered, a write and whether the device took it, or a
// point changed on the device's own keys.
struct PointExchange {
    enum class Kind { Identify, Read, Write, Keys } kind = Kind::Read;
    int point = 0;
    int32_t value = 0;
    bool answered = false; // a read or write answered as asked; a write taken
};

// A request the device received, whatever became of it: what kind of command it was.
struct Command {
    enum class Kind {
        Identify,   // the model, the measure-point information, a string value (the serial number)
        Read,       // a measure point or several read
        Write,      // a measure point or a string written, a log cleared, memory written
        RateChange, // the line's rate
        Log,        // a log's size or data asked
        Other,
    } kind = Kind::Other;
    uint8_t code = 0;
};

struct ReceivedPacket {
    qlx::QlxPacket packet;
    std::chrono::steady_clock::time_point at;
};

class DeviceSimulator {
public:
    explicit DeviceSimulator(Model model);
    explicit DeviceSimulator(DeviceProfile profile);
    // A replay of a recorded session: each request is answered with the bytes the recording holds
    // for it, in the recording's order; the device has no profile of its own.
    explicit DeviceSimulator(SessionRecording recording);
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator &) = delete;
    DeviceSimulator &operator=(const DeviceSimulator &) = delete;

    bool start();
    // The device goes away: its port disappears. The terminal number stays taken until the
    // simulator is destroyed, so a program that tries the port again finds nothing there rather
    // than another test's device that the system gave the freed number.
    void stop();
    const std::string &portPath() const { return portPath_; }

    // Profile access under the simulator's lock.
    template <class F> auto withProfile(F &&f)
    {
        std::lock_guard lock(mutex_);
        return f(profile_);
    }
    int32_t point(int number);
    void setPoint(int number, int32_t value);
    std::string stringValue(int number);
    std::vector<uint8_t> genericLog(uint8_t kind);

    // Faults keyed by the request's function code (kProgOk for the programming answer,
    // kBootAnnouncement for the boot loader's announcement).
    void injectFault(uint8_t code, Fault fault);
    void clearFaults();

    // The fault options of the command line, counted from the call: the nth measure-point
    // read or write from now (n from 1). A refused or dropped write is not carried out.
    void refuseNthRead(int n);
    void refuseNthWrite(int n);
    void dropNthWrite(int n);
    // The nth read's reply comes ms late; the replies after it wait behind it.
    void delayNthRead(int n, int ms);
    // After this many more requests the device answers nothing (the device is lost); < 0 answers again.
    void stopAnsweringAfter(int requests);
    // A line that repeats: the nth read's reply, or every kth reply of any request, comes once
    // more right before the reply to the next request.
    void repeatNthRead(int n);
    void repeatEveryReply(int k);

    // The measure points the device took, in order, since the start or the last clear.
    std::vector<PointWrite> writtenPoints() const;
    void clearWrittenPoints();

    // Point set to value on the device's own keys just before the nth measure-point exchange
    // (read or write, n from 1) from now: between a read of the host and its write.
    void changeOnKeysAtExchange(int n, int point, int32_t value);
    // Every identification and measure-point exchange since the start or the last clear, with
    // the points changed on the device's keys among them.
    std::vector<PointExchange> pointExchanges() const;
    // Every request that reached the device since the start or the last clear, in order, each
    // with its kind: reads, writes and rate changes alike, answered or not.
    std::vector<Command> commands() const;
    void clearCommands();

    void setPacing(bool on);
    // The trace keeps every line from now on, each request's line with the request's data and the
    // bytes answered: a recording that a replay takes (parseRecording).
    void setRecording(bool on);
    // After a replay: each request the program asked for that the recording does not hold, and the
    // first recorded request it never asked for, named; empty when it asked for the recording exactly.
    std::vector<std::string> replayDifferences() const;
    int baudRate() const { return baud_.load(); }
    void setBaudRate(int baud) { baud_.store(baud); }
    void setRamCrcError(bool on);
    void setBootAnnounceAfter(int startBytes);
    void setPacketLogging(bool on) { logging_.store(on); }

    // What the device saw and did, one line an event (requests, replies with the faults that
    // shaped them, bytes written, faults set), in ms from its start; the newest kTraceLines.
    std::string trace() const;
    static constexpr std::size_t kTraceLines = 5000;

    std::vector<ReceivedPacket> receivedPackets() const;
    std::vector<ReceivedPacket> receivedPackets(uint8_t code) const;
    void clearReceived();
    // Waits until the device has taken and answered every byte the host sent before the call
    // (nothing unread on the line, held back or due); false when that took longer than within.
    bool waitSettled(std::chrono::milliseconds within);

    void sendFlowSamples(int count);
    void sendRaw(const std::vector<uint8_t> &bytes);

    uint64_t bytesReceived() const { return bytesReceived_.load(); }
    uint64_t bytesSent() const { return bytesSent_.load(); }
    void resetByteCounters();
    // Time the bytes of both directions take on the line at the rates in force when they passed.
    std::chrono::nanoseconds wireTime() const { return std::chrono::nanoseconds(wireNs_.load()); }

    // Where the line stood idle since the last resetByteCounters, as the device saw it.
    struct LineStats {
        uint64_t turnarounds = 0; // the host's quick answers to a reply
        std::chrono::nanoseconds turnaroundTime{0};
        uint64_t pauses = 0; // longer waits after a reply: rate changes settling, sessions, dialogs
        std::chrono::nanoseconds pauseTime{0};
        uint64_t rateChanges = 0; // replies to a rate change taken (the line goes on at the rate asked)
        uint64_t settles = 0;     // the pauses that followed such a reply
        std::chrono::nanoseconds settleTime{0};
        std::chrono::nanoseconds lateTime{0}; // paced replies that left after their time (this machine's lag)
        std::chrono::steady_clock::time_point firstRequest{};
        std::chrono::steady_clock::time_point lastReply{};
        std::chrono::steady_clock::time_point lastCounted{};
        bool lastReplyChangedRate = false;
    };
    LineStats lineStats() const;

    std::vector<uint8_t> flash(uint32_t address, std::size_t size);
    std::vector<uint8_t> ram(uint32_t address, std::size_t size);
    void setRam(uint32_t address, const std::vector<uint8_t> &bytes);

private:
    struct Response;
    struct Scheduled {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> bytes;
        int newBaud = 0;
        uint64_t order = 0; // replies due at the same time leave in the order they were made
    };
    enum class BlockPhase { Idle, Data, Crc };
    enum class RamPhase { Idle, WriteData, WriteCrc, ReadArmed, Reading, ReadCrc };

    void run();
    void onBytes(const uint8_t *bytes, std::size_t count);
    void handle(const qlx::QlxPacket &packet, std::chrono::steady_clock::time_point readyAt);
    // A request that comes while the device's reading stalls waits, in order; true when held.
    bool holdBack(const qlx::QlxPacket &packet);
    void releaseHeld();
    void take(const qlx::QlxPacket &packet, std::chrono::steady_clock::time_point readyAt);
    static void applyFault(Response &r, const Fault &fault);
    std::vector<uint8_t> replyFrame(const qlx::QlxPacket &packet, const Response &r, uint8_t sequence, bool corrupt);
    // The bytes of the reply with the fault that shapes them, and when they leave; the caller
    // holds mutex_.
    void assembleReply(const qlx::QlxPacket &packet, const Response &r, const Fault *fault, std::vector<uint8_t> &out,
                       Scheduled &item);
    Response respond(const qlx::QlxPacket &packet);
    // The answers to each request, as respond hands them out.
    std::optional<Response> continuation(const qlx::QlxPacket &p);
    Response identity(const qlx::QlxPacket &p);
    uint8_t usageOrBreathLog(bool usage) const;
    Response logInfo(const qlx::QlxPacket &p);
    Response logData(const qlx::QlxPacket &p);
    Response clearLogs(const qlx::QlxPacket &p);
    Response pressCalLog(const qlx::QlxPacket &p);
    Response measurePoint(const qlx::QlxPacket &p);
    Response setMeasurePoint(const qlx::QlxPacket &p);
    Response measurePointInfo(const qlx::QlxPacket &p);
    Response measurePoints(const qlx::QlxPacket &p);
    Response writeRam(const qlx::QlxPacket &p);
    Response readRam(const qlx::QlxPacket &p);
    Response burnBlock(const qlx::QlxPacket &p);
    Response strings(const qlx::QlxPacket &p);
    Response pressAndFlow(const qlx::QlxPacket &p);
    Response changeBaudrate(const qlx::QlxPacket &p);
    Response genericLog(const qlx::QlxPacket &p);
    bool takeFault(uint8_t code, Fault &fault) { return takeFault(faults_, code, fault); }
    static bool takeFault(std::map<uint8_t, std::vector<Fault>> &faults, uint8_t code, Fault &fault);
    // The journal of point exchanges; the caller holds mutex_.
    void keysBeforeExchange();
    void noteExchange(const qlx::QlxPacket &packet, bool taken);
    void noteRead(const qlx::QlxPacket &packet, const Response &r, bool answered);
    // The replay's side of take(), and its journal; the caller of the last two holds mutex_.
    void answerFromRecording(const qlx::QlxPacket &packet, std::chrono::steady_clock::time_point readyAt);
    void journalReplayed(const qlx::QlxPacket &packet, const std::vector<uint8_t> &reply);
    std::string missingLocked(const qlx::QlxPacket &packet) const;
    std::vector<uint8_t> resequenced(const std::vector<uint8_t> &wire, unsigned shift) const;
    // A request line's bytes while recording, else nothing; the caller holds mutex_.
    std::string recordedLocked(const qlx::QlxPacket &packet, const std::vector<uint8_t> &reply) const;
    std::vector<uint8_t> frame(uint8_t code, uint8_t sequence, const uint8_t *data, std::size_t length,
                               bool corrupt) const;
    void emit(const std::vector<uint8_t> &bytes, std::chrono::steady_clock::time_point readyAt, bool changesRate = false);
    void schedule(Scheduled item);
    void flushDue();
    void clearLog(uint8_t kind);
    // One trace line, with the time; the caller holds mutex_.
    void traceLocked(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // A measure point as a breathing device shows it, when the profile breathes and the device runs.
    std::optional<int32_t> breathingPoint(int number) const;

    DeviceProfile profile_;
    mutable std::mutex mutex_;
    std::map<uint8_t, std::vector<Fault>> faults_;
    std::vector<Command> commands_;
    std::map<uint8_t, std::vector<Fault>> stalls_; // counted as requests arrive, before any is held
    std::vector<qlx::QlxPacket> held_;
    std::chrono::steady_clock::time_point stalledUntil_{};
    std::condition_variable settledChanged_;
    uint64_t loops_ = 0;  // turns of the device's loop
    bool settled_ = false; // the last turn left nothing unread, held or due
    std::vector<ReceivedPacket> received_;
    std::deque<std::string> trace_;
    uint64_t traceDropped_ = 0;
    std::vector<PointWrite> written_;
    std::vector<PointExchange> exchanges_;
    struct KeysChange {
        int atExchange = 0; // counted from the call
        int point = 0;
        int32_t value = 0;
    };
    std::vector<KeysChange> keysChanges_;
    int exchangesSeen_ = 0; // measure-point exchanges since the last keys change was set
    bool recording_ = false;
    std::optional<SessionRecording> replay_;
    std::size_t replayNext_ = 0;               // the recorded exchange the next request must match
    std::vector<std::string> replayMissing_;   // the requests it did not hold, named
    static constexpr std::size_t kMissingNamed = 8;
    std::size_t replayMoreMissing_ = 0;
    int answerLimit_ = -1;                              // requests still answered; < 0: no limit
    int repeatEvery_ = 0;                               // every kth reply comes twice; 0: none
    uint64_t repliesMade_ = 0;
    std::vector<uint8_t> repeatPending_;                // goes out before the next reply
    std::chrono::steady_clock::time_point inOrderUntil_{}; // replies wait behind a delayed one
    uint64_t scheduleOrder_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::vector<Scheduled> scheduled_;
    std::vector<qlx::QlxPacket> incoming_;
    qlx::PacketParser parser_;

    int master_ = -1;
    int slave_ = -1;
    int wake_ = -1;
    std::vector<int> heldNumbers_; // slave ends of ports gone, closed with the simulator
    std::string portPath_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> pacing_{false};
    std::atomic<bool> logging_{true};
    std::atomic<int> baud_{9600};
    std::atomic<uint64_t> bytesReceived_{0};
    std::atomic<uint64_t> bytesSent_{0};
    std::atomic<int64_t> wireNs_{0};
    LineStats lineStats_;
    std::chrono::steady_clock::time_point txClock_{};
    std::chrono::steady_clock::time_point rxClock_{};
    std::chrono::steady_clock::time_point silentUntil_{};
    int startRun_ = 0;
    int bootAnnounceAfter_ = 0;
    bool ramCrcError_ = false;

    // Reply continuation: the rest of a reply longer than one packet.
    bool pendingActive_ = false;
    uint8_t pendingCode_ = 0;
    std::vector<uint8_t> pendingRest_;
    int endedCode_ = -1;

    bool progMode_ = false;
    BlockPhase blockPhase_ = BlockPhase::Idle;
    uint8_t blockCode_ = 0;
    uint32_t blockAddress_ = 0;
    uint32_t blockSize_ = 0;
    std::vector<uint8_t> blockData_;
    std::map<uint32_t, uint8_t> flash_;
    std::vector<uint8_t> ram_;
    RamPhase ramPhase_ = RamPhase::Idle;
    uint32_t ramAddress_ = 0;
    uint32_t ramSize_ = 0;
    std::vector<uint8_t> ramSent_;
};

} // namespace devsim
