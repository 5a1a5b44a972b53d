// A port whose cable can be moved from one simulated device to another while the host holds it
// open: the host's bytes go to the device plugged in, and that device's answers come back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "DeviceSimulator.h"

namespace devsim {

class CableSwitch {
public:
    CableSwitch() = default;
    ~CableSwitch();
    CableSwitch(const CableSwitch &) = delete;
    CableSwitch &operator=(const CableSwitch &) = delete;

    // The port opened, nothing plugged in yet.
    bool start();
    void stop();
    const std::string &portPath() const { return portPath_; }
    // The cable moved to device: every byte the host sends from now on reaches it.
    bool plugInto(const DeviceSimulator &device);

private:
    void run();
    // Bytes from one end written whole to the other; the device end may be none.
    static void pass(int from, int to);

    int master_ = -1;
    int slave_ = -1; // held, so the port stays up while the host closes and opens it
    int wake_ = -1;
    int device_ = -1;  // the device's port as a host opens it; owned by the relay thread
    int pending_ = -1; // the next device's, until the relay thread takes it
    bool swapPending_ = false;
    std::mutex mutex_;
    std::condition_variable swapped_;
    std::string portPath_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace devsim
