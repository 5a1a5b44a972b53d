/*
 * Runs the statistics over made-up sessions and compares day records, usage profile and summary
 * texts with values worked out by hand. A therapy day runs from 12:00 to 12:00 here, so many cases
 * turn on a session that crosses noon and is split between two days. Tests either choose the
 * period themselves or take it from resetPeriodDates and pass it on to runPeriod, which returns
 * the outcome together with the data set it was computed on.
 */
#include <gtest/gtest.h>

#include "StatsTestData.h"
#include "analysis/core/StatsService.h"

namespace stats_service_test {

using namespace analysis;
using namespace stats_fixture;
using device::DeviceModel;

namespace {

constexpr double kNow = 45500.5; // any time: it only dates the first day record before a session fills it

// Keeps the set beside the results because the run writes into it: the day index of each session
// is read back from here.
struct PeriodRun {
    PeriodAnalysis analysis;
    PeriodOutcome outcome;
    data::LoadedDataSet set;
};

// The set comes by value, so a test can run one set over several periods and start from the same
// unchanged sessions each time.
PeriodRun runPeriod(data::LoadedDataSet set, QDate start, QDate end, StatsSettings settings = {})
{
    PeriodRun r;
    r.set = std::move(set);
    r.outcome = StatsService(r.analysis, r.set, settings, start, end, kNow);
    return r;
}

// A week with day start 12:00: a night, a session across the day start, one starting exactly
// at it, a short day and a session of 30 hours.
QList<Session> week()
{
    // The second session runs from 10:00 to 14:00 and gives two hours to each side of noon. The
    // last one starts at 20:00 on 6 March: 16 hours fall before the next noon and 14 after it.
    return {{at(2024, 3, 1, 23), 8 * 3600, 100, 20, 5, 600},
            {at(2024, 3, 3, 10), 4 * 3600, 80, 10, 10, 1200},
            {at(2024, 3, 4, 12), 6 * 3600, 120, 30, 2, 0},
            {at(2024, 3, 5, 22), 20 * 60, 90, 10, 3, 0},
            {at(2024, 3, 6, 20), 30 * 3600, 90, 25, 8, 3600}};
}

} // namespace

TEST(StatsService, WeekOfSessionsGivesDayRecordsProfileAndTexts)
{
    const data::LoadedDataSet set = complianceSet(DeviceModel::PeloraK3, week());
    // The last session ends at 02:00 on 8 March, inside the day that began at noon on the 7th, so
    // the period closes at noon on the 8th.
    const PeriodDates reset = resetPeriodDates(set, QTime(12, 0), kNow);
    EXPECT_EQ(reset.start, date(2024, 3, 1));
    EXPECT_EQ(reset.end, date(2024, 3, 8));
    const PeriodRun r = runPeriod(set, reset.start, reset.end);

    EXPECT_EQ(r.outcome.periodDayCount, 7);
    EXPECT_EQ(r.outcome.startDate, date(2024, 3, 1));
    EXPECT_EQ(r.outcome.endDate, date(2024, 3, 8));
    // The axis reaches one day beyond the period on both sides: noon on 1 March less a day is noon
    // on 29 February.
    EXPECT_DOUBLE_EQ(r.outcome.axisMin, at(2024, 2, 29, 12));
    EXPECT_DOUBLE_EQ(r.outcome.axisMax, at(2024, 3, 9, 12));

    // Mask-off follows the hours: 3600 s over 30 hours gives 3600 * 16 / 30 = 1920 to the first
    // day and 1680 to the second. The 20-minute day still counts its session, but has no use, no
    // pressure and the 255 that stands for no AHI.
    const struct {
        double start;
        qint32 use, maskOff, sessions, pressure;
        float ahi;
    } days[] = {
        {at(2024, 3, 1, 12), 28800, 600, 1, 100, 5},  // the night
        {at(2024, 3, 2, 12), 7200, 600, 1, 80, 10},   // two hours before the day start, half its mask-off
        {at(2024, 3, 3, 12), 7200, 600, 1, 80, 10},   // the two carried hours
        {at(2024, 3, 4, 12), 21600, 0, 1, 120, 2},    // starts exactly at the day start: this day only
        {at(2024, 3, 5, 12), 0, 0, 1, 0, 255},        // 20 minutes: below the minimum session duration
        {at(2024, 3, 6, 12), 57600, 1920, 1, 90, 8},  // the first 16 of 30 hours
        {at(2024, 3, 7, 12), 50400, 1680, 1, 90, 8},  // the carried 14 hours
    };
    // A wrong size has to end the test here, as the loop below reads seven entries by index.
    ASSERT_EQ(r.analysis.dayRecords.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const DayRecord &d = r.analysis.dayRecords[i];
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(d.dayStart, days[i].start);
        EXPECT_EQ(d.dayNumber, i + 1);
        EXPECT_EQ(d.useSeconds, days[i].use);
        EXPECT_EQ(d.maskOffSeconds, days[i].maskOff);
        EXPECT_EQ(d.sessionCount, days[i].sessions);
        EXPECT_EQ(d.meanPressure, days[i].pressure);
        EXPECT_FLOAT_EQ(d.ahi, days[i].ahi);
    }
    const UsageProfileDays &p = r.analysis.profile;
    EXPECT_EQ(p.profileDayCount, 7);
    // The fifth day shows 1200 s although its day record has 0: the profile keeps a session below
    // the minimum duration.
    EXPECT_EQ(p.profileUseSeconds, (QList<qint32>{28800, 7200, 7200, 21600, 1200, 57600, 50400}));
    EXPECT_EQ(p.profileRowThin, QList<bool>(7, false));
    // Sessions store pressure in tenths of cmH2O, the profile in whole units: 100 becomes 10.0.
    EXPECT_FLOAT_EQ(p.profilePressure[0], 10.0f);
    EXPECT_FLOAT_EQ(p.profileLeak[5], 25.0f);
    // One entry per session, not per day: the seconds that run past the day start after the
    // session began.
    EXPECT_EQ(p.sessionCarrySeconds, (QList<qint32>{0, 7200, 0, 0, 50400}));
    QList<qint32> dayIndexes;
    for (const data::SessionRecord &s : r.set.sessionRecords)
        dayIndexes << s.dayIndex;
    // The index counts from 1 and names the day a session starts in. Day 3 is absent because it
    // holds just carried hours.
    EXPECT_EQ(dayIndexes, (QList<qint32>{1, 2, 4, 5, 6}));

    const PeriodStats &s = r.analysis.stats;
    // The use adds up to 172800 s, or 48:00; over 7 days that is 06:51, over the 6 used days
    // 08:00. Pressure is weighted by hours: (100*8 + 80*4 + 120*6 + 90*30) / 48 = 94.6, shown as
    // 9.5. Leak and AHI are plain means of the six used days, 120 / 6 = 20 and 43 / 6 = 7.2.
    // Mask-off is 5400 / 172800 = 3.125 %, rounded to 3.13, and 4 treated days of 7 give 57 %.
    EXPECT_EQ(s.texts(), (QStringList{"48:00", "7", "6", "9.5", "4", "1", "06:51", "08:00", "3.13", "57", "20\n", "7.2\n"}));
    EXPECT_EQ(s.treatedDayCount, 4);
}

TEST(StatsService, PeriodWithoutDataIsOneEmptyDay)
{
    data::LoadedDataSet set = complianceSet(DeviceModel::PeloraK3, {});
    PeriodAnalysis analysis;
    // Old results are put in beforehand to show what a run without sessions leaves alone and what
    // it writes anew.
    analysis.dayRecords = {DayRecord{}};
    analysis.stats.periodMeanPressure = 9.5f;
    // Equal start and end dates still mean one full day, from noon on 1 March to noon on the 2nd.
    const PeriodOutcome o = StatsService(analysis, set, {}, date(2024, 3, 1), date(2024, 3, 1), kNow);
    EXPECT_EQ(o.periodDayCount, 1);
    EXPECT_DOUBLE_EQ(o.periodEnd, at(2024, 3, 2, 12));
    EXPECT_EQ(analysis.profile.profileDayCount, 1);
    EXPECT_EQ(analysis.dayRecords.size(), 1); // without sessions the records stay as they are
    const PeriodStats &s = analysis.stats;
    EXPECT_EQ(s.totalUseText, QLatin1String("00:00"));
    EXPECT_EQ(s.meanUsePerPeriodDayText, QLatin1String("00:00"));
    // With no used day to divide by, this text is 0:0 and not the 00:00 of its neighbours.
    EXPECT_EQ(s.meanUsePerUsedDayText, QLatin1String("0:0"));
    EXPECT_EQ(s.sessionsPerDayText, QLatin1String("0"));
    EXPECT_EQ(s.meanPressureText, QLatin1String("--"));
    EXPECT_EQ(s.maskOffPercentText, QLatin1String("0"));
    EXPECT_EQ(s.meanLeakText, QLatin1String("--\n"));
    EXPECT_FLOAT_EQ(s.periodMeanPressure, 9.5f); // kept when not computed
}

TEST(StatsService, ResetDatesHoldAllData)
{
    // Before noon a time belongs to the day that began the date before, so a start at 08:00 on 1
    // March gives 29 February. Data ending exactly at noon opens no further day, alerts widen the
    // period as sessions do, and without either the current time picks the day.
    const struct {
        const char *name;
        QList<Session> sessions;
        QList<double> alarms;
        double now;
        QDate start, end;
    } cases[] = {
        {"evening to morning", {{at(2024, 3, 1, 23, 10), 3600}, {at(2024, 3, 4, 23, 30), 7 * 3600}}, {}, kNow,
         date(2024, 3, 1), date(2024, 3, 5)},
        {"morning start", {{at(2024, 3, 1, 8), 3600}, {at(2024, 3, 4, 23, 30), 7 * 3600}}, {}, kNow,
         date(2024, 2, 29), date(2024, 3, 5)},
        {"ends exactly at the day start", {{at(2024, 3, 4, 22), 14 * 3600}}, {}, kNow, date(2024, 3, 4), date(2024, 3, 5)},
        {"alert after the last session", {{at(2024, 3, 1, 22), 3600}}, {at(2024, 3, 3, 14)}, kNow, date(2024, 3, 1),
         date(2024, 3, 4)},
        {"alerts only", {}, {at(2024, 3, 2, 9), at(2024, 3, 6, 13)}, kNow, date(2024, 3, 1), date(2024, 3, 7)},
        {"nothing, afternoon", {}, {}, at(2024, 5, 10, 15), date(2024, 5, 10), date(2024, 5, 11)},
        {"nothing, morning", {}, {}, at(2024, 5, 10, 9), date(2024, 5, 9), date(2024, 5, 10)},
    };
    for (const auto &c : cases) {
        const PeriodDates d = resetPeriodDates(complianceSet(DeviceModel::PeloraK3, c.sessions, c.alarms), QTime(12, 0), c.now);
        EXPECT_EQ(d.start, c.start) << c.name;
        EXPECT_EQ(d.end, c.end) << c.name;
    }
}

TEST(StatsService, SessionEndingAtTheDayStartAddsNothingToTheNextDay)
{
    // 48 hours from a day start, and an alert on the day after: the alert's day has no use.
    const data::LoadedDataSet set =
        complianceSet(DeviceModel::PeloraK3, {{at(2024, 3, 1, 12), 48 * 3600}}, {at(2024, 3, 3, 18)});
    const PeriodRun r = runPeriod(set, date(2024, 3, 1), date(2024, 3, 4));
    // The session fills two days of 86400 s and ends on the boundary itself. The third day exists
    // for its alert and must not count as used.
    EXPECT_EQ(r.analysis.profile.profileUseSeconds, (QList<qint32>{86400, 86400, 0}));
    EXPECT_EQ(r.analysis.stats.totalUseText, QLatin1String("48:00"));
    EXPECT_EQ(r.analysis.stats.usedDayCountText, QLatin1String("2"));

    // The reset's period is not widened by an empty day either.
    const data::LoadedDataSet alone = complianceSet(DeviceModel::PeloraK3, {{at(2024, 3, 1, 12), 48 * 3600}});
    const PeriodDates d = resetPeriodDates(alone, QTime(12, 0), kNow);
    const PeriodRun s = runPeriod(alone, d.start, d.end);
    EXPECT_EQ(s.outcome.endDate, date(2024, 3, 3));
    EXPECT_EQ(s.outcome.periodDayCount, 2);
}

TEST(StatsService, PeriodWidensToTheDataItHolds)
{
    // The last session starts inside the chosen period and runs past its end.
    const data::LoadedDataSet set = complianceSet(DeviceModel::PeloraK3, {{at(2024, 3, 1, 22), 3600}, {at(2024, 3, 2, 11), 5 * 3600}});
    // The chosen end is noon on 2 March. The second session starts an hour earlier and lasts until
    // 16:00, so the end moves one day on; the days then hold 3600 + 3600 and 14400 s.
    const PeriodRun r = runPeriod(set, date(2024, 3, 1), date(2024, 3, 2));
    EXPECT_EQ(r.outcome.startDate, date(2024, 3, 1));
    EXPECT_EQ(r.outcome.endDate, date(2024, 3, 3));
    EXPECT_EQ(r.outcome.periodDayCount, 2);
    EXPECT_EQ(r.analysis.profile.profileUseSeconds, (QList<qint32>{7200, 4 * 3600}));

    // Pickers on the same date: one therapy day, here holding only the carried hours.
    const PeriodRun one = runPeriod(set, date(2024, 3, 2), date(2024, 3, 2));
    EXPECT_EQ(one.outcome.periodDayCount, 1);
    EXPECT_DOUBLE_EQ(one.outcome.periodStart, at(2024, 3, 2, 12));
    EXPECT_EQ(one.analysis.stats.totalUseText, QLatin1String("04:00"));
}

TEST(StatsService, ThinRowsMarkDaysWithoutData)
{
    const data::LoadedDataSet set =
        complianceSet(DeviceModel::PeloraK3, {{at(2024, 3, 1, 22), 3600}, {at(2024, 3, 5, 22), 3600}}, {at(2024, 3, 3, 15)});
    const PeriodRun r = runPeriod(set, date(2024, 3, 1), date(2024, 3, 6));
    // An alert is enough to make a row count as holding data: day 3 has no session and is not
    // thin, while days 2 and 4 have neither.
    EXPECT_EQ(r.analysis.profile.profileRowThin, (QList<bool>{false, true, false, true, false}));
}

TEST(StatsService, AhiMeanTexts)
{
    const struct {
        float ahi;
        const char *text;
    } cases[] = {{30.5f, ">30\n"}, {30.0f, "30.0\n"}, {0.25f, "0.3\n"}, {255, "--\n"}};
    // With a single session the mean is that session's own AHI, so each row tests the text alone.
    // The line break belongs to the text.
    for (const auto &c : cases) {
        Session s{at(2024, 3, 1, 22), 8 * 3600};
        s.ahi = c.ahi;
        const PeriodRun r = runPeriod(complianceSet(DeviceModel::PeloraK5, {s}), date(2024, 3, 1), date(2024, 3, 2));
        EXPECT_EQ(r.analysis.stats.meanAhiText, QLatin1String(c.text)) << c.ahi;
    }
}

TEST(StatsService, AhiWeightOfARampAsLongAsTheUseIsSkipped)
{
    Session ramped{at(2024, 3, 1, 22), 3600};
    // The ramp covers the whole hour of use and leaves the session no weight. The day then shows
    // the 5 of the second session; weighted by plain use it would be (50*1 + 5*2) / 3 = 20.
    ramped.rampSeconds = 3600;
    ramped.ahi = 50;
    const PeriodRun r = runPeriod(complianceSet(DeviceModel::PeloraK5, {ramped, {at(2024, 3, 2, 4), 7200}}), date(2024, 3, 1),
                            date(2024, 3, 2));
    EXPECT_FLOAT_EQ(r.analysis.dayRecords[0].ahi, 5.0f);
}

TEST(StatsService, BilevelModelsShowNoPressureMean)
{
    // K6: no AHI statistics; K7: AHI. A CPAP session carried into a day adds pressure there.
    const QList<Session> sessions{{at(2024, 3, 1, 22), 8 * 3600, 100, 20, 6, 0, 1},
                                  {at(2024, 3, 3, 10), 4 * 3600, 80, 10, 4, 0, 2}};
    const PeriodRun k6 = runPeriod(complianceSet(DeviceModel::PeloraK6, sessions), date(2024, 3, 1), date(2024, 3, 4));
    EXPECT_EQ(k6.analysis.stats.meanPressureText, QLatin1String("--"));
    // The leak is averaged over days: 20, 10 and 10 give 13.3.
    EXPECT_EQ(k6.analysis.stats.meanLeakText, QLatin1String("13\n"));
    // An empty text means the model has no such statistic; "--" above means the statistic has no
    // value.
    EXPECT_TRUE(k6.analysis.stats.meanAhiText.isEmpty());
    // The CPAP session touches the second and third day, yet the pressure appears just in the
    // third, where its hours are carried in.
    EXPECT_EQ(k6.analysis.profile.profilePressure, (QList<float>{0, 0, 8.0f}));

    const PeriodRun k7 = runPeriod(complianceSet(DeviceModel::PeloraK7, sessions), date(2024, 3, 1), date(2024, 3, 4));
    // The days have AHI 6, 4 and 4, whose mean is 4.67.
    EXPECT_EQ(k7.analysis.stats.meanAhiText, QLatin1String("4.7\n"));
    EXPECT_EQ(k7.analysis.stats.meanPressureText, QLatin1String("--"));

    // K2: no leak statistics.
    const PeriodRun k2 = runPeriod(complianceSet(DeviceModel::PeloraK2, sessions), date(2024, 3, 1), date(2024, 3, 4));
    EXPECT_TRUE(k2.analysis.stats.meanLeakText.isEmpty());
    // The same sessions do give a mean here, weighted by use: (100*8 + 80*4) / 12 = 93.3 tenths.
    EXPECT_EQ(k2.analysis.stats.meanPressureText, QLatin1String("9.3"));
}

TEST(StatsService, MaskOffGoesToEachDayByTheSessionsSecondsInIt)
{
    // Day start 12:00. Each day takes the session's mask-off in proportion to the session's
    // seconds in it, and the days add up to what the device logged.
    const struct {
        const char *name;
        Session session;
        QList<qint32> use, maskOff;
        const char *percent;
    } cases[] = {
        {"60 hours over three days", {at(2024, 3, 2, 20), 60 * 3600, 100, 20, 5, 3600},
         {57600, 86400, 72000}, {960, 1440, 1200}, "1.67"},
        {"80 hours over four days", {at(2024, 3, 2, 20), 80 * 3600, 100, 20, 5, 2880},
         {57600, 86400, 86400, 57600}, {576, 864, 864, 576}, "1.00"},
        // 20 carried minutes: below the minimum session, they still take their share.
        {"16 h 20 min, a short carry", {at(2024, 3, 2, 20), 58800, 100, 20, 5, 5880}, {57600, 1200}, {5760, 120}, "10.00"},
        {"across the day start", {at(2024, 3, 3, 10), 4 * 3600, 100, 20, 5, 1200}, {7200, 7200}, {600, 600}, "8.33"},
        {"one night", {at(2024, 3, 1, 23), 8 * 3600, 100, 20, 5, 600}, {28800}, {600}, "2.08"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const data::LoadedDataSet set = complianceSet(DeviceModel::PeloraK5, {c.session});
        const PeriodDates d = resetPeriodDates(set, QTime(12, 0), kNow);
        const PeriodRun r = runPeriod(set, d.start, d.end);
        QList<qint32> use, maskOff;
        for (const DayRecord &rec : r.analysis.dayRecords) {
            use << rec.useSeconds;
            maskOff << rec.maskOffSeconds;
        }
        // Use is compared in the profile because it keeps the 1200 carried seconds that lie below
        // the minimum session.
        EXPECT_EQ(r.analysis.profile.profileUseSeconds, c.use);
        EXPECT_EQ(maskOff, c.maskOff);
        EXPECT_EQ(r.analysis.stats.maskOffPercentText, QLatin1String(c.percent));
    }
}

TEST(StatsService, TreatedDaysNeedMoreThanBothMinimums)
{
    StatsSettings settings; // 3 h treatment, 30 min session
    // The limit itself is not enough: 10800 s is exactly three hours and untreated, one second
    // more is treated.
    const struct {
        qint32 use;
        bool treated;
    } cases[] = {{3 * 3600, false}, {3 * 3600 + 1, true}, {0, false}};
    for (const auto &c : cases) {
        DayRecord d;
        d.useSeconds = c.use;
        EXPECT_EQ(countTreatedDays({d}, settings), c.treated ? 1 : 0) << c.use;
    }
    // With the treatment minimum at zero the session minimum of 30 minutes still applies, and 1800
    // s merely equals it.
    settings.minTreatmentHours = 0;
    DayRecord shortDay;
    shortDay.useSeconds = 1800;
    EXPECT_EQ(countTreatedDays({shortDay}, settings), 0); // not above the minimum session either
}

} // namespace stats_service_test
