// In-memory transport for engine tests: the test plays the device through a handler
// that sees every request packet the engine writes and queues the bytes to answer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "devicelink/PacketParser.h"
#include "devicelink/Transport.h"

class FakeTransport final : public qlx::Transport {
public:
    using Handler = std::function<void(const qlx::QlxPacket &, FakeTransport &)>;

    explicit FakeTransport(Handler handler);
    ~FakeTransport() override;

    bool writeAll(const uint8_t *data, std::size_t count) override;
    long readSome(uint8_t *buffer, std::size_t capacity, int timeoutMs) override;
    void wakeReader() override;
    bool setBaudRate(int baud) override;

    // Device side.
    void reply(uint8_t code, uint8_t sequence, const std::vector<uint8_t> &data = {});
    void replyLater(std::chrono::milliseconds delay, uint8_t code, uint8_t sequence,
                    const std::vector<uint8_t> &data = {});
    // As a device answers: after delay, and never before an answer queued earlier.
    void replyInOrder(std::chrono::milliseconds delay, uint8_t code, uint8_t sequence,
                      const std::vector<uint8_t> &data = {});
    void raw(const std::vector<uint8_t> &bytes);
    void failReads() { std::lock_guard l(mutex_); readError_ = true; cv_.notify_all(); }

    std::vector<qlx::QlxPacket> requests() const;
    int baud() const { return baud_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<uint8_t> input_;
    std::vector<qlx::QlxPacket> requests_;
    std::vector<std::thread> timers_;
    std::chrono::steady_clock::time_point lastInOrder_{};
    std::mutex orderMutex_;
    std::condition_variable orderCv_;
    uint64_t inOrderQueued_ = 0;
    uint64_t inOrderSent_ = 0;
    qlx::PacketParser parser_;
    Handler handler_;
    bool woken_ = false;
    bool readError_ = false;
    int baud_ = 9600;
};
