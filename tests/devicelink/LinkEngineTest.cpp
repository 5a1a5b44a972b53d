// The engine against a scripted device: pieces, send window, long replies, refusals,
// late and misdirected replies, the flow-log queue and the link's life cycle.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

#include "FakeTransport.h"
#include "devicelink/LinkEngine.h"
#include "devicelink/LinkTiming.h"

using namespace std::chrono;
using qlx::QlxPacket;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes iota(std::size_t n, uint8_t first = 1)
{
    Bytes b(n);
    std::iota(b.begin(), b.end(), first);
    return b;
}

class LinkEngineTest : public testing::Test {
protected:
    void SetUp() override { qlx::setTimeScale(0.1); } // 200 ms per piece

    FakeTransport &open(FakeTransport::Handler handler)
    {
        auto t = std::make_unique<FakeTransport>(std::move(handler));
        fake_ = t.get();
        EXPECT_TRUE(engine_.open(std::move(t)));
        return *fake_;
    }

    int timeoutMs() const { return qlx::scaledMs(engine_.timeoutMs()); }

    qlx::LinkEngine engine_;
    FakeTransport *fake_ = nullptr;
};

// Acknowledges every piece and answers the last one with `reply` in 31-byte chunks.
FakeTransport::Handler chunkedDevice(Bytes reply, std::atomic<int> *followUps = nullptr)
{
    auto rest = std::make_shared<Bytes>();
    auto active = std::make_shared<bool>(false);
    return [=](const QlxPacket &p, FakeTransport &t) {
        if (p.length == 0 && *active) {
            if (followUps)
                ++*followUps;
            const std::size_t n = std::min<std::size_t>(31, rest->size());
            t.reply(p.code, p.sequence, Bytes(rest->begin(), rest->begin() + n));
            rest->erase(rest->begin(), rest->begin() + n);
            if (n < 31)
                *active = false;
            return;
        }
        if (p.length == 0 && !*active && rest->empty() && followUps && *followUps > 0) {
            t.reply(p.code, p.sequence); // follow-ups past the end
            return;
        }
        const std::size_t n = std::min<std::size_t>(31, reply.size());
        t.reply(p.code, p.sequence, Bytes(reply.begin(), reply.begin() + n));
        *rest = Bytes(reply.begin() + n, reply.end());
        *active = n == 31;
    };
}

// The identification record every device answers, also when the engine asks for it after a
// failed exchange to find the line past every late answer.
Bytes identificationRecord()
{
    Bytes record(30, 0);
    const char text[] = "PK6 1.35";
    std::copy(text, text + 8, record.begin());
    record[28] = 140;
    return record;
}

// A device that answers the engine's identification read and otherwise does as handler says.
FakeTransport::Handler identifying(FakeTransport::Handler handler)
{
    return [handler](const QlxPacket &p, FakeTransport &t) {
        if (p.code == qlx::kGetMeasurePointInfo && p.length == 2 && p.data[0] == 0 && p.data[1] == 0)
            t.reply(p.code, p.sequence, identificationRecord());
        else if (handler)
            handler(p, t);
    };
}

// One exchange whose reply fits four bytes; value holds the reply.
bool ask(qlx::LinkEngine &engine, uint8_t code, const Bytes &request, Bytes &value)
{
    std::size_t n = 0;
    value.assign(4, 0);
    const bool ok = engine.sendPacket(code, request.data(), request.size(), value.data(), value.size(), &n);
    value.resize(n);
    return ok;
}

bool readPoint(qlx::LinkEngine &engine, uint16_t point, Bytes &value)
{
    return ask(engine, qlx::kGetMeasurePointValue, {uint8_t(point + 1), uint8_t((point + 1) >> 8)}, value);
}

// Requests of one code among those the engine wrote.
std::size_t requestsOf(const FakeTransport &t, uint8_t code)
{
    std::size_t n = 0;
    for (const QlxPacket &p : t.requests())
        n += p.code == code;
    return n;
}

} // namespace

TEST_F(LinkEngineTest, RequestsAreCutIntoPiecesWithRisingSequence)
{
    struct Case {
        std::size_t length;
        std::vector<int> pieces;
    };
    for (const Case &c : {Case{0, {0}}, Case{30, {30}}, Case{62, {31, 31}}, Case{63, {31, 31, 1}}}) {
        SCOPED_TRACE(c.length);
        auto &t = open([](const QlxPacket &p, FakeTransport &f) { f.reply(uint8_t(qlx::kAck + p.sequence), 0); });
        const Bytes request = iota(c.length);
        std::size_t n = 99;
        ASSERT_TRUE(engine_.sendPacket(0xAA, request.data(), request.size(), nullptr, 0, &n));
        EXPECT_EQ(n, 0u);
        const auto sent = t.requests();
        ASSERT_EQ(sent.size(), c.pieces.size());
        Bytes joined;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].sequence, (sent[0].sequence + i) % 8);
            EXPECT_EQ(sent[i].length, c.pieces[i]);
            joined.insert(joined.end(), sent[i].data, sent[i].data + sent[i].length);
        }
        EXPECT_EQ(joined, request);
        engine_.close();
    }
}

TEST_F(LinkEngineTest, SendWindowDecidesWhetherPiecesWaitForAnswers)
{
    // A device that answers only once it holds all three pieces.
    auto handler = [] {
        auto pieces = std::make_shared<std::vector<uint8_t>>();
        return [pieces](const QlxPacket &p, FakeTransport &t) {
            pieces->push_back(p.sequence);
            if (pieces->size() == 3)
                for (const uint8_t s : *pieces)
                    t.reply(uint8_t(qlx::kAck + s), 0);
        };
    };
    const Bytes request = iota(93);
    open(identifying(handler()));
    EXPECT_FALSE(engine_.sendPacket(0xAA, request.data(), request.size(), nullptr, 0, nullptr));
    EXPECT_EQ(fake_->requests().size(), 1u); // stop-and-wait never got past the first piece
    engine_.close();

    engine_.setWindow(7);
    open(identifying(handler()));
    EXPECT_TRUE(engine_.sendPacket(0xAA, request.data(), request.size(), nullptr, 0, nullptr));
    EXPECT_EQ(requestsOf(*fake_, 0xAA), 3u);
    engine_.setWindow(0);
}

TEST_F(LinkEngineTest, WindowIsCappedAtSeven)
{
    engine_.setWindow(20);
    EXPECT_EQ(engine_.window(), 7u);
}

TEST_F(LinkEngineTest, LongRepliesAreContinuedAndJoined)
{
    struct Case {
        std::size_t reply;
        unsigned window;
    };
    for (const Case &c : {Case{30, 0}, Case{31, 0}, Case{67, 0}, Case{62, 0}, Case{8000, 0}, Case{8000, 7}, Case{67, 3}}) {
        SCOPED_TRACE(testing::Message() << c.reply << " bytes, window " << c.window);
        std::atomic<int> followUps{0};
        const Bytes expected = iota(c.reply, 7);
        auto &t = open(chunkedDevice(expected, &followUps));
        engine_.setWindow(c.window);
        Bytes buffer(c.reply);
        std::size_t n = 0;
        const uint8_t request[2] = {1, 2};
        ASSERT_TRUE(engine_.sendPacket(0xC7, request, 2, buffer.data(), buffer.size(), &n));
        EXPECT_EQ(n, c.reply);
        EXPECT_EQ(buffer, expected);
        if (c.window == 0) {
            EXPECT_EQ(std::size_t(followUps.load()), c.reply / 31);
            const auto sent = t.requests();
            for (std::size_t i = 1; i < sent.size(); ++i)
                EXPECT_EQ(sent[i].sequence, (sent[0].sequence + i) % 8);
        }
        engine_.setWindow(0);
        engine_.close();
    }
}

// However fast the follow-ups go out, the device never has a second one before it has answered
// the first: the line keeps its stop-and-wait conversation.
TEST_F(LinkEngineTest, FollowUpsWaitForTheAnswerBeforeThem)
{
    const Bytes expected = iota(300, 3);
    std::mutex mutex;
    std::vector<std::thread> answers;
    std::atomic<bool> answering{false};
    std::atomic<int> overlaps{0};
    std::size_t position = 0;
    open([&](const QlxPacket &p, FakeTransport &t) {
        if (answering.exchange(true))
            ++overlaps;
        const std::size_t from = p.length == 0 ? position : 0;
        const std::size_t n = std::min<std::size_t>(31, expected.size() - from);
        position = from + n;
        const Bytes chunk(expected.begin() + std::ptrdiff_t(from), expected.begin() + std::ptrdiff_t(from + n));
        std::lock_guard lock(mutex);
        answers.emplace_back([&, code = p.code, sequence = p.sequence, chunk] {
            std::this_thread::sleep_for(milliseconds(2));
            answering.store(false); // before the answer: the next request may follow it at once
            t.reply(code, sequence, chunk);
        });
    });
    Bytes buffer(expected.size());
    std::size_t n = 0;
    const uint8_t request[2] = {1, 2};
    ASSERT_TRUE(engine_.sendPacket(0xC7, request, 2, buffer.data(), buffer.size(), &n));
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(requestsOf(*fake_, 0xC7), expected.size() / 31 + 1);
    std::lock_guard lock(mutex);
    for (std::thread &a : answers)
        a.join();
}

TEST_F(LinkEngineTest, ReplyLongerThanTheBufferFailsWithoutWritingPastIt)
{
    open(chunkedDevice(iota(70)));
    Bytes buffer(64, 0xEE);
    std::size_t n = 0;
    const uint8_t request = 0;
    EXPECT_FALSE(engine_.sendPacket(0xC7, &request, 1, buffer.data(), 62, &n));
    EXPECT_EQ(buffer[62], 0xEE);
    EXPECT_EQ(buffer[63], 0xEE);
}

TEST_F(LinkEngineTest, RefusalFailsTheWaitingExchangeAtOnce)
{
    open([](const QlxPacket &, FakeTransport &t) { t.reply(qlx::kNack, 0); });
    const auto start = steady_clock::now();
    const uint8_t request[2] = {};
    EXPECT_FALSE(engine_.sendPacket(0xA0, request, 2, nullptr, 0, nullptr));
    EXPECT_LT(steady_clock::now() - start, milliseconds(timeoutMs()));
}

TEST_F(LinkEngineTest, RefusalOfALaterPieceFailsTheExchange)
{
    open([](const QlxPacket &p, FakeTransport &t) {
        t.reply(p.sequence == 1 ? uint8_t(qlx::kNackChecksum) : uint8_t(qlx::kAck + p.sequence), 0);
    });
    const Bytes request = iota(62);
    const auto start = steady_clock::now();
    EXPECT_FALSE(engine_.sendPacket(0xAA, request.data(), request.size(), nullptr, 0, nullptr));
    EXPECT_LT(steady_clock::now() - start, milliseconds(timeoutMs()));
}

TEST_F(LinkEngineTest, StaleRefusalDoesNotFailTheNextExchange)
{
    auto &t = open([](const QlxPacket &p, FakeTransport &f) { f.reply(p.code, p.sequence, {0x2A, 0x00}); });
    t.raw({0xFF, qlx::kNack});
    for (int i = 0; i < 500 && engine_.bytesRead() < 2; ++i)
        std::this_thread::sleep_for(milliseconds(2));
    Bytes buffer(4);
    std::size_t n = 0;
    const uint8_t request[2] = {};
    EXPECT_TRUE(engine_.sendPacket(0xA0, request, 2, buffer.data(), buffer.size(), &n));
    EXPECT_EQ(n, 2u);
}

TEST_F(LinkEngineTest, ReplyForAnotherSequenceIsIgnored)
{
    int calls = 0;
    open(identifying([&](const QlxPacket &p, FakeTransport &t) {
        t.reply(p.code, calls++ == 0 ? 3 : p.sequence, {0x05, 0x00});
    }));
    Bytes buffer(4);
    std::size_t n = 0;
    const uint8_t request[2] = {};
    EXPECT_FALSE(engine_.sendPacket(0xA0, request, 2, buffer.data(), buffer.size(), &n));
    EXPECT_TRUE(engine_.sendPacket(0xA0, request, 2, buffer.data(), buffer.size(), &n)); // link still usable
    EXPECT_EQ(n, 2u);
}

TEST_F(LinkEngineTest, LateReplyIsNeverTakenForTheNextRequest)
{
    qlx::setTimeScale(0.2); // wider margins around the time-out for loaded machines
    int calls = 0;
    open(identifying([&](const QlxPacket &p, FakeTransport &t) {
        if (calls++ == 0)
            t.replyLater(milliseconds(timeoutMs() * 13 / 10), p.code, p.sequence, {0x11, 0x11});
        else
            t.reply(p.code, p.sequence, {0x22, 0x22});
    }));
    Bytes buffer(4);
    std::size_t n = 0;
    const uint8_t request[2] = {};
    EXPECT_FALSE(engine_.sendPacket(0xA0, request, 2, buffer.data(), buffer.size(), &n));
    ASSERT_TRUE(engine_.sendPacket(0xA0, request, 2, buffer.data(), buffer.size(), &n));
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(buffer[0], 0x22);
    // nothing left over either
    ASSERT_TRUE(engine_.sendPacket(0xA0, request, 2, buffer.data(), buffer.size(), &n));
    EXPECT_EQ(buffer[0], 0x22);
}

// A device answers in order. An answer late by any delay, also far beyond the time the line
// is given to go quiet, is never taken for a later request, and the link comes back.
TEST_F(LinkEngineTest, AnswerLateByAnyDelayIsNeverTakenForALaterRequest)
{
    for (const int tenths : {13, 40}) { // of the time-out; 40 lies beyond the quiet-line wait
        SCOPED_TRACE(testing::Message() << tenths << " tenths of the time-out late");
        std::atomic<bool> first{true};
        open([&](const QlxPacket &p, FakeTransport &t) {
            const auto delay = first.exchange(false) ? milliseconds(timeoutMs() * tenths / 10) : milliseconds(0);
            Bytes answer;
            if (p.code == qlx::kGetMeasurePointInfo)
                answer = identificationRecord();
            else if (p.code == qlx::kGetStringValue)
                answer = {'A', '1', 0};
            else
                answer = {p.data[0], p.data[1]}; // a point's value is its wire number
            t.replyInOrder(delay, p.code, p.sequence, answer);
        });
        auto read = [&](uint16_t point, Bytes &value) { return readPoint(engine_, point, value); };
        Bytes value;
        EXPECT_FALSE(read(12, value));
        // The caller tries again, as the program does, until the device answers.
        bool answered = false;
        const auto giveUp = steady_clock::now() + milliseconds(timeoutMs() * (tenths / 10 + 10));
        while (!answered && steady_clock::now() < giveUp) {
            answered = read(15, value);
            if (answered) {
                EXPECT_EQ(value, (Bytes{16, 0}));
            }
        }
        EXPECT_TRUE(answered);
        ASSERT_TRUE(read(14, value));
        EXPECT_EQ(value, (Bytes{15, 0}));
        EXPECT_EQ(engine_.outstandingRequests(), 0u);
        engine_.close();
    }
}

TEST_F(LinkEngineTest, UnaskedShortPacketBeforeTheWaitIsKept)
{
    open([](const QlxPacket &p, FakeTransport &t) {
        t.reply(uint8_t(qlx::kAck + p.sequence), 0);
        t.reply(qlx::kProgOk, 0); // right behind the acknowledgement, before anyone waits for it
    });
    const uint64_t mark = engine_.unaskedMark();
    const uint8_t crc[2] = {};
    ASSERT_TRUE(engine_.sendPacket(0xB3, crc, 2, nullptr, 0, nullptr));
    std::this_thread::sleep_for(milliseconds(10));
    const auto start = steady_clock::now();
    EXPECT_TRUE(engine_.waitPacket(qlx::kProgOk, mark));
    EXPECT_LT(steady_clock::now() - start, milliseconds(timeoutMs()));
    EXPECT_FALSE(engine_.waitPacket(qlx::kProgOk, mark)); // taken once
}

TEST_F(LinkEngineTest, FlowLogKeepsTheNewest1024Samples)
{
    auto &t = open(nullptr);
    engine_.setFlowLog(true);
    Bytes burst;
    for (int i = 0; i < 1030; ++i) {
        const Bytes f = qlx::StuffPacket(qlx::kFlowLogSample, 0, Bytes{uint8_t(i), uint8_t(i >> 8), 9});
        burst.insert(burst.end(), f.begin(), f.end());
    }
    t.raw(burst);
    for (int i = 0; i < 100 && engine_.flowLogSize() < 1024; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(engine_.flowLogSize(), 1024u);
    qlx::FlowLogRecord r;
    ASSERT_TRUE(engine_.takeFlowLogRecord(r));
    EXPECT_EQ(r.length, 3u);
    EXPECT_EQ(r.data[0], 6); // the seventh sample
    engine_.setFlowLog(false);
    t.raw(qlx::StuffPacket(qlx::kFlowLogSample, 0, Bytes{1}));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(engine_.flowLogSize(), 1023u);
    while (engine_.takeFlowLogRecord(r)) {
    }
}

TEST_F(LinkEngineTest, ProgressCountsPiecesAndFollowUps)
{
    open(chunkedDevice(iota(67)));
    engine_.showStatusWindow(10);
    Bytes buffer(67);
    const Bytes request = iota(40);
    ASSERT_TRUE(engine_.sendPacket(0xC7, request.data(), request.size(), buffer.data(), buffer.size(), nullptr));
    EXPECT_EQ(engine_.progressDone(), 2u + 2u); // two request pieces, two follow-up answers
    engine_.closeStatusWindow();
    EXPECT_EQ(engine_.progressDone(), 10u);
}

TEST_F(LinkEngineTest, ReadErrorBreaksTheLinkAndCallsFailFast)
{
    auto &t = open([](const QlxPacket &p, FakeTransport &f) { f.reply(uint8_t(qlx::kAck + p.sequence), 0); });
    t.failReads();
    for (int i = 0; i < 100 && !engine_.isBroken(); ++i)
        std::this_thread::sleep_for(milliseconds(2));
    ASSERT_TRUE(engine_.isBroken());
    const auto start = steady_clock::now();
    EXPECT_FALSE(engine_.sendPacket(0xA0, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_LT(steady_clock::now() - start, milliseconds(5));
    EXPECT_TRUE(engine_.close());
}

TEST_F(LinkEngineTest, OpenAndCloseRules)
{
    EXPECT_FALSE(engine_.close());
    open(nullptr);
    EXPECT_FALSE(engine_.open(std::make_unique<FakeTransport>(nullptr)));
    EXPECT_TRUE(engine_.close());
    EXPECT_FALSE(engine_.close());
    EXPECT_FALSE(engine_.sendPacket(0xA0, nullptr, 0, nullptr, 0, nullptr));
    open(nullptr); // again after a close
    EXPECT_TRUE(engine_.close());
}

TEST_F(LinkEngineTest, BootWaitEndsOnAnnouncementOrAbort)
{
    std::atomic<int> starts{0};
    auto &t = open(nullptr);
    std::thread device([&] {
        std::this_thread::sleep_for(milliseconds(30));
        t.reply(qlx::kBootAnnouncement, 0);
    });
    EXPECT_TRUE(engine_.bootWait());
    device.join();

    std::thread aborter([&] {
        std::this_thread::sleep_for(milliseconds(30));
        engine_.abortBootWait();
    });
    EXPECT_TRUE(engine_.bootWait());
    aborter.join();
    (void)starts;
}

namespace {

// A device whose line repeats: before the answer to request n it delivers the answer to
// request n - 1 once more when repeatBefore(n) says so (n from 1). Each read answers with its
// point's wire number; a short request 0x2B answers with its count of requests so far.
FakeTransport::Handler repeatingDevice(std::function<bool(int)> repeatBefore)
{
    auto count = std::make_shared<int>(0);
    auto previous = std::make_shared<Bytes>();
    return identifying([=](const QlxPacket &p, FakeTransport &t) {
        ++*count;
        Bytes answer;
        if (p.code == qlx::kGetMode)
            answer = qlx::StuffPacket(uint8_t(p.code | 0x80), 0, Bytes{uint8_t(*count)});
        else
            answer = qlx::StuffPacket(p.code, p.sequence, Bytes{p.data[0], p.data[1]});
        Bytes line = repeatBefore(*count) ? *previous : Bytes{};
        line.insert(line.end(), answer.begin(), answer.end());
        *previous = answer;
        t.raw(line); // both on the line at once, as a device that repeats sends them
    });
}

} // namespace

// The answer to one read, repeated right before the answer to the next, is never taken for
// it: every read gives its own point's value, however often the line repeats.
TEST_F(LinkEngineTest, RepeatedAnswerIsNeverTakenForTheNextRead)
{
    const struct {
        const char *name;
        std::function<bool(int)> repeatBefore;
    } cases[] = {
        {"the 8th answer once more", [](int n) { return n == 9; }},
        {"every 3rd answer once more", [](int n) { return n % 3 == 1 && n > 1; }},
        {"every answer once more", [](int n) { return n > 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(repeatingDevice(c.repeatBefore));
        for (uint16_t point = 30; point < 50; ++point) {
            Bytes value;
            ASSERT_TRUE(readPoint(engine_, point, value)) << point;
            EXPECT_EQ(value, (Bytes{uint8_t(point + 1), 0})) << point;
        }
        EXPECT_EQ(engine_.outstandingRequests(), 0u);
        engine_.close();
    }
}

// Each exchange goes on with the sequence after the last one used, across sessions too, so a
// long answer always names the one request it belongs to.
TEST_F(LinkEngineTest, EachExchangeStartsAtTheSequenceAfterTheLast)
{
    std::vector<int> sequences;
    auto &t = open(chunkedDevice(iota(67)));
    Bytes buffer(67);
    const uint8_t request[2] = {1, 2};
    ASSERT_TRUE(engine_.sendPacket(0xC7, request, 2, buffer.data(), buffer.size(), nullptr)); // and two follow-ups
    for (const QlxPacket &p : t.requests())
        sequences.push_back(p.sequence);
    engine_.close();
    open(chunkedDevice(iota(5)));
    ASSERT_TRUE(engine_.sendPacket(0xC7, request, 2, buffer.data(), buffer.size(), nullptr));
    ASSERT_TRUE(engine_.sendPacket(0xC7, request, 2, buffer.data(), buffer.size(), nullptr));
    for (const QlxPacket &p : fake_->requests())
        sequences.push_back(p.sequence);
    ASSERT_EQ(sequences.size(), 5u);
    for (std::size_t i = 1; i < sequences.size(); ++i)
        EXPECT_EQ(sequences[i], (sequences[0] + int(i)) % 8) << i;
}

// A short request's answer carries no sequence. When a second answer of its kind comes with
// it, the one taken may have been an earlier request's: the exchange fails, the link finds its
// step again, and the next exchange gets its own answer.
TEST_F(LinkEngineTest, SurplusAnswerToAShortRequestFailsTheExchangeAndTheLinkComesBack)
{
    open(repeatingDevice([](int n) { return n == 2; }));
    auto mode = [&](Bytes &value) { return ask(engine_, qlx::kGetMode, {}, value); };
    Bytes value;
    ASSERT_TRUE(mode(value));
    EXPECT_EQ(value, Bytes{1});
    EXPECT_FALSE(mode(value)); // the first answer came again with the second's
    ASSERT_TRUE(readPoint(engine_, 7, value));
    EXPECT_EQ(value, (Bytes{8, 0}));
    ASSERT_TRUE(mode(value));
    EXPECT_EQ(value, Bytes{4}); // the device's fourth answer
}

// An answer of the kind of the last short request that comes after its exchange ended, on a
// later read of the line, is found before the next request goes out: that exchange fails and
// the link comes back.
TEST_F(LinkEngineTest, SurplusAnswerAfterTheExchangeFailsTheNextOne)
{
    auto &t = open(identifying([](const QlxPacket &p, FakeTransport &f) {
        if (p.code == qlx::kGetMode)
            f.reply(uint8_t(p.code | 0x80), 0, {2});
        else
            f.reply(p.code, p.sequence, {p.data[0], p.data[1]});
    }));
    Bytes value(4);
    std::size_t n = 0;
    ASSERT_TRUE(engine_.sendPacket(qlx::kGetMode, nullptr, 0, value.data(), value.size(), &n));
    const uint64_t before = engine_.bytesRead();
    const Bytes surplus = qlx::StuffPacket(uint8_t(qlx::kGetMode | 0x80), 0, Bytes{2});
    t.raw(surplus);
    for (int i = 0; i < 500 && engine_.bytesRead() < before + surplus.size(); ++i)
        std::this_thread::sleep_for(milliseconds(2));
    EXPECT_FALSE(readPoint(engine_, 3, value));
    ASSERT_TRUE(readPoint(engine_, 3, value));
    EXPECT_EQ(value, (Bytes{4, 0}));
}
