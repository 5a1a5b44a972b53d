// The serial protocol of the therapy device as both ends speak it: function codes,
// framing limits and the values the device side fixes. Shared by QlxLink and the
// device simulator so the two can never drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qlx {

// Framing.
inline constexpr uint8_t kStartByte = 0xFF;
inline constexpr uint8_t kEscapeByte = 0x80;
inline constexpr std::size_t kMaxPacketData = 31;
inline constexpr std::size_t kMaxLogicalPacket = kMaxPacketData + 3;   // code, L, data, checksum
inline constexpr std::size_t kMaxWireFrame = 1 + 2 * kMaxLogicalPacket + 1; // start byte plus worst-case stuffing
inline constexpr unsigned kSlotCount = 8;
inline constexpr unsigned kMaxSendWindow = 7;

// Function codes of requests, replies and unasked device packets.
enum QlxFunctionCode : uint8_t {
    kGetModel = 0x1C,
    kGetMode = 0x2B,
    kDbReset = 0x34,
    kGetBuffSize = 0x36,
    kGetCalibrationInfo = 0x37,
    kGetStringListInfo = 0x39,
    kGetLogInfo = 0x3D,
    kGetBLogInfo = 0x50,
    kAck = 0x70,              // 0x70..0x77: acknowledgement of sequence 0..7
    kBootAnnouncement = 0x7A,
    kProgOk = 0x7B,           // QLX_PROG_OK
    kNackChecksum = 0x7E,     // QLX_NACK_CS
    kNack = 0x7F,             // QLX_NACK
    kGetPressCalLog = 0x9A,
    kClearLogInfo = 0x9B,
    kGetMeasurePointValue = 0xA0,
    kSetMeasurePointValue = 0xA1,
    kGetMeasurePointInfo = 0xA6,
    kDbReadRam = 0xA9,
    kDbWriteRam = 0xAA,
    kDbJump = 0xAF,
    kEnableProg = 0xB0,
    kBurnBoot = 0xB2,
    kBurnFlash = 0xB3,
    kSetFlashType = 0xB5,
    kWriteCalibration = 0xB7,
    kGetStringValue = 0xB8,
    kGetStringList = 0xB9,
    kSetStringValue = 0xBA,
    kGetPressAndFlow = 0xBC,
    kGetLogedData = 0xBE,
    kFlowLogSample = 0xBF,
    kChangeBaudrate = 0xC1,
    kGetMultipleMeasurePointValues = 0xC5,
    kGetGenericLogInfo = 0xC6,
    kGetGenericLogData = 0xC7,
    kGetBLogedData = 0xD1,
    kClearBLogInfo = 0xD2,
};

inline constexpr bool isAck(uint8_t code) { return code >= kAck && code <= kAck + 7; }
inline constexpr bool isLongCode(uint8_t code) { return code >= 0x80; }

// Values the device side fixes and the host must send as they are.
inline constexpr uint32_t kUsageLogEraseGuard = 0x3C5AA5C3u;   // QLXClearLogInfo request data
inline constexpr uint32_t kBLogEraseGuard = 0x5AC33CA5u;       // QLXClearBLogInfo request data
inline constexpr char kProgrammingGuardText[] = "PELORA-FLASH-PROGRAMMING-GUARD"; // 30 characters, sent without NUL
inline constexpr std::size_t kProgrammingGuardLength = 30;
static_assert(sizeof(kProgrammingGuardText) == kProgrammingGuardLength + 1);

// Device-side conventions the host relies on:
//  - a follow-up (empty) request is answered with the sequence number of that follow-up request;
//  - a reply whose total length is a multiple of 31 (or 0) ends with an empty long reply;
//  - follow-up requests sent after a reply has ended are answered with empty long replies;
//  - a baud-rate change is acknowledged at the old rate and takes effect after the acknowledgement;
//  - every piece of a multi-piece request is acknowledged with 0x70 + its sequence number;
//  - QLX_PROG_OK follows the acknowledgement of a block's CRC field once the block is programmed;
//  - a RAM write whose CRC field does not match is refused with QLX_NACK_CS.

// Generic log kinds the device knows.
enum GenericLogKind : uint8_t {
    kUsageLogK2 = 0,
    kBreathLog = 1,
    kDetailLog = 2,
    kUsageLog = 3,
};

inline constexpr std::size_t kGenericLogRequestSize = 13;
inline constexpr std::size_t kMeasurePointRecordSize = 30;
inline constexpr std::size_t kMeasurePointTextSize = 24;

// Little-endian helpers for packet data.
inline void putLe16(uint8_t *p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void putLe32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}
inline uint16_t getLe16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t getLe32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// CRC-16/KERMIT (reflected 0x1021, init 0, no final xor) over programming and RAM-write blocks.
inline uint16_t crc16Kermit(const uint8_t *data, std::size_t size)
{
    uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

} // namespace qlx
