// termios serial port: raw 8N1, no flow control, opened exclusively.
#pragma once

#include <memory>
#include <string>

#include "devicelink/Transport.h"

namespace qlx {

// "COMn" -> /dev/ttyS<n-1>; a name starting with '/' is a device path; one trailing ':' is
// stripped. Any other name gives the empty string.
std::string serialDevicePath(const std::string &portName);

class SerialTransport final : public Transport {
public:
    ~SerialTransport() override;

    // Opens the port at 9600 baud; nullptr when the name is not a port, it is missing,
    // not a terminal, or held by another process, with the system's cause in errno (EBUSY for
    // a port another program holds, ENODEV for a name that is no port).
    static std::unique_ptr<SerialTransport> open(const std::string &portName);

    bool writeAll(const uint8_t *data, std::size_t count) override;
    long readSome(uint8_t *buffer, std::size_t capacity, int timeoutMs) override;
    void wakeReader() override;
    bool setBaudRate(int baud) override;

    int fd() const { return fd_; }

private:
    SerialTransport(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}

    int fd_ = -1;
    int wakeFd_ = -1;
};

} // namespace qlx
