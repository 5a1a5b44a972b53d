/*
 * Turns received bytes into packets in two layers: the outer one undoes the escaping, the inner
 * one is a state machine fed one plain byte at a time. Both keep their state in members, so chunks
 * must come in stream order. The dispatch callback runs synchronously, before the rest of the
 * chunk is parsed.
 */
#include "devicelink/PacketParser.h"

namespace qlx {

void PacketParser::reset()
{
    escape_ = false;
    state_ = State::Idle;
    packet_ = QlxPacket{};
    stored_ = 0;
    sum_ = 0;
}

void PacketParser::UnstuffBytes(const uint8_t *bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t r = bytes[i];
        // A raw start byte restarts assembly from any state, even after a pending escape, so a
        // truncated packet cannot swallow the next.
        if (r == kStartByte) {
            escape_ = false;
            ParsePacketByte(r, true);
            continue;
        }
        if (escape_) {
            escape_ = false;
            switch (r) {
            case 0x00: ParsePacketByte(kEscapeByte, false); break;
            case 0x01: ParsePacketByte(0xFF, false); break;
            case 0x02:
                ParsePacketByte(0xFF, false);
                ParsePacketByte(0xFF, false);
                break;
            case kEscapeByte: state_ = State::Idle; break; // escaped escape abandons the packet
            default:
                ParsePacketByte(0xFF, false);
                ParsePacketByte(r, false);
                break;
            }
            continue;
        }
        if (r == kEscapeByte) {
            escape_ = true;
            continue;
        }
        ParsePacketByte(r, false);
    }
}

void PacketParser::ParsePacketByte(uint8_t b, bool startFlag)
{
    if (startFlag) {
        packet_ = QlxPacket{};
        stored_ = 0;
        sum_ = 0;
        state_ = State::ExpectCode;
        return;
    }
    switch (state_) {
    case State::Idle:
        return;
    case State::ExpectCode:
        packet_.code = b;
        // A code below 0x80 is a whole packet by itself, without length, data or checksum.
        if (b < 0x80) {
            state_ = State::Idle;
            if (dispatch_)
                dispatch_(packet_);
            return;
        }
        sum_ = b;
        state_ = State::ExpectLength;
        return;
    case State::ExpectLength:
        lengthByte_ = b;
        sum_ += b;
        // Length and sequence share the byte: 0x45 means 5 data bytes and sequence 2.
        packet_.length = b & 0x1F;
        packet_.sequence = (b >> 5) & 7;
        state_ = packet_.length == 0 ? State::ExpectChecksum : State::Data;
        return;
    case State::Data:
        packet_.data[stored_++] = b;
        sum_ += b;
        if (stored_ >= packet_.length)
            state_ = State::ExpectChecksum;
        return;
    case State::ExpectChecksum:
        state_ = State::Idle;
        // Compares the sum of code, length byte and data modulo 256; a mismatch drops the packet
        // silently.
        if (uint8_t(sum_) == b && dispatch_)
            dispatch_(packet_);
        return;
    }
}

} // namespace qlx
