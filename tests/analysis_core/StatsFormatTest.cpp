/*
 * Checks the number and duration texts of the statistics against tables of literal strings, with
 * the weight on borderline values: half minutes, decimal halves, values that binary cannot hold
 * exactly, and widths that are too small. The decimal sign follows the process-wide
 * InterfaceNumbers language, so the test that sets one resets it at its end.
 */
#include <gtest/gtest.h>

#include "analysis/core/StatsFormat.h"
#include "platform/core/InterfaceNumbers.h"

namespace stats_format_test {

using namespace analysis;

// Half a minute counts as a full one and may carry into the hours: 7170 s is 119.5 minutes, so
// 120, shown as 02:00, while 3569 s stays at 59 minutes. Hours grow past two digits.
TEST(StatsFormat, UseTimeRoundsMinutesHalfUpWithCarry)
{
    const struct {
        qint64 seconds;
        const char *text;
    } cases[] = {{0, "00:00"},    {29, "00:00"},   {30, "00:01"},   {5430, "01:31"}, {7170, "02:00"},
                 {27000, "07:30"}, {3599, "01:00"}, {3570, "01:00"}, {3569, "00:59"}, {360000, "100:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatUseTime(c.seconds), QLatin1String(c.text)) << c.seconds;
}

// Unlike the use time, seconds are dropped here: 24685 s is 6 h 51 min 25 s and 3599 s remains
// 00:59.
TEST(StatsFormat, HoursMinutesTruncate)
{
    EXPECT_EQ(formatHoursMinutes(24685), QLatin1String("06:51"));
    EXPECT_EQ(formatHoursMinutes(3599), QLatin1String("00:59"));
    EXPECT_EQ(formatTwoDigits(7), QLatin1String("07"));
    EXPECT_EQ(formatTwoDigits(123), QLatin1String("123"));
}

// The binary value decides, not the decimal one typed: 0.15 is stored slightly below the half and
// gives 0.1, whereas 0.25 is exact and gives 0.3. A result of zero loses its minus, and a number
// too long for its width is not cut.
TEST(StatsFormat, FixedRoundsTheStoredValueWithHalvesAwayFromZero)
{
    const struct {
        double value;
        int width, decimals;
        const char *text;
    } cases[] = {{0.25, 2, 1, "0.3"},     {0.125, 2, 2, "0.13"},   {3.125, 2, 2, "3.13"}, {2.5, 2, 0, " 3"},
                 {-0.25, 2, 1, "-0.3"},   {0.15, 2, 1, "0.1"},     {0.35f, 2, 1, "0.3"},  {9.95f, 4, 1, " 9.9"},
                 {5.0, 4, 1, " 5.0"},     {-0.04, 2, 1, "0.0"},    {9.96, 3, 1, "10.0"},  {99.95, 4, 1, "100.0"},
                 {999.5, 3, 0, "1000"},   {123.456, 2, 1, "123.5"}, {0, 3, 1, "0.0"},    {1e-300, 4, 2, "0.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), QLatin1String(c.text)) << c.value;
}

// 255 marks a missing value. The limit of 30 is itself still printed; above it the text is >30.
TEST(StatsFormat, AhiTexts)
{
    EXPECT_EQ(data::ahiText(255, ahiNumber(2)), QLatin1String("--"));
    EXPECT_EQ(data::ahiText(30.5f, ahiNumber(2)), QLatin1String(">30"));
    EXPECT_EQ(data::ahiText(30.0f, ahiNumber(2)), QLatin1String("30.0"));
    EXPECT_EQ(data::ahiText(4.25f, ahiNumber(4)), QLatin1String(" 4.3"));
    EXPECT_EQ(shortestText(4.3f), QLatin1String("4.3"));
}

// The statistics' figures take the sign of the language shown; the rounding stays the same.
TEST(StatsFormat, StatisticsFiguresTakeTheLanguagesSign)
{
    platform::InterfaceNumbers::setLanguage(0x07);
    EXPECT_EQ(analysis::formatFixed(0.445, 2, 2), "0,45");
    EXPECT_EQ(analysis::formatFixed(8.25, 4, 1), " 8,3");
    EXPECT_EQ(analysis::formatFixed(-3, 2, 0), "-3");
    platform::InterfaceNumbers::setLanguage(0x09);
    EXPECT_EQ(analysis::formatFixed(8.25, 4, 1), " 8.3");
    // Later tests in the same process expect the default sign.
    platform::InterfaceNumbers::reset();
}

} // namespace stats_format_test
