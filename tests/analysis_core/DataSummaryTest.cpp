#include <gtest/gtest.h>

#include "StatsTestData.h"
#include "analysis/core/DataSummary.h"
#include "analysis/core/DataSummaryLayout.h"
#include "data/core/SessionDays.h"

namespace data_summary_test {

using namespace analysis;
using log_fixture::at;

namespace {

constexpr double kSecond = 1.0 / 86400;

// One breath day from 12:00 with its sessions from 22:00, one after the other, each 30 s
// samples of constant pressure (cmH2O), leak and breath index between its gap points.
struct Day {
    int seconds;              // use of the day; split evenly between the sessions
    int mode = 3;
    float ahi = 5;
    double pressure = 8.0;
    double leak = 20.0;
    double breath = 10.0;
    int sessions = 1;
    qint32 maskOff = -1;      // the day record's mask-off; -1: no day record
};

data::LoadedDataSet breathSet(const QList<Day> &days)
{
    data::LoadedDataSet set;
    set.deviceModel = device::DeviceModel::PeloraK5;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    data::GraphSeries &g = set.graphSeries;
    for (int i = 0; i < days.size(); ++i) {
        const Day &d = days[i];
        data::BreathDay day;
        day.dayStart = at(2024, 3, 1 + i, 12);
        day.dayEnd = day.dayStart + 1;
        day.dayNumber = i + 1;
        day.breathSeconds = d.seconds;
        day.sessionCount = d.sessions;
        day.ahi = d.ahi;
        day.mode = d.mode == 3 ? 3 : 2;
        double t = day.dayStart + 10.0 / 24;
        const int each = d.seconds / d.sessions;
        for (int k = 0; k < d.sessions; ++k) {
            data::BreathSession s;
            s.startTime = t;
            s.durationSeconds = each;
            s.endTime = t + each * kSecond;
            s.dayIndex = i + 1;
            s.mode = d.mode;
            s.ahi = d.ahi;
            day.parts << data::DaySessionPart{qint32(set.breathSessions.size()), true, each};
            set.breathSessions << s;
            g.Pres->append(t, -1);
            g.Leak->append(t, 0);
            g.Brea->append(t, -1);
            for (int p = 1; p * 30 < each; ++p) {
                g.Pres->append(t + p * 30 * kSecond, d.pressure);
                g.Leak->append(t + p * 30 * kSecond, d.leak);
                g.Brea->append(t + p * 30 * kSecond, d.mode == 3 ? d.breath : -1);
            }
            g.Pres->append(s.endTime, -1);
            g.Leak->append(s.endTime, 0);
            g.Brea->append(s.endTime, -1);
            t = s.endTime + 60 * kSecond;
        }
        if (d.mode == 3) {
            day.qmodeSessionCount = d.sessions;
            day.qmodeMinPressureSum = 40 * d.sessions;
            day.qmodeMaxPressureSum = 120 * d.sessions;
            day.lowestQmodeMinPressure = 40;
            day.highestQmodeMaxPressure = 120;
            day.rampStartQmodeSum = 45 * d.sessions;
            day.qmodeRampMinutesSum = 15 * d.sessions;
        } else {
            day.otherSessionCount = d.sessions;
            day.cpapPressureSum = 90 * d.sessions;
            day.rampStartCpapSum = 40 * d.sessions;
            day.rampMinutesSum = 10 * d.sessions;
        }
        set.breathDays << day;
    }
    set.firstBreathSession = set.breathSessions.isEmpty() ? -1 : 0;
    set.lastBreathSession = int(set.breathSessions.size()) - 1;
    return set;
}

QList<DayRecord> dayRecordsOf(const data::LoadedDataSet &set, const QList<Day> &days)
{
    QList<DayRecord> records;
    for (int i = 0; i < days.size(); ++i)
        if (days[i].maskOff >= 0) {
            DayRecord r;
            r.dayStart = set.breathDays[i].dayStart;
            r.useSeconds = days[i].seconds;
            r.maskOffSeconds = days[i].maskOff;
            records << r;
        }
    return records;
}

DataSummaryTexts englishTexts()
{
    DataSummaryTexts t;
    t.dateFormat = QStringLiteral("dd/MM/yyyy");
    t.date = QStringLiteral("Date");
    t.maskCaption = QStringLiteral("Mask:");
    t.pmax = QStringLiteral("Pmax");
    t.pmin = QStringLiteral("Pmin");
    t.abnormalResp = QStringLiteral("A");
    t.leakage = QStringLiteral("L");
    t.ahi = QStringLiteral("AHI");
    t.session = QStringLiteral("Session");
    t.day = QStringLiteral("D");
    return t;
}

struct Summary {
    data::LoadedDataSet set;
    QList<DayRecord> records;
    DataSummaryInput input;
    DataSummaryTable table;
};

Summary summaryOf(const QList<Day> &days, int minSessionMinutes = 30)
{
    Summary s;
    s.set = breathSet(days);
    s.records = dayRecordsOf(s.set, days);
    s.input.dayRecords = &s.records;
    s.input.minSessionMinutes = minSessionMinutes;
    s.input.texts = englishTexts();
    s.table = buildDataSummary(s.set, s.input);
    return s;
}

} // namespace

TEST(DataSummary, DayRowsOfQmodeAndCpapDays)
{
    Day cpap{6 * 3600, 2, 4.0f, 9.0, 12.0};
    cpap.maskOff = 1080;
    const Summary s = summaryOf({Day{8 * 3600}, cpap});
    ASSERT_EQ(s.table.days.size(), 2);
    EXPECT_EQ(s.table.days[0].cells,
              (QStringList{"01/03/2024", "08:00", QString(), "4.0/12.0", "4.5/15.0", " 8.0", " 8.0", " 8.0", "10.0", "20.0",
                           " 8.0", " 8.0", " 8.0", " 8.0", " 0.0", "5.0"}));
    EXPECT_EQ(s.table.days[1].cells,
              (QStringList{"02/03/2024", "06:00", "5.0%", "9.0", "4.0/10.0", "--", "--", " 9.0", "--", "12.0", "--", "--", "--",
                           "--", "--", "4.0"}));
    EXPECT_EQ(s.table.header, (QStringList{"Date", "hh:mm", "Mask:", QStringLiteral("P\u0304"), "Pi/ti", "Pmax", "Pmin", "P ",
                                           "A", "L", "P95", "P90", "P85", "P80", "ARDI", "AHI"}));
}

TEST(DataSummary, AllDaysRowCountsSessionsAndDays)
{
    // 8, 6 and 7 hours on three shown days with 1, 2 and 1 sessions; a 29-minute day is hidden.
    const Summary s = summaryOf({Day{8 * 3600}, Day{6 * 3600, 3, 5, 8, 20, 10, 2}, Day{1799}, Day{7 * 3600}});
    EXPECT_FALSE(s.table.days[2].shown);
    EXPECT_TRUE(s.table.days[2].cells.isEmpty());
    ASSERT_EQ(s.table.allDays.size(), kDataSummaryColumns);
    EXPECT_EQ(s.table.allDays[0], QLatin1String("4 S/3 D"));
    EXPECT_EQ(s.table.allDays[1], QLatin1String("07:00"));
    EXPECT_EQ(s.table.allDays[3], QLatin1String("4.0/12.0"));

    // A day of exactly the minimum session duration is shown.
    EXPECT_TRUE(summaryOf({Day{1800}, Day{3600}}).table.days[0].shown);
}

TEST(DataSummary, AllDaysMeansTakeOnlyTheDaysThatHaveTheValue)
{
    // The 20-minute Q-mode day has no percentiles, no ARDI and no AHI of its own; its -1 values stay out.
    Day first{4 * 3600, 3, 6.0f, 10.0, 20.0, 40.0};
    first.maskOff = 1440;
    Day shortDay{20 * 60, 3, 9.0f, 6.0, 30.0, 10.0};
    Day cpap{4 * 3600, 2, 2.0f, 9.0, 10.0};
    cpap.maskOff = 0;
    const Summary s = summaryOf({first, shortDay, cpap}, 10);
    const QStringList &all = s.table.allDays;
    EXPECT_EQ(all[0], QLatin1String("3 S/3 D"));
    EXPECT_EQ(all[2], QLatin1String("3.33%"));             // (10 % + 0 % + 0 %) over the shown days: no day record is 0
    EXPECT_EQ(all[3], QLatin1String("4.0/12.0"));          // Q-mode settings over the Q-mode days
    EXPECT_EQ(all[5], QLatin1String("10.0"));              // highest window maximum of the Q-mode days
    EXPECT_EQ(all[6], QLatin1String(" 6.0"));              // lowest window minimum of the Q-mode days
    EXPECT_EQ(all[7], QLatin1String(" 8.3"));              // (10 + 6 + 9) / 3
    EXPECT_EQ(all[8], QLatin1String("25.0"));              // (40 + 10) / 2
    EXPECT_EQ(all[10], QLatin1String(" 9.9"));             // the long Q-mode day's 9.95f (9.9499998) alone
    EXPECT_EQ(all[14], QLatin1String("100.0"));
    EXPECT_EQ(all[15], QLatin1String(" 6.0"));             // AHI of the one Q-mode day that has one
}

TEST(DataSummary, AllDaysMaskShareDividesByTheShownDays)
{
    // Ten shown days of 10 hours: nine with a day record of 1.4 % mask-off, one without (the
    // period ends before it), which counts as 0.
    QList<Day> days(10, Day{10 * 3600, 2});
    for (int i = 0; i < 9; ++i)
        days[i].maskOff = 504;
    const Summary s = summaryOf(days);
    EXPECT_EQ(s.table.days[0].cells[2], QLatin1String("1.4%"));
    EXPECT_TRUE(s.table.days[9].cells[2].isEmpty());
    EXPECT_EQ(s.table.allDays[2], QLatin1String("1.26%"));
}

TEST(DataSummary, RecordingWithoutQmode)
{
    const Summary s = summaryOf({Day{4 * 3600, 2}, Day{5 * 3600, 2}});
    for (int col : {5, 6, 8, 10, 11, 12, 13, 14, 15})
        EXPECT_EQ(s.table.allDays[col], QLatin1String("--")) << col;
    EXPECT_EQ(s.table.allDays[3], QLatin1String("9.0"));
    EXPECT_EQ(s.table.allDays[4], QLatin1String("4.0/10.0"));
    bool enable = false;
    const QStringList selected = selectedDaysRow(s.set, s.input, 0, 1, enable);
    EXPECT_TRUE(enable);
    for (int col : {5, 6, 8, 10, 11, 12, 13, 14})
        EXPECT_EQ(selected[col], QLatin1String("--")) << col;
}

TEST(DataSummary, AhiColumn)
{
    const struct {
        int seconds;
        float ahi;
        const char *text;
    } cases[] = {{4 * 3600, 30.0f, "30.0"}, {4 * 3600, 30.5f, ">30"}, {1800, 4.0f, "--"}, {4 * 3600, 255, "--"}};
    for (const auto &c : cases) {
        const Summary s = summaryOf({Day{c.seconds, 3, c.ahi}, Day{3600}});
        EXPECT_EQ(s.table.days[0].cells[15], QLatin1String(c.text)) << c.ahi;
    }
}

TEST(DataSummary, NoDays)
{
    const Summary none = summaryOf({});
    EXPECT_TRUE(none.table.days.isEmpty());
    EXPECT_TRUE(none.table.allDays.isEmpty());
    EXPECT_EQ(none.table.header.size(), kDataSummaryColumns);
}

TEST(DataSummary, SelectedDaysRow)
{
    Day first{4 * 3600, 3, 6.0f, 10.0, 20.0, 40.0};
    first.maskOff = 1440;
    Day second{2 * 3600, 3, 3.0f, 8.0, 10.0, 10.0};
    second.maskOff = 360;
    const Summary s = summaryOf({first, second, Day{600}});
    bool enable = false;
    const QStringList row = selectedDaysRow(s.set, s.input, 0, 1, enable);
    EXPECT_TRUE(enable);
    EXPECT_EQ(row[0], QLatin1String("2 S/2 D"));
    EXPECT_EQ(row[1], QLatin1String("03:00"));
    EXPECT_EQ(row[2], QLatin1String("8.33%"));    // 1800 s of 21600 s
    EXPECT_EQ(row[14].right(1), QLatin1String("%")); // ARDI with a percent sign here
    EXPECT_EQ(row[15], QLatin1String("5.0"));      // one window over both days: their sessions' weighted AHI

    // A hidden day alone: the row stays empty and the grid disabled.
    const QStringList hidden = selectedDaysRow(s.set, s.input, 2, 2, enable);
    EXPECT_FALSE(enable);
    EXPECT_EQ(hidden, QStringList(kDataSummaryColumns, QString("")));
}

// A night that runs over the day start: the days it runs in show its settings, and the rows
// that count sessions count it once, in each of those days; a session that starts at a day
// start is the later day's alone.
TEST(DataSummary, SessionRunningOverTheDayStart)
{
    data::LoadedDataSet set;
    set.deviceModel = device::DeviceModel::PeloraK5;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    auto session = [&set](double start, int seconds) {
        data::BreathSession s;
        s.startTime = start;
        s.durationSeconds = seconds;
        s.endTime = start + seconds * kSecond;
        s.mode = 3;
        s.qmodeMinPressure = 40;
        s.qmodeMaxPressure = 120;
        s.rampStartQmode = 45;
        s.rampMinutes = 15;
        set.breathSessions << s;
    };
    session(at(2024, 3, 1, 22), 7 * 3600);  // inside 3/1
    session(at(2024, 3, 4, 3), 10 * 3600);  // 9 h of 3/3, then 1 h of 3/4 from 12:00
    session(at(2024, 3, 5, 12), 2 * 3600);  // at the start of 3/5
    data::breathDays(set, QTime(12, 0), at(2024, 4, 1, 12));
    ASSERT_EQ(set.breathDays.size(), 4);
    DataSummaryInput input;
    const QList<DayRecord> noRecords;
    input.dayRecords = &noRecords;
    input.texts = englishTexts();
    const DataSummaryTable t = buildDataSummary(set, input);

    const struct {
        const char *date, *use, *settings, *ramp;
    } rows[] = {{"01/03/2024", "07:00", "4.0/12.0", "4.5/15.0"},
                {"03/03/2024", "09:00", "4.0/12.0", "4.5/15.0"},
                {"04/03/2024", "01:00", "4.0/12.0", "4.5/15.0"},
                {"05/03/2024", "02:00", "4.0/12.0", "4.5/15.0"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QStringList &c = t.days[i].cells;
        EXPECT_EQ(c.mid(0, 5), (QStringList{rows[i].date, rows[i].use, QString(), rows[i].settings, rows[i].ramp}));
    }
    EXPECT_EQ(t.allDays[0], QLatin1String("3 S/4 D"));
    const struct {
        int first, last;
        const char *count;
    } selections[] = {{2, 2, "1 S/1 D"}, {1, 2, "1 S/2 D"}, {2, 3, "2 S/2 D"}, {3, 3, "1 S/1 D"}, {0, 3, "3 S/4 D"}};
    for (const auto &sel : selections) {
        bool enable = false;
        EXPECT_EQ(selectedDaysRow(set, input, sel.first, sel.last, enable)[0], QLatin1String(sel.count))
            << sel.first << ".." << sel.last;
    }
    // The day the night ran into is not counted when its hour is hidden: the night is still the 3/3's.
    input.minSessionMinutes = 90;
    EXPECT_EQ(buildDataSummary(set, input).allDays[0], QLatin1String("3 S/3 D"));
}

TEST(DataSummary, PlacesOfTheGridAndTheBoxes)
{
    const DataSummaryPlaces p = dataSummaryPlaces({700, 400}, QList<QSize>(8, QSize(50, 20)));
    EXPECT_EQ(p.grid, QRect(35, 20, 660, 345));
    ASSERT_EQ(p.boxes.size(), 8);
    EXPECT_EQ(p.boxes[0], QRect(35, 370, 50, 20));
    EXPECT_EQ(p.boxes[1], QRect(95, 370, 50, 20));
    EXPECT_EQ(p.boxes[7], QRect(455, 370, 50, 20));
}

} // namespace data_summary_test
