// A device clock gone wrong: nights dated in years the clock cannot hold are named and left out
// of the period the load shows, and no period is counted with its days wrapped.
#include <gtest/gtest.h>
#include "TextRecords.h"

#include <QtEndian>

#include "analysis/core/ClockDates.h"
#include "analysis/core/DataLoad.h"
#include "data/core/LoadedDataSet.h"
#include "data_core/LogBuilder.h"
#include "devsim/LogFixtures.h"
#include "shell/core/TranslatedTexts.h"

namespace clock_dates_test {

namespace {

using devsim::NightDate;

constexpr double kNow = 45500.5;
const QString kDateFormat = QStringLiteral("M/d/yyyy");

// A K3 whose usage log holds a night on each date.
data::LoadedDataSet k3Nights(const std::vector<NightDate> &nights)
{
    const std::vector<uint8_t> bytes = devsim::complianceLogOfNights(nights);
    QList<qint32> words;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        words << qFromLittleEndian<qint32>(bytes.data() + i);
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK3);
    set.loadComplianceWords(words, true);
    return set;
}

analysis::DataLoadResult load(data::LoadedDataSet &set)
{
    analysis::DataLoadInput in;
    in.now = kNow;
    in.dateFormat = QStringLiteral("dd/MM/yyyy");
    in.timeFormat = QStringLiteral("HH:mm:ss");
    return analysis::runDataLoad(set, in);
}

// The English records the messages use, as the language table holds them.
TranslatedTexts english()
{
    TranslatedTexts t;
    t.setText(txt::deviceClockWrong,
              QStringLiteral("The device's clock looks wrong: data are dated %s, outside the years %s to %s that its clock can hold."));
    t.setText(txt::clockDatesLeftOut, QStringLiteral("The period shown leaves them out: %s h of therapy are in none of its totals."));
    t.setText(txt::periodTooLong,
              QStringLiteral("The period %s has %s days, more than the %s days a device's clock can date. Choose a shorter period."));
    return t;
}

} // namespace

// The night of 12/30/2190 is no night of a device's clock: the load shows the night of 1/1/2000
// whole, says which date was left out and how much therapy, and counts no day wrapped.
TEST(DeviceClockDates, ANightOutsideTheClocksYearsIsNamedAndLeftOutOfTheLoadsPeriod)
{
    data::LoadedDataSet set = k3Nights({{2000, 1, 1}, {2190, 12, 30}});
    const analysis::DataLoadResult r = load(set);
    ASSERT_EQ(set.sessionCount, 2);
    EXPECT_EQ(r.reset.start, QDate(2000, 1, 1));
    EXPECT_EQ(r.reset.end, QDate(2000, 1, 2));
    EXPECT_EQ(r.period.periodDayCount, 1);
    const analysis::PeriodStats &stats = r.statistics.stats;
    EXPECT_EQ(stats.totalUseText, "07:00");
    EXPECT_EQ(stats.periodDayCountText, "1");
    EXPECT_EQ(stats.usedDayCountText, "1");
    EXPECT_EQ(r.statistics.profile.profileDayCount, 1);

    EXPECT_FALSE(r.period.refused);
    EXPECT_EQ(r.clockDates.sessions, 1);
    EXPECT_EQ(r.clockDates.alarms, 0);
    EXPECT_EQ(r.clockDates.useSeconds, 7 * 3600);
    EXPECT_TRUE(r.clockDates.leftOut());
    const shell::Message m = analysis::clockDatesMessage(r.clockDates, english(), kDateFormat, QStringLiteral("PeloraK3:"));
    EXPECT_EQ(m.text, "PeloraK3: The device's clock looks wrong: data are dated 12/30/2190, outside the years 2000 to 2063 "
                      "that its clock can hold. The period shown leaves them out: 07:00 h of therapy are in none of its totals.");
    EXPECT_EQ(m.icon, shell::MessageIcon::Warning);
    // A log the clock dated right has nothing to tell.
    data::LoadedDataSet right = k3Nights({{2000, 1, 1}, {2063, 12, 30}});
    const analysis::DataLoadResult rightLoad = load(right);
    EXPECT_FALSE(rightLoad.clockDates.any());
    EXPECT_TRUE(analysis::clockDatesMessage(rightLoad.clockDates, english(), kDateFormat, QString()).text.isEmpty());
    EXPECT_EQ(rightLoad.reset.end, QDate(2063, 12, 31));
}

// A period is counted whole up to the days a device's clock can date, and refused beyond them:
// the statistics stay those of the period shown before, never a count of days wrapped.
TEST(DeviceClockDates, APeriodLongerThanAClockCanDateIsRefusedAndNoneIsWrapped)
{
    EXPECT_EQ(analysis::maxPeriodDays(), QDate(1999, 12, 31).daysTo(QDate(2064, 1, 2)));
    data::LoadedDataSet set = k3Nights({{2000, 1, 1}, {2063, 12, 30}});
    load(set);
    analysis::PeriodAnalysis a;
    const analysis::StatsSettings settings;
    const struct {
        QDate start, end;
        bool refused;
        qint64 days;
        const char *totalUse;
    } cases[] = {
        {QDate(2000, 1, 1), QDate(2000, 1, 2), false, 1, "07:00"},
        {QDate(1999, 12, 31), QDate(2064, 1, 2), false, analysis::maxPeriodDays(), "14:00"},
        {QDate(1999, 12, 30), QDate(2064, 1, 2), true, analysis::maxPeriodDays() + 1, "14:00"},
        {QDate(1900, 1, 1), QDate(2190, 12, 31), true, QDate(1900, 1, 1).daysTo(QDate(2190, 12, 31)), "14:00"},
        {QDate(1752, 9, 14), QDate(9999, 12, 31), true, QDate(1752, 9, 14).daysTo(QDate(9999, 12, 31)), "14:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + " - " + c.end.toString().toStdString());
        const analysis::PeriodOutcome out = analysis::StatsService(a, set, settings, c.start, c.end, kNow);
        EXPECT_EQ(out.refused, c.refused);
        EXPECT_EQ(out.periodDayCount, c.days);
        EXPECT_EQ(a.stats.totalUseText, c.totalUse);
        // A refused period leaves the statistics of the longest counted before it.
        EXPECT_EQ(a.stats.periodDayCountText, QString::number(c.refused ? analysis::maxPeriodDays() : c.days));
    }
    const analysis::PeriodOutcome refused = analysis::StatsService(a, set, settings, QDate(1900, 1, 1), QDate(2190, 12, 31), kNow);
    EXPECT_EQ(analysis::periodTooLongMessage(refused, analysis::clockDates(set), english(), kDateFormat, QStringLiteral("PeloraK3:")).text,
              "PeloraK3: The period 1/1/1900 - 12/31/2190 has 106285 days, more than the 23378 days a device's clock can date. "
              "Choose a shorter period.");
}

// Data all dated outside the clock's years are shown when a period can hold them, and told; a
// load whose data span more than that counts nothing and says why, naming the dates.
TEST(DeviceClockDates, DataAllOutsideTheClockAreCountedOrTheirPeriodRefused)
{
    data::LoadedDataSet near = k3Nights({{2100, 1, 1}, {2100, 1, 4}});
    const analysis::DataLoadResult counted = load(near);
    EXPECT_FALSE(counted.period.refused);
    EXPECT_EQ(counted.period.periodDayCount, 4);
    EXPECT_EQ(counted.statistics.stats.totalUseText, "14:00");
    EXPECT_FALSE(counted.clockDates.leftOut());
    EXPECT_EQ(analysis::clockDatesMessage(counted.clockDates, english(), kDateFormat, QStringLiteral("PeloraK3:")).text,
              "PeloraK3: The device's clock looks wrong: data are dated 1/1/2100 - 1/4/2100, outside the years 2000 to 2063 "
              "that its clock can hold.");

    data::LoadedDataSet far = k3Nights({{2100, 1, 1}, {2190, 12, 30}});
    const analysis::DataLoadResult refused = load(far);
    EXPECT_TRUE(refused.period.refused);
    EXPECT_EQ(refused.period.periodDayCount, QDate(2100, 1, 1).daysTo(QDate(2190, 12, 31)));
    EXPECT_TRUE(refused.statistics.stats.totalUseText.isEmpty());
    EXPECT_EQ(refused.statistics.profile.profileDayCount, 0);
    EXPECT_EQ(analysis::periodTooLongMessage(refused.period, refused.clockDates, english(), kDateFormat, QStringLiteral("PeloraK3:")).text,
              "PeloraK3: The period 1/1/2100 - 12/31/2190 has 33236 days, more than the 23378 days a device's clock can date. "
              "Choose a shorter period. The device's clock looks wrong: data are dated 1/1/2100 - 12/30/2190, outside the years "
              "2000 to 2063 that its clock can hold.");
}

} // namespace clock_dates_test
