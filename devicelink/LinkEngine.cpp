/*
 * Exchanges packets with the device through eight slots, one per sequence number. The calling
 * thread splits a request into pieces, marks a slot busy for each and sleeps; the reader thread
 * parses incoming bytes, matches each packet to a slot under slotLock_ and wakes it. Long replies
 * are carried on by the reader itself, which sends the follow-up requests. After a failure, late
 * answers could be taken for new ones, so the next exchange first lets the line go quiet and then
 * synchronises. Sequence, write hold and outstanding list have no lock, so exchanges must come
 * from one caller at a time.
 */
#include "devicelink/LinkEngine.h"

#include <algorithm>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include "devicelink/LinkTiming.h"

namespace qlx {

namespace {

// Replies are answered faster than the caller's own work can delay them when the reader
// runs ahead of the process's other threads; without the privilege the thread keeps its
// priority. It stays an ordinary thread: a real-time reader woke later than an ordinary one
// on an idle machine (its wake-ups go to sleeping cores) and could starve the desktop.
void raiseReaderPriority()
{
    // On Linux a thread id here changes that thread alone, not the process. The result is ignored
    // because a refusal just leaves the normal priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
}

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Requests the program makes in every session, so every device answers them: the
// identification record, the settings version (point 0) and the serial number (string 0).
constexpr SyncRequest kSyncRequests[] = {
    {kGetMeasurePointInfo, {0x00, 0x00}, 2, kMeasurePointRecordSize, kMeasurePointRecordSize},
    {kGetMeasurePointValue, {0x01, 0x00}, 2, 2, 4},
    {kGetStringValue, {0x00, 0x00}, 1, 1, kMaxPacketData - 1},
};
// Outstanding requests kept at most; each failed exchange adds at most eight.
constexpr std::size_t kOutstandingLimit = 64;

// Ignores the top bit, which separates short from long codes: a request 0x1C is answered by a long
// reply 0x9C.
bool sameCode(uint8_t a, uint8_t b) { return (a & 0x7F) == (b & 0x7F); }

} // namespace

// The parser calls DispatchPacket() from within UnstuffBytes(), that is on the reader thread with
// slotLock_ already held.
LinkEngine::LinkEngine()
    : parser_([this](const QlxPacket &packet) { DispatchPacket(packet); }), timeoutMs_(kDefaultTimeoutMs)
{
}

LinkEngine::~LinkEngine()
{
    close();
}

// Slots are cleared before the reader starts, and open_ is set last, so no command gets in before
// there is a thread to receive its answer. The write hold and the list of outstanding requests are
// kept from the previous session.
bool LinkEngine::open(std::unique_ptr<Transport> transport)
{
    if (open_.load() || !transport)
        return false;
    {
        std::lock_guard lock(slotLock_);
        for (PacketSlot &slot : slots_)
            slot = PacketSlot{};
        exchangeActive_ = false;
    }
    transport_ = std::move(transport);
    broken_.store(false);
    localBaud_.store(9600);
    running_.store(true);
    try {
        reader_ = std::thread([this] { readerLoop(); });
    } catch (...) {
        // Without a reader no answer could ever arrive, so the transport is given up and the
        // engine stays closed.
        running_.store(false);
        transport_.reset();
        return false;
    }
    open_.store(true);
    return true;
}

// The exchange on open_ lets only one caller do the shutdown. The order matters: the reader is
// woken and joined before the transport is destroyed, because it may still be inside readSome().
// Waiting callers are then woken and see running_ false.
bool LinkEngine::close()
{
    if (!open_.exchange(false))
        return false;
    running_.store(false);
    transport_->wakeReader();
    if (reader_.joinable())
        reader_.join();
    {
        std::lock_guard lock(slotLock_);
        for (PacketSlot &slot : slots_)
            slot.busy = false;
        continuation_.active = false;
        exchangeActive_ = false;
    }
    slotSignal_.notify_all();
    transport_.reset();
    return true;
}

bool LinkEngine::setLocalBaudRate(int baud)
{
    if (!open_.load() || !transport_->setBaudRate(baud))
        return false;
    localBaud_.store(baud);
    return true;
}

// The hold counts from the last byte received, not from now, so time already spent since the
// acknowledgement is not waited for again.
void LinkEngine::holdWritesAfterLastReceive(int ms)
{
    const auto lastRx = Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(lastReceiveNs_.load())));
    writeHold_ = lastRx + std::chrono::milliseconds(ms);
}

void LinkEngine::waitForWriteHold()
{
    // Sleeping here rather than in the rate change lets closing and opening the port overlap the hold.
    if (Clock::now() < writeHold_)
        std::this_thread::sleep_until(writeHold_);
}

// A read of 0 bytes is only the end of a poll and gives the loop a chance to notice running_. A
// negative result ends the thread for good; the link has to be closed and opened again.
void LinkEngine::readerLoop()
{
    raiseReaderPriority();
    uint8_t buffer[kReadChunk];
    while (running_.load()) {
        const long n = transport_->readSome(buffer, sizeof buffer, kReaderPollMs);
        if (n < 0) {
            // no one to tell on this thread: later calls fail fast instead
            broken_.store(true);
            slotSignal_.notify_all();
            return;
        }
        if (n > 0) {
            lastReceiveNs_.store(nowNs());
            {
                // A caller sees a whole read at once: an answer repeated right before its own is seen with it.
                std::lock_guard lock(slotLock_);
                parser_.UnstuffBytes(buffer, std::size_t(n));
            }
            bytesRead_.fetch_add(uint64_t(n));
            // The flag is used on this thread only. Signalling after the lock is released keeps
            // the woken caller from blocking on it at once.
            if (notifyPending_) {
                notifyPending_ = false;
                slotSignal_.notify_all();
            }
        }
    }
}

// Sorts a packet by its code: refusal, acknowledgement, short reply, flow sample or sequenced
// reply. Runs with slotLock_ held, so it must not take that lock or wait. It only requests a
// wake-up; readerLoop() sends it after the whole read is parsed.
void LinkEngine::DispatchPacket(const QlxPacket &packet)
{
    const uint8_t code = packet.code;
    bool signal = false;
    bool refusal = false;
    if (code == kNack || code == kNackChecksum) {
        // a refusal carries no sequence: it belongs to the oldest piece still unanswered
        PacketSlot *oldest = nullptr;
        for (PacketSlot &slot : slots_)
            if (slot.busy && !slot.strict && (!oldest || slot.issue < oldest->issue))
                oldest = &slot;
        // Outside an exchange a refusal is dropped, since there is no request it could refer to.
        if (exchangeActive_ && oldest) {
            oldest->busy = false;
            oldest->refused = true;
            signal = true;
            refusal = true;
        }
    } else if (isAck(code)) {
        // The low bits name the slot: 0x73 acknowledges sequence 3. Strict slots ignore it,
        // because a synchronising request is settled only by its real data.
        PacketSlot &slot = slots_[code - kAck];
        if (slot.busy && !slot.strict) {
            slot.busy = false;
            slot.sequence = 0;
            slot.length = 0;
            slot.answered = true;
            signal = true;
            watchUnsequencedAnswer(slot, false);
        } else {
            noteUnmatchedReply(packet);
        }
    } else if (code < 0x80) {
        // A short reply carries no sequence either, so the first waiting slot with the same code
        // takes it.
        for (PacketSlot &slot : slots_) {
            if (slot.busy && !slot.strict && (slot.code & 0x7F) == code) {
                slot.busy = false;
                slot.sequence = 0;
                slot.length = 0;
                slot.answered = true;
                signal = true;
                watchUnsequencedAnswer(slot, true);
                break;
            }
        }
        if (!signal) {
            // Keeps the last eight codes nobody was waiting for, so that waitPacket() can find one
            // that came early. The count is never reduced, which makes it usable as a mark.
            unaskedCodes_[unaskedCount_++ % kSlotCount] = code;
            noteUnmatchedReply(packet);
        }
    } else if (code == kFlowLogSample && flowLogOn_.load()) {
        // This lock is taken inside slotLock_, so nothing may take slotLock_ while holding it.
        // When the queue is full the oldest record goes.
        std::lock_guard flowLock(flowLogLock_);
        FlowLogRecord record;
        record.length = packet.length;
        std::memcpy(record.data, packet.data, packet.length);
        flowLog_.push_back(record);
        if (flowLog_.size() > kFlowLogCapacity)
            flowLog_.pop_front();
    } else {
        PacketSlot &slot = slots_[packet.sequence & 7];
        // For a synchronising request the length must be plausible too, which keeps out an old
        // reply of the same code with another size.
        const bool fits = !slot.strict || (packet.length >= slot.minLength && packet.length <= slot.maxLength);
        if (slot.busy && sameCode(slot.code, code) && fits) {
            slot.busy = false;
            slot.sequence = 0;
            // The slot's data area held the request and now takes the reply; the frame was already
            // built from it.
            std::memcpy(slot.data, packet.data, packet.length);
            slot.length = packet.length;
            slot.answered = true;
            signal = true;
            watchUnsequencedAnswer(slot, false);
        } else {
            noteUnmatchedReply(packet);
        }
    }
    // During a continued reply the reader uses up the answers itself, and the caller is woken only
    // when the whole reply is done or has failed. A refusal skips this, as it must wake the caller
    // directly.
    if (signal && !refusal && continuation_.active)
        signal = advanceContinuation();
    if (signal)
        notifyPending_ = true;
}

// Remembers the code of a request whose answer had no telling sequence. If a second answer of that
// kind follows, the first may have belonged to an earlier request. Long requests answered with a
// sequence need no such watch, and unasked packets had no request.
void LinkEngine::watchUnsequencedAnswer(const PacketSlot &slot, bool shortReply)
{
    if (slot.unasked || (isLongCode(slot.code) && !shortReply))
        return;
    watchedCode_ = slot.code;
}

void LinkEngine::noteUnmatchedReply(const QlxPacket &packet)
{
    if (watchedCode_ < 0)
        return;
    const uint8_t watched = uint8_t(watchedCode_);
    // Short requests all use sequence 0, so a further 0x70 can be a second answer to one of them.
    if (sameCode(packet.code, watched) || (packet.code == kAck && !isLongCode(watched)))
        surplusSeen_ = true;
}

// Reports a surplus once and clears it. With `keepWatching` the watch goes on after a clean
// result, so a second answer arriving between two exchanges is still noticed at the start of the
// next.
bool LinkEngine::takeSurplus(bool keepWatching)
{
    std::lock_guard lock(slotLock_);
    const bool surplus = surplusSeen_;
    surplusSeen_ = false;
    if (surplus || !keepWatching)
        watchedCode_ = -1;
    return surplus;
}

// Runs on the reader thread under slotLock_. Takes answers strictly in the order asked, appends
// them and refills the window, which saves waking the caller for each chunk. Returns true when the
// caller should wake.
bool LinkEngine::advanceContinuation()
{
    Continuation &c = continuation_;
    bool progressed = false;
    while (c.done < c.sent) {
        PacketSlot &slot = slots_[slotOf(c.code, c.base, c.done)];
        // A later slot may already be answered, but its data has to wait until the gap before it
        // is filled.
        if (!slot.answered)
            break;
        slot.answered = false;
        ++c.done;
        progressed = true;
        if (c.complete || c.failed)
            continue; // answers to requests sent past the end are no part of the reply
        countPacket();
        // A reply larger than the caller's buffer fails as a whole; the chunk that does not fit is
        // not copied in part.
        if (c.length + slot.length > c.capacity) {
            c.failed = true;
            continue;
        }
        std::memcpy(c.reply + c.length, slot.data, slot.length);
        c.length += slot.length;
        // Anything below 31 bytes ends the reply, including an empty chunk after an exact
        // multiple: 62 bytes arrive as 31, 31 and 0.
        if (slot.length < kMaxPacketData) {
            c.complete = true;
            continue;
        }
        // Sends at least one request even with a window of 0, then tops up. With a window of 7 and
        // one answer taken, six are in flight and one is added.
        do {
            if (!sendPieceLocked(slotOf(c.code, c.base, c.sent), c.code, nullptr, 0, nullptr)) {
                c.failed = true;
                break;
            }
            ++c.sent;
        } while (c.sent - c.done < c.window);
    }
    if (progressed)
        c.lastProgress = Clock::now();
    // Being complete is not enough: the surplus requests must be answered as well, or their empty
    // replies would reach the next exchange.
    return c.failed || (c.complete && c.done == c.sent);
}

// Hands the rest of a long reply to the reader and sleeps until it is finished. `sent` and `done`
// go in and out so that the caller knows which sequences were used and how many requests are still
// unanswered after a failure.
bool LinkEngine::continueReply(uint8_t code, uint8_t *reply, std::size_t capacity, std::size_t &length,
                               uint64_t &sent, uint64_t &done, unsigned base, unsigned window)
{
    std::unique_lock lock(slotLock_);
    Continuation &c = continuation_;
    c = Continuation{};
    c.code = code;
    c.reply = reply;
    c.capacity = capacity;
    c.length = length;
    c.sent = sent;
    c.done = done;
    c.base = base;
    c.window = window;
    // The lock is held from here until the first wait, so no answer can be processed before the
    // continuation is marked active.
    do {
        if (!sendPieceLocked(slotOf(code, base, c.sent), code, nullptr, 0, nullptr)) {
            c.failed = true;
            break;
        }
        ++c.sent;
    } while (c.sent - c.done < window);
    c.active = !c.failed;
    c.lastProgress = Clock::now();
    // Each chunk is given the time-out from the moment it was asked for.
    const auto timeout = std::chrono::milliseconds(scaledMs(timeoutMs_));
    bool ok = false;
    for (;;) {
        if (c.failed)
            break;
        if (c.complete && c.done == c.sent) {
            ok = true;
            break;
        }
        if (slots_[slotOf(code, base, c.done)].refused || broken_.load() || !running_.load())
            break;
        // The reader moves lastProgress without waking this thread. After a time-out wake-up the
        // deadline is therefore worked out again, and only a real standstill ends the loop.
        const auto deadline = c.lastProgress + timeout;
        if (Clock::now() >= deadline)
            break;
        slotSignal_.wait_until(lock, deadline);
    }
    c.active = false;
    length = c.length;
    sent = c.sent;
    done = c.done;
    return ok;
}

bool LinkEngine::sendPiece(unsigned slotIndex, uint8_t code, const uint8_t *data, std::size_t length,
                           const SyncRequest *sync)
{
    std::lock_guard lock(slotLock_);
    return sendPieceLocked(slotIndex, code, data, length, sync);
}

// Needs slotLock_ held; both the caller and the reader thread send through here. A non-null `sync`
// makes the slot strict with its own length limits.
bool LinkEngine::sendPieceLocked(unsigned slotIndex, uint8_t code, const uint8_t *data, std::size_t length,
                                 const SyncRequest *sync)
{
    PacketSlot &slot = slots_[slotIndex];
    slot.strict = sync != nullptr;
    slot.minLength = sync ? sync->minReply : 0;
    slot.maxLength = sync ? sync->maxReply : 0;
    slot.code = code;
    slot.length = uint8_t(length);
    slot.sequence = uint8_t(slotIndex);
    if (length > 0)
        std::memcpy(slot.data, data, length);
    slot.frameLength = uint32_t(StuffPacket(code, slot.sequence, slot.data, length, slot.frame));
    if (slot.frameLength == 0)
        return false;
    slot.answered = false;
    slot.refused = false;
    slot.unasked = false;
    // The growing issue number lets a refusal find the oldest request, which slot numbers cannot
    // show once they wrap.
    slot.issue = ++issueCounter_;
    slot.busy = true; // before the write, so a fast reply always finds its slot waiting
    if (!transport_->writeAll(slot.frame, slot.frameLength)) {
        slot.busy = false;
        return false;
    }
    bytesWritten_.fetch_add(slot.frameLength);
    return true;
}

// Waits up to one time-out for the slot. Refusal, time-out, a broken link and closing all return
// false. The answer is marked as taken, but its data stays in the slot for appendSlot() until the
// slot is used again.
bool LinkEngine::waitSlot(unsigned slotIndex, std::size_t *length)
{
    std::unique_lock lock(slotLock_);
    PacketSlot &slot = slots_[slotIndex];
    const auto deadline = Clock::now() + std::chrono::milliseconds(scaledMs(timeoutMs_));
    const bool done = slotSignal_.wait_until(lock, deadline, [&] {
        return slot.answered || slot.refused || broken_.load() || !running_.load();
    });
    if (!done || !slot.answered)
        return false;
    slot.answered = false;
    if (length)
        *length = slot.length;
    return true;
}

// A null `reply` means the caller does not want the data and is no error. Data beyond the capacity
// is.
bool LinkEngine::appendSlot(unsigned slotIndex, uint8_t *reply, std::size_t capacity, std::size_t &length)
{
    std::lock_guard lock(slotLock_);
    const PacketSlot &slot = slots_[slotIndex];
    if (!reply)
        return true;
    if (length + slot.length > capacity)
        return false;
    std::memcpy(reply + length, slot.data, slot.length);
    length += slot.length;
    return true;
}

void LinkEngine::beginExchange()
{
    std::lock_guard lock(slotLock_);
    exchangeActive_ = true;
}

void LinkEngine::endExchange()
{
    std::lock_guard lock(slotLock_);
    exchangeActive_ = false;
}

void LinkEngine::clearSlots()
{
    std::lock_guard lock(slotLock_);
    // a slot left busy would let a late reply complete it for the next exchange
    for (PacketSlot &slot : slots_) {
        slot.busy = false;
        slot.answered = false;
        slot.refused = false;
        slot.strict = false;
    }
    continuation_.active = false;
    exchangeActive_ = false;
}

// Ends a failed exchange and notes its code once for each request still unanswered, at least once:
// three sent and one answered gives two entries. The next sendPacket() works this list off.
// Returns false so that callers can return it directly.
bool LinkEngine::abandonExchange(uint8_t code, uint64_t unanswered)
{
    clearSlots();
    staleRisk_ = true;
    failedAt_ = Clock::now();
    for (uint64_t i = 0; i < std::max<uint64_t>(unanswered, 1); ++i)
        outstanding_.push_back(code);
    while (outstanding_.size() > kOutstandingLimit)
        outstanding_.pop_front();
    return false;
}

void LinkEngine::settleAfterFailure()
{
    // Replies of a failed exchange may still be on their way; let the line go quiet first,
    // so a device that answers out of order is past them too before anything is asked.
    staleRisk_ = false;
    // Quiet means half a time-out without a byte, and the whole wait is limited to four times
    // that. With 1000 ms this is 500 ms of silence or 2000 ms in total.
    const auto guard = std::chrono::milliseconds(std::max(1, scaledMs(timeoutMs_) / 2));
    const auto limit = Clock::now() + 4 * guard;
    for (;;) {
        const auto now = Clock::now();
        if (now >= limit || broken_.load() || !open_.load())
            return;
        const auto lastRx = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(lastReceiveNs_.load())));
        const auto quietSince = std::max(failedAt_, lastRx);
        if (now - quietSince >= guard)
            return;
        std::this_thread::sleep_for(std::min<Clock::duration>(guard - (now - quietSince),
                                                              std::chrono::milliseconds(5)));
    }
}

// Sends one known request in a strict slot. Its data is not kept; only the fact that a fitting
// answer came counts. It bypasses sendPacket(), which would call synchronise() again.
bool LinkEngine::exchangeSync(const SyncRequest &request)
{
    beginExchange();
    const unsigned slot = nextSequence_;
    nextSequence_ = (nextSequence_ + 1) % kSlotCount;
    if (!sendPiece(slot, request.code, request.data, request.length, &request) || !waitSlot(slot, nullptr)) {
        clearSlots();
        return false;
    }
    clearSlots();
    return true;
}

// Example: with A6, A0, B8, A0 outstanding, B8 first appears latest, at index 2. Its answer clears
// the first three entries and B8 is added again, leaving A0, B8. A6 is now absent from the list,
// so its answer clears everything.
bool LinkEngine::synchronise()
{
    // Each round sends the request whose code first appears latest among the outstanding ones.
    // Its answer shows that every request before the first outstanding one of that code is
    // past; a code not outstanding at all shows that every one is.
    for (std::size_t rounds = outstanding_.size() + 2; !outstanding_.empty(); --rounds) {
        if (rounds == 0 || broken_.load() || !open_.load())
            return false;
        const SyncRequest *best = nullptr;
        std::size_t bestFirst = 0;
        for (const SyncRequest &candidate : kSyncRequests) {
            std::size_t first = 0;
            while (first < outstanding_.size() && !sameCode(outstanding_[first], candidate.code))
                ++first;
            if (!best || first > bestFirst) {
                best = &candidate;
                bestFirst = first;
            }
        }
        if (!exchangeSync(*best)) {
            abandonExchange(best->code, 1);
            return false;
        }
        if (bestFirst >= outstanding_.size()) {
            outstanding_.clear();
        } else {
            outstanding_.erase(outstanding_.begin(), outstanding_.begin() + std::ptrdiff_t(bestFirst) + 1);
            // The answer may have been the old one, in which case the one to this request is still
            // to come.
            outstanding_.push_back(best->code);
        }
    }
    return true;
}

// Runs one complete exchange: waits out the hold, clears up after earlier failures, sends all
// pieces, then collects the reply. The clean-up must come before the first piece, or a late answer
// could fill one of the new slots. On failure *replyLength stays 0, though `reply` may be partly
// written.
bool LinkEngine::sendPacket(uint8_t code, const uint8_t *request, std::size_t requestLength, uint8_t *reply,
                            std::size_t replyCapacity, std::size_t *replyLength, int window)
{
    if (replyLength)
        *replyLength = 0;
    if (!open_.load() || broken_.load() || (requestLength > 0 && !request))
        return false;
    // A short code has no room for data in its packet.
    if (!isLongCode(code) && requestLength > 0)
        return false;
    // Answers to a short request all name slot 0: one of them in flight at a time.
    const unsigned w = !isLongCode(code) ? 0u
        : window < 0                   ? window_
                                       : std::min<unsigned>(unsigned(window), kMaxSendWindow);
    waitForWriteHold();
    // A second answer to the last request that no sequence tied to it: what it took may not be its own.
    if (takeSurplus())
        return abandonExchange(code, 1);
    if (staleRisk_)
        settleAfterFailure();
    if (!outstanding_.empty() && !synchronise())
        return false;
    beginExchange();

    const unsigned base = isLongCode(code) ? nextSequence_ : 0;
    uint64_t sent = 0;
    uint64_t done = 0;
    // Whatever happens, the next exchange goes on past every sequence this one used.
    auto passSequences = [&] {
        if (isLongCode(code))
            nextSequence_ = slotOf(code, base, sent);
    };
    auto failed = [&] {
        passSequences();
        return abandonExchange(code, sent - done);
    };
    std::size_t position = 0;
    // Rounds up, and an empty request still makes one piece: 31 bytes are one piece, 70 are three
    // of 31, 31 and 8.
    const std::size_t pieces = requestLength == 0 ? 1 : (requestLength + kMaxPacketData - 1) / kMaxPacketData;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t n = std::min(kMaxPacketData, requestLength - std::min(requestLength, position));
        if (!sendPiece(slotOf(code, base, sent), code, request ? request + position : nullptr, n))
            return failed();
        countPacket();
        ++sent;
        position += kMaxPacketData;
        // Up to w + 1 pieces are in flight. With a window of 7 that is eight, one for every slot,
        // so a slot is never reused while its answer is open.
        if (piece + 1 < pieces && sent - done <= w)
            continue;
        if (!waitSlot(slotOf(code, base, done), nullptr))
            return failed();
        ++done;
    }
    while (done < sent) {
        if (!waitSlot(slotOf(code, base, done), nullptr))
            return failed();
        ++done;
    }

    std::size_t length = 0;
    // The reply starts in the answer to the last piece; the answers to earlier pieces only confirm
    // them.
    const unsigned last = slotOf(code, base, done - 1);
    uint8_t lastLength;
    {
        std::lock_guard lock(slotLock_);
        lastLength = slots_[last].length;
    }
    // Without a reply buffer the data is ignored and no further chunks are asked for.
    if (reply && lastLength > 0) {
        if (!appendSlot(last, reply, replyCapacity, length))
            return failed();
        // A full chunk means more follows.
        if (lastLength == kMaxPacketData && !continueReply(code, reply, replyCapacity, length, sent, done, base, w))
            return failed();
    }
    passSequences();
    // The same answer twice in one read: the first may have been an earlier request's.
    if (takeSurplus(true))
        return abandonExchange(code, 1);
    endExchange();
    if (replyLength)
        *replyLength = length;
    return true;
}

uint64_t LinkEngine::unaskedMark() const
{
    std::lock_guard lock(slotLock_);
    return unaskedCount_;
}

// Waits for a packet the device sends unasked, accepting only those that came after `mark`. Uses
// slot 0, so it must not overlap an exchange.
bool LinkEngine::waitPacket(uint8_t code, uint64_t mark)
{
    if (!open_.load() || broken_.load())
        return false;
    {
        std::lock_guard lock(slotLock_);
        // The ring holds eight codes, so older ones are gone: with a mark of 5 and a count of 20
        // the search starts at 12. Searching and arming the slot happen under one lock, so no
        // packet can slip between them.
        const uint64_t from = std::max(mark, unaskedCount_ > kSlotCount ? unaskedCount_ - kSlotCount : 0);
        for (uint64_t i = from; i < unaskedCount_; ++i) {
            if (unaskedCodes_[i % kSlotCount] == code) {
                unaskedCodes_[i % kSlotCount] = 0xFF; // taken once
                return true;
            }
        }
        PacketSlot &slot = slots_[0];
        slot.code = code;
        slot.length = 0;
        slot.answered = false;
        slot.refused = false;
        slot.unasked = true;
        slot.issue = ++issueCounter_;
        slot.busy = true;
        exchangeActive_ = true;
    }
    std::size_t ignored = 0;
    if (!waitSlot(0, &ignored)) {
        clearSlots(); // nothing was asked: no answer can be owed
        return false;
    }
    endExchange();
    return true;
}

// Sends start bytes until the boot announcement arrives in slot 0 or abortBootWait() frees the
// slot. The result only tells that the link is still open and unbroken.
bool LinkEngine::bootWait()
{
    if (!open_.load() || broken_.load())
        return false;
    waitForWriteHold();
    std::unique_lock lock(slotLock_);
    PacketSlot &slot = slots_[0];
    slot.code = kBootAnnouncement;
    slot.length = 0;
    slot.answered = false;
    slot.refused = false;
    slot.unasked = true;
    slot.busy = true;
    // No exchange is active, so a refusal provoked by the bare start bytes is ignored.
    exchangeActive_ = false;
    const uint8_t start = kStartByte;
    // one start byte per character time keeps the line busy without flooding the driver
    const auto gap = std::chrono::microseconds(std::max(1000, 10'000'000 / std::max(1, localBaud_.load())));
    while (slot.busy && !broken_.load() && open_.load()) {
        if (!transport_->writeAll(&start, 1))
            break;
        bytesWritten_.fetch_add(1);
        // The wait releases the lock, which is the only time the reader can deliver the
        // announcement. The gap is ten bit times, 1041 microseconds at 9600 baud, but at least
        // 1000.
        slotSignal_.wait_for(lock, gap, [&] { return !slot.busy || broken_.load(); });
    }
    const bool ok = !broken_.load() && open_.load();
    slot.busy = false;
    slot.answered = false;
    return ok;
}

// Meant for another thread while bootWait() runs: freeing slot 0 ends its loop at the next check.
void LinkEngine::abortBootWait()
{
    {
        std::lock_guard lock(slotLock_);
        slots_[0].busy = false;
    }
    slotSignal_.notify_all();
}

// Drops answers not yet collected; requests still waiting stay busy.
void LinkEngine::clearBuffer()
{
    std::lock_guard lock(slotLock_);
    for (PacketSlot &slot : slots_) {
        if (slot.answered)
            slot.answered = false;
        else
            slot.refused = false;
    }
}

void LinkEngine::showStatusWindow(uint32_t total)
{
    progressDone_.store(0);
    progressTotal_.store(total);
}

// Never waits: an empty queue returns false at once and leaves `record` as it was.
bool LinkEngine::takeFlowLogRecord(FlowLogRecord &record)
{
    std::lock_guard lock(flowLogLock_);
    if (flowLog_.empty())
        return false;
    record = flowLog_.front();
    flowLog_.pop_front();
    return true;
}

std::size_t LinkEngine::flowLogSize()
{
    std::lock_guard lock(flowLogLock_);
    return flowLog_.size();
}

} // namespace qlx
