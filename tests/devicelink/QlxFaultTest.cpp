// Each kind of device misbehaviour gives the documented result and leaves the link usable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "DeviceSimulator.h"
#include "devicelink/QlxLink.h"

using namespace std::chrono;
using devsim::Fault;
using devsim::FaultKind;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kPieceTimeoutMs = 200; // 2000 ms scaled by QLX_TIME_SCALE=0.1

// Each test gets its own K4 simulator with the link already open. The simulator has to start
// first, because QLXInit needs its port path. TearDown goes the other way and closes the link
// while the far end is still there.
class QlxFaults : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("QLX_TIME_SCALE", "0.1", 1);
        sim_ = std::make_unique<devsim::DeviceSimulator>(devsim::Model::K4);
        ASSERT_TRUE(sim_->start());
        ASSERT_EQ(QLXInit(sim_->portPath().c_str()), 1);
    }
    void TearDown() override
    {
        QLXClose();
        sim_->stop();
    }

    // The link answers a plain request correctly.
    void expectUsable()
    {
        // Starts at -1 so that a call which reports success without storing a value is told apart
        // from point 21 of the K4, which its profile sets to 15.
        int32_t v = -1;
        EXPECT_EQ(QLXGetMeasurePointValue(21, &v), 1);
        EXPECT_EQ(v, sim_->point(21));
    }

    std::unique_ptr<devsim::DeviceSimulator> sim_;
};

int readPoint()
{
    int32_t v = 0;
    return QLXGetMeasurePointValue(21, &v);
}

int readDetailBlock(int32_t asked, int32_t *received = nullptr)
{
    Bytes buffer(static_cast<std::size_t>(asked)); // exactly what the contract promises, so an overrun is caught
    int32_t count = asked;
    const int r = QLXGetGenericLogData(2, 3, 0, &count, buffer.data());
    if (received)
        *received = count;
    return r;
}

} // namespace

TEST_F(QlxFaults, EachFaultGivesItsResultAndTheLinkRecovers)
{
    // The fault is tied to the request named by code, and call is what provokes it. Expected
    // belongs to the faulted run only; the repeat without the fault must give 1 in each row.
    struct Case {
        const char *name;
        uint8_t code;
        Fault fault;
        std::function<int()> call;
        int expected;
    };
    // The delays lie beyond the 200 ms piece timeout: 7/5 of it makes 280 ms and 11/10 makes 220
    // ms. QLXGetMeasurePointsInfo gives a count, so its row compares it with zero to fit the
    // column of 0 and 1. The text buffers are heap blocks of exactly 31 characters, so that a
    // memory checker can catch an overrun. Only the noise row and the oversized string reply still
    // expect 1.
    const std::vector<Case> cases = {
        {"dropped request", qlx::kGetMeasurePointValue, {FaultKind::Drop}, readPoint, 0},
        {"late reply", qlx::kGetMeasurePointValue, {FaultKind::Late, 1, 0, kPieceTimeoutMs * 7 / 5}, readPoint, 0},
        {"corrupted reply", qlx::kGetMeasurePointValue, {FaultKind::Corrupt}, readPoint, 0},
        {"refused", qlx::kGetMeasurePointValue, {FaultKind::Refuse}, readPoint, 0},
        {"refused for checksum", qlx::kGetMeasurePointValue, {FaultKind::RefuseChecksum}, readPoint, 0},
        {"wrong sequence", qlx::kGetMeasurePointValue, {FaultKind::WrongSequence}, readPoint, 0},
        {"short reply", qlx::kGetMeasurePointValue, {FaultKind::ShortReply}, readPoint, 0},
        {"oversized reply", qlx::kGetMeasurePointValue, {FaultKind::OversizedReply}, readPoint, 0},
        {"silence", qlx::kGetMeasurePointValue, {FaultKind::Silence, 1, 0, kPieceTimeoutMs * 11 / 10}, readPoint, 0},
        {"noise between packets", qlx::kGetMeasurePointValue, {FaultKind::Noise}, readPoint, 1},
        {"log block oversized", qlx::kGetGenericLogData, {FaultKind::OversizedReply}, [] { return readDetailBlock(100); }, 0},
        {"log follow-up corrupted", qlx::kGetGenericLogData, {FaultKind::Corrupt, 1, 3}, [] { return readDetailBlock(8000); }, 0},
        {"log follow-up dropped", qlx::kGetGenericLogData, {FaultKind::Drop, 1, 5}, [] { return readDetailBlock(8000); }, 0},
        {"log follow-up late", qlx::kGetGenericLogData, {FaultKind::Late, 1, 2, kPieceTimeoutMs * 7 / 5}, [] { return readDetailBlock(8000); }, 0},
        {"log info refused", qlx::kGetGenericLogInfo, {FaultKind::Refuse}, [] { int32_t v, s; return QLXGetGenericLogInfo(2, &v, &s); }, 0},
        {"log info short", qlx::kGetGenericLogInfo, {FaultKind::ShortReply}, [] { int32_t v, s; return QLXGetGenericLogInfo(2, &v, &s); }, 0},
        {"identification short", qlx::kGetMeasurePointInfo, {FaultKind::ShortReply}, [] { return int(QLXGetMeasurePointsInfo(nullptr) > 0); }, 0},
        {"model text oversized", qlx::kGetModel, {FaultKind::OversizedReply}, [] { auto t = std::make_unique<char[]>(31); return int(QLXGetModel(t.get())); }, 0},
        {"string reply oversized is cut", qlx::kGetStringValue, {FaultKind::OversizedReply}, [] { auto t = std::make_unique<char[]>(31); return int(QLXGetStringValue(2, t.get())); }, 1},
        {"erase answered with data", qlx::kClearLogInfo, {FaultKind::OversizedReply}, [] { return int(QLXClearLogInfo()); }, 0},
        {"erase refused", qlx::kClearLogInfo, {FaultKind::Refuse}, [] { return int(QLXClearLogInfo()); }, 0},
        {"baud change refused", qlx::kChangeBaudrate, {FaultKind::Refuse}, [] { return int(QLXChangeBauderate(38400)); }, 0},
        {"mode without its byte", qlx::kGetMode, {FaultKind::ShortReply}, [] { int32_t m; return int(QLXGetMode(&m)); }, 0},
        {"pressure and flow short", qlx::kGetPressAndFlow, {FaultKind::ShortReply}, [] { return int(QLXGetPressAndFlow(nullptr, nullptr, nullptr, 0)); }, 0},
        {"RAM write CRC refused", qlx::kDbWriteRam, {FaultKind::RefuseChecksum, 1, 5}, [] { Bytes d(100, 1); return int(QLXdbWriteRam(d.data(), 0, 100)); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim_->injectFault(c.code, c.fault);
        EXPECT_EQ(c.call(), c.expected);
        // Has to come before the check: expectUsable reads a measure point, the very request that
        // ten of the rows disturb.
        sim_->clearFaults();
        expectUsable();
        // Shows that the fault, not the call's own arguments, caused the first result.
        EXPECT_EQ(c.call(), 1) << "the same call without the fault";
        // The repeat has just moved the link to 38400, so it is put back to 9600 for the rows that
        // follow.
        if (c.code == qlx::kChangeBaudrate)
            QLXChangeBauderate(9600);
    }
}

TEST_F(QlxFaults, ShortLogBlockReportsTheBytesThatCame)
{
    // A log block that ends early is a success, unlike a short reply to a measure point: 8000
    // bytes are asked for, 7999 come, and the count tells the caller so.
    sim_->injectFault(qlx::kGetGenericLogData, {FaultKind::ShortReply});
    int32_t received = 0;
    EXPECT_EQ(readDetailBlock(8000, &received), 1);
    EXPECT_EQ(received, 7999);
}

TEST_F(QlxFaults, MissingProgrammingAnswerFailsTheBurn)
{
    const Bytes image(100, 0x42);
    ASSERT_EQ(QLXEnableProg(), 1);
    sim_->injectFault(qlx::kProgOk, {FaultKind::Drop});
    EXPECT_EQ(QLXBurnFlash(image.data(), 0x8000, 100), 0);
    sim_->clearFaults();
    // The same burn is repeated without another QLXEnableProg, so a burn that fails must leave
    // programming enabled.
    EXPECT_EQ(QLXBurnFlash(image.data(), 0x8000, 100), 1);
    expectUsable();
}

TEST_F(QlxFaults, WrongRamCrcFailsTheRead)
{
    Bytes data(200);
    sim_->setRamCrcError(true);
    EXPECT_EQ(QLXdbReadRam(data.data(), 0x40, 200), 0);
    sim_->setRamCrcError(false);
    EXPECT_EQ(QLXdbReadRam(data.data(), 0x40, 200), 1);
    // The third field lets 8 requests through, so the drop falls on the ninth.
    sim_->injectFault(qlx::kDbReadRam, {FaultKind::Drop, 1, 8}); // header, 7 data requests, then the CRC request
    EXPECT_EQ(QLXdbReadRam(data.data(), 0x40, 200), 0);          // a read without its CRC is no read
    expectUsable();
}

// A device answers in order. Its answer to one read, however late, never stands for the
// answer to the next: the next read gives its own value or fails, and the link comes back.
TEST(QlxLateAnswers, AnswerToOnePointIsNeverTakenForTheNext)
{
    setenv("QLX_TIME_SCALE", "0.1", 1);
    // Both delays, 400 and 1000 ms, outlast the 200 ms timeout, so the first read has failed
    // before its answer arrives and later reads may be under way when it does.
    for (const int late : {kPieceTimeoutMs * 2, kPieceTimeoutMs * 5}) {
        SCOPED_TRACE(testing::Message() << late << " ms late");
        devsim::DeviceSimulator sim(devsim::Model::K2);
        ASSERT_TRUE(sim.start());
        // The values differ, so an answer taken for the wrong point shows.
        sim.setPoint(12, 111);
        sim.setPoint(15, 55);
        ASSERT_EQ(QLXInit(sim.portPath().c_str()), 1);
        sim.delayNthRead(1, late);
        int32_t value = -1;
        EXPECT_EQ(QLXGetMeasurePointValue(12, &value), 0);
        bool answered = false;
        // The delay plus ten timeouts: 2400 ms in the first round, 3000 ms in the second. Until
        // then reads of point 15 may fail, but the first one that succeeds must give 55.
        const auto giveUp = steady_clock::now() + milliseconds(late + 10 * kPieceTimeoutMs);
        while (!answered && steady_clock::now() < giveUp) {
            value = -1;
            answered = QLXGetMeasurePointValue(15, &value) == 1;
            if (answered) {
                EXPECT_EQ(value, 55);
            }
        }
        EXPECT_TRUE(answered);
        // A third point, set to 10 in the K2 profile, would show answers still running one behind.
        EXPECT_EQ(QLXGetMeasurePointValue(14, &value), 1);
        EXPECT_EQ(value, sim.point(14));
        QLXClose();
        sim.stop();
    }
}

TEST_F(QlxFaults, StaleRefusalDoesNotFailTheNextCall)
{
    // Two refusals that no request asked for, each a 0xFF followed by its code.
    sim_->sendRaw({0xFF, qlx::kNack, 0xFF, qlx::kNackChecksum});
    for (int i = 0; i < 500 && sim_->bytesSent() < 4; ++i)
        std::this_thread::sleep_for(milliseconds(2));
    std::this_thread::sleep_for(milliseconds(50)); // the reader has taken them in by now
    expectUsable();
}

TEST_F(QlxFaults, BrokenLineMakesCallsFailFast)
{
    sim_->stop(); // the far end goes away: reads fail with an error
    std::this_thread::sleep_for(milliseconds(100));
    const auto start = steady_clock::now();
    EXPECT_EQ(readPoint(), 0);
    // Under 100 ms, half the timeout, so the failure must come from the line error and not from
    // waiting out a reply.
    EXPECT_LT(steady_clock::now() - start, milliseconds(kPieceTimeoutMs / 2));
    EXPECT_EQ(QLXClose(), 1);
}

TEST_F(QlxFaults, BootWaitWithoutAnnouncementEndsByAbort)
{
    sim_->setBootAnnounceAfter(2);
    sim_->injectFault(qlx::kBootAnnouncement, {FaultKind::Drop});
    // QLXBootWait blocks its caller, so the abort has to come from a second thread; the 100 ms let
    // the wait begin first.
    std::thread aborter([] {
        std::this_thread::sleep_for(milliseconds(100));
        QLXAbortBootWait();
    });
    // Ending by an abort gives 1, not a failure.
    EXPECT_EQ(QLXBootWait(), 1);
    aborter.join();
    expectUsable();
}
