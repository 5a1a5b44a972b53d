/*
 * Measures how close two threads talking over a pseudo-terminal can come to the time their bytes
 * would need on a serial line. The calling thread plays the host, sending a request and reading
 * the answer, while a second thread plays the device and holds each answer back until computed
 * line clocks say it is through. An atomic flag lets a failure on either side end the host's loop,
 * and any failure turns the result into 0.
 */
#include "PtyFloor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <poll.h>
#include <pty.h>
#include <pthread.h>
#include <sched.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

using namespace std::chrono;

// As the simulator waits: a sleep wakes late on a busy machine, so the last stretch is spun.
void waitUntil(steady_clock::time_point due)
{
    constexpr auto kSpin = milliseconds(2);
    if (due - steady_clock::now() > kSpin)
        std::this_thread::sleep_until(due - kSpin);
    while (steady_clock::now() < due) {
    }
}

// Loops because write may take only part of the buffer, as it can when the terminal's queue is
// nearly full.
bool writeAll(int fd, const std::uint8_t *bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, bytes, n);
        if (w < 0)
            return false;
        bytes += w;
        n -= std::size_t(w);
    }
    return true;
}

// Reads exactly n bytes; calls arrived(count) as pieces come. False when the line closed.
template <typename F>
bool readAll(int fd, std::uint8_t *into, std::size_t n, F &&arrived)
{
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        // The five seconds apply to each piece, not to all n bytes, so a slow but steady sender
        // does not time out.
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t r = read(fd, into, n);
        if (r <= 0)
            return false;
        arrived(std::size_t(r));
        into += r;
        n -= std::size_t(r);
    }
    return true;
}

} // namespace

double ptyPingPongFloor(std::uint64_t exchanges, std::size_t request, std::size_t reply, double baud,
                        std::uint64_t rateChanges, int settleMs)
{
    int device = -1, host = -1;
    // openpty comes last, so bad arguments return before any descriptor is opened. Writing !(baud
    // > 0) also turns away a NaN.
    if (exchanges == 0 || request == 0 || reply == 0 || !(baud > 0) || openpty(&device, &host, nullptr, nullptr, nullptr) != 0)
        return 0;
    // Raw mode is needed for binary data: with echo on, answer bytes would return to the device
    // side as requests, and line mode would hold input back until a newline.
    termios raw{};
    tcgetattr(host, &raw);
    cfmakeraw(&raw);
    tcsetattr(host, TCSANOW, &raw);
    const nanoseconds byteTime(std::int64_t(10e9 / baud)); // ten bits a byte
    std::atomic<bool> failed{false};

    std::thread deviceSide([&] {
        // The simulator's thread runs at the lowest real-time priority: so does this one.
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        std::vector<std::uint8_t> in(request), out(reply, 0x55);
        steady_clock::time_point rxClock{}, txClock{};
        for (std::uint64_t e = 0; e < exchanges; ++e) {
            const bool got = readAll(device, in.data(), request, [&](std::size_t count) {
                // Bytes that arrive together still queue one after another: at 9600 baud a 10-byte
                // piece moves the clock on by about 10.4 ms, from now or from the end of the
                // previous piece, whichever is later.
                rxClock = std::max(rxClock, steady_clock::now()) + byteTime * std::int64_t(count);
            });
            if (!got) {
                failed = true;
                return;
            }
            txClock = std::max(txClock, rxClock) + byteTime * std::int64_t(reply);
            waitUntil(txClock);
            if (!writeAll(device, out.data(), reply)) {
                failed = true;
                return;
            }
        }
    });

    std::vector<std::uint8_t> ask(request, 0xAA), answer(reply);
    // With more changes than exchanges the count could rise by two or more in one exchange, which
    // still toggles only once. With 10 exchanges and 3 changes, e = 3, 6 and 9 toggle.
    rateChanges = std::min(rateChanges, exchanges);
    bool fast = false;
    const auto t0 = steady_clock::now();
    for (std::uint64_t e = 0; e < exchanges && !failed; ++e) {
        steady_clock::time_point lastRx{};
        if (!writeAll(host, ask.data(), request)
            || !readAll(host, answer.data(), reply, [&](std::size_t) { lastRx = steady_clock::now(); })) {
            failed = true;
            break;
        }
        // Exchange e changes the rate when it takes the count of changes so far one further.
        if ((e + 1) * rateChanges / exchanges > e * rateChanges / exchanges) {
            fast = !fast;
            cfsetspeed(&raw, fast ? B38400 : B9600);
            tcsetattr(host, TCSANOW, &raw);
            std::this_thread::sleep_until(lastRx + milliseconds(settleMs));
        }
    }
    const auto t1 = steady_clock::now();
    close(host); // ends a device side still waiting
    deviceSide.join();
    close(device);
    if (failed)
        return 0;
    // Settling pauses are not part of the wire time, so they raise the ratio.
    const double wire = duration<double>(byteTime * std::int64_t(request + reply)).count() * double(exchanges);
    return duration<double>(t1 - t0).count() / wire;
}

} // namespace bench
