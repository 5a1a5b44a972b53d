// The simulator's recording and its replay on the wire: a recording keeps every exchange of a long
// session; a replay answers the recorded requests alike, numbered as they come, and names what it
// was asked that the recording does not hold and what the recording holds that it was not asked.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceSimulator.h"
#include "devicelink/PacketParser.h"
#include "devicelink/SerialTransport.h"

namespace {

// Requests written straight onto the simulator's line, and the packets that came back.
class Wire {
public:
    // The parser's callback keeps this and fills replies, so a Wire has to stay at the address
    // where it was built.
    explicit Wire(const std::string &port)
        : port_(qlx::SerialTransport::open(port)), parser_([this](const qlx::QlxPacket &p) { replies.push_back(p); })
    {
    }
    bool ok() const { return port_ != nullptr; }
    void send(uint8_t code, uint8_t sequence, const std::vector<uint8_t> &data)
    {
        const std::vector<uint8_t> frame = qlx::StuffPacket(code, sequence, data);
        EXPECT_TRUE(port_->writeAll(frame.data(), frame.size()));
    }
    // Reads until count packets in all have come, or the line stays quiet for a second.
    void await(std::size_t count)
    {
        uint8_t buffer[512];
        while (replies.size() < count) {
            const long n = port_->readSome(buffer, sizeof buffer, 1000);
            // Silence and a read error both end the wait without a report, so callers check
            // replies.size() themselves.
            if (n <= 0)
                return;
            // A read can end in the middle of a packet, so one parser is kept for the Wire's whole
            // life to join the pieces.
            parser_.UnstuffBytes(buffer, std::size_t(n));
        }
    }
    std::vector<qlx::QlxPacket> replies;

private:
    std::unique_ptr<qlx::SerialTransport> port_;
    qlx::PacketParser parser_;
};

// Points go on the wire counted from one, low byte first: point 39 is sent as 40, the bytes 28 00.
std::vector<uint8_t> read(int point) { return {uint8_t(point + 1), uint8_t((point + 1) >> 8)}; }

std::vector<uint8_t> write(int point, int32_t value)
{
    // The point number as in read(), then the value in four bytes, low byte first: 10 := 95
    // becomes 0B 00 5F 00 00 00.
    std::vector<uint8_t> d{uint8_t(point + 1), uint8_t((point + 1) >> 8), 0, 0, 0, 0};
    qlx::putLe32(d.data() + 2, uint32_t(value));
    return d;
}

std::vector<uint8_t> dataOf(const qlx::QlxPacket &p) { return std::vector<uint8_t>(p.data, p.data + p.length); }

// A K3 asked to read point 21, write 10 := 95 and read point 39, recorded.
devsim::SessionRecording recordedSession()
{
    devsim::DeviceSimulator device(devsim::Model::K3);
    device.setRecording(true);
    EXPECT_TRUE(device.start());
    Wire wire(device.portPath());
    wire.send(qlx::kGetMeasurePointValue, 0, read(21));
    wire.send(qlx::kSetMeasurePointValue, 1, write(10, 95));
    wire.send(qlx::kGetMeasurePointValue, 2, read(39));
    // All three replies must be in before the device stops, or the trace could end short of the
    // session.
    wire.await(3);
    EXPECT_EQ(wire.replies.size(), 3u);
    device.stop();
    std::string error;
    const std::optional<devsim::SessionRecording> recording = devsim::parseRecording(device.trace(), error);
    EXPECT_TRUE(recording) << error;
    // ASSERT macros cannot be used in a function that returns a value, so a failed parse hands
    // back an empty recording, and the callers' check for three exchanges ends the test.
    return recording.value_or(devsim::SessionRecording{});
}

} // namespace

TEST(SessionRecording, ARecordingKeepsEveryExchangeOfASessionLongerThanATrace)
{
    devsim::DeviceSimulator device(devsim::Model::K3);
    device.setRecording(true);
    ASSERT_TRUE(device.start());
    Wire wire(device.portPath());
    ASSERT_TRUE(wire.ok());
    // Two lines an exchange (the request and the reply leaving): more than a trace keeps.
    const int count = int(devsim::DeviceSimulator::kTraceLines) / 2 + 500;
    // The replies are read after each hundred requests, so that unread ones do not pile up on the
    // line. The loop sends whole hundreds only, so count has to be a multiple of 100 for the exact
    // comparisons below to hold.
    for (int sent = 0; sent < count; sent += 100) {
        // Only the very first request reads point 39; finding it at the front of the recording
        // proves that the oldest exchange was not pushed out.
        for (int i = sent; i < sent + 100; ++i)
            wire.send(qlx::kGetMeasurePointValue, uint8_t(i & 7), read(i == 0 ? 39 : 21));
        wire.await(std::size_t(sent + 100));
    }
    ASSERT_EQ(wire.replies.size(), std::size_t(count));
    std::string error;
    const std::optional<devsim::SessionRecording> recording = devsim::parseRecording(device.trace(), error);
    ASSERT_TRUE(recording) << error;
    ASSERT_EQ(recording->exchanges.size(), std::size_t(count));
    EXPECT_EQ(devsim::describeRequest(recording->exchanges.front().request), "a read of measure point 39 (0xA0 seq 0: 28 00)");
}

TEST(SessionRecording, AReplayAnswersTheRecordedRequestsAlikeNumberedAsTheyCome)
{
    const devsim::SessionRecording recording = recordedSession();
    ASSERT_EQ(recording.exchanges.size(), 3u);
    devsim::DeviceSimulator replay(recording);
    replay.setRecording(true);
    ASSERT_TRUE(replay.start());
    Wire wire(replay.portPath());
    // The link numbers on from its earlier sessions.
    wire.send(qlx::kGetMeasurePointValue, 5, read(21));
    wire.send(qlx::kSetMeasurePointValue, 6, write(10, 95));
    wire.send(qlx::kGetMeasurePointValue, 7, read(39));
    wire.await(3);
    ASSERT_EQ(wire.replies.size(), 3u);
    EXPECT_EQ(wire.replies[0].code, qlx::kGetMeasurePointValue);
    EXPECT_EQ(wire.replies[0].sequence, 5);
    EXPECT_EQ(dataOf(wire.replies[0]), (std::vector<uint8_t>{15, 0, 0, 0}));
    EXPECT_EQ(wire.replies[1].code, qlx::kAck + 6);
    // An acknowledgement carries the sequence inside its code, so the write recorded with number 1
    // has to be answered here with kAck + 6.
    EXPECT_EQ(wire.replies[2].sequence, 7);
    EXPECT_EQ(dataOf(wire.replies[2]), (std::vector<uint8_t>{40, 0, 0, 0}));
    replay.waitSettled(std::chrono::milliseconds(5000));
    EXPECT_TRUE(replay.replayDifferences().empty());
    EXPECT_EQ(replay.writtenPoints(), (std::vector<devsim::PointWrite>{{10, 95}}));
    // A replay recorded in turn holds the same session, numbered as it was asked.
    std::string error;
    const std::optional<devsim::SessionRecording> again = devsim::parseRecording(replay.trace(), error);
    ASSERT_TRUE(again) << error;
    ASSERT_EQ(again->exchanges.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Sameness leaves the sequence out: the first request counts as the same with number 5 as
        // with number 0.
        EXPECT_TRUE(devsim::sameRequest(again->exchanges[i].request, recording.exchanges[i].request)) << i;
        EXPECT_EQ(again->exchanges[i].request.sequence, 5 + i) << i;
    }
    EXPECT_EQ(again->exchanges[1].reply, (std::vector<uint8_t>{0xFF, uint8_t(qlx::kAck + 6)}));
}

TEST(SessionRecording, AReplayNamesARequestItDoesNotHoldAndOneNeverAsked)
{
    const devsim::SessionRecording recording = recordedSession();
    ASSERT_EQ(recording.exchanges.size(), 3u);
    {
        devsim::DeviceSimulator replay(recording);
        ASSERT_TRUE(replay.start());
        Wire wire(replay.portPath());
        wire.send(qlx::kGetMeasurePointValue, 0, read(21));
        // One byte away from the recorded write, 60 in place of 5F, which puts the replay out of
        // step at its second request.
        wire.send(qlx::kSetMeasurePointValue, 1, write(10, 96));
        // Out of step now: the rest is refused as well, the recorded write too, the first few named.
        wire.send(qlx::kSetMeasurePointValue, 2, write(10, 95));
        // Nine reads, numbered 3 to 7 and then 0 to 3, bring the total to 12 requests.
        for (uint8_t sequence = 3; sequence < 12; ++sequence)
            wire.send(qlx::kGetMeasurePointValue, sequence & 7, read(39));
        wire.await(12);
        ASSERT_EQ(wire.replies.size(), 12u);
        // Starts at 1 because the first request matched the recording and was answered; the other
        // eleven are refused.
        for (std::size_t i = 1; i < wire.replies.size(); ++i)
            EXPECT_EQ(wire.replies[i].code, qlx::kNack) << i;
        replay.waitSettled(std::chrono::milliseconds(5000));
        const std::vector<std::string> differences = replay.replayDifferences();
        // Eight of the eleven refused requests get a line each, and the ninth line counts the
        // remaining 3.
        ASSERT_EQ(differences.size(), 9u);
        EXPECT_EQ(differences[0], "the program asked for a write of measure point 10 := 96 (0xA1 seq 1: 0B 00 60 00 00 00) where the "
                                  "recording holds a write of measure point 10 := 95 (0xA1 seq 1: 0B 00 5F 00 00 00), its request 2 of 3 "
                                  "(line 4)");
        EXPECT_EQ(differences[1], "the program asked for a write of measure point 10 := 95 (0xA1 seq 2: 0B 00 5F 00 00 00), after the "
                                  "replay had gone out of step");
        EXPECT_EQ(differences[2], "the program asked for a read of measure point 39 (0xA0 seq 3: 28 00), after the replay had gone "
                                  "out of step");
        EXPECT_EQ(differences[8], "and 3 more requests the recording does not hold");
        // The write of 95 is in the recording, but it was refused here, so it does not count as
        // written.
        EXPECT_TRUE(replay.writtenPoints().empty());
    }
    devsim::DeviceSimulator replay(recording);
    ASSERT_TRUE(replay.start());
    Wire wire(replay.portPath());
    wire.send(qlx::kGetMeasurePointValue, 0, read(21));
    wire.await(1);
    replay.waitSettled(std::chrono::milliseconds(5000));
    // One line covers everything left unasked: it names the first such request and counts the
    // rest. Of 3 requests, 1 was asked and 1 is named, which leaves 1.
    EXPECT_EQ(replay.replayDifferences(),
              (std::vector<std::string>{"the program never asked for the recording's request 2 of 3 (line 4), a write of "
                                        "measure point 10 := 95 (0xA1 seq 1: 0B 00 5F 00 00 00), nor the 1 after it"}));
}

TEST(SessionRecording, ARequestLineWhoseBytesCannotBeReadNamesItsLine)
{
    std::string error;
    EXPECT_FALSE(devsim::parseRecording("# a comment\n   1.0 ms  rx code 0xA0 seq 0, 2 bytes: reply 7 bytes | request 16 0G | reply FF\n",
                                        error));
    // rfind with position 0 tests for a prefix, so the wording after it is left open.
    EXPECT_EQ(error.rfind("line 2 holds a request whose bytes cannot be read", 0), 0u) << error;
    // A trace without requests is a valid recording with no exchanges, which is not the same as a
    // failed parse.
    const auto empty = devsim::parseRecording("== device on /dev/pts/3\n   0.4 ms  start on /dev/pts/3\n", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->exchanges.empty());
}
