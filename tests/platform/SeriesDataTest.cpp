/*
 * Checks how the point storage grows and how it tracks whether its times ascend. Growth is
 * measured from outside, by watching whether the address of the x values changes between appends,
 * so the tests do not depend on a particular growth factor. The ascent tests append some points
 * singly and then a batch, because the order can break inside the batch, at its seam or before it.
 */
#include <gtest/gtest.h>

#include "platform/core/SeriesData.h"

#include <cmath>
#include <vector>

namespace {

using platform::SeriesData;

// How often the points moved to new storage while `batches` batches of `n` points were appended.
int moves(SeriesData &series, int batches, int n)
{
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    int moved = 0;
    const double *at = series.xData();
    for (int b = 0; b < batches; ++b) {
        for (int i = 0; i < n; ++i) {
            // Times run on across batches, so within one call point k has x = k and y = -k; batch
            // 3 of 10 points starts at 30.
            xs[size_t(i)] = double(b) * n + i;
            ys[size_t(i)] = -xs[size_t(i)];
        }
        // A batch size of 1 goes through the single-point append, so one measure covers both ways
        // in.
        n == 1 ? series.append(xs[0], ys[0]) : series.append(xs.data(), ys.data(), n);
        if (series.xData() != at) {
            ++moved;
            at = series.xData();
        }
    }
    return moved;
}

TEST(SeriesData, GrowsGeometricallyWhetherPointsComeAloneOrInBatches)
{
    // 50,000 points: a series that grew by its batch each time would move 5,000 times.
    struct Case { int batches, n; };
    for (const Case c : {Case{50000, 1}, Case{5000, 10}, Case{500, 100}, Case{50, 1000}}) {
        SeriesData series;
        // Doubling from a single point passes 50,000 after 16 steps, as 2^16 is 65,536; 20 leaves
        // some slack but rules out growth by a fixed amount.
        EXPECT_LE(moves(series, c.batches, c.n), 20) << c.batches << " batches of " << c.n;
        ASSERT_EQ(series.count(), 50000);
        EXPECT_EQ(series.x(12345), 12345.0);
        EXPECT_EQ(series.y(49999), -49999.0);
        EXPECT_TRUE(series.xAscending());
    }
}

TEST(SeriesData, AReservationHoldsEveryPointUpToIt)
{
    SeriesData series;
    series.setCapacity(50000);
    EXPECT_EQ(moves(series, 5000, 10), 0);
    EXPECT_EQ(series.count(), 50000);
    // Beyond the reservation the series still grows.
    EXPECT_LE(moves(series, 1000, 10), 1);
    // The second run adds 10,000 points to the 50,000, and one move has to be enough for them.
    EXPECT_EQ(series.count(), 60000);
}

TEST(SeriesData, ABatchThatGoesBackOrHoldsANonNumberStopsTheAscent)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::vector<double> before, batch; bool ascending; };
    // Equal neighbours still ascend. An infinite time ends the ascent although it is larger, and a
    // non-number from before the batch keeps counting against it.
    const Case cases[] = {
        {{}, {1, 2, 2, 3}, true},
        {{5}, {5, 6}, true},
        {{5}, {4, 6}, false},
        {{}, {1, 3, 2}, false},
        {{}, {1, nan, 3}, false},
        {{1}, {inf}, false},
        {{nan}, {1, 2}, false},
    };
    for (const Case &c : cases) {
        SeriesData series;
        for (double x : c.before)
            series.append(x, 0);
        const std::vector<double> ys(c.batch.size(), 0);
        series.append(c.batch.data(), ys.data(), int(c.batch.size()));
        EXPECT_EQ(series.xAscending(), c.ascending) << c.before.size() << " before, batch of " << c.batch.size();
        EXPECT_EQ(series.count(), int(c.before.size() + c.batch.size()));
    }
}

} // namespace
