/*
 * Checks the tick positions computed for a value range and a wanted number of ticks, in two modes
 * chosen by the last argument: true puts ticks on round values inside the range, false spreads
 * them evenly from end to end. A table of ranges drives the round mode; single tests cover the
 * even mode, unusable input, the rounding of a step and the decimals needed for labels. The tests
 * share no state.
 */
#include <gtest/gtest.h>

#include "platform/plot/AxisTicks.h"

#include <cmath>
#include <limits>

using plot::AxisTicks;

namespace {

// The count is a wish in the round mode: -100 to 150 with 6 gives a step of 250 / 5 = 50 and six
// ticks, but with 5 the step of 62.5 is raised to 100 and three ticks fit.
struct AdjustedCase {
    double min, max;
    int count;
    std::vector<double> expected;
};

class AdjustedTicks : public ::testing::TestWithParam<AdjustedCase> {};

TEST_P(AdjustedTicks, SitOnRoundValuesWithinTheRange)
{
    const AdjustedCase &c = GetParam();
    const std::vector<double> ticks = AxisTicks::values(c.min, c.max, c.count, true);
    // A differing size ends the test here, because the loop below indexes expected by the position
    // in ticks.
    ASSERT_EQ(ticks.size(), c.expected.size());
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], c.expected[i], 1e-9) << "tick " << i;
}

// The value axes the views set: use hours, pressure, AHI, leak, flow, SpO2 histogram.
INSTANTIATE_TEST_SUITE_P(ViewAxes, AdjustedTicks, ::testing::Values(
    AdjustedCase{0, 24, 7, {0, 4, 8, 12, 16, 20, 24}},
    AdjustedCase{0, 25, 6, {0, 5, 10, 15, 20, 25}},
    AdjustedCase{0, 20, 5, {0, 5, 10, 15, 20}},
    AdjustedCase{0, 35, 8, {0, 5, 10, 15, 20, 25, 30, 35}},
    AdjustedCase{0, 2000, 5, {0, 500, 1000, 1500, 2000}},
    AdjustedCase{0, 150, 4, {0, 50, 100, 150}},
    AdjustedCase{70, 100, 7, {70, 75, 80, 85, 90, 95, 100}},
    AdjustedCase{-100, 150, 6, {-100, -50, 0, 50, 100, 150}},
    AdjustedCase{-100, 150, 5, {-100, 0, 100}},
    AdjustedCase{0.1, 0.9, 5, {0.2, 0.4, 0.6, 0.8}},
    AdjustedCase{20, 20, 3, {19, 20, 21}}));

TEST(AxisTicks, EvenSpreadRunsFromMinimumToMaximum)
{
    const double start = 45352.25; // a date-time in days
    // One hour, so six ticks leave five gaps of 12 minutes.
    const double end = start + 1.0 / 24;
    const std::vector<double> ticks = AxisTicks::values(start, end, 6, false);
    ASSERT_EQ(ticks.size(), 6u);
    // Both ends are compared exactly: a last tick reached by adding up steps could miss the
    // maximum by a rounding error.
    EXPECT_EQ(ticks.front(), start);
    EXPECT_EQ(ticks.back(), end);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - ticks[i - 1], (end - start) / 5, 1e-9);
}

TEST(AxisTicks, SingleTickIsTheMinimum)
{
    EXPECT_EQ(AxisTicks::values(3, 9, 1, false), std::vector<double>{3});
    EXPECT_EQ(AxisTicks::values(3, 9, 1, true), std::vector<double>{3});
}

TEST(AxisTicks, BadInputStaysBounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(AxisTicks::values(0, 10, 1000000000, false).size(), size_t(AxisTicks::kMaxTicks));
    // Round steps may give fewer ticks than the cap, so this is an upper bound, unlike the exact
    // count above.
    EXPECT_LE(AxisTicks::values(0, 10, 1000000000, true).size(), size_t(AxisTicks::kMaxTicks));
    EXPECT_EQ(AxisTicks::values(0, 10, -5, true).size(), 1u);
    for (auto range : {std::pair{nan, nan}, std::pair{nan, 5.0}, std::pair{-inf, inf}, std::pair{10.0, 0.0}}) {
        const auto ticks = AxisTicks::values(range.first, range.second, 5, true);
        ASSERT_FALSE(ticks.empty());
        for (double t : ticks)
            EXPECT_TRUE(std::isfinite(t));
    }
    // Limits at the edge of double resolution still give a few finite ticks inside the range.
    const auto coarse = AxisTicks::values(1e17, 1e17 + 64, 5, true);
    // Doubles near 1e17 lie 16 apart, so this range holds just five of them and a finer step would
    // not move a tick.
    EXPECT_GE(coarse.size(), 1u);
    EXPECT_LE(coarse.size(), 5u);
    for (double t : coarse) {
        EXPECT_GE(t, 1e17);
        EXPECT_LE(t, 1e17 + 64);
    }
}

TEST(AxisTicks, NiceStepKeepsRoundStepsAndRaisesOthers)
{
    const std::pair<double, double> cases[] = {
        {4, 4}, {5, 5}, {25, 25}, {7.5, 7.5}, {62.5, 100}, {3.3333, 5}, {0.13, 0.2}, {1.1, 2}, {1.5, 1.5}, {0.0011, 0.002}};
    // The tolerance grows with the step, as the steps run from 0.002 to 100.
    for (auto [raw, nice] : cases)
        EXPECT_NEAR(AxisTicks::niceStep(raw), nice, nice * 1e-9) << raw;
}

TEST(AxisTicks, DecimalsFollowTheStep)
{
    EXPECT_EQ(AxisTicks::decimalsFor({0, 5, 10}), 0);
    EXPECT_EQ(AxisTicks::decimalsFor({0.2, 0.4, 0.6}), 1);
    // The middle tick decides: 0 and 5 need no decimals, 2.5 needs one.
    EXPECT_EQ(AxisTicks::decimalsFor({0, 2.5, 5}), 1);
    EXPECT_EQ(AxisTicks::decimalsFor({0, 0.25}), 2);
}

} // namespace
