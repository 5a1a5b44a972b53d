// The byte channel under the link engine: a serial port in the library, a scripted
// fake in the engine tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qlx {

class Transport {
public:
    virtual ~Transport() = default;

    // Writes all bytes or fails; never waits longer than the transport's write time-out.
    virtual bool writeAll(const uint8_t *data, std::size_t count) = 0;

    // Waits up to timeoutMs for input: > 0 bytes read, 0 nothing (time-out or woken), < 0 read error.
    virtual long readSome(uint8_t *buffer, std::size_t capacity, int timeoutMs) = 0;

    // Ends a readSome that is waiting, from another thread.
    virtual void wakeReader() = 0;

    virtual bool setBaudRate(int baud) = 0;
};

} // namespace qlx
