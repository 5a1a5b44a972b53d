/*
 * Plays the device end of a link in memory. Bytes written go through a parser that logs each
 * request and passes it to the test's handler; the answers land in one byte queue, which readSome
 * drains. mutex_ guards that queue, the request log and the wake and error flags. Each delayed
 * answer sleeps on a thread of its own, joined at destruction.
 */
#include "FakeTransport.h"

FakeTransport::FakeTransport(Handler handler)
    : parser_([this](const qlx::QlxPacket &p) {
          {
              // The inner scope frees mutex_ before the handler runs: a handler that calls reply
              // ends in raw, which locks the same non-recursive mutex.
              std::lock_guard l(mutex_);
              requests_.push_back(p);
          }
          if (handler_)
              handler_(p, *this);
      }),
      handler_(std::move(handler))
{
}

FakeTransport::~FakeTransport()
{
    for (std::thread &t : timers_)
        t.join();
}

bool FakeTransport::writeAll(const uint8_t *data, std::size_t count)
{
    parser_.UnstuffBytes(data, count); // called under the engine's slot lock, like a real write
    return true;
}

long FakeTransport::readSome(uint8_t *buffer, std::size_t capacity, int timeoutMs)
{
    std::unique_lock l(mutex_);
    cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return !input_.empty() || woken_ || readError_; });
    // One wake ends one wait, and a wake sent before the wait still counts; with no input the read
    // then returns 0.
    woken_ = false;
    if (readError_)
        return -1;
    std::size_t n = 0;
    while (n < capacity && !input_.empty()) {
        buffer[n++] = input_.front();
        input_.pop_front();
    }
    return long(n);
}

void FakeTransport::wakeReader()
{
    std::lock_guard l(mutex_);
    woken_ = true;
    cv_.notify_all();
}

bool FakeTransport::setBaudRate(int baud)
{
    baud_ = baud;
    return true;
}

void FakeTransport::raw(const std::vector<uint8_t> &bytes)
{
    std::lock_guard l(mutex_);
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    cv_.notify_all();
}

void FakeTransport::reply(uint8_t code, uint8_t sequence, const std::vector<uint8_t> &data)
{
    raw(qlx::StuffPacket(code, sequence, data));
}

void FakeTransport::replyLater(std::chrono::milliseconds delay, uint8_t code, uint8_t sequence,
                               const std::vector<uint8_t> &data)
{
    std::lock_guard l(mutex_);
    timers_.emplace_back([this, delay, code, sequence, data] {
        std::this_thread::sleep_for(delay);
        reply(code, sequence, data);
    });
}

void FakeTransport::replyInOrder(std::chrono::milliseconds delay, uint8_t code, uint8_t sequence,
                                 const std::vector<uint8_t> &data)
{
    std::lock_guard l(mutex_);
    // An answer due in 40 ms followed by one with no delay gives both the same due time; index
    // then settles which goes first.
    const auto due = std::max(std::chrono::steady_clock::now() + delay, lastInOrder_);
    lastInOrder_ = due;
    const uint64_t index = inOrderQueued_++;
    timers_.emplace_back([this, due, index, code, sequence, data] {
        std::this_thread::sleep_until(due);
        std::unique_lock order(orderMutex_);
        orderCv_.wait(order, [&] { return inOrderSent_ == index; }); // never before an earlier answer
        reply(code, sequence, data);
        // Counted only after the bytes are queued, so the next thread cannot overtake them.
        ++inOrderSent_;
        orderCv_.notify_all();
    });
}

std::vector<qlx::QlxPacket> FakeTransport::requests() const
{
    std::lock_guard l(mutex_);
    return requests_;
}
