// Request and reply engine of the device link: the port, the reader thread, the eight
// request slots and the exchange logic (pieces, send window, continuation of long replies).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "devicelink/DeviceProtocol.h"
#include "devicelink/PacketParser.h"
#include "devicelink/Transport.h"

namespace qlx {

// One request piece in flight. answered/refused stand for the slot's two semaphores.
struct PacketSlot {
    bool busy = false;
    uint8_t code = 0;
    uint8_t length = 0;
    uint8_t sequence = 0;
    uint8_t data[kMaxPacketData] = {};
    uint8_t frame[kMaxWireFrame] = {};
    uint32_t frameLength = 0;
    bool answered = false;
    bool refused = false;
    uint64_t issue = 0; // order of writing: a refusal belongs to the oldest piece still waiting
    // A resynchronising request: only a data reply of its code and of a length in range ends
    // it; acknowledgements, refusals and other replies before it are dropped.
    bool strict = false;
    uint8_t minLength = 0;
    uint8_t maxLength = 0;
    bool unasked = false; // waits for a packet the device sends of itself, not for an answer
};

// A request whose answer is recognisable by its code and length, sent after a failed exchange
// until its own answer comes back: a device answers in order, so every late answer is then past.
struct SyncRequest {
    uint8_t code;
    uint8_t data[2];
    uint8_t length;
    uint8_t minReply;
    uint8_t maxReply;
};

// A long reply being fetched chunk by chunk. The reader asks for the next chunk as soon as the
// previous one is in, so no wake-up of the calling thread lies between an answer and the
// next request; the caller only waits for the end.
struct Continuation {
    bool active = false;
    uint8_t code = 0;
    uint8_t *reply = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
    uint64_t sent = 0;
    uint64_t done = 0;
    unsigned base = 0; // slot of the exchange's first piece
    unsigned window = 0;
    bool complete = false; // a chunk shorter than a full packet ended the reply
    bool failed = false;   // a chunk did not fit the buffer or a request could not be written
    std::chrono::steady_clock::time_point lastProgress{};
};

struct FlowLogRecord {
    uint32_t length = 0;
    uint8_t data[32] = {};
};

class LinkEngine {
public:
    LinkEngine();
    ~LinkEngine();
    LinkEngine(const LinkEngine &) = delete;
    LinkEngine &operator=(const LinkEngine &) = delete;

    // Takes the transport and starts the reader; false when already open.
    bool open(std::unique_ptr<Transport> transport);
    // Stops and joins the reader and releases the transport; false when not open.
    bool close();
    bool isOpen() const { return open_.load(); }
    // Requests of failed exchanges whose answers may still come (their codes, oldest first).
    std::size_t outstandingRequests() const { return outstanding_.size(); }
    bool isBroken() const { return broken_.load(); }
    bool setLocalBaudRate(int baud);
    // Nothing is written until ms after the last bytes came in (a device switching its rate
    // after acknowledging the change); the hold outlasts close and open.
    void holdWritesAfterLastReceive(int ms);
    int localBaudRate() const { return localBaud_.load(); }

    // One exchange. The request is cut into 31-byte pieces; the reply (continued while its
    // chunks are 31 bytes long) goes to reply, never beyond replyCapacity: a longer reply
    // fails the exchange. reply may be null when the reply is not wanted. window < 0 uses
    // the send window set by QLXFastMode.
    bool sendPacket(uint8_t code, const uint8_t *request, std::size_t requestLength, uint8_t *reply,
                    std::size_t replyCapacity, std::size_t *replyLength, int window = -1);

    // Position in the record of unasked short packets; waitPacket also accepts one that
    // arrived after the mark, before the wait began.
    uint64_t unaskedMark() const;
    bool waitPacket(uint8_t code, uint64_t mark);

    bool bootWait();
    void abortBootWait();
    void clearBuffer();

    int timeoutMs() const { return timeoutMs_; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    unsigned window() const { return window_; }
    void setWindow(unsigned window) { window_ = window > kMaxSendWindow ? kMaxSendWindow : window; }

    void showStatusWindow(uint32_t total);
    void countPacket() { progressDone_.fetch_add(1); }
    void closeStatusWindow() { progressDone_.store(progressTotal_.load()); }
    uint32_t progressTotal() const { return progressTotal_.load(); }
    uint32_t progressDone() const { return progressDone_.load(); }
    void setProgressDisabled(uint32_t disabled) { progressDisabled_.store(disabled); }

    void setFlowLog(bool on) { flowLogOn_.store(on); }
    bool takeFlowLogRecord(FlowLogRecord &record);
    std::size_t flowLogSize();

    // Library-wide values of the command layer; caller thread only.
    int32_t logRecordSize = 0;
    int32_t blockSize = 0;

    // Wire bytes written and read since load (statistics for benchmarks).
    uint64_t bytesWritten() const { return bytesWritten_.load(); }
    uint64_t bytesRead() const { return bytesRead_.load(); }

private:
    using Clock = std::chrono::steady_clock;

    void readerLoop();
    void waitForWriteHold();
    // Reader thread, under slotLock (held for the whole read).
    void DispatchPacket(const QlxPacket &packet);
    bool sendPiece(unsigned slotIndex, uint8_t code, const uint8_t *data, std::size_t length,
                   const SyncRequest *sync = nullptr);
    bool sendPieceLocked(unsigned slotIndex, uint8_t code, const uint8_t *data, std::size_t length,
                         const SyncRequest *sync);
    // Reader side, under slotLock: takes the answered chunks in order and asks for the next.
    // True when the caller has something to see (the end or a failure).
    bool advanceContinuation();
    // Caller side: continues the reply already holding `length` bytes; false on any failure.
    bool continueReply(uint8_t code, uint8_t *reply, std::size_t capacity, std::size_t &length, uint64_t &sent,
                       uint64_t &done, unsigned base, unsigned window);
    // The slot of an exchange's piece n: a long request names its sequence, and a device echoes
    // it in a long reply; a short request has none, and its answer always names 0.
    static unsigned slotOf(uint8_t code, unsigned base, uint64_t n)
    {
        return isLongCode(code) ? unsigned((base + n) % kSlotCount) : 0;
    }
    // Under slotLock: an answer that no sequence ties to its request (one to a short request, or
    // a short reply) is watched: a second answer of its kind before the next request shows that
    // the one taken may have been another's.
    void watchUnsequencedAnswer(const PacketSlot &slot, bool shortReply);
    void noteUnmatchedReply(const QlxPacket &packet);
    // Takes the mark of a surplus answer; the watch ends unless keepWatching and none came.
    bool takeSurplus(bool keepWatching = false);
    bool waitSlot(unsigned slotIndex, std::size_t *length);
    bool appendSlot(unsigned slotIndex, uint8_t *reply, std::size_t capacity, std::size_t &length);
    // Fails the exchange; unanswered requests of its code are kept as outstanding.
    bool abandonExchange(uint8_t code, uint64_t unanswered);
    void clearSlots();
    void settleAfterFailure();
    // Before an exchange after a failed one: recognisable requests until the line is past
    // every late answer. False when the device did not answer one.
    bool synchronise();
    bool exchangeSync(const SyncRequest &request);
    void beginExchange();
    void endExchange();

    mutable std::mutex slotLock_;
    std::mutex flowLogLock_;
    std::condition_variable slotSignal_;
    PacketSlot slots_[kSlotCount];
    Continuation continuation_;
    bool exchangeActive_ = false;
    int watchedCode_ = -1;     // code of the last unsequenced answer's request; -1: none watched
    bool surplusSeen_ = false; // a second answer of the watched kind came
    bool notifyPending_ = false; // reader thread: callers are woken once a whole read is dispatched
    uint64_t issueCounter_ = 0;
    uint8_t unaskedCodes_[kSlotCount] = {};
    uint64_t unaskedCount_ = 0;

    std::unique_ptr<Transport> transport_;
    std::thread reader_;
    std::atomic<bool> open_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> broken_{false};
    std::atomic<int> localBaud_{9600};
    PacketParser parser_;

    int timeoutMs_;
    unsigned window_ = 0;
    bool staleRisk_ = false;
    Clock::time_point failedAt_{};
    std::atomic<int64_t> lastReceiveNs_{0};
    Clock::time_point writeHold_{};
    // Kept across close and open: the device does not know about the caller's sessions.
    std::deque<uint8_t> outstanding_;
    // The sequence of the next exchange's first piece: each exchange goes on where the last
    // ended, so an answer repeated or late from one never names a slot of the next.
    unsigned nextSequence_ = 0;

    std::atomic<uint32_t> progressTotal_{0};
    std::atomic<uint32_t> progressDone_{0};
    std::atomic<uint32_t> progressDisabled_{0};

    std::atomic<bool> flowLogOn_{false};
    std::deque<FlowLogRecord> flowLog_;

    std::atomic<uint64_t> bytesWritten_{0};
    std::atomic<uint64_t> bytesRead_{0};
};

} // namespace qlx
