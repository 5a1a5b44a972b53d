#include <gtest/gtest.h>

#include "analysis/core/CalendarRules.h"
#include "platform/core/DateTime.h"

#include <cmath>

namespace calendar_rules_test {

namespace {

double day(int d, int hour = 12)
{
    return platform::DateTime::encode(2024, 3, d, hour);
}

} // namespace

TEST(CalendarRules, DoubleClickZoom)
{
    struct Case {
        const char *what;
        double min, max;
        bool zoomOut;
        std::optional<int> halfDays;
    } cases[] = {
        {"twelve days: the click -/+ 3 days", day(1), day(13), false, 3},
        {"twelve days with Shift: -/+ 9 days", day(1), day(13), true, 9},
        {"eight days: -/+ 2 days", day(1), day(9), false, 2},
        {"seven days are not zoomed in", day(1), day(8), false, std::nullopt},
        {"a day short of eight is seven whole days", day(1), day(9) - 0.01, false, std::nullopt},
        {"two days with Shift give three: too few", day(1), day(3), true, std::nullopt},
    };
    const double t = day(5, 9);
    for (const Case &c : cases) {
        const auto r = analysis::calendarZoomRange(c.min, c.max, t, c.zoomOut);
        ASSERT_EQ(r.has_value(), c.halfDays.has_value()) << c.what;
        if (r) {
            EXPECT_DOUBLE_EQ(r->lo, t - *c.halfDays) << c.what;
            EXPECT_DOUBLE_EQ(r->hi, t + *c.halfDays) << c.what;
        }
    }
}

// The time axes run from a day start to a day start, where the day bars stand: a short span has a
// tick on every day, a longer one on whole days where six to eleven ticks can fall there.
TEST(CalendarRules, TimeTicksFallOnDayStarts)
{
    const double min = day(1);
    for (int days = 3; days <= 64; ++days) {
        SCOPED_TRACE(days);
        const int count = analysis::calendarTimeTickCount(min, min + days);
        // The axes spread their ticks evenly from end to end.
        const double step = double(days) / (count - 1);
        const bool whole = std::abs(step - std::round(step)) < 1e-9;
        if (days <= 10) {
            EXPECT_EQ(count, days + 1) << "a tick on each day";
        } else {
            bool divisible = false;
            for (int steps = 5; steps <= 10; ++steps)
                divisible = divisible || days % steps == 0;
            EXPECT_EQ(whole, divisible);
            EXPECT_GE(count, 6);
            EXPECT_LE(count, 11);
        }
    }
    // Six ticks where they were whole already (45 days: 9 apart); six where none can be (13 days).
    EXPECT_EQ(analysis::calendarTimeTickCount(min, min + 45), 6);
    EXPECT_EQ(analysis::calendarTimeTickCount(min, min + 13), 6);
    // A span that does not end at a day start keeps six.
    EXPECT_EQ(analysis::calendarTimeTickCount(min, min + 6.5), 6);
}

TEST(CalendarRules, BarsAndPeriods)
{
    // Bars stand at the day-start time of their day, whatever time the record carries.
    EXPECT_EQ(analysis::calendarBarTime(day(4, 0), QTime(12, 0)), day(4, 12));
    EXPECT_EQ(analysis::calendarBarTime(day(4, 22), QTime(8, 30)), platform::DateTime::encode(2024, 3, 4, 8, 30));
    // No AHI stands at 0, above 30 at 35.
    EXPECT_EQ(analysis::plottedAhi(255), 0);
    EXPECT_EQ(analysis::plottedAhi(30), 30);
    EXPECT_EQ(analysis::plottedAhi(30.5f), 35);
    EXPECT_EQ(analysis::plottedAhi(0), 0);
    // The period inside the one-day margins.
    EXPECT_EQ(analysis::calendarPeriodOfAxis(day(2), day(8)), (analysis::CalendarPeriod{QDate(2024, 3, 3), QDate(2024, 3, 7)}));
}

} // namespace calendar_rules_test
