/*
 * Checks the usage profile from three sides: where sessions, ramps and alerts of a day lie in its
 * bar, which columns and texts a row has for each model, and what the tips say. Bars are laid out
 * from a data set at one pixel per minute, which lets the expected positions be read as minutes
 * after noon. Tips get their words from a context whose lookup answers R and a number for records
 * without a text here, so the literals also pin down which record is used.
 */
#include <gtest/gtest.h>

#include "StatsTestData.h"
#include "analysis/core/StatsService.h"
#include "analysis/core/UsageProfileBars.h"
#include "analysis/core/UsageProfileRows.h"
#include "analysis/core/UsageProfileTips.h"
#include "data/core/SessionTree.h"

namespace usage_profile_test {

using namespace analysis;
using namespace stats_fixture;
using device::DeviceModel;

namespace {

// Turns the spans into pairs that can be compared with a literal list.
QList<std::pair<int, int>> spans(const QList<DayBarLayout::Span> &list)
{
    QList<std::pair<int, int>> out;
    for (const DayBarLayout::Span &s : list)
        out << std::pair{s.left, s.right};
    return out;
}

// English texts of the records the tips use: "R<n>" for any other.
TipContext tipContext(DeviceModel model)
{
    TipContext c;
    c.record = [](txt::Id id) {
        if (id == txt::litresPerMinute)
            return QStringLiteral("l/min");
        const int n = txt::position(id);
        switch (n) {
        case 19: return QStringLiteral("Session");
        case 48: return QStringLiteral("cmH2O");
        case 76: return QStringLiteral("Alarm");
        case 80: return QStringLiteral("Number");
        case 179: return QStringLiteral("AHI");
        case 282: return QStringLiteral("Session duration");
        case 325: return QStringLiteral("h");
        case 326: return QStringLiteral("min");
        case 379: return QStringLiteral("Disabled");
        case 382: return QStringLiteral("Off");
        // The number follows directly after the R, and the tips may add digits without a blank:
        // "R7900 h" in a test below is record 79 followed by 00 hours.
        default: return QStringLiteral("R%1").arg(n);
        }
    };
    c.settingsCaption = QStringLiteral("Settings");
    c.model = device::DeviceModel(model);
    c.capabilities = device::CapabilityFlags::derive(c.model, 0);
    return c;
}

// Pressures are in tenths of cmH2O: the mean of 95 reads 9.5 in a tip and the set 90 reads 9.0.
data::SessionRecord session(double start, int seconds, int mode = 2, float ahi = 5)
{
    data::SessionRecord s = log_fixture::complianceSession(start, seconds);
    s.mode = mode;
    s.ahi = ahi;
    s.meanPressure = 95;
    s.meanLeak = 12.5f;
    s.cpapPressure = 90;
    return s;
}

} // namespace

TEST(UsageProfileBars, SessionsRampsAndAlertsOfADay)
{
    // 1440 pixels: one a minute, the day from 12:00.
    data::LoadedDataSet set = complianceSet(DeviceModel::PeloraK3,
                                            {{at(2024, 3, 1, 23), 8 * 3600},         // 23:00 to 07:00
                                             {at(2024, 3, 2, 9), 30},                // shorter than a minute
                                             {at(2024, 3, 2, 11), 2 * 3600},         // across the day start
                                             {at(2024, 3, 1, 8), 4 * 3600}},         // ends exactly at the day start
                                            {at(2024, 3, 1, 20), at(2024, 3, 1, 20, 0, 30)});
    // The ramps start two minutes apart, but a mark is 5 pixels wide. The second would begin at
    // 662, inside the first, and is pushed to 665.
    set.sessionRecords[0].rampStartTimes = {at(2024, 3, 1, 23), at(2024, 3, 1, 23, 2)};
    set.sessionRecords[0].rampCount = 2;
    set.sessionRecords[1].rampStartTimes = {at(2024, 3, 2, 9)};
    set.sessionRecords[1].rampCount = 1;
    const DayBarLayout day = layoutDayBar(set, at(2024, 3, 1, 12), 0, 1440);
    // 23:00 is minute 660 and eight hours later 1140. The 30-second session is widened to 5
    // pixels, the one from 11:00 is cut at the day's end, and the session that ended at noon is
    // missing.
    EXPECT_EQ(spans(day.bars), (QList<std::pair<int, int>>{{660, 1140}, {1260, 1265}, {1380, 1440}}));
    EXPECT_EQ(spans(day.ramps), (QList<std::pair<int, int>>{{660, 665}, {665, 670}, {1260, 1265}}));
    // The 30-second session is all ramp: what answers for it is the piece after the mark.
    EXPECT_EQ(spans(day.pieces), (QList<std::pair<int, int>>{{1265, 1270}}));
    // These spans differ from the bars in the short session alone: its ramp mark covers 1260 to
    // 1265, so the session answers at the piece beside it.
    EXPECT_EQ(spans(day.sessions), (QList<std::pair<int, int>>{{660, 1140}, {1265, 1270}, {1380, 1440}}));
    EXPECT_EQ(spans(day.alerts), (QList<std::pair<int, int>>{{480, 485}, {485, 490}})); // same minute, side by side
    // Lines stand at every sixth hour inside the bar, 18:00, 00:00 and 06:00, and not at its ends.
    EXPECT_EQ(day.hourLines, (QList<int>{360, 720, 1080}));

    // The second day takes the hour after noon of the crossing session. The left edge of 100 is
    // added to the positions, giving 100 to 160.
    const DayBarLayout next = layoutDayBar(set, at(2024, 3, 2, 12), 100, 1440);
    EXPECT_EQ(spans(next.bars), (QList<std::pair<int, int>>{{100, 160}}));
    EXPECT_TRUE(next.alerts.isEmpty());
}

TEST(UsageProfileRows, TextsAndColumnsByModel)
{
    const struct {
        DeviceModel model;
        // A column the model lacks has index -1 and the later ones move up: without pressure the
        // leak goes from 4 to 3.
        int count, pressure, leak, ahi;
    } cases[] = {{DeviceModel::PeloraK5, 6, 3, 4, 5}, {DeviceModel::PeloraK7, 5, -1, 3, 4},
                 {DeviceModel::PeloraK6, 4, -1, 3, -1}, {DeviceModel::PeloraK2, 4, 3, -1, -1}};
    for (const auto &c : cases) {
        const device::DeviceModel m = device::DeviceModel(c.model);
        const ProfileColumns p = ProfileColumns::of(m, device::CapabilityFlags::derive(m, 0));
        EXPECT_EQ(p.count, c.count);
        EXPECT_EQ(p.pressure, c.pressure);
        EXPECT_EQ(p.leak, c.leak);
        EXPECT_EQ(p.ahi, c.ahi);
    }
    // The second day has no use. Its zeros and the AHI of 255 must come out as dashes, whereas its
    // duration stays a real 00:00.
    UsageProfileDays days;
    days.profileDayCount = 2;
    days.profileDayStarts = {at(2024, 3, 1, 12), at(2024, 3, 2, 12)};
    days.profileUseSeconds = {3570, 0};
    days.profilePressure = {9.45f, 0};
    days.profileLeak = {12, 0};
    days.profileAhi = {31, 255};
    const device::DeviceModel k5 = DeviceModel::PeloraK5;
    const ProfileColumns columns = ProfileColumns::of(k5, device::CapabilityFlags::derive(k5, 0));
    // 3570 s is 59.5 minutes and rounds up to an hour. 9.45f is stored just below the half, hence
    // 9.4. The second text is empty in both rows.
    EXPECT_EQ(profileRowTexts(days, 0, columns, "dd/MM"), (QStringList{"01/03", "", "01:00", "9.4", "12.0", ">30"}));
    EXPECT_EQ(profileRowTexts(days, 1, columns, "dd/MM"), (QStringList{"02/03", "", "00:00", "--", "--", "--"}));
}

TEST(UsageProfileTips, SessionTip)
{
    const TipContext k5 = tipContext(DeviceModel::PeloraK5);
    // 3725 s is 1 h 2 min 5 s, so the session ends after midnight and the tip carries two dates.
    data::SessionRecord cpap = session(at(2024, 3, 1, 23), 3725, 2, 4.5f);
    const QString tip = sessionTipText(cpap, 2, k5);
    EXPECT_EQ(tip, QStringLiteral("Session Number:2\n"
                                  "01/03/2024 23:00:00\n"
                                  "02/03/2024 00:02:05\n"
                                  "Session duration:01 h:02 min:05 R327\n"
                                  "R155 R35:9.5cmH2O\n"
                                  "R328: 12.5 l/min\n"
                                  "Settings:R155:9.0cmH2O\n"
                                  "AHI:4.5\n"))
        << qPrintable(tip);

    // No AHI for 1800 s or less or without a value; a ramp time rounded to the minute.
    data::SessionRecord shortOne = session(at(2024, 3, 1, 23), 1800, 2, 4.5f);
    // 90 s of ramp is 1.5 minutes and shows as 02. The session length of 1800 s is exactly the
    // limit that still gives no AHI.
    shortOne.rampCount = 1;
    shortOne.rampTotalSeconds = 90;
    const QString shortTip = sessionTipText(shortOne, 1, k5);
    EXPECT_TRUE(shortTip.contains(QStringLiteral("\nR7900 h:02 min\n")));
    EXPECT_TRUE(shortTip.endsWith(QStringLiteral("\n--\n")));
    EXPECT_TRUE(sessionTipText(session(at(2024, 3, 1, 23), 7200, 2, 255), 1, k5).endsWith(QStringLiteral("\n--\n")));

    // A bi-level session on the K6 has no AHI item; on the K4 the Velvi values follow; a stop by power loss.
    data::SessionRecord bilevel = session(at(2024, 3, 1, 23), 7200, 1);
    bilevel.ipapPressure = 120;
    bilevel.epapPressure = 60;
    // The flag adds a closing line that begins with the firmware text of the context.
    bilevel.endedByFirmwareUpdate = 1;
    TipContext k6 = tipContext(DeviceModel::PeloraK6);
    k6.firmwareText = QStringLiteral("PK6 1.10");
    const QString k6Tip = sessionTipText(bilevel, 1, k6);
    EXPECT_TRUE(k6Tip.contains(QStringLiteral("Settings :R156 :R150 :12.0cmH2O,\nR151 :6.0cmH2O\n")));
    EXPECT_FALSE(k6Tip.contains(QStringLiteral("AHI")));
    EXPECT_TRUE(k6Tip.endsWith(QStringLiteral("PK6 1.10 :Firmware update!!\n")));
    data::SessionRecord velvi = session(at(2024, 3, 1, 23), 7200, 2, 40);
    // The time of the power loss is also the session's end, two hours after 23:00, and adds the
    // last line of the tip.
    velvi.powerLossTime = at(2024, 3, 2, 1, 0);
    const QString k4Tip = sessionTipText(velvi, 1, tipContext(DeviceModel::PeloraK4));
    EXPECT_TRUE(k4Tip.contains(QStringLiteral("AHI:>30\nR377: Disabled\nR378: Off\nR90 :02/03/2024 01:00:00\n"))) << qPrintable(k4Tip);
}

TEST(UsageProfileTips, RampAndAlertTips)
{
    const TipContext c = tipContext(DeviceModel::PeloraK3);
    data::SessionRecord s = session(at(2024, 3, 1, 23), 7200);
    s.rampStartTimes = {at(2024, 3, 1, 23), at(2024, 3, 2, 0)};
    // An end time of 0 marks a ramp that is still running.
    s.rampEndTimes = {at(2024, 3, 1, 23, 10), 0};
    s.rampMinutes = {10, 15};
    s.rampPressures = {45, 40};
    s.rampCount = 2;
    EXPECT_EQ(rampTipText(s, 0, c), QStringLiteral("R75 Number:1\nR7701/03/2024 23:00:00\nR7801/03/2024 23:10:00\n"
                                                   "Settings R75: R102:10 min\nSettings R75: R18:4.5cmH2O\n"));
    // A ramp still running has no end line; a pressure in whole cmH2O shows without decimals.
    EXPECT_EQ(rampTipText(s, 1, c), QStringLiteral("R75 Number:2\nR7702/03/2024\nSettings R75: R102:15 min\nSettings R75: R18:4cmH2O\n"));

    EXPECT_EQ(alertCodeText(66, c), QStringLiteral("66:R333"));
    // A code without a known text gives an empty string; the tip below still prints its caption,
    // followed by nothing.
    EXPECT_EQ(alertCodeText(7, c), QString());
    EXPECT_EQ(alertTipText(at(2024, 3, 1, 20), alertCodeText(7, c), c), QStringLiteral("01/03/2024 20:00:00\nAlarm code :\n"));
    EXPECT_EQ(data::velviSettingText(3, c.record), QString());
    EXPECT_EQ(data::velviLevelText(4, c.record), QStringLiteral("4"));
}

} // namespace usage_profile_test
