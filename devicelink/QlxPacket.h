// One logical packet of the device protocol and the sender's framing of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devicelink/DeviceProtocol.h"

namespace qlx {

struct QlxPacket {
    uint8_t code = 0;
    uint8_t length = 0;    // 0..31
    uint8_t sequence = 0;  // 0..7, 0 for short packets
    uint8_t data[kMaxPacketData] = {};
};

// Frames a packet: 0xFF then the stuffed logical bytes. Returns the wire length written
// into out (which must hold kMaxWireFrame bytes), or 0 when the packet is not valid
// (short code with data, more than 31 data bytes, sequence above 7).
std::size_t StuffPacket(uint8_t code, uint8_t sequence, const uint8_t *data, std::size_t length,
                        uint8_t *out);

// Convenience form for tests and the simulator.
std::vector<uint8_t> StuffPacket(uint8_t code, uint8_t sequence, const std::vector<uint8_t> &data);

// Stuffs already built logical bytes (at most kMaxLogicalPacket) behind a start byte; the
// simulator uses it to put deliberately damaged packets on the wire.
std::size_t stuffLogicalBytes(const uint8_t *logical, std::size_t count, uint8_t *out);

// Logical (unstuffed) bytes of a packet, as the checksum and the stuffing see them.
std::size_t logicalPacketBytes(uint8_t code, uint8_t sequence, const uint8_t *data, std::size_t length,
                               uint8_t *out);

} // namespace qlx
