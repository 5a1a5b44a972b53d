// Receiver side of the framing: unstuffs wire bytes and assembles checked packets.
// State survives between chunks, so a packet may be split anywhere between reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "devicelink/QlxPacket.h"

namespace qlx {

class PacketParser {
public:
    using Dispatch = std::function<void(const QlxPacket &)>;

    explicit PacketParser(Dispatch dispatch) : dispatch_(std::move(dispatch)) {}

    // Consumes one chunk of received bytes in order, dispatching every complete packet.
    void UnstuffBytes(const uint8_t *bytes, std::size_t count);

    // One parser step; startFlag marks a start byte (the byte itself is then ignored).
    void ParsePacketByte(uint8_t byte, bool startFlag);

    void reset();

private:
    enum class State { Idle, ExpectCode, ExpectLength, Data, ExpectChecksum };

    Dispatch dispatch_;
    bool escape_ = false;
    State state_ = State::Idle;
    QlxPacket packet_;
    uint8_t lengthByte_ = 0;
    std::size_t stored_ = 0;
    unsigned sum_ = 0;
};

} // namespace qlx
