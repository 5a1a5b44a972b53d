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
            xs[size_t(i)] = double(b) * n + i;
            ys[size_t(i)] = -xs[size_t(i)];
        }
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
    EXPECT_EQ(series.count(), 60000);
}

TEST(SeriesData, ABatchThatGoesBackOrHoldsANonNumberStopsTheAscent)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::vector<double> before, batch; bool ascending; };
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

namespace {

// A series whose points 0, 1, 2 (y = 10 x) are made when first read; `fills` counts the makings.
void deferThreePoints(SeriesData &series, int &fills)
{
    series.setDeferred([&fills](SeriesData &s) {
        ++fills;
        for (int i = 0; i < 3; ++i)
            s.append(i, i * 10.0);
    });
}

} // namespace

TEST(SeriesData, DeferredPointsAreMadeOnceWhenFirstReadOrChanged)
{
    struct Case {
        const char *name;
        void (*use)(SeriesData &);
        int count;
        double last;
    };
    const Case cases[] = {
        {"count", [](SeriesData &) {}, 3, 20},
        {"append", [](SeriesData &s) { s.append(7, 70); }, 4, 70},
        {"batch", [](SeriesData &s) { const double x = 8, y = 80; s.append(&x, &y, 1); }, 4, 80},
        {"delete last", [](SeriesData &s) { s.deleteLast(1); }, 2, 10},
        {"delete first", [](SeriesData &s) { s.deleteFirst(1); }, 2, 20},
        {"x", [](SeriesData &s) { EXPECT_EQ(s.x(1), 1.0); }, 3, 20},
        {"data", [](SeriesData &s) { EXPECT_EQ(s.yData()[2], 20.0); }, 3, 20},
        {"search", [](SeriesData &s) { EXPECT_EQ(s.firstIndexAtOrAfter(1.5), 2); }, 3, 20},
        {"capacity", [](SeriesData &s) { s.setCapacity(100); }, 3, 20},
    };
    for (const Case &c : cases) {
        SeriesData series;
        series.append(99, 99); // points before are replaced
        int fills = 0;
        deferThreePoints(series, fills);
        EXPECT_TRUE(series.isDeferred()) << c.name;
        EXPECT_EQ(fills, 0) << c.name;
        c.use(series);
        EXPECT_EQ(series.count(), c.count) << c.name;
        EXPECT_EQ(series.lastY(), c.last) << c.name;
        EXPECT_EQ(fills, 1) << c.name;
        EXPECT_FALSE(series.isDeferred()) << c.name;
    }
}

TEST(SeriesData, ClearingDropsPointsNotYetMade)
{
    SeriesData series;
    int fills = 0;
    deferThreePoints(series, fills);
    series.clear();
    EXPECT_FALSE(series.isDeferred());
    EXPECT_TRUE(series.isEmpty());
    EXPECT_EQ(fills, 0);
    // A later deferral replaces one not yet made.
    deferThreePoints(series, fills);
    series.setDeferred([](SeriesData &s) { s.append(5, 5); });
    EXPECT_EQ(series.count(), 1);
    EXPECT_EQ(fills, 0);
}

TEST(SeriesData, CopiesHoldTheirOwnPointsAndAMovedSeriesIsLeftEmpty)
{
    SeriesData series;
    int fills = 0;
    deferThreePoints(series, fills);
    SeriesData copy = series;
    EXPECT_EQ(fills, 1);
    copy.append(3, 30);
    EXPECT_EQ(series.count(), 3);
    EXPECT_EQ(copy.count(), 4);
    series = copy;
    EXPECT_EQ(series.lastY(), 30.0);

    SeriesData moved = std::move(copy);
    EXPECT_EQ(moved.count(), 4);
    EXPECT_EQ(copy.count(), 0); // NOLINT: a moved series is empty, not broken
    copy.append(1, 1);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_TRUE(std::isnan(copy.y(1)));
}
