#include <gtest/gtest.h>

#include "StatsTestData.h"
#include "analysis/core/WindowStats.h"

#include <functional>

namespace window_stats_test {

using namespace analysis;
using log_fixture::at;
using platform::DateTime;

namespace {

constexpr double kSecond = 1.0 / 86400;

// A K5 set with oximetry whose breath series hold one point every 30 s from `start`.
struct BreathSeries {
    data::LoadedDataSet set;
    double start;

    explicit BreathSeries(double t0)
        : start(t0)
    {
        set.deviceModel = device::DeviceModel::PeloraK5;
        set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
        set.detailDataVersion = 33;
    }
    double timeOf(int point) const { return start + point * 30 * kSecond; }
    void points(int count, const std::function<double(int)> &pressure, const std::function<double(int)> &leak,
                const std::function<double(int)> &breath)
    {
        for (int i = 0; i < count; ++i) {
            set.graphSeries.Pres->append(timeOf(i), pressure(i));
            set.graphSeries.Leak->append(timeOf(i), leak(i));
            set.graphSeries.Brea->append(timeOf(i), breath(i));
        }
    }
    // The window whose inner points are 1 .. last - 1.
    WindowStats window(int last, const PeriodStats &period = {}) const
    {
        return calcWindowStats(set, period, timeOf(0), timeOf(last));
    }
};

data::BreathSession breathSession(double start, double end, float ahi)
{
    data::BreathSession s;
    s.startTime = start;
    s.endTime = end;
    s.durationSeconds = qint32(DateTime::wholeSecondsBetween(start, end));
    s.ahi = ahi;
    return s;
}

data::BreathDay breathDay(double start, float ahi)
{
    data::BreathDay d;
    d.dayStart = start;
    d.dayEnd = start + 1;
    d.ahi = ahi;
    return d;
}

} // namespace

TEST(WindowStats, InnerPointsBisectAsTheWalkFinds)
{
    platform::SeriesData series;
    for (const double x : {1, 2, 2, 3, 5, 5, 8})
        series.append(x, 0);
    const struct {
        double start, end;
        int first, last;
    } cases[] = {{2, 5, 2, 4}, {0, 9, 1, 5}, {2.5, 4, 4, 2}, {9, 10, 8, 5}, {-3, -1, 1, -1}, {5, 5, 5, 4}, {1, 8, 1, 5}};
    ASSERT_TRUE(series.xAscending());
    for (const auto &c : cases) {
        const InnerRange bisected = innerPoints(series, c.start, c.end);
        EXPECT_EQ(bisected.first, c.first) << c.start << ".." << c.end;
        EXPECT_EQ(bisected.last, c.last) << c.start << ".." << c.end;
    }
    EXPECT_LT(innerPoints(platform::SeriesData(), 0, 1).last, innerPoints(platform::SeriesData(), 0, 1).first);
    // Out of order: the walk from either end.
    platform::SeriesData unordered;
    for (const double x : {3, 1, 2, 5})
        unordered.append(x, 0);
    ASSERT_FALSE(unordered.xAscending());
    EXPECT_EQ(innerPoints(unordered, 1.5, 4).first, 1);
    EXPECT_EQ(innerPoints(unordered, 1.5, 4).last, 1);
}

TEST(WindowStats, HalfHourWindowHasNoAhiArdiOrPercentiles)
{
    BreathSeries b(at(2024, 3, 1, 22));
    b.points(200, [](int) { return 8.0; }, [](int) { return 10.0; }, [](int i) { return i % 2 ? 50.0 : 10.0; });
    b.set.breathSessions = {breathSession(b.timeOf(0), b.timeOf(199), 7)};
    b.set.breathDays = {breathDay(at(2024, 3, 1, 12), 7)};

    const WindowStats halfHour = b.window(60); // 1800 s
    EXPECT_EQ(halfHour.ahi, 255);
    EXPECT_EQ(halfHour.ardi, -1);
    EXPECT_EQ(halfHour.p95, -1);
    EXPECT_EQ(halfHour.p80, -1);
    EXPECT_FLOAT_EQ(halfHour.meanPressure, 8.0f);

    const WindowStats longer = calcWindowStats(b.set, {}, b.timeOf(0), b.timeOf(60) + kSecond);
    EXPECT_FLOAT_EQ(longer.ahi, 7.0f); // the day's
    EXPECT_NEAR(longer.ardi, 50.0f, 1.0f);
    EXPECT_FLOAT_EQ(longer.p95, 7.96f); // all samples in the top bin: 199/200 of the maximum
}

TEST(WindowStats, PercentilesFromTheTopOfThePressureHistogram)
{
    // 100 inner samples: 80 at 5.0, 10 at 8.0, 5 at 9.0 and 5 at 10.0 cmH2O.
    BreathSeries b(at(2024, 3, 1, 22));
    b.points(
        102,
        [](int i) { return i <= 80 ? 5.0 : i <= 90 ? 8.0 : i <= 95 ? 9.0 : 10.0; },
        [](int i) { return i < 51 ? 10.0 : 30.0; }, [](int) { return 10.0; });
    const WindowStats w = b.window(101);
    EXPECT_FLOAT_EQ(w.maxPressure, 10.0f);
    EXPECT_FLOAT_EQ(w.minPressure, 5.0f);
    EXPECT_FLOAT_EQ(w.p95, 8.95f);
    EXPECT_FLOAT_EQ(w.p90, 7.95f);
    EXPECT_FLOAT_EQ(w.p85, 7.95f);
    EXPECT_FLOAT_EQ(w.p80, 4.95f);
    EXPECT_FLOAT_EQ(w.meanPressure, (80 * 5.0f + 10 * 8.0f + 5 * 9.0f + 5 * 10.0f) / 100);
    EXPECT_FLOAT_EQ(w.meanLeak, 20.0f);
    EXPECT_FLOAT_EQ(w.meanBreathIndex, 10.0f);
    EXPECT_FLOAT_EQ(w.ardi, 0.0f);

    WindowHistograms h;
    calcWindowStats(b.set, {}, b.timeOf(0), b.timeOf(101), &h);
    EXPECT_EQ(h.pressureCountMax, 100);
    ASSERT_FALSE(h.pressureCumulative.isEmpty());
    EXPECT_EQ(h.pressureCumulative.first(), QPointF(5.0, 80));
    EXPECT_EQ(h.pressureCumulative.last(), QPointF(10.0, 100));
    EXPECT_EQ(h.leak, (QList<QPointF>{{9.9, 50}, {30.0, 50}}));
}

TEST(WindowStats, LongWindowOverSeriesOfUnequalLength)
{
    // 1,400 inner points, more than the values read at a time; the leak series ends after 700
    // points and the breath series after 1,000: their later points count as missing.
    BreathSeries b(at(2024, 3, 1, 22));
    for (int i = 0; i < 1402; ++i) {
        b.set.graphSeries.Pres->append(b.timeOf(i), i < 600 ? 6.0 : 8.0);
        if (i < 700)
            b.set.graphSeries.Leak->append(b.timeOf(i), i < 520 ? 10.0 : 30.0);
        if (i < 1000)
            b.set.graphSeries.Brea->append(b.timeOf(i), 10.0);
    }
    const WindowStats w = b.window(1401);
    // The pressure histogram counts the points with a breath index: 599 at 6.0 and 400 at 8.0.
    const std::pair<float, float> figures[] = {
        {w.meanPressure, float((599 * 6.0 + 801 * 8.0) / 1400)}, {w.maxPressure, 8.0f}, {w.minPressure, 6.0f},
        {w.meanLeak, float((519 * 10.0 + 180 * 30.0) / 699)},   {w.meanBreathIndex, 10.0f}, {w.ardi, 0.0f},
        {w.p95, 7.96f},                                          {w.p80, 7.96f},
    };
    for (size_t i = 0; i < std::size(figures); ++i)
        EXPECT_FLOAT_EQ(figures[i].first, figures[i].second) << "figure " << i;
    WindowHistograms h;
    calcWindowStats(b.set, {}, b.timeOf(0), b.timeOf(1401), &h);
    EXPECT_EQ(h.pressureCountMax, 999);
    EXPECT_EQ(h.leak, (QList<QPointF>{{9.9, 519}, {30.0, 180}}));
}

TEST(WindowStats, EdgeWindows)
{
    const struct {
        const char *name;
        std::function<double(int)> pressure, breath;
        float minPressure, p95, ardi;
    } cases[] = {
        {"pressures above 20", [](int) { return 22.0; }, [](int) { return 10.0; }, 20.0f, 21.89f, 0},
        {"pressures at most 2", [](int i) { return i % 2 ? 2.0 : 1.5; }, [](int) { return 10.0; }, 20.0f, 0, 0},
        {"no breath index", [](int) { return 8.0; }, [](int) { return -1.0; }, 8.0f, 0, -1},
        {"indexes up to 33, the highest among them", [](int) { return 8.0; }, [](int i) { return i % 3 ? 20.0 : 33.0; }, 8.0f,
         7.96f, 0},
        {"a quarter above 33", [](int) { return 8.0; }, [](int i) { return i % 4 == 1 ? 60.0 : 20.0; }, 8.0f, 7.96f, 25.0f},
    };
    for (const auto &c : cases) {
        BreathSeries b(at(2024, 3, 1, 22));
        b.points(202, c.pressure, [](int) { return 10.0; }, c.breath);
        const WindowStats w = b.window(201);
        EXPECT_FLOAT_EQ(w.minPressure, c.minPressure) << c.name;
        EXPECT_FLOAT_EQ(w.p95, c.p95) << c.name;
        EXPECT_FLOAT_EQ(w.ardi, c.ardi) << c.name;
    }
    // Outside the data: the initial values.
    BreathSeries empty(at(2024, 3, 1, 22));
    const WindowStats none = empty.window(100);
    EXPECT_EQ(none.meanPressure, -1);
    EXPECT_EQ(none.meanLeak, -1);
    EXPECT_EQ(none.maxPressure, 0);
    EXPECT_EQ(none.minPressure, 20.0f);
    EXPECT_EQ(none.ahi, 255);
    EXPECT_EQ(none.p95, -1);
    EXPECT_EQ(none.ardi, -1);
    EXPECT_EQ(none.spo2SampleCount, 0);
}

TEST(WindowStats, AhiOfTheRecordingOfADayOfASessionOrWeighted)
{
    // Two days at 12:00; the second day's session runs past the next day start.
    BreathSeries b(at(2024, 3, 1, 22));
    b.points(4 * 2880, [](int) { return 8.0; }, [](int) { return 10.0; }, [](int) { return 10.0; });
    b.set.breathSessions = {breathSession(at(2024, 3, 1, 22), at(2024, 3, 2, 6), 4),
                            breathSession(at(2024, 3, 2, 22), at(2024, 3, 3, 6), 8),
                            breathSession(at(2024, 3, 3, 10), at(2024, 3, 3, 14), 20)};
    b.set.breathDays = {breathDay(at(2024, 3, 1, 12), 4), breathDay(at(2024, 3, 2, 12), 9), breathDay(at(2024, 3, 3, 12), 20)};
    b.set.firstBreathSession = 0;
    b.set.lastBreathSession = 2;
    b.set.recordingAhi = 7.5f;
    b.set.sessionCount = 5;
    PeriodStats period;
    period.periodMeanAhi = 6;
    period.periodMeanPressure = 9;
    period.periodMeanLeak = 11;

    const auto ahi = [&](double start, double end) { return calcWindowStats(b.set, period, start, end).ahi; };
    EXPECT_FLOAT_EQ(ahi(at(2024, 3, 1, 22), at(2024, 3, 3, 14)), 7.5f);                  // the whole recording
    EXPECT_FLOAT_EQ(ahi(at(2024, 3, 2, 22, 30), at(2024, 3, 3, 5)), 9.0f);               // inside one day
    EXPECT_FLOAT_EQ(ahi(at(2024, 3, 3, 11), at(2024, 3, 3, 13)), 20.0f);                 // one session across a day start
    EXPECT_FLOAT_EQ(ahi(at(2024, 3, 1, 20), at(2024, 3, 3, 6, 30)), (4 * 8 + 8 * 8 + 20 * 4) / 20.0f); // sessions reached
    EXPECT_FLOAT_EQ(ahi(at(2024, 3, 1, 23), at(2024, 3, 2, 5)), 4.0f);

    // As many breath sessions as compliance sessions: still the breath recording's figures, not
    // the compliance log's, whatever the period says.
    b.set.sessionCount = 3;
    const WindowStats whole = calcWindowStats(b.set, period, at(2024, 3, 1, 22), at(2024, 3, 3, 14));
    EXPECT_FLOAT_EQ(whole.ahi, 7.5f);
    EXPECT_FLOAT_EQ(whole.meanPressure, 8.0f);
    EXPECT_FLOAT_EQ(whole.meanLeak, 10.0f);
}

TEST(WindowStats, RecordRangeOfDays)
{
    data::LoadedDataSet set;
    set.breathSessions = {breathSession(at(2024, 3, 1, 22), at(2024, 3, 2, 6), 4),
                          breathSession(at(2024, 3, 2, 10), at(2024, 3, 2, 14), 8),  // across the day start
                          breathSession(at(2024, 3, 3, 1), at(2024, 3, 3, 7), 8),
                          breathSession(at(2024, 3, 4, 20), at(2024, 3, 6, 2), 8)}; // over a whole day
    const int dayOf[] = {1, 1, 2, 4};
    for (int i = 0; i < 4; ++i)
        set.breathSessions[i].dayIndex = dayOf[i];
    for (int d = 0; d < 5; ++d)
        set.breathDays << breathDay(at(2024, 3, 1 + d, 12), 255);
    const struct {
        int first, last;
        double start, end;
    } cases[] = {
        {0, 0, at(2024, 3, 1, 22), at(2024, 3, 2, 12)},  // clipped at the day's end
        {1, 1, at(2024, 3, 2, 12), at(2024, 3, 3, 7)},   // a session runs in from the day before
        {0, 1, at(2024, 3, 1, 22), at(2024, 3, 3, 7)},
        {3, 3, at(2024, 3, 4, 20), at(2024, 3, 5, 12)},
        {4, 4, at(2024, 3, 5, 12), at(2024, 3, 6, 2)},   // only the session that started before
        {2, 2, at(2024, 3, 3, 12), at(2024, 3, 4, 12)},  // a day without sessions
    };
    for (const auto &c : cases) {
        double start = 0, end = 0;
        ASSERT_TRUE(findRecordRange(set, c.first, c.last, start, end));
        EXPECT_DOUBLE_EQ(start, c.start) << c.first << ".." << c.last;
        EXPECT_DOUBLE_EQ(end, c.end) << c.first << ".." << c.last;
    }
    double start = 1, end = 1;
    EXPECT_FALSE(findRecordRange(set, -1, 0, start, end));
    EXPECT_FALSE(findRecordRange(set, 0, 5, start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

namespace {

// A detail recording of one-a-second SpO2 values from `start` with one detail session.
data::LoadedDataSet oximetry(double start, const QList<int> &values)
{
    BreathSeries b(start);
    for (int i = 0; i < values.size(); ++i)
        b.set.graphSeries.SpO2Line->append(start + i * kSecond, values[i]);
    data::DetailSession s;
    s.startTime = start;
    s.endTime = start + values.size() * kSecond;
    b.set.detailSessions = {s};
    return b.set;
}

// The window around the samples: the pad points before and after them are left out.
SpO2Stats spo2Of(const QList<int> &samples)
{
    const double t0 = at(2024, 3, 1, 22);
    const data::LoadedDataSet set = oximetry(t0, QList<int>{0} + samples + QList<int>{0});
    return calcSpO2Stats(set, t0, t0 + (samples.size() + 1) * kSecond);
}

QList<int> repeated(int value, int count)
{
    return QList<int>(count, value);
}

} // namespace

TEST(WindowStats, OxygenDesaturationIndex)
{
    // A fall from 97 % below 96 % of it (93.12) at sample 16 that recovers at sample 26.
    const QList<int> recovering =
        repeated(97, 11) + QList<int>{96, 96, 95, 95, 94} + repeated(90, 10) + repeated(97, 94);
    const SpO2Stats r = spo2Of(recovering);
    EXPECT_EQ(r.spo2SampleCount, 120);
    EXPECT_FLOAT_EQ(r.odi, 30.0f);               // one fall in 120 s
    EXPECT_FLOAT_EQ(r.meanDesatDuration, 18.0f); // from sample 9 to the one after the recovery
    EXPECT_EQ(r.minSpO2, 90);

    // The same fall without recovery within 200 samples is not counted.
    const SpO2Stats flat = spo2Of(repeated(97, 11) + QList<int>{96, 96, 95, 95, 94} + repeated(90, 250) + repeated(97, 40));
    EXPECT_FLOAT_EQ(flat.odi, 0);
    EXPECT_FLOAT_EQ(flat.meanDesatDuration, 0);

    // Fewer than 31 samples: no index. Invalid samples are left out of every value.
    const SpO2Stats few = spo2Of(QList<int>{97, 96, 0, 95, 101, 40, 93} + repeated(97, 20));
    EXPECT_EQ(few.spo2SampleCount, 24);
    EXPECT_FLOAT_EQ(few.odi, 0);
    EXPECT_EQ(few.minSpO2, 93);
    EXPECT_FLOAT_EQ(few.meanSpO2, (97 + 96 + 95 + 93 + 97 * 20) / 24.0f);
}

TEST(WindowStats, OximetryRangeAndPresence)
{
    const double t0 = at(2024, 3, 1, 22);
    data::LoadedDataSet set = oximetry(t0, repeated(0, 30) + repeated(95, 30) + repeated(0, 30));
    EXPECT_TRUE(isInOximetryRange(set, t0 - 1, t0 + 10 * kSecond)); // partly overlapping
    EXPECT_FALSE(isInOximetryRange(set, t0 - 1, t0));
    EXPECT_FALSE(isInOximetryRange(set, t0 + 90 * kSecond, t0 + 1));
    EXPECT_TRUE(hasSpO2InWindow(set, t0, t0 + 90 * kSecond));
    EXPECT_FALSE(hasSpO2InWindow(set, t0, t0 + 30 * kSecond));

    WindowHistograms h;
    const SpO2Stats s = calcSpO2Stats(set, t0, t0 + 90 * kSecond, &h);
    EXPECT_EQ(s.spo2SampleCount, 30);
    EXPECT_EQ(h.spo2, QList<QPointF>{QPointF(95, 30)});
    EXPECT_EQ(h.spo2CountMax, 30);

    set.detailDataVersion = 31; // no oximetry in older detail data
    EXPECT_FALSE(isInOximetryRange(set, t0, t0 + 1));
    EXPECT_EQ(calcSpO2Stats(set, t0, t0 + 1).spo2SampleCount, 0);
}

} // namespace window_stats_test
