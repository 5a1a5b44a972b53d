// Framing: the published packet vectors, malformed wire input and splits between reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "devicelink/PacketParser.h"
#include "devicelink/QlxPacket.h"

using qlx::QlxPacket;
using Bytes = std::vector<uint8_t>;

namespace {

// One packet in three forms: its fields, the logical bytes with header and checksum, and the wire
// bytes with the 0xFF start byte and escapes added.
struct Vector {
    uint8_t code;
    uint8_t sequence;
    Bytes data;
    Bytes logical;
    Bytes wire;
};

const std::vector<Vector> &vectors()
{
    // A long packet's second byte is sequence * 32 + length, and its last is the low byte of the
    // sum before it: for 0xB8 with sequence 3 and one zero byte, 0x61 and 0xB8 + 0x61 = 0x119, so
    // 0x19. On the wire 0x80 becomes 0x80 0x00 and a pair of 0xFF becomes 0x80 0x02. A single 0xFF
    // is just 0x80 before 0x12, but 0x80 0x01 before 0x00, which would otherwise read as a literal
    // 0x80. The last vector has a checksum of 0xFF, so the escape must also work at the end of a
    // packet.
    static const std::vector<Vector> v = {
        {0x1C, 0, {}, {0x1C}, {0xFF, 0x1C}},
        {0xA0, 0, {0x0A, 0x00}, {0xA0, 0x02, 0x0A, 0x00, 0xAC}, {0xFF, 0xA0, 0x02, 0x0A, 0x00, 0xAC}},
        {0xB8, 3, {0x00}, {0xB8, 0x61, 0x00, 0x19}, {0xFF, 0xB8, 0x61, 0x00, 0x19}},
        {0xA9, 1, {}, {0xA9, 0x20, 0xC9}, {0xFF, 0xA9, 0x20, 0xC9}},
        {0xA1, 0, {0x80, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {0xA1, 0x06, 0x80, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x23},
         {0xFF, 0xA1, 0x06, 0x80, 0x00, 0x00, 0x80, 0x02, 0x80, 0x02, 0x23}},
        {0xA1, 0, {0x05, 0x00, 0xFF, 0x12, 0x00, 0x00}, {0xA1, 0x06, 0x05, 0x00, 0xFF, 0x12, 0x00, 0x00, 0xBD},
         {0xFF, 0xA1, 0x06, 0x05, 0x00, 0x80, 0x12, 0x00, 0x00, 0xBD}},
        {0xA1, 0, {0x05, 0x00, 0xFF, 0x00, 0x00, 0x00}, {0xA1, 0x06, 0x05, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xAB},
         {0xFF, 0xA1, 0x06, 0x05, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0xAB}},
        {0xA1, 0, {0x05, 0x00, 0x80, 0xFF, 0xFF, 0x7F}, {0xA1, 0x06, 0x05, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0xA9},
         {0xFF, 0xA1, 0x06, 0x05, 0x00, 0x80, 0x00, 0x80, 0x02, 0x7F, 0xA9}},
        {0xA0, 0, {0x5D, 0x00}, {0xA0, 0x02, 0x5D, 0x00, 0xFF}, {0xFF, 0xA0, 0x02, 0x5D, 0x00, 0x80, 0x01}},
    };
    return v;
}

struct Collected {
    std::vector<QlxPacket> packets;
    // The callback holds this object's address, so a Collected has to stay where it was built; a
    // copy's parser would still fill the first object's list.
    qlx::PacketParser parser{[this](const QlxPacket &p) { packets.push_back(p); }};
};

// The cuts are ascending offsets into wire, each ending one chunk; the rest goes in a final call.
// With 7 bytes and a cut at 3, one parser gets 3 bytes, then 4, and must carry its state across.
std::vector<QlxPacket> parseChunks(const Bytes &wire, const std::vector<std::size_t> &cuts)
{
    Collected c;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        c.parser.UnstuffBytes(wire.data() + from, cut - from);
        from = cut;
    }
    c.parser.UnstuffBytes(wire.data() + from, wire.size() - from);
    return c.packets;
}

Bytes dataOf(const QlxPacket &p) { return Bytes(p.data, p.data + p.length); }

bool samePackets(const std::vector<QlxPacket> &a, const std::vector<QlxPacket> &b)
{
    if (a.size() != b.size())
        return false;
    // Data is compared only up to length, so whatever lies in a packet's buffer beyond it cannot
    // make two equal packets differ.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || a[i].sequence != b[i].sequence || dataOf(a[i]) != dataOf(b[i]))
            return false;
    return true;
}

} // namespace

TEST(PacketCodec, VectorsFrameAndParseBothWays)
{
    for (const Vector &v : vectors()) {
        SCOPED_TRACE(testing::Message() << "code " << int(v.code));
        uint8_t logical[qlx::kMaxLogicalPacket];
        const std::size_t n = qlx::logicalPacketBytes(v.code, v.sequence, v.data.data(), v.data.size(), logical);
        EXPECT_EQ(Bytes(logical, logical + n), v.logical);
        EXPECT_EQ(qlx::StuffPacket(v.code, v.sequence, v.data), v.wire);

        const auto packets = parseChunks(v.wire, {});
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].code, v.code);
        EXPECT_EQ(packets[0].sequence, v.sequence);
        EXPECT_EQ(dataOf(packets[0]), v.data);
    }
}

TEST(PacketCodec, MalformedWireInput)
{
    struct Case {
        const char *name;
        Bytes wire;
        std::vector<uint8_t> codes;
    };
    // A short code such as 0x1C is complete by itself, which makes 0xFF 0x1C a handy probe that
    // the parser has recovered. In the checksum case the sum is 0xAC but 0xAD arrives; in the
    // truncated one the header promises five data bytes and two come.
    const std::vector<Case> cases = {
        {"escaped escape abandons", {0xFF, 0xA0, 0x02, 0x80, 0x80, 0x00, 0xAC}, {}},
        {"second start abandons", {0xFF, 0xA0, 0x02, 0x0A, 0xFF, 0x1C}, {0x1C}},
        {"bad checksum dropped", {0xFF, 0xA0, 0x02, 0x0A, 0x00, 0xAD}, {}},
        {"bytes before a start ignored", {0x12, 0xA0, 0x00, 0x80, 0x00, 0xFF, 0x1C}, {0x1C}},
        {"bytes between packets ignored", {0xFF, 0x1C, 0x55, 0xA0, 0x02, 0xFF, 0x2B}, {0x1C, 0x2B}},
        {"start right after escape wins", {0xFF, 0xA0, 0x80, 0xFF, 0x1C}, {0x1C}},
        {"truncated packet yields nothing", {0xFF, 0xC7, 0x05, 0x01, 0x02}, {}},
        {"long packet with length 0", {0xFF, 0xA9, 0x20, 0xC9}, {0xA9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto packets = parseChunks(c.wire, {});
        std::vector<uint8_t> codes;
        for (const QlxPacket &p : packets)
            codes.push_back(p.code);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(PacketCodec, SplitAtEveryByteGivesTheSamePackets)
{
    Bytes wire;
    for (const Vector &v : vectors())
        wire.insert(wire.end(), v.wire.begin(), v.wire.end());
    for (const Bytes &bad : {Bytes{0xFF, 0xA0, 0x02, 0x80, 0x80, 0x00, 0xAC}, Bytes{0xFF, 0xA0, 0x02, 0x0A, 0xFF, 0x1C}})
        wire.insert(wire.end(), bad.begin(), bad.end());
    const auto whole = parseChunks(wire, {});
    // Every vector yields one packet. Of the two bad frames the first yields none and the second
    // only the 0x1C after its restart, hence the one extra.
    ASSERT_EQ(whole.size(), vectors().size() + 1);
    // Starting at 1 and stopping before the size keeps both chunks non-empty, while the cut still
    // falls inside every escape pair and header.
    for (std::size_t cut = 1; cut < wire.size(); ++cut)
        EXPECT_TRUE(samePackets(parseChunks(wire, {cut}), whole)) << "split at " << cut;
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < wire.size(); ++i)
        everyByte.push_back(i);
    EXPECT_TRUE(samePackets(parseChunks(wire, everyByte), whole));
}

TEST(PacketCodec, RandomPacketsRoundTripAndKeepStartByteUnique)
{
    // The fixed seed repeats the same packets on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    for (int i = 0; i < 20000; ++i) {
        const uint8_t code = uint8_t(rng() % 2 ? 0x80 | rng() : rng() & 0x7F);
        // Sequence and length share one header byte, three bits and five, hence the limits of 7
        // and 31. Short codes have no header and so carry neither.
        const uint8_t sequence = qlx::isLongCode(code) ? uint8_t(rng() % 8) : 0;
        Bytes data(qlx::isLongCode(code) ? rng() % 32 : 0);
        for (auto &b : data) // bias toward the bytes the stuffing treats specially
            b = uint8_t(std::array<int, 6>{0xFF, 0x80, 0x00, 0x01, 0x02, int(rng() & 0xFF)}[rng() % 6]);
        const Bytes wire = qlx::StuffPacket(code, sequence, data);
        ASSERT_FALSE(wire.empty());
        ASSERT_LE(wire.size(), qlx::kMaxWireFrame);
        // A 0xFF anywhere but at the start would make the parser abandon the packet and begin
        // another, so code, header, data and checksum must all be escaped.
        EXPECT_EQ(std::count(wire.begin(), wire.end(), 0xFF), 1);
        // The cut runs from 1 to the full size; at the full size the second chunk is empty, which
        // must neither lose nor repeat the packet.
        const auto packets = parseChunks(wire, {1 + rng() % wire.size()});
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].code, code);
        EXPECT_EQ(packets[0].sequence, sequence);
        EXPECT_EQ(dataOf(packets[0]), data);
    }
}

TEST(PacketCodec, RejectsPacketsThatCannotBeFramed)
{
    // A return of 0 means that nothing was framed.
    uint8_t out[qlx::kMaxWireFrame];
    const uint8_t data[32] = {};
    EXPECT_EQ(qlx::StuffPacket(0x1C, 0, data, 1, out), 0u);  // short code with data
    EXPECT_EQ(qlx::StuffPacket(0xA0, 0, data, 32, out), 0u); // more than 31 bytes
    EXPECT_EQ(qlx::StuffPacket(0xA0, 8, data, 1, out), 0u);  // no such sequence
    // The largest data length still fits: one start byte, then code, header, 31 data bytes and
    // checksum make 34. The header is 6 * 32 + 31 = 0xDF and the checksum 0x7F, so no escape adds
    // to the count.
    EXPECT_EQ(qlx::StuffPacket(0xA0, 6, data, 31, out), 1u + 34u);
}

TEST(PacketCodec, Crc16KermitCheckValue)
{
    const char *text = "123456789";
    EXPECT_EQ(qlx::crc16Kermit(reinterpret_cast<const uint8_t *>(text), 9), 0x2189);
    // Empty input gives back the starting value, zero, and the null pointer goes with a length of
    // 0.
    EXPECT_EQ(qlx::crc16Kermit(nullptr, 0), 0x0000);
}
