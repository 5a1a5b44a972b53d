/*
 * Pins down the date format used here: a double that counts days from 30 December 1899, with the
 * time of day as the fraction. The tests cover calendar conversion, comparison to the millisecond,
 * whole seconds, Unix time and the clock that can be replaced.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"

using platform::DateTime;

TEST(DateTime, DayCountsSinceTheEpoch)
{
    EXPECT_DOUBLE_EQ(DateTime::encode(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(DateTime::encode(1900, 1, 1), 2.0);
    // Noon is half a day, hence the .5; toDate below drops the fraction without rounding, so
    // .99999 is still 1 January.
    EXPECT_DOUBLE_EQ(DateTime::encode(2008, 1, 1, 12), 39448.5);
    EXPECT_EQ(DateTime::toDate(39448.99999), QDate(2008, 1, 1));
    const QDateTime dt = DateTime::toQDateTime(DateTime::encode(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(dt, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    EXPECT_FALSE(DateTime::isValidEncode(2023, 2, 29));
    EXPECT_FALSE(DateTime::isValidEncode(2023, 1, 1, 24));
}

TEST(DateTime, OneMillisecondEqualityAndExactSeconds)
{
    const double a = DateTime::encode(2010, 5, 1, 22, 0, 0);
    EXPECT_TRUE(DateTime::equal(a, a + 0.9 / DateTime::kMsPerDay));
    EXPECT_FALSE(DateTime::equal(a, a + 1.1 / DateTime::kMsPerDay));
    EXPECT_EQ(DateTime::compare(a, a + 2.0 / DateTime::kMsPerDay), -1);
    // 8 hours computed from doubles with rounding noise still gives 28800 exactly.
    const double b = DateTime::encode(2010, 5, 2, 6, 0, 0);
    EXPECT_EQ(DateTime::wholeSecondsBetween(a, b), 28800);
    EXPECT_EQ(DateTime::wholeSecondsBetween(a, b - 0.4 / DateTime::kMsPerDay), 28800);
    EXPECT_EQ(DateTime::wholeSecondsBetween(b, a), -28800);
    // 1999 ms give 1, not 2: parts of a second are cut off, while the 0.4 ms missing above are
    // taken as noise and still give 28800.
    EXPECT_EQ(DateTime::wholeSecondsBetween(a, a + 1999.0 / DateTime::kMsPerDay), 1);
}

TEST(DateTime, UnixSecondsOfLocalTime)
{
    const QDateTime local(QDate(2012, 3, 4), QTime(5, 6, 7));
    const double days = DateTime::fromQDateTime(local);
    EXPECT_EQ(DateTime::toUnixSeconds(days), local.toSecsSinceEpoch());
    EXPECT_TRUE(DateTime::equal(DateTime::fromUnixSeconds(local.toSecsSinceEpoch()), days));
}

TEST(DateTime, NowComesFromTheReplaceableClock)
{
    platform::Clock::setSource([] { return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)); });
    EXPECT_TRUE(DateTime::equal(DateTime::now(), DateTime::encode(2020, 1, 2, 3, 4, 5)));
    // The source is shared by the whole process, so the fixed time must be taken out again or
    // later tests would read 2020 from now().
    platform::Clock::setSource({});
    EXPECT_GT(DateTime::now(), DateTime::encode(2020, 1, 2));
}
