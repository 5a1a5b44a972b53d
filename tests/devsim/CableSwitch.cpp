/*
 * Relays bytes between a pseudo-terminal that a host opens and the port of the simulated device
 * plugged in. start() builds the terminal and the relay thread. plugInto() opens the next device's
 * port, leaves it in pending_ under the mutex, wakes the thread through an eventfd and waits until
 * the thread has made it device_. The host's end stays open through a swap. stop() has to end the
 * thread before it closes the descriptors they share.
 */
#include "CableSwitch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {

namespace {

void makeRaw(int fd)
{
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
}

void wake(int fd)
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
}

} // namespace

CableSwitch::~CableSwitch()
{
    stop();
}

bool CableSwitch::start()
{
    if (running_.load())
        return true;
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        return false;
    makeRaw(slave_);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    portPath_ = name;
    running_.store(true);
    thread_ = std::thread([this] { run(); });
    return true;
}

void CableSwitch::stop()
{
    // The exchange lets stop() be called again, as the destructor does: only the call that finds
    // running_ set joins the thread.
    if (running_.exchange(false)) {
        wake(wake_);
        thread_.join();
    }
    for (int *fd : {&master_, &slave_, &wake_, &device_, &pending_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool CableSwitch::plugInto(const DeviceSimulator &device)
{
    const int fd = ::open(device.portPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    makeRaw(fd);
    std::unique_lock lock(mutex_);
    // An end the relay has not taken yet is replaced, so it is closed here or its descriptor would
    // leak.
    if (pending_ >= 0)
        ::close(pending_);
    pending_ = fd;
    swapPending_ = true;
    wake(wake_);
    // The relay takes the new end before it passes another byte of the host.
    swapped_.wait(lock, [this] { return !swapPending_ || !running_.load(); });
    return true;
}

void CableSwitch::pass(int from, int to)
{
    char buffer[512];
    const ssize_t n = read(from, buffer, sizeof buffer);
    // With nothing plugged in, to is -1: the bytes were read and are dropped, so the host's end
    // does not stay readable.
    for (ssize_t done = 0; to >= 0 && done < n;) {
        const ssize_t w = write(to, buffer + done, std::size_t(n - done));
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return;
        if (w > 0)
            done += w;
        else
            poll(nullptr, 0, 1);
    }
}

void CableSwitch::run()
{
    while (running_.load()) {
        pollfd p[3] = {{wake_, POLLIN, 0}, {master_, POLLIN, 0}, {device_, POLLIN, 0}};
        poll(p, device_ >= 0 ? 3 : 2, 100);
        if (p[0].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] ssize_t n = read(wake_, &v, sizeof v);
            std::lock_guard lock(mutex_);
            if (swapPending_) {
                if (device_ >= 0)
                    ::close(device_);
                device_ = std::exchange(pending_, -1);
                swapPending_ = false;
                swapped_.notify_all();
            }
            continue; // the ends are polled again as they now stand
        }
        if (p[1].revents & POLLIN)
            pass(master_, device_);
        if (device_ >= 0 && (p[2].revents & POLLIN))
            pass(device_, master_);
    }
    // Taken under the lock, so a plugInto() about to wait cannot miss this wake-up when the relay
    // ends.
    std::lock_guard lock(mutex_);
    swapped_.notify_all();
}

} // namespace devsim
