/*
 * Builds detail logs record by record with DetailLog, decodes them and compares the sessions and
 * curves that result. Most tests go through decoded(), which puts the log, the model, the firmware
 * text and the compliance sessions into a LoadedDataSet, runs data::readDetailed on it and hands
 * the set back. Times count in days as doubles, so the curves are compared in milliseconds after
 * t0. The later tests read the full-rate flow, whose points are made on first read: there the
 * order of the checks matters, because looking at the points ends the deferred state. The
 * desaturation count is tested on bare sample arrays, without a log.
 */
#include <gtest/gtest.h>

#include "LogBuilder.h"
#include "data/core/DetailDecoder.h"
#include "data/core/Oximetry.h"

namespace detail_decoder_test {

using namespace log_fixture;
using device::DeviceModel;
using platform::DateTime;

namespace {

// Times are counted in days: t0 + 1 is the next day, and t0 + 3 * kSecond is three seconds after
// t0.
constexpr double kSecond = 1.0 / 86400.0;
const double t0 = at(2024, 3, 1, 22, 0, 0);
// A fixed clock for the decoder, later than the dates in these logs, so that no result depends on
// the day the tests run.
const double kNow = at(2026, 12, 14, 8, 30);

// Whole milliseconds can be compared exactly, where a tenth of a second in days (about 0.00000116)
// would carry rounding errors.
QList<qint64> xsMs(const data::GraphLine &line)
{
    return msAfter(line, t0);
}

// Decodes the log into a fresh set. The invalid pointer, when given, receives the return value of
// readDetailed, which the tests of bad dates expect to be the number of dates refused.
data::LoadedDataSet decoded(DeviceModel model, const QByteArray &log, QList<data::SessionRecord> compliance = {},
                            const QString &firmware = QString(), qint32 *invalid = nullptr)
{
    // An empty list is replaced by one session a day before t0, so that a log starting at t0
    // passes the check of its first start. A test that needs a set without compliance sessions
    // must therefore build it itself.
    if (compliance.isEmpty())
        compliance = {complianceSession(t0 - 1)};
    data::LoadedDataSet set = dataSet(model, compliance);
    // Firmware and log have to be in the set before readDetailed runs, since the firmware text
    // decides how the pressure is read.
    set.firmwareVersionText = firmware;
    setDetail(set, log);
    const qint32 n = data::readDetailed(set, kNow);
    if (invalid)
        *invalid = n;
    return set;
}

} // namespace

TEST(DetailDecoder, SessionTakesItsSettingsMeansAndTheRampsOfItsComplianceSession)
{
    // The last of the three sessions starts at t0 as the detail session does, and is given two
    // ramps. The expected rampCount of 2 shows that the match is made by start time, not by
    // position.
    const QList<data::SessionRecord> compliance{complianceSession(t0 - 2), complianceSession(t0 - 1),
                                                complianceSession(t0, 3600, {{t0, t0 + 300 * kSecond}, {t0 + 0.01, t0 + 0.02}})};
    // The settings are mostly distinct numbers, so that two fields swapped in decoding fail a
    // check below: 95, 140 and 50 must arrive as the CPAP pressure and the upper and lower Q-mode
    // pressures.
    const QByteArray log = DetailLog()
                               .start(t0, 20)
                               .settings({1, 0, 95, 140, 50, 160, 60, 41, 42, 43, 15, 3, 1, 12, 4})
                               .triggers(7, 0)
                               .flow(3)
                               .end(t0 + 3 * kSecond, 7, 96, 12)
                               .bytes();
    const data::LoadedDataSet set = decoded(DeviceModel::PeloraK6, log, compliance);
    ASSERT_EQ(set.detailSessions.size(), 1);
    const data::DetailSession &s = set.detailSessions[0];
    EXPECT_EQ(s.sessionNumber, 1);
    EXPECT_EQ(s.startTime, t0);
    // 3 / 86400 has no exact binary value, so the end goes through DateTime::equal, while the
    // start must come back bit for bit.
    EXPECT_TRUE(DateTime::equal(s.endTime, t0 + 3 * kSecond));
    EXPECT_EQ(s.durationSeconds, 3);
    EXPECT_EQ(s.rampCount, 2);
    EXPECT_EQ(s.ahi, 7.0f);
    EXPECT_EQ(s.meanPressure, 96);
    EXPECT_EQ(s.meanLeak, 12);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.cpapPressure, 95);
    EXPECT_EQ(s.qmodeMaxPressure, 140);
    EXPECT_EQ(s.qmodeMinPressure, 50);
    EXPECT_EQ(s.ipapPressure, 160);
    EXPECT_EQ(s.epapPressure, 60);
    EXPECT_EQ(s.rampStartCpap, 41);
    EXPECT_EQ(s.rampStartBilevel, 42);
    EXPECT_EQ(s.rampStartQmode, 43);
    EXPECT_EQ(s.rampMinutes, 15);
    EXPECT_EQ(s.velviLevel, 3);
    EXPECT_EQ(s.velviSetting, 1);
    EXPECT_EQ(s.backupRate, 12);
    EXPECT_EQ(s.riseTime, 4);
    EXPECT_EQ(s.inspTrigger, 7);
    EXPECT_EQ(s.expTrigger, 0);
    EXPECT_EQ(set.detailDataVersion, 20);

    const data::GraphSeries &g = set.graphSeries;
    // Ten flow points a second, the tenth at the end of the second, framed by 0 at start and end.
    ASSERT_EQ(g.FlowLine->count(), 32);
    EXPECT_EQ(xsMs(g.FlowLine).mid(0, 3), (QList<qint64>{0, 100, 200}));
    // Index 30 is the last recorded point and index 31 the closing one. Both lie at 3000 ms, so
    // the points of a line may share an x.
    EXPECT_EQ(xsMs(g.FlowLine).mid(29, 3), (QList<qint64>{2900, 3000, 3000}));
    EXPECT_EQ(ys(g.FlowLine).mid(0, 2), (QList<double>{0, 20}));
    // The slow flow line has one point a second, placed in the middle of it: 500, 1500 and 2500 ms
    // between the framing points at 0 and 3000.
    EXPECT_EQ(xsMs(g.FlowLine2), (QList<qint64>{0, 500, 1500, 2500, 3000}));
    EXPECT_EQ(ys(g.FlowLine2), (QList<double>{0, 20, 20, 20, 0}));
    // Pressure curves are framed by -1 where flow and leak use 0. The 10 is a pressure byte of 100
    // counted in tenths.
    EXPECT_EQ(ys(g.PressLine), (QList<double>{-1, 10, 10, 10, -1}));
    EXPECT_EQ(ys(g.LeakLine), (QList<double>{0, 20, 20, 20, 0}));
    // Reference pressures: the start values (10/5 cmH2O) step to 16/6 and close at the end.
    EXPECT_EQ(ys(g.PMaxLine), (QList<double>{-1, 10, 16, 16, -1}));
    // The steps to 16 and 6 come from the settings 160 and 60, the IPAP and EPAP pressures in
    // tenths, and not from the Q-mode pair 140 and 50, which would give 14 and 5.
    EXPECT_EQ(ys(g.PMinLine), (QList<double>{-1, 5, 6, 6, -1}));
    // The full-rate flow holds its 32 points although it is not active; the line with one point a
    // second is the active one.
    EXPECT_FALSE(g.FlowLine.active);
    EXPECT_TRUE(g.FlowLine2.active && g.PressLine.active && g.LeakLine.active && g.LeakLimitLine.active);
    EXPECT_FALSE(g.SpO2Line.active);
    EXPECT_EQ(g.SpO2Line->count(), 0);
}

TEST(DetailDecoder, OnlyTheFirstStartIsCheckedAgainstTheComplianceLog)
{
    // The second session starts a day before the first. It would fail the same check if that were
    // applied to later starts, yet it is expected in each case.
    const QByteArray log = DetailLog()
                               .start(t0 - 1)
                               .flow(2)
                               .end(t0 - 1 + 2 * kSecond)
                               .start(t0 - 2)
                               .flow(1)
                               .end(t0 - 2 + kSecond)
                               .bytes();
    struct Case {
        const char *name;
        QList<data::SessionRecord> compliance;
        int sessions;
    } cases[] = {
        {"first start before the first compliance session", {complianceSession(t0)}, 1},
        {"first start at the first compliance session", {complianceSession(t0 - 1)}, 2},
    };
    for (const Case &c : cases) {
        const data::LoadedDataSet set = decoded(DeviceModel::PeloraK3, log, c.compliance);
        ASSERT_EQ(set.detailSessions.size(), c.sessions) << c.name;
        EXPECT_EQ(set.detailSessions.last().startTime, t0 - 2) << c.name;
        // A dropped session takes no number: the session at t0 - 2 is number 1 when the first one
        // was dropped and number 2 when it was kept.
        EXPECT_EQ(set.detailSessions.last().sessionNumber, c.sessions) << c.name;
    }
    // Without compliance sessions the first detail session is dropped as well.
    data::LoadedDataSet set = dataSet(DeviceModel::PeloraK3);
    // Built by hand, because decoded() would put a compliance session into the empty list.
    setDetail(set, log);
    data::readDetailed(set, kNow);
    ASSERT_EQ(set.detailSessions.size(), 1);
    EXPECT_EQ(set.detailSessions[0].startTime, t0 - 2);
    // One second of ten points and two framing points. The dropped session's two seconds must
    // leave nothing in the curve either.
    EXPECT_EQ(set.graphSeries.FlowLine->count(), 12);
}

TEST(DetailDecoder, PressureByteFollowsFirmwareAndModel)
{
    // The flow record carries two pressure bytes, 100 and 110 in tenths, and the expected value
    // tells which one was plotted. The firmware text is matched exactly: on the K3, "1.24" gives
    // 11.0 but the same text with a trailing blank gives 10.0.
    struct Case {
        DeviceModel model;
        const char *firmware;
        double pressure;
    } cases[] = {
        {DeviceModel::PeloraK3, "1.24", 11.0}, {DeviceModel::PeloraK3, "1.25", 10.0}, {DeviceModel::PeloraK6, "1.15", 11.0},
        {DeviceModel::PeloraK6, "1.18", 11.0}, {DeviceModel::PeloraK3, "1.35", 11.0}, {DeviceModel::PeloraK4, "", 11.0},
        {DeviceModel::PeloraK5, "", 10.0},     {DeviceModel::PeloraK3, "1.24 ", 10.0},
    };
    // One log serves each case, so a difference in the curve can come from the model and firmware
    // alone.
    const QByteArray log = DetailLog().start(t0).flow(1).end(t0 + kSecond).bytes();
    for (const Case &c : cases) {
        const data::LoadedDataSet set = decoded(c.model, log, {complianceSession(t0)}, QLatin1String(c.firmware));
        EXPECT_EQ(ys(set.graphSeries.PressLine), (QList<double>{-1, c.pressure, -1})) << c.firmware;
    }
}

TEST(DetailDecoder, PressureSamplesReplaceTheSinglePressureOfTheirSecond)
{
    // The samples follow the flow record of their second in the log, so the single pressure
    // already taken from that record has to give way to them. The second flow record has no
    // samples and keeps its single value.
    const QByteArray log = DetailLog().start(t0).flow(1).pressure(80).flow(1).end(t0 + 2 * kSecond).bytes();
    const data::LoadedDataSet set = decoded(DeviceModel::PeloraK3, log, {complianceSession(t0)});
    const data::GraphLine &p = set.graphSeries.PressLine;
    // One framing point, ten samples, the single pressure of the second second and the closing
    // point. A single pressure left beside the samples would make it 14.
    ASSERT_EQ(p->count(), 13);
    EXPECT_EQ(xsMs(p).mid(1, 10), (QList<qint64>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    // The samples written from 80 count up by one, so the ten points run from 8.0 to 8.9.
    EXPECT_NEAR(p->y(1), 8.0, 1e-9);
    EXPECT_NEAR(p->y(10), 8.9, 1e-9);
    // A single pressure is drawn at the end of its second here, unlike the slow flow line, whose
    // points sit in the middle.
    EXPECT_EQ(xsMs(p)[11], 2000);
    EXPECT_EQ(p->y(11), 10.0);
}

TEST(DetailDecoder, SecondsBeyondTheEndAreDroppedBeforeTheEndPoints)
{
    // Five seconds are recorded but the end says three. What stays is 3 * 10 + 2 = 32 flow points,
    // and for the pressure 3 + 2 = 5 single values or again 32 samples.
    struct Case {
        const char *name;
        bool pressureSamples;
        int flowPoints, pressPoints;
    } cases[] = {{"single pressures", false, 32, 5}, {"pressure samples", true, 32, 32}};
    for (const Case &c : cases) {
        DetailLog log;
        log.start(t0);
        for (int s = 0; s < 5; ++s) {
            log.flow(1);
            if (c.pressureSamples)
                log.pressure(90);
        }
        log.end(t0 + 3 * kSecond);
        const data::LoadedDataSet set = decoded(DeviceModel::PeloraK3, log.bytes(), {complianceSession(t0)});
        const data::GraphSeries &g = set.graphSeries;
        EXPECT_EQ(g.FlowLine->count(), c.flowPoints) << c.name;
        // The point lying exactly on the end time is kept, and the closing point follows at the
        // same x.
        EXPECT_EQ(xsMs(g.FlowLine).mid(30), (QList<qint64>{3000, 3000})) << c.name;
        EXPECT_EQ(xsMs(g.FlowLine2), (QList<qint64>{0, 500, 1500, 2500, 3000})) << c.name;
        EXPECT_EQ(g.PressLine->count(), c.pressPoints) << c.name;
        EXPECT_EQ(g.PressLine->lastY(), -1) << c.name;
        EXPECT_EQ(ys(g.LeakLine), (QList<double>{0, 20, 20, 20, 0})) << c.name;
    }
    // An end before the start never trims points of the session before.
    const QByteArray log = DetailLog().start(t0).flow(2).end(t0 + 2 * kSecond).start(t0 + 1).flow(1).end(t0 + 0.5).bytes();
    // The second session starts at t0 + 1 and claims to end half a day earlier. Trimming back to
    // that end must stop at the session's own points.
    const data::LoadedDataSet set = decoded(DeviceModel::PeloraK3, log, {complianceSession(t0)});
    // Start and end lie a negative half day apart; the duration still reads 1, as for the one
    // second recorded.
    EXPECT_EQ(set.detailSessions[1].durationSeconds, 1);
    // The first four values are the whole first session. Of the second just a 0 is left, its leak
    // of 20 having been trimmed.
    EXPECT_EQ(ys(set.graphSeries.LeakLine), (QList<double>{0, 20, 20, 0, 0}));
}

TEST(DetailDecoder, InvalidDatesKeepThePreviousTimesAndAreCounted)
{
    // An end record with month 13 and, below it, a start record with 30 February. The 9 after the
    // end's date is its AHI, which is still taken although the date is refused.
    QByteArray badEnd = record(16, 2, {24, 13, 1, 23, 0, 0, 9});
    QByteArray badStart = record(16, 1, {24, 2, 30, 23, 0, 0, 33});
    const QByteArray log = DetailLog()
                               .start(t0)
                               .flow(1)
                               .end(t0 + 0.25)
                               .start(t0 + 1)
                               .flow(1)
                               .raw(badEnd)
                               .raw(badStart)
                               .end(t0 + 1.5)
                               .bytes();
    qint32 invalid = 0;
    const data::LoadedDataSet set = decoded(DeviceModel::PeloraK3, log, {complianceSession(t0)}, {}, &invalid);
    EXPECT_EQ(invalid, 2);
    ASSERT_EQ(set.detailSessions.size(), 3);
    // The refused end leaves the time of the last valid one in place, here the first session's
    // end, although it lies before this session's start.
    EXPECT_EQ(set.detailSessions[1].endTime, t0 + 0.25);
    EXPECT_EQ(set.detailSessions[1].durationSeconds, 1);
    EXPECT_EQ(set.detailSessions[1].ahi, 9.0f);
    // The refused start still opens a third session, which takes over the second one's start time.
    EXPECT_EQ(set.detailSessions[2].startTime, t0 + 1);
}

TEST(DetailDecoder, SpO2SamplesFrom41To100AreCountedOthersPlotAsZero)
{
    // Both the model and the version in the start record decide whether there is oximetry: the K5
    // has it with 33 but not with 31, and the K3 has none even with 33.
    struct Case {
        DeviceModel model;
        int version;
        bool oximetry;
    } cases[] = {
        {DeviceModel::PeloraK5, 33, true}, {DeviceModel::PeloraK7, 32, true}, {DeviceModel::PeloraK4, 40, true},
        {DeviceModel::PeloraK5, 31, false}, {DeviceModel::PeloraK3, 33, false},
    };
    for (const Case &c : cases) {
        // The K5 carries the SpO2 value in the last byte given to flow(), the other models in the
        // one before it.
        const bool k5 = c.model == DeviceModel::PeloraK5;
        DetailLog log;
        log.start(t0, c.version);
        // The values on both sides of each limit: 40 and 101 are just outside, 41 and 100 just
        // inside.
        for (int v : {40, 41, 100, 101})
            log.flow(1, 138, 100, 110, 20, k5 ? 0 : v, k5 ? v : 0);
        log.end(t0 + 4 * kSecond, 5, 95, 12, 0, 61);
        const data::LoadedDataSet set = decoded(c.model, log.bytes(), {complianceSession(t0)});
        const data::DetailSession &s = set.detailSessions[0];
        SCOPED_TRACE(testing::Message() << int(c.model) << " version " << c.version);
        EXPECT_EQ(set.graphSeries.SpO2Line.active, c.oximetry);
        EXPECT_EQ(s.hasSpO2, c.oximetry);
        if (c.oximetry) {
            EXPECT_EQ(ys(set.graphSeries.SpO2Line), (QList<double>{0, 0, 41, 100, 0, 0}));
            // Minimum and mean leave out the samples plotted as zero: the mean is (41 + 100) / 2 =
            // 70.5, not 141 / 4.
            EXPECT_EQ(s.spo2Min, 41);
            EXPECT_FLOAT_EQ(s.spo2Mean, 70.5f);
            EXPECT_EQ(s.meanHeartRate, 61);
            EXPECT_EQ(s.odi, 0.0f); // too few samples for a desaturation
        } else {
            // Without oximetry the line gets no framing points either, and the heart rate of 61 in
            // the end record is ignored.
            EXPECT_EQ(set.graphSeries.SpO2Line->count(), 0);
            EXPECT_EQ(s.meanHeartRate, 0);
            EXPECT_EQ(s.odi, 0.0f);
        }
    }
    // No valid sample in a session of oximetry data: the oximetry values read "none".
    const QByteArray log = DetailLog().start(t0).flow(2, 138, 100, 110, 20, 0, 101).end(t0 + 2 * kSecond).bytes();
    // Both samples are 101 and thus invalid. The results then read -1, which tells a session
    // without a usable sample from one whose desaturation index is really 0.
    const data::DetailSession s = decoded(DeviceModel::PeloraK5, log, {complianceSession(t0)}).detailSessions[0];
    EXPECT_FALSE(s.hasSpO2);
    EXPECT_EQ(s.odi, -1.0f);
    EXPECT_EQ(s.meanDesaturationSeconds, -1.0f);
    EXPECT_EQ(s.spo2Mean, -1.0f);
    EXPECT_EQ(s.spo2Min, -1);
}

TEST(DetailDecoder, ModelSeriesOfK5AndK7)
{
    // K7 in mode 1: volume series, tidal volume as the mean, patient breaths.
    const QByteArray k7 = DetailLog().start(t0).flow(1, 138, 100, 110, 20, 96, 45).end(t0 + kSecond, 5, 95, 12, 51, 0, 37).bytes();
    const data::LoadedDataSet a = decoded(DeviceModel::PeloraK7, k7, {complianceSession(t0)});
    // The volume byte counts in tens: 45 becomes 450.
    EXPECT_EQ(ys(a.graphSeries.Volume), (QList<double>{0, 450, 0}));
    EXPECT_TRUE(a.graphSeries.Volume.active);
    // The mean is the 51 that follows AHI 5, pressure 95 and leak 12 in the end record, not the 95
    // that other models report.
    EXPECT_EQ(a.detailSessions[0].meanPressure, 51);
    EXPECT_EQ(a.detailSessions[0].patientBreathsPercent, 37);
    EXPECT_EQ(a.graphSeries.Response->count(), 0);

    // K5: the response value while the session opened in Q-mode, -1 in CPAP; the leak limit
    // follows byte 11 in Q-mode.
    const QByteArray k5 = DetailLog()
                              .start(t0)
                              .flow(1, 138, 100, 110, 20, 7, 96)
                              .end(t0 + kSecond)
                              .start(t0 + 0.5)
                              .cpap(90)
                              .flow(1, 138, 100, 110, 20, 7, 96)
                              .end(t0 + 0.5 + kSecond)
                              .start(t0 + 0.7)
                              .flow(1, 138, 100, 110, 20, 7, 96)
                              .end(t0 + 0.7 + kSecond)
                              .bytes();
    const data::LoadedDataSet b = decoded(DeviceModel::PeloraK5, k5, {complianceSession(t0)});
    // The byte 7 is plotted as 35, five to a count. The second session changes to CPAP after its
    // start and keeps its response; the third has no mode record, starts in the CPAP mode carried
    // over and shows -1.
    EXPECT_EQ(ys(b.graphSeries.Response), (QList<double>{0, 35, 0, 0, 35, 0, 0, -1, 0}));
    EXPECT_NEAR(b.graphSeries.LeakLimitLine->y(1), 63.5, 0.05);
    EXPECT_EQ(b.graphSeries.Volume->count(), 0);
}

TEST(DetailDecoder, MalformedLogsAreReadAsFarAsTheyGo)
{
    const QByteArray session = DetailLog().start(t0).flow(2).end(t0 + 2 * kSecond).bytes();
    // Fifteen trailing bytes are one short of a record and are ignored, a count larger than the
    // block is limited to the bytes there are, and a negative count reads nothing. An end without
    // a start opens no session, while a start inside a session closes that one and opens another,
    // hence 2.
    struct Case {
        const char *name;
        QByteArray log;
        qint32 countedBytes; // -1: the log's size
        int sessions;
    } cases[] = {
        {"trailing part of a record", session + QByteArray(15, '\x03'), -1, 1},
        {"count beyond the block", session, 1 << 30, 1},
        {"negative count", session, -16, 0},
        {"end without start and a start inside a session",
         DetailLog().end(t0).start(t0).start(t0 + 1).flow(1).end(t0 + kSecond).bytes(), -1, 2},
        {"unknown types", record(16, 0x7F, {}) + record(16, -1, {}) + record(16, 0, {}) + session, -1, 1},
        {"session never ended", DetailLog().start(t0).flow(3).bytes(), -1, 1},
    };
    for (const Case &c : cases) {
        data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5, {complianceSession(t0)});
        setDetail(set, c.log);
        // Set after setDetail, so that the false count stands beside the real bytes when the
        // decoder runs.
        if (c.countedBytes != -1)
            set.detailByteCount = c.countedBytes;
        data::readDetailed(set, kNow);
        EXPECT_EQ(set.detailSessions.size(), c.sessions) << c.name;
    }
}

// A device that lost a session's end (power cut, card pulled) or was read out while running:
// the session ends at its last record with what it recorded, and the next start begins anew.
TEST(DetailDecoder, ASessionWithoutItsEndEndsAtItsLastRecord)
{
    const double night2 = t0 + 1.0, night3 = t0 + 2.0;
    const QByteArray log = DetailLog()
                               .start(t0)
                               .cpap(120)
                               .flow(40, 138, 100, 110, 20)
                               .flow(20, 138, 100, 110, 30)
                               .start(night2)
                               .cpap(90)
                               .flow(3)
                               .end(night2 + 3 * kSecond, 7, 96, 12, 0, 66)
                               .start(night3)
                               .cpap(80)
                               .flow(5, 138, 100, 110, 20, 96)
                               .bytes();
    const data::LoadedDataSet set = decoded(DeviceModel::PeloraK4, log, {complianceSession(t0)});
    ASSERT_EQ(set.detailSessions.size(), 3);
    const data::DetailSession &lost = set.detailSessions[0];
    EXPECT_TRUE(lost.incomplete);
    // Sixty flow records of one second each place the end a minute after the start.
    EXPECT_TRUE(DateTime::equal(lost.endTime, t0 + 60 * kSecond));
    EXPECT_EQ(lost.durationSeconds, 60);
    EXPECT_EQ(lost.mode, 2);
    EXPECT_EQ(lost.cpapPressure, 120);
    EXPECT_EQ(lost.rampStartCpap, 40);
    // AHI and heart rate come with the end record, so a session without one reads "no AHI" and a
    // heart rate of 0 instead of the values of another session.
    EXPECT_EQ(lost.ahi, data::kNoAhi);
    EXPECT_EQ(lost.meanPressure, 110); // the K4's pressure byte, as recorded
    // The mean is worked out from the flow records: (40 * 20 + 20 * 30) / 60 = 23.3, cut to 23.
    EXPECT_EQ(lost.meanLeak, 23);
    EXPECT_EQ(lost.meanHeartRate, 0);
    EXPECT_EQ(lost.spo2Min, 96);

    // The lost session before it must not leak into this one: start, CPAP pressure and means are
    // its own, and the incomplete mark is not carried over.
    const data::DetailSession &whole = set.detailSessions[1];
    EXPECT_FALSE(whole.incomplete);
    EXPECT_EQ(whole.startTime, night2);
    EXPECT_EQ(whole.durationSeconds, 3);
    EXPECT_EQ(whole.cpapPressure, 90);
    EXPECT_EQ(whole.ahi, 7.0f);
    EXPECT_EQ(whole.meanHeartRate, 66);

    const data::DetailSession &running = set.detailSessions[2];
    EXPECT_TRUE(running.incomplete);
    EXPECT_EQ(running.startTime, night3);
    EXPECT_EQ(running.durationSeconds, 5);
    EXPECT_EQ(running.cpapPressure, 80);
    EXPECT_EQ(running.mode, 2);

    // Each curve ends with its session: nothing is drawn across the hours no record covers.
    const data::GraphSeries &g = set.graphSeries;
    const QList<double> press = ys(g.PressLine);
    ASSERT_EQ(press.size(), 3 * 2 + 60 + 3 + 5);
    // Index 0 is the opening point and 1 to 60 are the seconds, so index 61 closes the first
    // session, at 60000 ms rather than at the next night's start.
    EXPECT_EQ(press[61], -1);
    EXPECT_EQ(xsMs(g.PressLine)[61], 60000);
    EXPECT_EQ(press.last(), -1);
    EXPECT_EQ(g.FlowLine->count(), 3 * 2 + 10 * (60 + 3 + 5));
    EXPECT_EQ(ys(g.FlowLine).last(), 0);
}

TEST(Oximetry, DesaturationsThatRecoverAreCounted)
{
    // Spells out runs of value and length as one array, so a sample's index is the sum of the run
    // lengths before it.
    auto samples = [](std::initializer_list<std::pair<int, int>> runs) {
        std::vector<quint8> s;
        for (const auto &[value, count] : runs)
            s.insert(s.end(), size_t(count), quint8(value));
        return s;
    };
    struct Case {
        const char *name;
        std::vector<quint8> s;
        // The number of falls expected, not yet the index per hour, and their mean duration in
        // samples.
        float odi, duration;
    } cases[] = {
        {"thirty samples", samples({{97, 5}, {90, 10}, {97, 15}}), 0, 0},
        {"flat", samples({{97, 3600}}), 0, 0},
        // Falling start at index 7 (98, 97, 96), below 94.08 from index 17, back up at 27: 27 + 1 - 7.
        {"one fall that recovers", samples({{98, 9}, {97, 2}, {96, 3}, {95, 3}, {90, 10}, {97, 3573}}), 1, 21},
        {"a fall that never recovers", samples({{98, 9}, {97, 2}, {96, 3}, {95, 3}, {90, 400}, {97, 3183}}), 0, 0},
    };
    for (const Case &c : cases) {
        // A value the function would not give, so that an expected 0 proves it was written.
        float duration = -5;
        // One sample is one second, so the count is scaled to an hour: one fall in 3600 samples
        // gives 1.0. The fall of 400 samples at 90 does climb back in the end, but too late to be
        // counted.
        EXPECT_FLOAT_EQ(data::calcODI(c.s.data(), int(c.s.size()), duration), c.odi * 3600.0f / float(c.s.size())) << c.name;
        EXPECT_FLOAT_EQ(duration, c.duration) << c.name;
    }
}

TEST(DetailDecoder, TheFullRateFlowIsMadeWhenFirstReadAndAsTheLogGivesIt)
{
    // A session whose end trims a surplus second, flow records between sessions, a start
    // inside a session (which ends that one at its last second) and a last session the log
    // does not end.
    const QByteArray log = DetailLog()
                               .start(t0)
                               .flow(3, 138)
                               .end(t0 + 2 * kSecond)
                               .flow(2, 200)
                               .start(t0 + 10 * kSecond)
                               .flow(1, 128)
                               .start(t0 + 20 * kSecond)
                               .flow(1, 118)
                               .bytes();
    const data::LoadedDataSet set = decoded(DeviceModel::PeloraK5, log, {complianceSession(t0)});
    const data::GraphSeries &g = set.graphSeries;
    // Must be checked before the points are read. Decoding leaves the full-rate flow unmade, while
    // the slow line is filled at once: 2 + 1 + 1 seconds and two framing points for each of three
    // sessions make 10.
    EXPECT_TRUE(g.FlowLine->isDeferred());
    EXPECT_EQ(g.FlowLine2->count(), 10);

    QList<qint64> xs{0};
    QList<double> values{0};
    // Appends points a tenth of a second apart, the first 100 ms after fromMs and the last at the
    // end of the final second.
    const auto seconds = [&](qint64 fromMs, int count, double value) {
        for (int i = 1; i <= count; ++i) {
            xs << fromMs + 100 * i;
            values << value;
        }
    };
    // A flow byte is plotted as twice its distance from 128: 138 gives 20, 128 gives 0 and 118
    // gives -20. The flow of 200 between the sessions would give 144 and must not appear.
    seconds(0, 20, 20);
    // The closing point of one session and the opening point of the next, with nothing in the
    // eight seconds between them.
    xs << 2000 << 10000;
    values << 0 << 0;
    seconds(10000, 10, 0);
    xs << 11000 << 20000;
    values << 0 << 0;
    seconds(20000, 10, -20);
    xs << 21000;
    values << 0;
    EXPECT_EQ(xsMs(g.FlowLine), xs);
    EXPECT_EQ(ys(g.FlowLine), values);
    // The comparison above read the points, and that first read made them.
    EXPECT_FALSE(g.FlowLine->isDeferred());
    EXPECT_TRUE(g.FlowLine->xAscending());

    // Made ahead a part at a time (a second's ten points a step), wherever the steps stop
    // before the first read: the same points.
    for (const int steps : {1, 3, 6, 100}) {
        SCOPED_TRACE(steps);
        const data::LoadedDataSet ahead = decoded(DeviceModel::PeloraK5, log, {complianceSession(t0)});
        bool done = false;
        for (int k = 0; k < steps && !done; ++k)
            done = ahead.graphSeries.FlowLine->makeAhead(10);
        // Checked before the points are compared, as reading them makes whatever is still
        // outstanding. One or three steps leave a part for that read; six steps finish the line.
        EXPECT_EQ(ahead.graphSeries.FlowLine->isDeferred(), steps < 6);
        EXPECT_EQ(xsMs(ahead.graphSeries.FlowLine), xs);
        EXPECT_EQ(ys(ahead.graphSeries.FlowLine), values);
    }
}

TEST(DetailDecoder, ANewDecodingOrAClearedSetNeverShowsTheFlowOfTheLogBefore)
{
    data::LoadedDataSet set = decoded(DeviceModel::PeloraK5, DetailLog().start(t0).flow(2, 138).end(t0 + 2 * kSecond).bytes(),
                                      {complianceSession(t0)});
    ASSERT_TRUE(set.graphSeries.FlowLine->isDeferred());
    // The plot's handle on the points sees the new log's points only.
    const platform::SharedSeries shown = set.graphSeries.FlowLine.points;
    // The first log is replaced while its flow is still unmade, so a later read must not go back
    // to the old log's seconds.
    setDetail(set, DetailLog().start(t0).flow(1, 118).end(t0 + kSecond).bytes());
    data::readDetailed(set, kNow);
    EXPECT_EQ(ys(set.graphSeries.FlowLine).mid(1, 10), QList<double>(10, -20));
    // Ten points and two framing points of the new log. The two seconds of the first log would
    // have given 22.
    EXPECT_EQ(shown->count(), 12);

    // Decoded and left unread, so that clearAll has to drop the pending work as well as the
    // points; otherwise the next read would bring the flow back.
    setDetail(set, DetailLog().start(t0).flow(2, 138).end(t0 + 2 * kSecond).bytes());
    data::readDetailed(set, kNow);
    set.graphSeries.clearAll();
    EXPECT_EQ(shown->count(), 0);
    EXPECT_FALSE(shown->isDeferred());
}

} // namespace detail_decoder_test
