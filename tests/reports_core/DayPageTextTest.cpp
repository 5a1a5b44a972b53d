// The texts of the detail-day and breath-day pages from the sessions alone: the day's window,
// the settings of its first qualifying session and the duration-weighted means.
#include <gtest/gtest.h>

#include <QHash>

#include "platform/core/DateTime.h"
#include "reports/core/DayPageText.h"

using namespace reports;

namespace {

// Times are counted in days as a double, so one hour is 1/24; the tests differ only in the day of
// March 2024 and the time.
double at(int day, int hour, int minute = 0)
{
    return platform::DateTime::encode(2024, 3, day, hour, minute, 0);
}

// English texts of the records the pages use; a date-time is printed as "d hh:mm".
DayPageTexts texts()
{
    // Static, so the lambda below can use it without a capture and still be called after this
    // function has returned.
    static const QHash<int, QString> english{
        {48, "cmH2O"},         {35, "Mean"},        {179, "AHI"},          {157, "Leakage"},     {75, "Ramp"},
        {310, "Q-mode"},       {155, "CPAP"},       {150, "IPAP"},         {151, "EPAP"},        {377, "Velvi"},
        {378, "Velvi Level"},  {379, "Disabled"},   {380, "Ramp Only"},    {381, "Enabled"},     {382, "Off"},
        {360, "Backup rate"},  {366, "RT"},         {163, "Insp Trig"},    {164, "Exp Trig"},    {363, "Tidal volume"},
        {398, "Desat dur mean"}, {399, "SpO2 min"}, {400, "SpO2 mean"},    {401, "HR mean"},     {txt::position(txt::litresPerMinute), "l/min"},
        {325, "h"},            {326, "min"},        {327, "s"},            {txt::position(txt::millilitres), "ml"}};
    DayPageTexts t;
    t.record = [](txt::Id id) {
        const int r = txt::position(id);
        // A record missing from the table prints as its number, such as #360, so a page that asks
        // for an unexpected text fails visibly instead of showing a blank.
        return english.value(r, QStringLiteral("#%1").arg(r));
    };
    // A fixed locale keeps the decimal point in the expected lines the same on every machine.
    t.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    t.settingsCaption = QStringLiteral("Settings");
    t.dateTime = [](double days) { return platform::DateTime::toQDateTime(days).toString(QStringLiteral("d hh:mm")); };
    return t;
}

// Builds a session with common settings that the cases then adjust. Pressures are in tenths of
// cmH2O, so 95 prints as 9.5, while the leak is in whole l/min. Mode 1 is bi-level, 2 is CPAP and
// 3 is Q-mode.
data::DetailSession session(double start, int hours, int mode, int meanPressure, int day = 1)
{
    data::DetailSession s;
    s.startTime = start;
    s.durationSeconds = hours * 3600;
    // End time and duration are separate fields, and a test that changes one afterwards must see
    // to the other itself. With 0 hours the session ends where it starts.
    s.endTime = start + hours / 24.0;
    s.mode = mode;
    s.meanPressure = meanPressure;
    s.meanLeak = 20;
    s.dayIndex = day;
    s.cpapPressure = 95;
    s.ipapPressure = 120;
    s.epapPressure = 60;
    s.qmodeMinPressure = 40;
    s.qmodeMaxPressure = 120;
    return s;
}

// The day runs from noon to noon, so a session at 07:00 on the 2nd still belongs to it. Its number
// matches the default dayIndex of session().
data::DetailDay day1()
{
    data::DetailDay d;
    d.dayStart = at(1, 12);
    d.dayEnd = at(2, 12);
    d.dayNumber = 1;
    return d;
}

// Capabilities are derived from the model, not set by hand, so the lines expected below follow the
// real rules for each model. Oximetry is a separate switch.
DetailDayModel model(device::DeviceModel m, bool oximetry = false)
{
    DetailDayModel dm;
    dm.model = device::DeviceModel(m);
    dm.capabilities = device::CapabilityFlags::derive(dm.model, 0);
    dm.oximetry = oximetry;
    return dm;
}

TEST(DayPageText, DetailDaysByModeAndModel)
{
    struct Case {
        const char *name;
        device::DeviceModel model;
        QList<data::DetailSession> sessions;
        QString settingsLine;
        QStringList lines;
        LeakPlotState leakPlot;
    };
    data::DetailSession withRamp = session(at(1, 22), 8, 2, 80);
    withRamp.rampCount = 1;
    withRamp.rampStartCpap = 40;
    withRamp.rampMinutes = 15;
    // Setting 1 prints as "Ramp Only" and level 0 as "Off", so a level of zero still has a text of
    // its own.
    withRamp.velviSetting = 1;
    withRamp.velviLevel = 0;
    // Used for both the K6 and the K7: only the K7 prints the backup rate, rise time and triggers,
    // and neither prints the AHI of 7.
    data::DetailSession bilevel = session(at(1, 22), 8, 1, 45);
    bilevel.backupRate = 12;
    bilevel.riseTime = 3;
    bilevel.inspTrigger = 2;
    bilevel.ahi = 7;
    data::DetailSession qmode = session(at(1, 22), 6, 3, 92);
    qmode.rampCount = 2;
    qmode.rampStartQmode = 45;
    qmode.rampMinutes = 10;
    data::DetailSession highAhi = session(at(1, 22), 8, 2, 80);
    // Above the 30 at which the page stops giving a figure, so the expected text is ">30" and not
    // 42.
    highAhi.ahi = 42;
    // The texts are compared character by character, and the spacing around Pi and Ti differs
    // between modes, so it must not be evened out here. In the first case the mean is (80 * 8 +
    // 100 * 1) / 9 = 82.2 tenths, printed as 8.2.
    const Case cases[] = {
        // Two qualifying sessions of 8 h at 8.0 and 1 h at 10.0: the mean is weighted by duration.
        {"weighted CPAP", device::DeviceModel::PeloraK6, {session(at(1, 22), 8, 2, 80), session(at(2, 7), 1, 2, 100)},
         "Settings @1 22:00 : CPAP: 9.5cmH2O",
         {"CPAP (Mean): 8.2 cmH2O", "Leakage (Mean): 20 l/min", "AHI: --"}, LeakPlotState::AsIs},
        {"K4 Velvi and ramp", device::DeviceModel::PeloraK4, {withRamp},
         "Settings @1 22:00 : CPAP: 9.5cmH2O",
         {"Velvi: Ramp Only, Velvi Level: Off", "Ramp:Pi: 4.0cmH2O/Ti: 15min", "CPAP (Mean): 8.0 cmH2O", "Leakage (Mean): 20 l/min",
          "AHI: --"},
         LeakPlotState::AsIs},
        {"K6 bi-level has no mean pressure", device::DeviceModel::PeloraK6, {bilevel},
         "Settings @1 22:00 : IPAP: 12.0/EPAP:6.0cmH2O", {"Leakage (Mean): 20 l/min"}, LeakPlotState::AsIs},
        {"K7 bi-level", device::DeviceModel::PeloraK7, {bilevel},
         "Settings @1 22:00 : IPAP: 12.0/EPAP:6.0cmH2O",
         {"Backup rate: 12, RT: 3, Insp Trig: 2, Exp Trig: 0", "Tidal volume (Mean): 450 ml", "Leakage (Mean): 20 l/min"},
         LeakPlotState::Enabled},
        {"K7 CPAP greys the third plot", device::DeviceModel::PeloraK7, {highAhi},
         "Settings @1 22:00 : CPAP: 9.5cmH2O", {"CPAP (Mean): 8.0 cmH2O", "Leakage (Mean): 20 l/min", "AHI (Mean): >30"},
         LeakPlotState::Disabled},
        {"K5 Q-mode", device::DeviceModel::PeloraK5, {qmode},
         QString::fromUtf8("Settings @1 22:00 : Q-mode: P\u0304 4.0/12.0cmH2O"),
         {"Ramp:Pi: 4.5cmH2O/ Ti: 10min", "Q-mode (Mean): 9.2 cmH2O", "Leakage (Mean): 20 l/min"}, LeakPlotState::AsIs},
        // Sessions of other days and sessions not longer than the minimum count for nothing; a
        // day without a qualifying session has no settings and prints "--".
        {"no qualifying session", device::DeviceModel::PeloraK3,
         {session(at(1, 22), 0, 2, 80), session(at(2, 22), 8, 2, 80, 2)}, "Settings @1 12:00 : --",
         {"Leakage (Mean): -- l/min", "AHI: --"}, LeakPlotState::AsIs},
    };
    for (const Case &c : cases) {
        const DetailDayText t = detailDayText(c.sessions, day1(), model(c.model), texts());
        EXPECT_EQ(t.settingsLine, c.settingsLine) << c.name;
        EXPECT_EQ(t.lines, c.lines) << c.name << ": " << t.lines.join(" | ").toStdString();
        EXPECT_EQ(t.leakPlot, c.leakPlot) << c.name;
        EXPECT_TRUE(t.oximetryLines.isEmpty()) << c.name;
    }
}

TEST(DayPageText, WindowRunsOverTheQualifyingSessionsOfTheDay)
{
    // The first and fourth sessions lie outside the two that qualify, so counting either would
    // move the start or the end of the window. The last one belongs to day 2.
    QList<data::DetailSession> sessions{session(at(1, 21), 0, 2, 80), session(at(1, 22), 2, 2, 80),
                                        session(at(2, 3), 4, 2, 80), session(at(2, 8), 0, 2, 80),
                                        session(at(2, 22), 8, 2, 80, 2)};
    sessions[0].durationSeconds = sessions[3].durationSeconds = 30 * 60; // exactly the minimum: too short
    const DayWindow w = detailDayWindow(sessions, day1(), 30);
    // The indexes are positions in the full list, not among the qualifying sessions: the short
    // session at 0 is skipped but still counted.
    EXPECT_EQ(w.firstSession, 1);
    EXPECT_EQ(w.lastSession, 2);
    EXPECT_DOUBLE_EQ(w.start, at(1, 22));
    EXPECT_DOUBLE_EQ(w.end, sessions[2].endTime);

    // With no sessions the index is -1, which must not be used to reach into the list, and the
    // window falls back to the day's own noon to noon.
    const DayWindow none = detailDayWindow({}, day1(), 30);
    EXPECT_EQ(none.firstSession, -1);
    EXPECT_DOUBLE_EQ(none.start, at(1, 12));
    EXPECT_DOUBLE_EQ(none.end, at(2, 12));
}

TEST(DayPageText, OximetryIsWeightedOverTheSessionsWithSamples)
{
    data::DetailSession a = session(at(1, 22), 6, 2, 90), b = session(at(2, 5), 2, 2, 90), c = session(at(2, 8), 1, 2, 90);
    a.hasSpO2 = b.hasSpO2 = true;
    // With 6 h and 2 h as weights the ODI is (2 * 6 + 6 * 2) / 8 = 3.00; a plain average would
    // give 4. The SpO2 mean is (95 * 6 + 91 * 2) / 8 = 94.0 and the heart rate (60 * 6 + 80 * 2) /
    // 8 = 65.
    a.odi = 2, b.odi = 6;
    a.meanDesaturationSeconds = 10, b.meanDesaturationSeconds = 30;
    a.spo2Mean = 95, b.spo2Mean = 91;
    // The minimum is the lowest value of the sessions counted, 85, and is not weighted.
    a.spo2Min = 88, b.spo2Min = 85;
    a.meanHeartRate = 60, b.meanHeartRate = 80;
    c.spo2Min = 50; // no samples: not counted
    const DetailDayText t = detailDayText({a, b, c}, day1(), model(device::DeviceModel::PeloraK5, true), texts());
    EXPECT_EQ(t.oximetryLines, QStringList({"ODI: 3.00", "Desat dur mean: 15.0 s", "SpO2 min: 85 %", "SpO2 mean: 94.0 %",
                                            "HR mean: 65 / min"}));
    // The session has samples, but with the model's oximetry switched off nothing is printed.
    EXPECT_TRUE(detailDayText({a}, day1(), model(device::DeviceModel::PeloraK5, false), texts()).oximetryLines.isEmpty());
}

TEST(DayPageText, BreathDaysAverageTheirSettingsOverTheirSessions)
{
    data::BreathSession s1, s2;
    s1.startTime = at(1, 22);
    s1.endTime = at(2, 2);
    s1.durationSeconds = 4 * 3600;
    s1.dayIndex = 1;
    s1.rampCount = 1;
    // The copy has to come before the changes below, or it would overwrite them; the day index and
    // the duration carry over.
    s2 = s1;
    s2.startTime = at(2, 3);
    s2.endTime = at(2, 7);
    s2.rampCount = 0;
    data::BreathDay day;
    day.dayStart = at(1, 12);
    day.dayEnd = at(2, 12);
    day.dayNumber = 1;
    day.ahi = 4.3f;
    analysis::WindowStats st;
    // The statistics are already in cmH2O, unlike the day's sums, which are in tenths: 9.44 prints
    // as 9.4.
    st.meanPressure = 9.44f;
    st.meanLeak = 13.6f; // the breath view shows 13.6: the page prints the same figure

    struct Case {
        const char *name;
        int mode;
        QStringList lines;
        BreathPlotState plot;
    };
    const Case cases[] = {
        {"two CPAP sessions", 2,
         {"Ramp:Pi :4.5cmH2O/ Ti:15min", "Settings @1 22:00 : CPAP:9.0cmH2O", "CPAP (Mean): 9.4 cmH2O", "Leakage (Mean): 13.6 l/min",
          "AHI (Mean): 4.3"},
         BreathPlotState::Disabled},
        {"two Q-mode sessions", 3,
         {"Ramp:Pi :5.0cmH2O/ Ti:10min", "Settings @1 22:00 : Q-mode: P\u0304 4.0/12.0cmH2O", "Q-mode (Mean): 9.4  cmH2O",
          "Leakage (Mean): 13.6 l/min", "AHI (Mean): 4.3"},
         BreathPlotState::Enabled},
    };
    for (const Case &c : cases) {
        data::BreathDay d = day;
        d.mode = c.mode;
        if (c.mode == 2) {
            d.otherSessionCount = 2;
            // Sums are divided by the session count of the day's mode: 180 / 2 = 90 tenths gives
            // 9.0, and the ramp start 90 / 2 = 45 gives 4.5. The ramp too is divided by both
            // sessions, though only the first has a ramp.
            d.cpapPressureSum = 180;
            d.rampStartCpapSum = 90;
            d.rampMinutesSum = 30;
        } else {
            // Q-mode has its own count and sums: 80 / 2 and 240 / 2 give the range 4.0/12.0, 100 /
            // 2 gives the ramp start 5.0, and 20 / 2 the 10 minutes.
            d.qmodeSessionCount = 2;
            d.qmodeMinPressureSum = 80;
            d.qmodeMaxPressureSum = 240;
            d.rampStartQmodeSum = 100;
            d.qmodeRampMinutesSum = 20;
        }
        const BreathDayText t = breathDayText({s1, s2}, d, 30, st, texts());
        EXPECT_EQ(t.lines, c.lines) << c.name << ": " << t.lines.join(" | ").toStdString();
        EXPECT_EQ(t.breathPlot, c.plot) << c.name;
        EXPECT_DOUBLE_EQ(t.window.start, s1.startTime) << c.name;
        EXPECT_DOUBLE_EQ(t.window.end, s2.endTime) << c.name;
    }

    // Without statistics the means print "--"; SpO2 samples add the oximetry column.
    analysis::WindowStats none;
    // A sample count above zero brings up the oximetry lines even though the means for pressure
    // and leak are left unset.
    none.spo2SampleCount = 10;
    none.odi = 1.5f;
    none.meanDesatDuration = 12;
    none.minSpO2 = 88;
    none.meanSpO2 = 95.3f;
    day.mode = 2;
    day.ahi = data::kNoAhi;
    const BreathDayText t = breathDayText({}, day, 30, none, texts());
    // The first line is left out of the comparison, so only the means are checked here.
    EXPECT_EQ(t.lines.mid(1), QStringList({"CPAP (Mean): -- cmH2O", "Leakage (Mean): -- l/min", "AHI: --"}));
    EXPECT_EQ(t.oximetryLines, QStringList({"ODI: 1.50", "Desat dur mean: 12.0 s", "SpO2 min: 88 %", "SpO2 mean: 95.3 %"}));
}

} // namespace
