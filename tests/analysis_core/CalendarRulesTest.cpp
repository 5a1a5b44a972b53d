#include <gtest/gtest.h>

#include "analysis/core/CalendarRules.h"
#include "platform/core/DateTime.h"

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
