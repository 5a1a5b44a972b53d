#include <gtest/gtest.h>

#include "LogBuilder.h"
#include "data/core/BreathDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/DetailDecoder.h"

namespace breath_decoder_test {

using namespace log_fixture;
using device::DeviceModel;
using platform::DateTime;

namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kMinute = 60 * kSecond;
const double t0 = at(2024, 3, 1, 22, 0, 0);
const double kNow = at(2026, 12, 14, 8, 30);

// Seconds after t0 of every point.
QList<qint64> xs(const data::GraphLine &line)
{
    QList<qint64> v = msAfter(line, t0);
    for (qint64 &x : v)
        x /= 1000;
    return v;
}

data::LoadedDataSet decoded(const QByteArray &log, QList<data::SessionRecord> compliance = {}, qint32 *invalid = nullptr)
{
    if (compliance.isEmpty())
        compliance = {complianceSession(t0 - 1)};
    data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5, compliance);
    setBreath(set, log);
    const qint32 n = data::readBreathLog(set, kNow);
    if (invalid)
        *invalid = n;
    return set;
}

} // namespace

TEST(BreathDecoder, BreathIndexIsTheCountCappedAt600DividedBy6)
{
    const std::pair<int, int> cases[] = {{0, 0}, {5, 0}, {6, 1}, {599, 99}, {600, 100}, {601, 100}, {0x8000, 100}, {65535, 100}};
    for (const auto &[count, index] : cases)
        EXPECT_EQ(data::breathIndex(quint16(count)), index) << count;
    // Read big-endian from bytes 5 and 6, on Q-mode sessions.
    const data::LoadedDataSet set = decoded(BreathLog().start(t0).samples(1, 90, 15, 0x0102).end(t0 + kMinute).bytes());
    EXPECT_EQ(set.graphSeries.Brea->y(1), 258 / 6);
}

TEST(BreathDecoder, SessionLinksToTheComplianceAndDetailSessionsOfItsStart)
{
    const double rampStart = t0 + 30 * kSecond, rampEnd = t0 + 90 * kSecond;
    const QList<data::SessionRecord> compliance{complianceSession(t0 - 2), complianceSession(t0 - 1),
                                                complianceSession(t0, 3600, {{rampStart, rampEnd}, {t0 + 60 * kSecond, rampEnd}})};
    data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5, compliance);
    setDetail(set, DetailLog().start(t0).flow(1).end(t0 + kSecond).bytes());
    data::readDetailed(set, kNow);
    setBreath(set, BreathLog()
                       .start(t0)
                       .settings(3, 90, 120, 40, 45, 15)
                       .qmodeRamp(50)
                       .samples(4)
                       .end(t0 + 2 * kMinute, 6)
                       .start(t0 + 0.5)
                       .samples(1)
                       .end(t0 + 0.5 + 30 * kSecond)
                       .bytes());
    ASSERT_EQ(data::readBreathLog(set, kNow), 0);
    ASSERT_EQ(set.breathSessions.size(), 2);
    const data::BreathSession &s = set.breathSessions[0];
    EXPECT_EQ(s.sessionNumber, 1);
    EXPECT_EQ(s.therapySessionNumber, 3);
    EXPECT_EQ(s.rampCount, 2);
    EXPECT_EQ(s.rampTotalSeconds, 90);
    EXPECT_TRUE(s.hasDetailData);
    EXPECT_EQ(s.durationSeconds, 120);
    EXPECT_EQ(s.ahi, 6.0f);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.cpapPressure, 90);
    EXPECT_EQ(s.qmodeMaxPressure, 120);
    EXPECT_EQ(s.qmodeMinPressure, 40);
    EXPECT_EQ(s.rampStartCpap, 45);
    EXPECT_EQ(s.rampMinutes, 15);
    EXPECT_EQ(s.rampStartQmode, 50);
    EXPECT_FALSE(s.reportSelected);
    const data::BreathSession &unlinked = set.breathSessions[1];
    EXPECT_EQ(unlinked.therapySessionNumber, 0);
    EXPECT_EQ(unlinked.rampCount, 0);
    EXPECT_FALSE(unlinked.hasDetailData);
    EXPECT_EQ(unlinked.mode, 3); // every session opens with the model's mode

    // Samples at 0, 30, 60 and 90 s; the ramps run 30-90 s and 60-90 s (the second counts twice).
    const data::GraphSeries &g = set.graphSeries;
    EXPECT_EQ(xs(g.SsTiEvt), (QList<qint64>{30, 60, 60, 90, 90}));
    EXPECT_EQ(ys(g.EventLog).mid(0, 9), (QList<double>{10, 10, -10, 10, -10, -10, 10, -10, -10}));
    EXPECT_EQ(xs(g.sessevt).mid(0, 5), (QList<qint64>{0, 30, 60, 90, 120}));
    EXPECT_EQ(ys(g.Pres).mid(0, 6), (QList<double>{-1, 9, 9, 9, 9, -1}));
    EXPECT_EQ(ys(g.Leak).mid(0, 6), (QList<double>{0, 15, 15, 15, 15, 0}));
    EXPECT_TRUE(g.Pres.active && g.Brea.active && g.sessevt.active && g.SsTiEvt.active && g.Leak.active);
    EXPECT_FALSE(g.EventLog.active);
}

TEST(BreathDecoder, BreathPointsFollowTheSessionMode)
{
    struct Case {
        int mode;
        QList<double> brea;
    } cases[] = {{3, {-1, 20, 20, 20, -1}}, {2, {-1, -1, -1, -1, -1}}, {1, {-1, -1, -1}}};
    for (const Case &c : cases) {
        const data::LoadedDataSet set =
            decoded(BreathLog().start(t0).settings(c.mode, 90).samples(2).end(t0 + 90 * kSecond).bytes());
        // Samples at 0 and 30 s; padding to the end at 90 s repeats the last value (at 60 s).
        EXPECT_EQ(ys(set.graphSeries.Brea), c.brea) << c.mode;
    }
}

TEST(BreathDecoder, LeakLimitAndReferencePressures)
{
    const data::LoadedDataSet set =
        decoded(BreathLog().start(t0).settings(3, 90, 120, 40).samples(1, 100).settings(2, 90).end(t0 + 30 * kSecond).bytes());
    const data::GraphSeries &g = set.graphSeries;
    EXPECT_NEAR(g.LeakLimitLine->y(1), 63.5, 0.05);
    // Start -1, the opening values (Q-mode, 0) step to 4/12, the switch to mode 2 at 30 s gives
    // 4/12 then -1, the end -1 then -1.
    EXPECT_EQ(ys(g.PMinLine), (QList<double>{-1, 0, 4, 4, -1, -1, -1}));
    EXPECT_EQ(ys(g.PMaxLine), (QList<double>{-1, 0, 12, 12, -1, -1, -1}));
    EXPECT_EQ(xs(g.PMinLine).mid(3, 2), (QList<qint64>{30, 30}));
}

// A load decodes the breath log beside the detail log and joins it afterwards; the breath log
// clears the shared leak limit and makes it anew: the detail log leaves it to the breath log,
// and the series come out as the two decoders in turn make them.
TEST(BreathDecoder, ALoadOfBothLogsGivesTheSeriesOfTheTwoDecodersInTurn)
{
    const QByteArray detail =
        DetailLog().start(t0).settings({3, 0, 95, 140, 50, 160, 60, 41, 42, 43, 15, 3, 1, 12, 4}).flow(40, 140).end(t0 + 40 * kSecond).bytes();
    const QByteArray breath =
        BreathLog().start(t0).settings(3, 90, 120, 40).samples(3, 100).settings(2, 90).samples(2, 80).end(t0 + 5 * 30 * kSecond).bytes();
    data::LoadedDataSet inTurn = dataSet(DeviceModel::PeloraK5, {complianceSession(t0)});
    setDetail(inTurn, detail);
    setBreath(inTurn, breath);
    data::LoadedDataSet load = inTurn;
    load.graphSeries = data::GraphSeries(); // series of its own, not the copy's shared ones
    data::readDetailed(inTurn, kNow);
    data::readBreathLog(inTurn, kNow);
    data::decodeDetailAndBreath(load, QTime(12, 0), kNow);
    load.graphSeries.forEach([&](const QString &name, data::GraphLine &line) {
        SCOPED_TRACE(name.toStdString());
        data::GraphLine other;
        inTurn.graphSeries.forEach([&](const QString &n, data::GraphLine &l) {
            if (n == name)
                other = l;
        });
        EXPECT_EQ(line.active, other.active);
        EXPECT_EQ(msAfter(line, t0), msAfter(other, t0));
        EXPECT_EQ(ys(line), ys(other));
    });
    EXPECT_GT(load.graphSeries.LeakLimitLine->count(), 0);
}

TEST(BreathDecoder, SeriesAreAlignedWithTheSessionEnd)
{
    struct Case {
        const char *name;
        int samples;
        double end;
        QList<qint64> presTimes;
    } cases[] = {
        // Last sample at 5 min, end at 6 min 35 s: padded at 6:00, 6:30 and 7:00, then the end.
        {"padded", 11, 6 * kMinute + 35 * kSecond, {0, 0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 360, 390, 420, 395}},
        // Last sample 10 s after the end (clock 40 s after it): that sample is removed.
        {"trimmed", 4, 80 * kSecond, {0, 0, 30, 60, 80}},
        {"exact", 3, 90 * kSecond, {0, 0, 30, 60, 90}},
    };
    for (const Case &c : cases) {
        const data::LoadedDataSet set = decoded(BreathLog().start(t0).samples(c.samples, 90).end(t0 + c.end).bytes());
        const data::GraphSeries &g = set.graphSeries;
        EXPECT_EQ(xs(g.Pres), c.presTimes) << c.name;
        for (const data::GraphLine *line : {&g.Leak, &g.LeakLimitLine, &g.Brea})
            EXPECT_EQ((*line)->count(), c.presTimes.size()) << c.name;
        EXPECT_EQ(xs(g.sessevt), c.presTimes.mid(1)) << c.name;
        EXPECT_EQ(g.Pres->lastY(), -1) << c.name;
        EXPECT_EQ(g.Pres->y(int(c.presTimes.size()) - 2), 9) << c.name;
    }
}

TEST(BreathDecoder, TrimmingNeverReachesAnEarlierSession)
{
    // Mode 1 adds no breath points; an end 150 s before the sample clock would otherwise remove
    // the points of the session before.
    const QByteArray log = BreathLog()
                               .start(t0)
                               .settings(3, 90)
                               .samples(2)
                               .end(t0 + 60 * kSecond)
                               .start(t0 + 0.5)
                               .settings(1, 90)
                               .samples(5)
                               .end(t0 + 0.5)
                               .bytes();
    const data::LoadedDataSet set = decoded(log);
    EXPECT_EQ(ys(set.graphSeries.Brea), (QList<double>{-1, 20, 20, -1, -1, -1}));
    EXPECT_EQ(set.graphSeries.Pres->count(), 4 + 1 + 1);
    EXPECT_EQ(set.breathSessions[1].durationSeconds, 0);
}

TEST(BreathDecoder, EndRecordsOutsideASessionAreIgnored)
{
    const QByteArray log = BreathLog()
                               .end(t0 - 1)
                               .start(t0)
                               .samples(2)
                               .end(t0 + 60 * kSecond, 3)
                               .end(t0 + 90 * kSecond, 9)
                               .bytes();
    const data::LoadedDataSet set = decoded(log);
    ASSERT_EQ(set.breathSessions.size(), 1);
    EXPECT_EQ(set.breathSessions[0].durationSeconds, 60);
    EXPECT_EQ(set.breathSessions[0].ahi, 3.0f);
    EXPECT_EQ(xs(set.graphSeries.sessevt), (QList<qint64>{0, 30, 60}));
}

// A lost end record, or a device read out while running: the session ends at its last sample,
// its AHI unknown, and the next start begins a new session.
TEST(BreathDecoder, ASessionWithoutItsEndEndsAtItsLastSample)
{
    const QByteArray log = BreathLog()
                               .start(t0)
                               .settings(3, 90, 120, 40)
                               .samples(3)
                               .start(t0 + 0.5)
                               .samples(2)
                               .end(t0 + 0.5 + 60 * kSecond, 6)
                               .start(t0 + 1)
                               .samples(4)
                               .bytes();
    const data::LoadedDataSet set = decoded(log);
    ASSERT_EQ(set.breathSessions.size(), 3);
    const data::BreathSession &lost = set.breathSessions[0];
    EXPECT_TRUE(lost.incomplete);
    EXPECT_EQ(lost.durationSeconds, 60);
    EXPECT_TRUE(DateTime::equal(lost.endTime, t0 + 60 * kSecond));
    EXPECT_EQ(lost.ahi, data::kNoAhi);
    EXPECT_EQ(lost.mode, 3);
    EXPECT_EQ(lost.qmodeMaxPressure, 120);
    EXPECT_FALSE(set.breathSessions[1].incomplete);
    EXPECT_EQ(set.breathSessions[1].ahi, 6.0f);
    EXPECT_TRUE(set.breathSessions[2].incomplete);
    EXPECT_EQ(set.breathSessions[2].durationSeconds, 90);
    // The pressure line of the first night ends with its last sample, not half a day later.
    const QList<qint64> presXs = xs(set.graphSeries.Pres);
    ASSERT_GE(presXs.size(), 5);
    EXPECT_EQ(presXs.mid(0, 5), (QList<qint64>{0, 0, 30, 60, 60}));
    EXPECT_EQ(ys(set.graphSeries.Pres)[4], -1);
}

TEST(BreathDecoder, SessionTimesFromTheStartAndEndRecords)
{
    struct Case {
        const char *name;
        QByteArray endRecord;
        qint32 duration;
        qint32 invalid;
    } cases[] = {
        {"end equals start", BreathLog().end(t0 + 0.5).bytes(), 0, 0},
        {"end before start", BreathLog().end(t0 + 0.25).bytes(), 1, 0},
        {"end after start", BreathLog().end(t0 + 0.5 + 61.7 * kSecond).bytes(), 61, 0},
        // An invalid date takes the end before (the first session's end).
        {"invalid end", record(8, 2, {24, 2, 31, 1, 0, 0, 4}), 1, 1},
    };
    for (const Case &c : cases) {
        qint32 invalid = -1;
        const data::LoadedDataSet set =
            decoded(BreathLog().start(t0).end(t0 + 0.25).start(t0 + 0.5).raw(c.endRecord).bytes(), {}, &invalid);
        ASSERT_EQ(set.breathSessions.size(), 2) << c.name;
        EXPECT_EQ(set.breathSessions[1].durationSeconds, c.duration) << c.name;
        EXPECT_EQ(invalid, c.invalid) << c.name;
    }
}

TEST(BreathDecoder, OnlyTheFirstStartIsCheckedAgainstTheComplianceLog)
{
    const QByteArray log =
        BreathLog().start(t0 - 1).samples(1).end(t0 - 1 + kMinute).start(t0 - 2).samples(1).end(t0 - 2 + kMinute).bytes();
    struct Case {
        const char *name;
        QList<data::SessionRecord> compliance;
        int sessions;
    } cases[] = {
        {"first start before the compliance log", {complianceSession(t0)}, 1},
        {"no compliance sessions", {}, 1},
        {"first start inside the compliance log", {complianceSession(t0 - 1)}, 2},
    };
    for (const Case &c : cases) {
        data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5, c.compliance);
        setBreath(set, log);
        data::readBreathLog(set, kNow);
        ASSERT_EQ(set.breathSessions.size(), c.sessions) << c.name;
        EXPECT_EQ(set.breathSessions.last().startTime, t0 - 2) << c.name;
        EXPECT_EQ(set.breathSessions.last().rampCount, 0) << c.name;
    }
}

TEST(BreathDecoder, PaddingIsBoundedByTheLog)
{
    // An end date decades after the start pads no more points than the log has records.
    const QByteArray log = BreathLog().start(t0).samples(3).raw(record(8, 2, {99, 12, 31, 23, 0, 0, 4})).bytes();
    const data::LoadedDataSet set = decoded(log);
    ASSERT_EQ(set.breathSessions.size(), 1);
    EXPECT_GT(set.breathSessions[0].durationSeconds, 2000000000);
    EXPECT_LE(set.graphSeries.Pres->count(), 1 + 3 + 5 + 1);
    EXPECT_EQ(set.graphSeries.Pres->lastY(), -1);
}

} // namespace breath_decoder_test
