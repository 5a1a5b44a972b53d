#pragma once
// The waits of the device windows, named so tests can shorten them.
namespace device {

struct DeviceTimings {
    static inline int eraseWaitMs = 70000;     // the device erases its logs meanwhile
    static inline int countdownMs = 1000;      // one step of the erase count-down
    static inline int eraseCountdownStart = 70;
    static inline int lockOutMs = 10000;       // no download after the remote window wrote
    static inline int remoteClockMs = 1000;    // the PC clock in the remote window
    static inline int remoteRefreshMs = 10000; // the remote window reads the device again
    // After the panel was laid out anew for a mode or running state found on the device, its
    // clicks wait this long beyond the message that told it.
    static inline int foundChangeHoldMs = 2000;
};

} // namespace device
