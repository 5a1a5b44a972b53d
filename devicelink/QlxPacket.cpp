/*
 * Turns a command code, sequence number and data into wire bytes. logicalPacketBytes lays out the
 * packet; stuffLogicalBytes puts the start byte in front and escapes the rest so that 0xFF appears
 * nowhere else in the frame. A length of 0 marks an invalid packet and is passed on to the caller.
 */
#include "devicelink/QlxPacket.h"

namespace qlx {

std::size_t logicalPacketBytes(uint8_t code, uint8_t sequence, const uint8_t *data, std::size_t length,
                               uint8_t *out)
{
    // A short code is the whole packet: no length byte or checksum, and the sequence is ignored.
    if (!isLongCode(code))
        return length == 0 ? (out[0] = code, 1) : 0;
    if (length > kMaxPacketData || sequence > 7 || (length > 0 && data == nullptr))
        return 0;
    // Sequence in the top three bits, length in the low five: sequence 5 with 10 data bytes gives
    // 0xAA.
    const uint8_t lengthByte = uint8_t((sequence << 5) | length);
    unsigned sum = code + lengthByte;
    std::size_t n = 0;
    out[n++] = code;
    out[n++] = lengthByte;
    for (std::size_t i = 0; i < length; ++i) {
        out[n++] = data[i];
        sum += data[i];
    }
    out[n++] = uint8_t(sum);
    return n;
}

std::size_t StuffPacket(uint8_t code, uint8_t sequence, const uint8_t *data, std::size_t length,
                        uint8_t *out)
{
    uint8_t logical[kMaxLogicalPacket];
    const std::size_t count = logicalPacketBytes(code, sequence, data, length, logical);
    return count == 0 ? 0 : stuffLogicalBytes(logical, count, out);
}

std::size_t stuffLogicalBytes(const uint8_t *logical, std::size_t count, uint8_t *out)
{
    // A logical byte becomes at most two wire bytes, so this limit bounds the output to 1 + 2 *
    // count.
    if (count == 0 || count > kMaxLogicalPacket)
        return 0;
    std::size_t n = 0;
    out[n++] = kStartByte;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t b = logical[i];
        if (b == kEscapeByte) {
            out[n++] = kEscapeByte;
            out[n++] = 0x00;
        } else if (b == 0xFF) {
            const bool hasNext = i + 1 < count;
            const uint8_t next = hasNext ? logical[i + 1] : 0;
            if (hasNext && next == 0xFF) {
                out[n++] = kEscapeByte;
                out[n++] = 0x02;
                ++i;
            } else if (hasNext && next >= 0x03 && next != kEscapeByte) {
                // next is 0x03..0xFE here: 0xFF was taken by the branch above
                out[n++] = kEscapeByte;
                // The 0xFF is implied, so FF 41 still costs two bytes. Values 00 to 02 cannot
                // travel this way because they are escape codes themselves.
                out[n++] = next;
                ++i;
            } else {
                // A lone 0xFF; the byte after it, if there is one, gets its own pass. FF FF FF at
                // the end of a packet becomes escape 02, escape 01.
                out[n++] = kEscapeByte;
                out[n++] = 0x01;
            }
        } else {
            out[n++] = b;
        }
    }
    return n;
}

std::vector<uint8_t> StuffPacket(uint8_t code, uint8_t sequence, const std::vector<uint8_t> &data)
{
    uint8_t frame[kMaxWireFrame];
    const std::size_t n = StuffPacket(code, sequence, data.data(), data.size(), frame);
    return std::vector<uint8_t>(frame, frame + n);
}

} // namespace qlx
