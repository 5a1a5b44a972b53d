// The online view's sample, its history and the axes it moves and zooms.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "platform/core/DateTime.h"
#include "therapy/core/OnlineAxes.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/OnlineSample.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;

namespace {

// Puts pressure in the top 8 bits, flow in the next 10 and volume in the 10 below. The lowest four
// bits are set on purpose, so a decoder that lets them into the volume fails. Nothing is masked:
// arguments must fit their fields. A pressure of 128 or more makes the value negative, which the
// decoder has to cope with.
qint32 packed(unsigned pressure, unsigned flow, unsigned volume)
{
    return qint32((pressure << 24) | (flow << 14) | (volume << 4) | 0xF);
}

TEST(OnlineSampleDecoding, FieldsOfThePackedValue)
{
    // Pressure counts in fifths (255 is 51.0), flow in steps of 0.6 around a zero at 511 ((600 -
    // 511) * 0.6 = 53.4), and volume in tens (45 is 450). The separate leak value of 100 gives
    // 6.0.
    const struct {
        unsigned pressure, flow, volume;
        float cmH2O, litres;
        int ml;
    } cases[] = {{0, 511, 0, 0.0f, 0.0f, 0},
                 {255, 0, 1023, 51.0f, -306.6f, 10230},
                 {50, 1023, 45, 10.0f, 307.2f, 450},
                 {128, 600, 1, 25.6f, 53.4f, 10}};
    for (const auto &c : cases) {
        const OnlineSample s = decodeOnlineSample(packed(c.pressure, c.flow, c.volume), 100);
        EXPECT_NEAR(s.pressure, c.cmH2O, 1e-4) << c.pressure;
        EXPECT_NEAR(s.flow, c.litres, 1e-3) << c.flow;
        EXPECT_EQ(s.volume, c.ml);
        EXPECT_NEAR(s.leak, 6.0f, 1e-4);
    }
    // The rate arrives in tenths and is cut, not rounded: 159 is 15.
    EXPECT_EQ(decodeBreathRate(159), 15);
    EXPECT_EQ(decodeBreathRate(160), 16);
}

// The journal pins which points are read and in what order; each extra read takes time on the
// link. It is cleared after opening, so that it holds the sample's own reads.
TEST(OnlineSampleReading, K7ReadsFourPointsOthersTwo)
{
    FakeSettingsLink k7("PK7 1.02", {{7, packed(50, 511, 30)}, {6, 50}, {23, 480}, {83, 159}});
    k7.open(QStringLiteral("COM1:"));
    k7.clearJournal();
    const auto s = readOnlineSample(k7, M::PeloraK7);
    ASSERT_TRUE(s);
    EXPECT_EQ(k7.journal(), (QStringList{"R7", "R6", "R23", "R83"}));
    EXPECT_EQ(s->tidalVolume, 480);
    EXPECT_EQ(s->breathRate, 15);
    EXPECT_EQ(s->volume, 300);

    FakeSettingsLink k6("PK6 1.35", {{7, packed(50, 511, 30)}});
    k6.open(QStringLiteral("COM1:"));
    k6.clearJournal();
    ASSERT_TRUE(readOnlineSample(k6, M::PeloraK6));
    EXPECT_EQ(k6.journal(), (QStringList{"R7", "R6"}));

    // A K2 gives no sample, and neither does a K6 when its second read fails: a half-read sample
    // is not handed on.
    EXPECT_FALSE(readOnlineSample(k6, M::PeloraK2));
    k6.failReads = {6};
    EXPECT_FALSE(readOnlineSample(k6, M::PeloraK6));
}

TEST(OnlineHistoryCap, OldestSamplesMakeRoomAtTheCap)
{
    // Six hours at ten samples a second, 216000 in all.
    EXPECT_EQ(kOnlineHistoryCapacity, 6 * 60 * 60 * 10);
    // Eight samples into a room of five push out 0, 1 and 2, so index 0 is then time 3. The
    // offsets of 100, 200 and 300 would show a column that fell out of step with the others.
    OnlineHistory h(5);
    for (int i = 0; i < 8; ++i)
        h.append(i, float(i), float(i) + 100, float(i) + 200, float(i) + 300);
    ASSERT_EQ(h.count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(h.time(i), i + 3);
        EXPECT_EQ(h.flow(i), float(i + 3));
        EXPECT_EQ(h.pressure(i), float(i + 103));
        EXPECT_EQ(h.leak(i), float(i + 203));
        EXPECT_EQ(h.volume(i), float(i + 303));
    }
    // After clearing, index 0 must be the next sample added, even though the full history had
    // already dropped its oldest ones.
    h.clear();
    EXPECT_EQ(h.count(), 0);
    h.append(42, 1, 2, 3, 4);
    EXPECT_EQ(h.time(0), 42);
}

TEST(FlowAxis, ZoomByOnePixelsWorth)
{
    // -100..150 over 90 pixels: a pixel is 2.78 l/min.
    EXPECT_EQ(flowZoomIn(-100, 150, 90, 0), (ValueRange{-97, 147, 4}));
    // One pixel more on both sides: -102.78 and 152.78 round to -103 and 153. The third number is
    // the tick count.
    EXPECT_EQ(flowZoomOut(-100, 150, 90, 0), (ValueRange{-103, 153, 4}));
    // Small ranges get a tick per whole unit.
    EXPECT_EQ(flowZoomIn(0, 4, 40, 0), (ValueRange{1, 3, 3}));
    EXPECT_EQ(flowAxisTicks(0, 4), 5);
    // A range of 4 has a tick at each whole unit, both ends included; a range of 6 already goes
    // back to 4 ticks.
    EXPECT_EQ(flowAxisTicks(0, 6), 4);
    // A range without width has no pixel's worth to zoom by, so there is no result.
    EXPECT_FALSE(flowZoomIn(0, 0, 40, 0));
    EXPECT_FALSE(flowZoomIn(-100, 150, 40, 40));
    EXPECT_FALSE(flowZoomIn(0, 1, 1, 0)); // would leave no range
}

TEST(FlowAxis, AutoscaleOfTheWindowsSamples)
{
    // The 500 and -500 lie before the last three samples and would blow up the range if the window
    // were counted from the start.
    const std::vector<float> flows{500, -500, -20, 10, 40};
    auto at = [&](int i) { return flows[std::size_t(i)]; };
    // The last three: -20 .. 40 with a 5 % margin of 3.
    EXPECT_EQ(flowAutoscale(at, 5, 3), (ValueRange{-23, 43, 4}));
    // At least 0.2 of margin around a flat line.
    const std::vector<float> flat{5, 5};
    // 4.8 to 5.2 is widened to whole numbers, 4 to 6. A window longer than the history uses the
    // two samples there are.
    EXPECT_EQ(flowAutoscale([&](int i) { return flat[std::size_t(i)]; }, 2, 150), (ValueRange{4, 6, 3}));
    // An empty window changes nothing.
    EXPECT_FALSE(flowAutoscale(at, 0, 150));
    // Ten samples to the second: 600 seconds give 6000 and 15 give 150. A free window takes the
    // number passed as it is.
    EXPECT_EQ(autoscaleSamples(TimeWindow::Min10, 10), 6000);
    EXPECT_EQ(autoscaleSamples(TimeWindow::Sec15, 10), 150);
    EXPECT_EQ(autoscaleSamples(TimeWindow::Free, 77), 77);
}

TEST(TimeAxes, WindowsFollowAndZoom)
{
    // Date-times are doubles counted in days, so seconds are divided by kSecondsPerDay before they
    // are added.
    const double now = platform::DateTime::encode(2024, 3, 15, 10, 7, 5);
    const double second = 1 / kSecondsPerDay;
    const double ms = second / 1000; // what date-times this far from 1899 resolve
    const TimeRange running = windowWhileRunning(now, 30);
    EXPECT_NEAR(running.right - running.left, 30 * second, ms);
    // Following moves the right edge to the present and keeps the width of 30 seconds.
    const TimeRange moved = followNow(running, now + 100 * second);
    EXPECT_NEAR(moved.right, now + 100 * second, ms);
    EXPECT_NEAR(moved.right - moved.left, 30 * second, ms);
    const TimeRange paused = windowWhilePaused(moved, 120);
    // In a paused view the right edge stays exactly where it was, and a new width moves the left
    // edge alone.
    EXPECT_DOUBLE_EQ(paused.right, moved.right);
    EXPECT_NEAR(paused.right - paused.left, 120 * second, ms);
    // A double click takes the 30 seconds down to 15 or up to 45.
    EXPECT_EQ(doubleClickSeconds(running, false), 15);
    EXPECT_EQ(doubleClickSeconds(running, true), 45);
    EXPECT_EQ(minutesSecondsText(now), "07:05");
    EXPECT_EQ(timeWindowSeconds(TimeWindow::Min5), 300);
}

} // namespace
