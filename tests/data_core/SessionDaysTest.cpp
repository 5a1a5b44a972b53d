/*
 * Checks how sessions are divided over therapy days that run from one day start to the next, and
 * what is summed up for each day and for the recording. Short session descriptions are turned into
 * detail or breath sessions, put in a data set and handed to detailedDays or breathDays, which
 * fill in the days, the carry-over and the recording's span in that same set. The tests then read
 * the results back from the set. Times are doubles counted in days, while durations are whole
 * seconds.
 */
#include <gtest/gtest.h>

#include "LogBuilder.h"
#include "data/core/SessionDays.h"

namespace session_days_test {

using namespace log_fixture;
using device::DeviceModel;
using platform::DateTime;

namespace {

constexpr double kHour = 1.0 / 24.0;
const QTime kNoon(12, 0);
// Lies after the sessions used here, and is what the recording's start and end are expected to be
// when there are no sessions.
const double kNow = at(2026, 12, 14, 8, 30);

// An ahi of 255 stands for no AHI, so a session takes part in the weighing only when a case gives
// it another value. The rampSeconds reach breath sessions only; detailDays ignores them.
struct S {
    double start;
    double hours;
    float ahi = 255;
    int mode = 2;
    int rampSeconds = 0;
};

// Serves detail and breath sessions alike, as it sets only fields that both have. The duration is
// worked out from the two times, so it cannot disagree with them.
template <typename Session>
Session session(const S &s)
{
    Session r;
    r.startTime = s.start;
    r.endTime = s.start + s.hours * kHour;
    r.durationSeconds = qint32(DateTime::wholeSecondsBetween(r.startTime, r.endTime));
    r.ahi = s.ahi;
    r.mode = s.mode;
    return r;
}

data::LoadedDataSet detailDays(std::initializer_list<S> sessions, QTime dayStart = kNoon)
{
    data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5);
    // Sessions keep the order in which the case lists them, even when that is not the order of
    // their starts; the expected positions depend on it.
    for (const S &s : sessions)
        set.detailSessions.append(session<data::DetailSession>(s));
    data::detailedDays(set, dayStart, kNow);
    return set;
}

data::LoadedDataSet breathDays(std::initializer_list<S> sessions)
{
    data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5);
    for (const S &s : sessions) {
        data::BreathSession b = session<data::BreathSession>(s);
        b.rampTotalSeconds = s.rampSeconds;
        set.breathSessions.append(b);
    }
    data::breathDays(set, kNoon, kNow);
    return set;
}

// Per day: its start, seconds and session count.
struct DayRow {
    double dayStart;
    qint32 seconds;
    qint32 sessions;
    bool operator==(const DayRow &) const = default;
};

QList<DayRow> rows(const data::LoadedDataSet &set)
{
    QList<DayRow> r;
    for (const data::DetailDay &d : set.detailDays)
        r.append({d.dayStart, d.detailSeconds, d.sessionCount});
    return r;
}

// GoogleTest finds this through the argument's namespace, so it has to stay beside DayRow; a
// failed comparison then shows readable dates.
void PrintTo(const DayRow &r, std::ostream *os)
{
    *os << DateTime::toQDateTime(r.dayStart).toString(Qt::ISODate).toStdString() << " " << r.seconds << "s " << r.sessions;
}

} // namespace

TEST(DetailDays, SessionsFallInTherapyDaysFromTheDayStart)
{
    // With a day start at noon, 30 hours from 20:00 give 16 hours to the first day and 14 hours,
    // or 50400 s, to the next.
    const double mar1 = at(2024, 3, 1, 12), mar2 = at(2024, 3, 2, 12), mar3 = at(2024, 3, 3, 12), mar4 = at(2024, 3, 4, 12);
    struct Case {
        const char *name;
        std::initializer_list<S> sessions;
        QList<DayRow> days;
        // Counts from 1 and names the day in which the session starts. Only days with an entry are
        // counted, so sessions on 1 and 4 March have 1 and 2.
        QList<qint32> dayIndex;
        // One entry per session: its seconds in the last day it reaches, or 0 if it ends within
        // its first day. The 60-hour session is split 16 + 24 + 20, and 20 hours are 72000 s; the
        // full day between is not included.
        QList<qint32> carryOver;
    } cases[] = {
        {"30 hours from 20:00", {{at(2024, 3, 1, 20), 30}}, {{mar1, 16 * 3600, 1}, {mar2, 14 * 3600, 1}}, {1}, {50400}},
        {"60 hours from 20:00",
         {{at(2024, 3, 1, 20), 60}},
         {{mar1, 16 * 3600, 1}, {mar2, 24 * 3600, 1}, {mar3, 20 * 3600, 1}},
         {1},
         {72000}},
        {"two sessions either side of midnight",
         {{at(2024, 3, 1, 22), 1.5}, {at(2024, 3, 2, 0, 30), 5.5}},
         {{mar1, 7 * 3600, 2}},
         {1, 1},
         {0, 0}},
        {"before the day start on the next date", {{at(2024, 3, 2, 8), 2}}, {{mar1, 2 * 3600, 1}}, {1}, {0}},
        {"a session exactly at the day start belongs to the later day only",
         {{at(2024, 3, 1, 20), 2}, {mar2, 1}},
         {{mar1, 2 * 3600, 1}, {mar2, 3600, 1}},
         {1, 2},
         {0, 0}},
        {"a session ending exactly at the day start leaves the next day alone",
         {{at(2024, 3, 2, 2), 10}, {at(2024, 3, 4, 20), 1}},
         {{mar1, 10 * 3600, 1}, {mar4, 3600, 1}},
         {1, 2},
         {0, 0}},
        {"days without data get no entry",
         {{at(2024, 3, 1, 22), 1}, {at(2024, 3, 4, 22), 1}},
         {{mar1, 3600, 1}, {mar4, 3600, 1}},
         {1, 2},
         {0, 0}},
        {"a continued session and one of the day", {{at(2024, 3, 1, 23), 14}, {at(2024, 3, 2, 20), 1}},
         {{mar1, 13 * 3600, 1}, {mar2, 2 * 3600, 2}}, {1, 2}, {3600, 0}},
    };
    for (const Case &c : cases) {
        const data::LoadedDataSet set = detailDays(c.sessions);
        EXPECT_EQ(rows(set), c.days) << c.name;
        QList<qint32> dayIndex;
        for (const data::DetailSession &s : set.detailSessions)
            dayIndex << s.dayIndex;
        EXPECT_EQ(dayIndex, c.dayIndex) << c.name;
        EXPECT_EQ(set.detailCarryOver, c.carryOver) << c.name;
        // Day numbers run on without gaps even where the calendar has them, and a day ends exactly
        // 1.0 after its start because times are counted in days.
        for (qsizetype d = 0; d < set.detailDays.size(); ++d) {
            EXPECT_EQ(set.detailDays[d].dayNumber, d + 1) << c.name;
            EXPECT_EQ(set.detailDays[d].dayEnd, set.detailDays[d].dayStart + 1) << c.name;
        }
    }
}

// With days starting at 08:30, both sessions at 07:00 on 2 March still belong to the day of 1
// March, which makes 1 + 2 + 1.5 hours, or 16200 s.
TEST(DetailDays, DayStartOtherThanNoonAndTheRecordingSpan)
{
    const data::LoadedDataSet set =
        detailDays({{at(2024, 3, 2, 7), 1}, {at(2024, 3, 1, 22), 2}, {at(2024, 3, 2, 7), 1.5}}, QTime(8, 30));
    EXPECT_EQ(rows(set), (QList<DayRow>{{at(2024, 3, 1, 8, 30), 16200, 3}}));
    // These are positions in the list, counted from 0. The session at 22:00 is listed second but
    // starts first, so it is the one at position 1.
    EXPECT_EQ(set.firstDetailSession, 1);
    EXPECT_EQ(set.lastDetailSession, 2); // the last of the sessions with the latest start
    EXPECT_EQ(set.recordingStart, at(2024, 3, 1, 22));
    EXPECT_EQ(set.recordingEnd, set.detailSessions[2].endTime);

    const data::LoadedDataSet empty = detailDays({});
    EXPECT_TRUE(empty.detailDays.isEmpty());
    EXPECT_EQ(empty.firstDetailSession, -1);
    EXPECT_EQ(empty.recordingStart, kNow);
    EXPECT_EQ(empty.recordingEnd, kNow);
}

TEST(BreathDays, SettingsAreSummedPerDayByMode)
{
    data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5);
    // One session of mode 3 and one of mode 2 fall in the same day, with different values
    // throughout, so a setting added to the wrong mode's sum would show.
    data::BreathSession q = session<data::BreathSession>({at(2024, 3, 1, 22), 2, 255, 3});
    q.qmodeMinPressure = 40;
    q.qmodeMaxPressure = 120;
    q.rampStartQmode = 45;
    q.rampMinutes = 15;
    data::BreathSession c = session<data::BreathSession>({at(2024, 3, 2, 2), 2, 255, 2});
    c.cpapPressure = 90;
    c.rampStartCpap = 40;
    c.rampMinutes = 10;
    set.breathSessions = {q, c};
    data::breathDays(set, kNoon, kNow);
    ASSERT_EQ(set.breathDays.size(), 1);
    const data::BreathDay &d = set.breathDays[0];
    EXPECT_EQ(d.sessionCount, 2);
    EXPECT_EQ(d.qmodeSessionCount, 1);
    EXPECT_EQ(d.otherSessionCount, 1);
    EXPECT_EQ(d.qmodeMinPressureSum, 40);
    EXPECT_EQ(d.qmodeMaxPressureSum, 120);
    EXPECT_EQ(d.lowestQmodeMinPressure, 40);
    EXPECT_EQ(d.highestQmodeMaxPressure, 120);
    EXPECT_EQ(d.rampStartQmodeSum, 45);
    EXPECT_EQ(d.qmodeRampMinutesSum, 15);
    EXPECT_EQ(d.cpapPressureSum, 90);
    EXPECT_EQ(d.rampStartCpapSum, 40);
    EXPECT_EQ(d.rampMinutesSum, 10);
    // The day is expected to have mode 3 although the mode 2 session is the later one and stands
    // last in the list.
    EXPECT_EQ(d.mode, 3);
    EXPECT_EQ(d.breathSeconds, 4 * 3600);
    EXPECT_FALSE(d.reportSelected);
}

// A session's weight is its seconds in the day less its ramp. For 4 h at 10 and 2 h at 4 that is
// (4 × 10 + 2 × 4) / 6 = 8. The second session starts 0.2 days, or 4.8 hours, after the first, so
// the two do not overlap.
TEST(BreathDays, AhiIsWeightedByTimeInTheDayLessRamps)
{
    const double d1 = at(2024, 3, 1, 20), d2 = at(2024, 3, 2, 20);
    // The limit of 1800 s applies to the day's weight as well: 2000 s less a ramp of 300 s leaves
    // 1700 s, so that day has no AHI and does not count for the recording. Over two days, 21600 s
    // at 8 and 3600 s at 20 give 244800 / 25200.
    struct Case {
        const char *name;
        std::initializer_list<S> sessions;
        QList<float> dayAhi;
        float recordingAhi;
    } cases[] = {
        {"4 h at 10 and 2 h at 4", {{d1, 4, 10}, {d1 + 0.2, 2, 4}}, {8.0f}, 8.0f},
        {"half an hour is not weighed", {{d1, 0.5, 10}, {d1 + 0.2, 2, 4}}, {4.0f}, 4.0f},
        {"no AHI is not weighed", {{d1, 4, 255}, {d1 + 0.2, 2, 4}}, {4.0f}, 4.0f},
        {"a ramp shortens the weight", {{d1, 2, 5, 2, 600}, {d1 + 0.2, 4, 10}}, {(6600 * 5 + 14400 * 10) / 21000.0f},
         (6600 * 5 + 14400 * 10) / 21000.0f},
        {"a ramp as long as the use is skipped", {{d1, 2, 20, 2, 7200}, {d1 + 0.2, 4, 10}}, {10.0f}, 10.0f},
        {"a day weighing 1800 s or less has none", {{d1, 2000.0 / 3600, 10, 2, 300}, {d2, 1, 20}}, {255, 20.0f}, 20.0f},
        {"the recording over its days", {{d1, 4, 10}, {d1 + 0.2, 2, 4}, {d2, 1, 20}}, {8.0f, 20.0f}, 244800.0f / 25200},
        {"nothing weighed keeps the recording's AHI", {{d1, 4, 255}}, {255}, 255},
    };
    for (const Case &c : cases) {
        const data::LoadedDataSet set = breathDays(c.sessions);
        QList<float> ahi;
        for (const data::BreathDay &d : set.breathDays)
            ahi << d.ahi;
        // Stops the test on a difference in size, as the loop below would otherwise read past the
        // end of the shorter list.
        ASSERT_EQ(ahi.size(), c.dayAhi.size()) << c.name;
        for (qsizetype i = 0; i < ahi.size(); ++i)
            EXPECT_FLOAT_EQ(ahi[i], c.dayAhi[i]) << c.name;
        EXPECT_FLOAT_EQ(set.recordingAhi, c.recordingAhi) << c.name;
    }
}

TEST(BreathDays, ContinuationsAndTheRecording)
{
    const data::LoadedDataSet set = breathDays({{at(2024, 3, 1, 20), 60}});
    QList<qint32> seconds;
    for (const data::BreathDay &d : set.breathDays)
        seconds << d.breathSeconds;
    EXPECT_EQ(seconds, (QList<qint32>{16 * 3600, 24 * 3600, 20 * 3600}));
    EXPECT_EQ(set.breathCarryOver, (QList<qint32>{72000}));
    EXPECT_EQ(set.breathDays[2].parts, (QList<data::DaySessionPart>{{0, false, 72000}}));
    EXPECT_EQ(set.breathSessions[0].dayIndex, 1);
    EXPECT_EQ(set.recordingStart, at(2024, 3, 1, 20));

    // Without sessions the days and the recording's AHI stay as they were.
    data::LoadedDataSet again = set;
    again.breathSessions.clear();
    // A value that no calculation here would give, so finding it again proves that it was left
    // alone. The recording's start, in contrast, is set anew to the time passed in.
    again.recordingAhi = 7;
    data::breathDays(again, kNoon, kNow);
    EXPECT_EQ(again.breathDays.size(), 3);
    EXPECT_EQ(again.recordingAhi, 7.0f);
    EXPECT_EQ(again.recordingStart, kNow);
}

} // namespace session_days_test
