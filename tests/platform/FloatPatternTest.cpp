/*
 * Checks how a number is written after a picture of # and 0 signs, or with a given number of
 * decimals when the picture is empty. A table of value, picture and text drives most checks;
 * values that are not finite must give an empty text.
 */
#include <gtest/gtest.h>

#include "platform/plot/FloatPattern.h"

#include <limits>

using plot::FloatPattern;

namespace {

// A 0 forces a digit and a # drops one that is not needed: 0.5 with "#.##" is ".5", 5 with "000"
// is "005". The exact half 7.25 goes up to 7.3.
struct PatternCase {
    double value;
    const char *pattern;
    const char *expected;
};

class FloatPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FloatPatterns, WriteAsThePictureSays)
{
    const PatternCase &c = GetParam();
    EXPECT_EQ(FloatPattern::format(c.value, QString::fromLatin1(c.pattern)).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FloatPatterns, ::testing::Values(
    PatternCase{12.0, "#0", "12"},
    PatternCase{12.6, "#0", "13"},
    PatternCase{0.0, "#0", "0"},
    PatternCase{-3.2, "##0", "-3"},
    PatternCase{-0.2, "#0", "0"},
    PatternCase{7.25, "###0.#", "7.3"},
    PatternCase{7.0, "###0.#", "7"},
    PatternCase{7.5, "###0.##", "7.5"},
    PatternCase{0.5, "#.##", ".5"},
    PatternCase{3.0, "0.00", "3.00"},
    PatternCase{5.0, "000", "005"}));

TEST(FloatPattern, EmptyPatternUsesTheGivenDecimals)
{
    EXPECT_EQ(FloatPattern::format(2.5, QString(), 1), QStringLiteral("2.5"));
    EXPECT_EQ(FloatPattern::format(100.0, QString(), 0), QStringLiteral("100"));
    // What rounds to zero loses its minus sign.
    EXPECT_EQ(FloatPattern::format(-0.0001, QString(), 0), QStringLiteral("0"));
}

TEST(FloatPattern, NonNumbersWriteNothing)
{
    EXPECT_TRUE(FloatPattern::format(std::numeric_limits<double>::quiet_NaN(), "#0").isEmpty());
    EXPECT_TRUE(FloatPattern::format(std::numeric_limits<double>::infinity(), "#0").isEmpty());
}

} // namespace
