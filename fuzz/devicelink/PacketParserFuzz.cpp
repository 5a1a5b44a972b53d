// Fuzz target for the receiver: any byte stream, cut into reads of any size, must give
// well-formed packets that re-frame to themselves, and the cut must not matter.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devicelink/PacketParser.h"
#include "devicelink/QlxPacket.h"

namespace {

// Feeds the bytes to a fresh parser in reads of step bytes and collects every packet it reports.
// The step must be at least 1, or the loop would never advance.
std::vector<qlx::QlxPacket> parse(const uint8_t *data, std::size_t size, std::size_t step)
{
    std::vector<qlx::QlxPacket> packets;
    qlx::PacketParser parser([&](const qlx::QlxPacket &p) {
        // A packet with a code below 0x80 must carry neither data nor a sequence number; for the
        // others the sequence stays within 0 to 7.
        if (p.length > qlx::kMaxPacketData || p.sequence > 7 || (p.code < 0x80 && (p.length || p.sequence)))
            std::abort();
        packets.push_back(p);
    });
    // The last read is cut to what is left: 10 bytes with step 4 go in as 4, 4 and 2.
    for (std::size_t i = 0; i < size; i += step)
        parser.UnstuffBytes(data + i, step < size - i ? step : size - i);
    return packets;
}

bool same(const qlx::QlxPacket &a, const qlx::QlxPacket &b)
{
    // Equal lengths are established first, so memcmp compares only bytes that count in both
    // packets.
    return a.code == b.code && a.sequence == b.sequence && a.length == b.length
        && std::memcmp(a.data, b.data, a.length) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Gives 1 to 17: a first byte of 35 leaves 1 after the modulo, so the step is 2.
    const std::size_t step = data[0] % 17 + 1;
    const auto chunked = parse(data + 1, size - 1, step);
    // With size as the step, which is one more than the bytes left, everything goes in as a single
    // read.
    const auto whole = parse(data + 1, size - 1, size);
    if (chunked.size() != whole.size())
        std::abort();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (!same(chunked[i], whole[i]))
            std::abort();
        uint8_t frame[qlx::kMaxWireFrame];
        const std::size_t n = qlx::StuffPacket(whole[i].code, whole[i].sequence, whole[i].data, whole[i].length, frame);
        // The start byte may stand only at the front of a frame. Testing n for zero first keeps n
        // - 1 from wrapping.
        if (n == 0 || frame[0] != qlx::kStartByte || std::memchr(frame + 1, qlx::kStartByte, n - 1))
            std::abort();
        const auto again = parse(frame, n, 1);
        if (again.size() != 1 || !same(again[0], whole[i]))
            std::abort();
    }
    return 0;
}
