/*
 * Checks how decodeCompliance turns a list of 32-bit log words into sessions, alarms, invalid
 * dates and event lines, and how times are written as text and mode numbers read per model. Log
 * packs the words in call order, and decode() resolves a model text, passes on its model and flags
 * and runs the decoder with fixed settings. Order carries meaning throughout: a year word has to
 * come first, time words move the current event time, and value words apply to whatever session or
 * alarm came before them. Expected times come from at(), which uses the same base year as Log.
 */
#include "data/core/ComplianceDecoder.h"
#include "data/core/ComplianceEventType.h"
#include "data/core/SessionModes.h"
#include "data_core/TdfFixture.h"
#include "device/core/ModelIdentification.h"
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

namespace compliance_decoder_test {

using namespace data;
using tdf_fixture::timeWord;
using tdf_fixture::valueWord;
using platform::DateTime;
using T = ComplianceEventType;

namespace {

// Log's first word and the expected times from at() share this year, so they have to change
// together. 2008 is a leap year and 2009 is not, which the test of 29 February relies on.
constexpr int kYear = 2008;

// A compliance log written in order; times are in kYear with parity 0 unless given.
class Log {
public:
    // The decoder skips everything before the first NEWYEAR_INFO, so without this word a log would
    // yield nothing. It takes word index 0, so the first word a test appends has index 1. It gets
    // no event line, so that same word is eventLog[0].
    Log() { m_words << valueWord(int(T::NEWYEAR_INFO), kYear); }
    Log &at(T type, int month, int day, int hour, int minute, int second = 0, int parity = 0)
    {
        // Parity is the last argument of at(), where it can be left out, but the second one of
        // timeWord.
        m_words << timeWord(int(type), parity, month, day, hour, minute, second);
        return *this;
    }
    // A value word holds no time of its own; its event line repeats the time of the last valid
    // time word.
    Log &value(T type, int value, int value2 = 0)
    {
        m_words << valueWord(int(type), value, value2);
        return *this;
    }
    // Takes a ready-made word, for a type number outside the enum or for a time layout under a
    // type that the decoder reads as values.
    Log &word(quint32 w)
    {
        m_words << w;
        return *this;
    }
    // The decoder takes signed words. The cast keeps the bit pattern, so a word with its top bit
    // set merely becomes negative.
    QList<qint32> words() const
    {
        QList<qint32> out;
        for (quint32 w : m_words)
            out << qint32(w);
        return out;
    }

private:
    QList<quint32> m_words;
};

// A fixed now keeps the output repeatable: it is the time shown on event lines that precede the
// first time word. The day start decides which therapy day a session falls in.
ComplianceSettings settings(QTime dayStart = QTime(12, 0))
{
    ComplianceSettings s;
    s.dayStart = dayStart;
    s.now = DateTime::encode(2026, 12, 14, 8, 30);
    s.dateFormat = QStringLiteral("dd.MM.yyyy");
    s.timeFormat = QStringLiteral("HH:mm:ss");
    return s;
}

// The decoder takes its length in bytes, hence four per word. The default model is a K5, which
// starts in mode 3, so tests that name no model get Q-mode handling of TT_PRES.
ComplianceResult decode(const Log &log, const char *model = "PK5 1.00", QTime dayStart = QTime(12, 0))
{
    const device::ModelIdentification id = device::getWhichMachine(QString::fromLatin1(model), false);
    const QList<qint32> words = log.words();
    return decodeCompliance(words, qint32(words.size() * 4), id.model, id.capabilityFlags, settings(dayStart));
}

double at(int month, int day, int hour, int minute, int second = 0, int year = kYear)
{
    return DateTime::encode(year, month, day, hour, minute, second);
}

// The START word placed ahead of Log's own year word must vanish, while the later NEWYEAR_INFO is
// listed and moves the following dates to 2010.
TEST(ComplianceDecoding, startsAfterTheFirstNewYearInfo)
{
    QList<qint32> words{qint32(timeWord(1, 0, 1, 1, 9, 0, 0))};
    words << Log().at(T::START, 1, 2, 10, 0).value(T::NEWYEAR_INFO, 2010).at(T::START, 3, 4, 10, 0).words();
    const auto id = device::getWhichMachine(u"PK5 1.00", false);
    const ComplianceResult r =
        decodeCompliance(words, qint32(words.size() * 4), id.model, id.capabilityFlags, settings());
    EXPECT_TRUE(r.foundYear);
    // The line of the second NEWYEAR_INFO already shows 2010 in its prefix but still carries the
    // time of the event before it, 02.01.2008.
    EXPECT_EQ(r.eventLog, (QStringList{
                              "0-2008-02.01.2008 10:00:00\t1\tSTART; // Device powered",
                              "0-2010-02.01.2008 10:00:00\t21\tNEWYEAR_INFO; //New year Info\t2010\t0",
                              "0-2010-04.03.2010 10:00:00\t1\tSTART; // Device powered",
                          }));
}

// Two time words with a matching byte count of 8 still give no events, since there is no year to
// date them with.
TEST(ComplianceDecoding, withoutNewYearInfoNothingIsDecoded)
{
    const QList<qint32> words{qint32(timeWord(3, 0, 1, 1, 9, 0, 0)), qint32(timeWord(4, 0, 1, 1, 10, 0, 0))};
    const ComplianceResult r = decodeCompliance(words, 8, {}, {}, settings());
    EXPECT_FALSE(r.foundYear);
    EXPECT_EQ(r.sessionCount, 0);
    EXPECT_TRUE(r.eventLog.isEmpty());
}

TEST(ComplianceDecoding, byteCountLimitsTheWords)
{
    const QList<qint32> words = Log().at(T::FAULTAL, 1, 1, 10, 0).at(T::FAULTAL, 1, 1, 11, 0).words();
    // 11 bytes hold two whole words, the year and the first alarm. The three spare bytes are not
    // enough for the second alarm.
    const ComplianceResult r = decodeCompliance(words, 8 + 3, {}, {}, settings());
    EXPECT_EQ(r.alarmCount, 1);
}

// A time word has a parity bit instead of a year, and a change of that bit means a new year. The
// parities 0, 1, 1, 0 therefore give 2008, 2009, 2009 and 2010; an equal parity leaves the year as
// it is.
TEST(ComplianceDecoding, parityMovesTheYearForwardByOne)
{
    const ComplianceResult r = decode(Log()
                                          .at(T::FAULTAL, 3, 1, 10, 0, 0, 0)
                                          .at(T::FAULTAL, 3, 1, 10, 0, 0, 1)
                                          .at(T::FAULTAL, 4, 1, 10, 0, 0, 1)
                                          .at(T::FAULTAL, 3, 1, 10, 0, 0, 0));
    ASSERT_EQ(r.alarmCount, 4);
    EXPECT_EQ(r.alarmTimes, (QList<double>{at(3, 1, 10, 0, 0, 2008), at(3, 1, 10, 0, 0, 2009), at(4, 1, 10, 0, 0, 2009),
                                           at(3, 1, 10, 0, 0, 2010)}));
    // The prefix holds the word's parity and the year from NEWYEAR_INFO, which stays 2008 although
    // the date has moved on to 2009.
    EXPECT_TRUE(r.eventLog[1].startsWith("1-2008-01.03.2009 10:00:00\t14\t"));
}

// The name becomes the suffix of the generated test's name; the numbers go into a SESSTART word.
struct InvalidCase {
    const char *name;
    int month, day, hour, minute, second;
};

class InvalidDates : public ::testing::TestWithParam<InvalidCase> {};

// The bad SESSTART sits between an alarm and a MODE word. It must open no session and write no
// event line, and the MODE line must still show the alarm's 10:00 rather than a time made from the
// bad fields.
TEST_P(InvalidDates, areCountedDroppedAndKeepTheEventTime)
{
    const InvalidCase &c = GetParam();
    const ComplianceResult r = decode(
        Log().at(T::FAULTAL, 1, 1, 10, 0).at(T::SESSTART, c.month, c.day, c.hour, c.minute, c.second).value(T::MODE, 2));
    EXPECT_EQ(r.invalidDateCount, 1);
    ASSERT_EQ(r.invalidDates.size(), 1);
    // The index counts from the start of the list: the year word is 0, the alarm 1 and the bad
    // word 2.
    EXPECT_EQ(r.invalidDates[0].wordIndex, 2);
    EXPECT_EQ(r.sessionCount, 0);
    EXPECT_EQ(r.eventLog, (QStringList{"0-2008-01.01.2008 10:00:00\t14\tFAULTAL; //Error Info",
                                       "0-2008-01.01.2008 10:00:00\t18\tMODE;  //mode CPAP/Bilevel pk6\t2\t0"}));
}

// A case goes wrong in one field, or in the day for its month, so a failure points at the range
// check concerned.
INSTANTIATE_TEST_SUITE_P(Words, InvalidDates,
                         ::testing::Values(InvalidCase{"april31", 4, 31, 10, 0, 0},
                                           InvalidCase{"february30", 2, 30, 10, 0, 0},
                                           InvalidCase{"month0", 0, 1, 10, 0, 0},
                                           InvalidCase{"month13", 13, 1, 10, 0, 0},
                                           InvalidCase{"day0", 1, 0, 10, 0, 0},
                                           InvalidCase{"hour24", 1, 2, 24, 0, 0},
                                           InvalidCase{"minute60", 1, 2, 10, 60, 0},
                                           InvalidCase{"second60", 1, 2, 10, 0, 60}),
                         [](const auto &info) { return std::string(info.param.name); });

// The dropped 31 April flips the parity to 1 and takes the year to 2009. The next word has the
// same parity, so it stays in 2009. If the parity were remembered but the year lost, it would be
// read as 29 February 2008, a real date, and counted as an alarm.
TEST(ComplianceDecoding, droppedWordKeepsItsYearChange)
{
    const ComplianceResult r =
        decode(Log().at(T::FAULTAL, 4, 31, 10, 0, 0, 1).at(T::FAULTAL, 2, 29, 10, 0, 0, 1));
    EXPECT_EQ(r.invalidDateCount, 2); // 2009 has no 29 February either
    EXPECT_EQ(r.invalidDates[1].year, 2009);
    EXPECT_EQ(r.alarmCount, 0);
}

// The ramp is set to 10 minutes but the session ends after 5, so the ramp is cut at 22:05. TT_RAMP
// comes before the session and still supplies the ramp's pressure and minutes. The loop runs both
// ways of ending, which differ here in the power loss time.
TEST(ComplianceDecoding, rampEndsWithItsSession)
{
    for (T end : {T::SESSSTOP, T::STOP}) {
        const ComplianceResult r = decode(Log()
                                              .value(T::TT_RAMP, 60, 10)
                                              .at(T::SESSTART, 1, 1, 22, 0)
                                              .at(T::RAMP_AC, 1, 1, 22, 0)
                                              .at(end, 1, 1, 22, 5));
        ASSERT_EQ(r.sessionCount, 1);
        const SessionRecord &s = r.sessionRecords[0];
        EXPECT_EQ(s.rampCount, 1);
        EXPECT_EQ(s.rampEndTimes, QList<double>{at(1, 1, 22, 5)});
        EXPECT_EQ(s.rampPressures, QList<qint32>{60});
        EXPECT_EQ(s.rampMinutes, QList<qint32>{10});
        EXPECT_EQ(s.durationSeconds, 300);
        EXPECT_EQ(s.powerLossTime, end == T::STOP ? at(1, 1, 22, 5) : 0.0);
    }
}

// With no TT_RAMP in the log a ramp lasts 10 minutes. The first one is closed at 22:10 when the
// second starts, not stretched to 22:30, and the second ends at 22:40, well before the session's
// end. Together they make 2 * 600 = 1200 seconds.
TEST(ComplianceDecoding, secondRampClosesTheFirstAfterItsMinutes)
{
    const ComplianceResult r = decode(Log()
                                          .at(T::SESSTART, 1, 1, 22, 0)
                                          .at(T::RAMP_AC, 1, 1, 22, 0)
                                          .at(T::RAMP_AC, 1, 1, 22, 30)
                                          .at(T::SESSSTOP, 1, 1, 23, 0)
                                          .value(T::RAMPAC_TIME, 0));
    const SessionRecord &s = r.sessionRecords[0];
    EXPECT_EQ(s.rampCount, 2);
    ASSERT_EQ(s.rampEndTimes.size(), 2);
    // A start plus some minutes, counted in fractions of a day, may differ in its last bits from
    // the encoded time, so these are not compared exactly.
    EXPECT_TRUE(DateTime::equal(s.rampEndTimes[0], at(1, 1, 22, 10)));
    EXPECT_TRUE(DateTime::equal(s.rampEndTimes[1], at(1, 1, 22, 40)));
    EXPECT_EQ(s.rampTotalSeconds, 1200); // RAMPAC_TIME 0 sums the ramps
}

// The session is kept, with a duration of 0 rather than -3600 seconds.
TEST(ComplianceDecoding, stopBeforeStartGivesNoDuration)
{
    const ComplianceResult r = decode(Log().at(T::SESSTART, 1, 1, 22, 0).at(T::SESSSTOP, 1, 1, 21, 0));
    EXPECT_EQ(r.sessionRecords[0].durationSeconds, 0);
}

// With a day start of noon, 22:00, 02:00 and 11:59 belong to one therapy day and 12:00 opens the
// next. With midnight as the day start, the first session stands alone and the three of 2 January
// share day 2.
TEST(ComplianceDecoding, therapyDaysStartAtDayStart)
{
    Log log;
    const int starts[][3] = {{1, 22, 0}, {2, 2, 0}, {2, 11, 59}, {2, 12, 0}};
    // Sessions last one minute, except the one at 11:59: minute 60 would be an invalid time, so it
    // ends at its own start. It still counts as a session.
    for (const auto &s : starts)
        log.at(T::SESSTART, 1, s[0], s[1], s[2]).at(T::SESSSTOP, 1, s[0], s[1], s[2] + 1 > 59 ? 59 : s[2] + 1);
    ComplianceResult r = decode(log);
    ASSERT_EQ(r.sessionCount, 4);
    EXPECT_EQ(r.therapyDayCount, 2);
    QList<int> days;
    for (const SessionRecord &s : r.sessionRecords)
        days << s.dayIndex;
    EXPECT_EQ(days, (QList<int>{1, 1, 1, 2}));
    // Session numbers run on across therapy days; they do not start again at 1.
    EXPECT_EQ(r.sessionRecords[3].sessionNumber, 4);

    r = decode(log, "PK5 1.00", QTime(0, 0));
    days.clear();
    for (const SessionRecord &s : r.sessionRecords)
        days << s.dayIndex;
    EXPECT_EQ(days, (QList<int>{1, 2, 2, 2}));
}

// A session cut off by STOP gets the set pressure, 100 here, as its mean until a result word
// replaces it. The first session has no MEANPRES or AHIVALUE and keeps 100 and an index of 255;
// the second takes 95, 12 and 7 from the words after its STOP.
TEST(ComplianceDecoding, powerLossSessionKeepsThePressureSetting)
{
    const ComplianceResult r = decode(Log()
                                          .at(T::SESSTART, 1, 1, 22, 0)
                                          .at(T::STOP, 1, 1, 23, 0)
                                          .value(T::TT_PRES, 80, 90)
                                          .at(T::SESSTART, 1, 2, 22, 0)
                                          .at(T::STOP, 1, 2, 23, 0)
                                          .value(T::MEANPRES, 95, 12)
                                          .value(T::AHIVALUE, 7));
    ASSERT_EQ(r.sessionCount, 2);
    const SessionRecord &a = r.sessionRecords[0];
    EXPECT_EQ(a.meanPressure, 100);
    EXPECT_EQ(a.cpapPressure, 100);
    EXPECT_EQ(a.ahi, 255.0f);
    EXPECT_EQ(a.powerLossTime, at(1, 1, 23, 0));
    EXPECT_EQ(a.qmodeMinPressure, 0); // the TT_PRES after a STOP is not taken
    const SessionRecord &b = r.sessionRecords[1];
    EXPECT_EQ(b.meanPressure, 95);
    EXPECT_EQ(b.meanLeak, 12.0f);
    EXPECT_EQ(b.ahi, 7.0f);
    EXPECT_EQ(b.cpapPressure, 100);
}

// The first TT_PRES after the stop fills the closed session with 80. The second, 85, leaves that
// session alone but becomes the set pressure, which the next session takes as its mean when STOP
// ends it.
TEST(ComplianceDecoding, k2PressureSettingFollowsTtPres)
{
    const ComplianceResult r = decode(Log()
                                          .at(T::SESSTART, 1, 1, 22, 0)
                                          .at(T::RAMP_AC, 1, 1, 22, 0)
                                          .at(T::SESSSTOP, 1, 1, 23, 0)
                                          .value(T::TT_PRES, 80)
                                          .value(T::TT_PRES, 85)
                                          .at(T::SESSTART, 1, 2, 22, 0)
                                          .at(T::RAMP_AC, 1, 2, 22, 0)
                                          .at(T::STOP, 1, 2, 22, 4),
                                      "PK2 1.20");
    EXPECT_EQ(r.sessionRecords[0].cpapPressure, 80); // taken once per session
    EXPECT_EQ(r.sessionRecords[1].meanPressure, 85);
    EXPECT_EQ(r.sessionRecords[1].rampTotalSeconds, 240); // STOP on a K2 sums the ramps
}

// The same TT_PRES word fills different fields depending on model and mode, so each block pairs a
// model with the fields it should fill.
TEST(ComplianceDecoding, pressureResultsFollowTheMode)
{
    // K6 starts in mode 1: bi-level pressures and the high byte of MEANPRES.
    ComplianceResult r = decode(Log()
                                    .at(T::SESSTART, 1, 1, 22, 0)
                                    .at(T::SESSSTOP, 1, 1, 23, 0)
                                    .value(T::TT_PRES, 120, 60)
                                    .value(T::MEANPRES, 0x6450, 12),
                                "PK6 1.35");
    EXPECT_EQ(r.sessionRecords[0].mode, 1);
    EXPECT_EQ(r.sessionRecords[0].ipapPressure, 120);
    EXPECT_EQ(r.sessionRecords[0].epapPressure, 60);
    // 0x6450 has the high byte 0x64, which is 100, and the low byte 0x50, which is 80. Expecting
    // 100 shows that the high byte is taken in this mode.
    EXPECT_EQ(r.sessionRecords[0].meanPressure, 100);

    // K5 in mode 3: Q-mode pair.
    r = decode(Log().at(T::SESSTART, 1, 1, 22, 0).at(T::SESSSTOP, 1, 1, 23, 0).value(T::TT_PRES, 50, 150));
    EXPECT_EQ(r.sessionRecords[0].qmodeMinPressure, 50);
    EXPECT_EQ(r.sessionRecords[0].qmodeMaxPressure, 150);

    // K4: CPAP with the Velvi level and setting.
    r = decode(Log().at(T::SESSTART, 1, 1, 22, 0).at(T::SESSSTOP, 1, 1, 23, 0).value(T::TT_PRES, 90, (2 << 8) | 7),
               "PK4 1.00");
    EXPECT_EQ(r.sessionRecords[0].cpapPressure, 90);
    // The second value is (2 << 8) | 7 = 519: its low byte gives the level 7 and its high byte the
    // setting 2.
    EXPECT_EQ(r.sessionRecords[0].velviLevel, 7);
    EXPECT_EQ(r.sessionRecords[0].velviSetting, 2);

    // MODE changes the mode the session ends with.
    r = decode(Log().at(T::SESSTART, 1, 1, 22, 0).value(T::MODE, 2).at(T::SESSSTOP, 1, 1, 23, 0).value(T::TT_PRES, 70));
    // The K5 would otherwise close this session in mode 3 and put TT_PRES into the Q-mode pair; in
    // mode 2 the value 70 goes to the CPAP pressure.
    EXPECT_EQ(r.sessionRecords[0].mode, 2);
    EXPECT_EQ(r.sessionRecords[0].cpapPressure, 70);
}

// Result words count only once a session has closed. The mask-off time of 5 comes before any
// session and the mean of 99 while one is open, so both are dropped; 42 and 600 follow the stop
// and are stored. A second SESSTART inside an open session neither opens another nor moves the
// start from 22:00.
TEST(ComplianceDecoding, resultWordsWaitForTheSessionToClose)
{
    const ComplianceResult r = decode(Log()
                                          .value(T::MASKOFF_TIME, 5)
                                          .at(T::SESSTART, 1, 1, 22, 0)
                                          .at(T::SESSTART, 1, 1, 22, 30)
                                          .value(T::MEANPRES, 99)
                                          .at(T::SESSSTOP, 1, 1, 23, 0)
                                          .value(T::MASKOFF_TIME, 42)
                                          .value(T::RAMPAC_TIME, 600)
                                          .at(T::SESSTART, 1, 2, 22, 0));
    ASSERT_EQ(r.sessionCount, 2);
    EXPECT_EQ(r.sessionRecords[0].startTime, at(1, 1, 22, 0));
    EXPECT_EQ(r.sessionRecords[0].meanPressure, 0);
    EXPECT_EQ(r.sessionRecords[0].maskOffSeconds, 42);
    EXPECT_EQ(r.sessionRecords[0].rampTotalSeconds, 600);
    EXPECT_EQ(r.sessionRecords[1].durationSeconds, 0); // still open at the end
}

// FIRM_UP closes the session after 10 minutes, hence 600 seconds. As with STOP, the mean falls
// back to the set pressure of 100, but no power loss time is recorded.
TEST(ComplianceDecoding, firmwareUpdateEndsTheSession)
{
    const ComplianceResult r = decode(Log()
                                          .at(T::SESSTART, 1, 1, 22, 0)
                                          .at(T::FIRM_UP, 1, 1, 22, 10)
                                          .value(T::TT_PRES, 50, 150));
    const SessionRecord &s = r.sessionRecords[0];
    EXPECT_EQ(s.endedByFirmwareUpdate, 1);
    EXPECT_EQ(s.powerLossTime, 0.0);
    EXPECT_EQ(s.durationSeconds, 600);
    EXPECT_EQ(s.meanPressure, 100);
    EXPECT_EQ(s.qmodeMinPressure, 50); // unlike STOP, TT_PRES is still taken
}

// A RAMP_DAC with no RAMP_AC before it implies a ramp running since the session start, here 22:00
// to 22:20 or 1200 seconds. The later blocks show when that conclusion must not be drawn.
TEST(ComplianceDecoding, rampDeactivationWithoutActivation)
{
    // Detail-capable model: a ramp from the session start.
    ComplianceResult r = decode(Log().at(T::SESSTART, 1, 1, 22, 0).at(T::RAMP_DAC, 1, 1, 22, 20).at(T::SESSSTOP, 1, 1, 23, 0)
                                    .value(T::RAMPAC_TIME, 0));
    SessionRecord s = r.sessionRecords[0];
    EXPECT_EQ(s.rampCount, 1);
    EXPECT_EQ(s.rampStartTimes, QList<double>{at(1, 1, 22, 0)});
    EXPECT_EQ(s.rampEndTimes, QList<double>{at(1, 1, 22, 20)});
    EXPECT_EQ(s.rampTotalSeconds, 1200);

    // Right after START, or on a K2: no ramp.
    r = decode(Log().at(T::SESSTART, 1, 1, 22, 0).at(T::START, 1, 1, 22, 1).at(T::RAMP_DAC, 1, 1, 22, 20).at(T::SESSSTOP, 1, 1, 23, 0));
    EXPECT_EQ(r.sessionRecords[0].rampCount, 0);
    r = decode(Log().at(T::SESSTART, 1, 1, 22, 0).at(T::RAMP_DAC, 1, 1, 22, 20).at(T::SESSSTOP, 1, 1, 23, 0), "PK2 1.20");
    EXPECT_EQ(r.sessionRecords[0].rampCount, 0);
}

// STOP carries the impossible date 31 April, so it is dropped and the session stays open. RAMP_DAC
// then ends the ramp at its own time, 22:30, beyond the usual 10 minutes, and the total of 30 * 60
// = 1800 seconds is there without a RAMPAC_TIME word.
TEST(ComplianceDecoding, rampDeactivationAfterADroppedStopSumsTheRamps)
{
    const ComplianceResult r = decode(Log()
                                          .at(T::SESSTART, 1, 1, 22, 0)
                                          .at(T::RAMP_AC, 1, 1, 22, 0)
                                          .at(T::STOP, 4, 31, 22, 10)
                                          .at(T::RAMP_DAC, 1, 1, 22, 30));
    EXPECT_EQ(r.invalidDateCount, 1);
    const SessionRecord &s = r.sessionRecords[0];
    EXPECT_EQ(s.rampEndTimes, QList<double>{at(1, 1, 22, 30)});
    EXPECT_EQ(s.rampTotalSeconds, 1800);
    EXPECT_EQ(s.rampCount, 0); // the session is still open
}

// An ERROR_INFO belongs to the alarm before it. The code 7 has no such alarm and is dropped, 35
// goes to the first alarm, and the second alarm has no word after it and keeps 0.
TEST(ComplianceDecoding, alarmsTakeTheCodeOfTheFollowingErrorInfo)
{
    const ComplianceResult r =
        decode(Log().value(T::ERROR_INFO, 7).at(T::FAULTAL, 1, 1, 10, 0).value(T::ERROR_INFO, 35).at(T::FAULTAL, 1, 1, 11, 0));
    EXPECT_EQ(r.alarmCount, 2);
    EXPECT_EQ(r.alarmCodes, (QList<qint32>{35, 0}));
    EXPECT_EQ(r.alarmTimes[0], at(1, 1, 10, 0));
    // The dropped code 7 still has a line of its own, so the 35 is at index 2. It carries the time
    // of its alarm.
    EXPECT_EQ(r.eventLog[2], QStringLiteral("0-2008-01.01.2008 10:00:00\t22\tERROR_INFO; //Alarm number\t35\t0"));
}

TEST(ComplianceDecoding, logLinesShowParityYearTimeTypeAndName)
{
    // This word is packed as a time, but NEWTIME is read as a pair of values: the low 16 bits and
    // the 11 bits above them. It does not set the event time, and although its parity 1 shows in
    // the prefix, the following SESSTART with parity 0 is still dated 2008.
    const quint32 newTime = timeWord(int(T::NEWTIME), 1, 6, 7, 8, 9, 10);
    const ComplianceResult r = decode(Log()
                                          .value(T::AUXDATA, 65535, 2047)
                                          .word(newTime)
                                          .at(T::SESSTART, 1, 1, 22, 0)
                                          .word(valueWord(31, 1, 2))
                                          .at(T::SESSSTOP, 1, 2, 0, 0));
    // 65535 and 2047 are the largest values that 16 and 11 bits hold. The first two lines show now
    // because no time word has come yet, type 31 has no name, and the stop at midnight is written
    // as a date without a time.
    EXPECT_EQ(r.eventLog, (QStringList{
                              "0-2008-14.12.2026 08:30:00\t30\tAuxData\t65535\t2047",
                              QStringLiteral("1-2008-14.12.2026 08:30:00\t25\tNEWTIME;  //New Time Info\t%1\t%2")
                                  .arg(newTime & 0xFFFF)
                                  .arg((newTime >> 16) & 0x7FF),
                              "0-2008-01.01.2008 22:00:00\t3\tSESSTART;  // Session Start",
                              "0-2008-01.01.2008 22:00:00\t31\tUNKNOWN\t1\t2",
                              "0-2008-02.01.2008\t4\tSESSSTOP;  // Session End",
                          }));
}

// The whole part of a time is its day and the fraction its time of day. A zero fraction leaves out
// the time and a zero day leaves out the date, so 0.75 gives just 18:00:00.
TEST(ComplianceDecoding, eventTimeTextDropsMidnightAndDayZero)
{
    EXPECT_EQ(eventTimeText(at(5, 6, 7, 8, 9), "dd/MM/yyyy", "HH:mm:ss"), QStringLiteral("06/05/2008 07:08:09"));
    EXPECT_EQ(eventTimeText(at(5, 6, 0, 0), "dd/MM/yyyy", "HH:mm:ss"), QStringLiteral("06/05/2008"));
    EXPECT_EQ(eventTimeText(0.75, "dd/MM/yyyy", "HH:mm:ss"), QStringLiteral("18:00:00"));
    EXPECT_EQ(eventTimeText(at(5, 6, 7, 8, 9), "d.M.yy", "h:m:s"), QStringLiteral("6.5.08 7:8:9"));
    EXPECT_EQ(eventTimeText(at(5, 6, 19, 8, 9), "M/d/yyyy", "h:mm:ss AP"), QStringLiteral("5/6/2008 7:08:09 PM"));
}

TEST(ComplianceDecoding, eventTimeTextsOfManyTimesFollowTheDayOfEach)
{
    // Back and forth between days, midnight and day zero: each text as if written alone.
    const double times[] = {at(5, 6, 7, 8, 9), at(5, 6, 23, 59, 59), at(5, 7, 0, 0), at(5, 7, 0, 0, 1), 0.75,
                            at(5, 6, 12, 0),   at(9, 2, 23, 1, 2),   at(9, 2, 23, 1, 2)};
    for (const auto &[date, time] : {std::pair{"dd/MM/yyyy", "HH:mm:ss"}, std::pair{"M/d/yyyy", "h:mm:ss AP"}}) {
        // One object serves the whole list of times, so anything it carried over wrongly from the
        // previous time would show against eventTimeText, which is called afresh. The last two
        // times are equal to cover a repeat.
        data::EventTimeTexts texts{QLatin1String(date), QLatin1String(time)};
        for (const double t : times)
            EXPECT_EQ(texts.text(t), eventTimeText(t, QLatin1String(date), QLatin1String(time))) << date << " " << t;
    }
}

// A mode number means nothing without the model: mode 1 is bi-level on a K6 but not on a K5, and
// mode 3 is CPAP on a K4, Q-mode on a K5 and not Q-mode on a K6. The predicates therefore take the
// model and its flags along with the mode.
TEST(SessionModes, predicatesFollowTheModel)
{
    auto flags = [](const char *text) { return device::getWhichMachine(QString::fromLatin1(text), false); };
    const auto k2 = flags("PK2 1.00"), k4 = flags("PK4 1.00"), k5 = flags("PK5 1.00"), k6 = flags("PK6 1.00");
    EXPECT_EQ(getLoadedDataKind(k6.model, k6.capabilityFlags), 1);
    EXPECT_EQ(getLoadedDataKind(k4.model, k4.capabilityFlags), 2);
    EXPECT_EQ(getLoadedDataKind(k5.model, k5.capabilityFlags), 3);
    EXPECT_EQ(getLoadedDataKind(k2.model, k2.capabilityFlags), 0);
    EXPECT_TRUE(isBilevelSession(1, k6.model, k6.capabilityFlags));
    EXPECT_FALSE(isBilevelSession(1, k5.model, k5.capabilityFlags));
    EXPECT_TRUE(isCpapSession(2, k6.model, k6.capabilityFlags));
    EXPECT_FALSE(isCpapSession(1, k6.model, k6.capabilityFlags));
    EXPECT_TRUE(isCpapSession(3, k4.model, k4.capabilityFlags));
    EXPECT_TRUE(isCpapSession(0, k2.model, k2.capabilityFlags));
    EXPECT_TRUE(isQmodeSession(3, k5.model, k5.capabilityFlags));
    EXPECT_FALSE(isQmodeSession(3, k6.model, k6.capabilityFlags));
}

} // namespace

} // namespace compliance_decoder_test
