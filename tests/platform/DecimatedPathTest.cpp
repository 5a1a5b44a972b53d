/*
 * Checks how long series are thinned to a few points per pixel column before drawing, without
 * changing the look of the curve. Values pass through two AxisScale objects into pixels,
 * decimateLine or a LineDecimator fed in pieces collects them in a DecimatedPath, and clipTo then
 * cuts that path to the field. A path is one list of points plus the index where each run starts;
 * a gap in the data begins a new run. Bars take their own route through decimateBars and come out
 * as vertical lines.
 */
#include <gtest/gtest.h>

#include "platform/plot/DecimatedPath.h"
#include "platform/plot/Tsp_XYLine.h"

#include <cmath>
#include <limits>
#include <map>
#include <random>

using plot::AxisScale;
using plot::DecimatedPath;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Parallel arrays: x[i] and y[i] make one point, so both must stay equally long.
struct Series {
    std::vector<double> x, y;
};

// A noisy breathing-like flow curve with n points between start and end.
Series noisyCurve(size_t n, double start, double end, unsigned seed = 7)
{
    Series s;
    // The fixed seed gives the same curve on every run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 8.0);
    for (size_t i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point exactly on end; n must be at least 2, as one point
        // would give 0 / 0.
        s.x.push_back(start + (end - start) * double(i) / double(n - 1));
        s.y.push_back(60.0 * std::sin(double(i) * 0.05) + noise(rng));
    }
    return s;
}

// Lowest and highest pixel y of the points in each pixel column.
std::map<long long, std::pair<double, double>> columnExtremes(const std::vector<QPointF> &pts)
{
    std::map<long long, std::pair<double, double>> m;
    for (const QPointF &p : pts) {
        // floor and not a plain cast: a cast rounds toward zero and would put pixel -0.5 into
        // column 0 instead of -1.
        const long long c = static_cast<long long>(std::floor(p.x()));
        auto it = m.find(c);
        if (it == m.end())
            m[c] = {p.y(), p.y()};
        else
            it->second = {std::min(it->second.first, p.y()), std::max(it->second.second, p.y())};
    }
    return m;
}

TEST(DecimatedPath, DenseLineKeepsAFewPointsPerColumnAndEveryColumnsExtremes)
{
    // 360 points fall into each of the 800 columns. A swing of the sine takes about 126 points, so
    // a column holds nearly three of them and its extremes lie well inside it.
    const Series s = noisyCurve(288000, 45000.0, 45001.0);
    const AxisScale sx = AxisScale::make(45000.0, 45001.0, 40, 839); // 800 columns
    // The pixel limits are swapped, 190 for the minimum and 5 for the maximum, because pixel y
    // grows downwards.
    const AxisScale sy = AxisScale::make(-100, 150, 190, 5);
    DecimatedPath path;
    DecimatedPath::decimateLine(s.x.data(), s.y.data(), 0, s.x.size(), sx, sy, path);
    // Four points a column at most, with 8 to spare; the lower bound below is the two extremes of
    // each column.
    EXPECT_LE(path.points.size(), 4u * 800u + 8u);
    EXPECT_GE(path.points.size(), 2u * 800u);
    ASSERT_EQ(path.runCount(), 1u);

    std::vector<QPointF> all;
    for (size_t i = 0; i < s.x.size(); ++i)
        all.emplace_back(sx.toPixel(s.x[i]), sy.toPixel(s.y[i]));
    // The maps must match exactly, so the kept extremes are the pixels of real points and not
    // averages.
    EXPECT_EQ(columnExtremes(path.points), columnExtremes(all));
    // Series order is kept, so the curve runs left to right.
    for (size_t i = 1; i < path.points.size(); ++i)
        EXPECT_LE(path.points[i - 1].x(), path.points[i].x());
}

TEST(DecimatedPath, SparsePointsPassUnchanged)
{
    const std::vector<double> x{0, 1, 2, 3}, y{5, -5, 5, -5};
    const AxisScale sx = AxisScale::make(0, 3, 0, 300);
    const AxisScale sy = AxisScale::make(-10, 10, 100, 0);
    DecimatedPath path;
    DecimatedPath::decimateLine(x.data(), y.data(), 0, x.size(), sx, sy, path);
    ASSERT_EQ(path.points.size(), 4u);
    // x 1 of 3 lands on pixel 100 of 300; y -5 lies a quarter up the range, 100 - 25 = 75.
    EXPECT_EQ(path.points[1], QPointF(100, 75));
}

TEST(DecimatedPath, MissingValuesSplitTheCurve)
{
    const std::vector<double> x{0, 1, 2, 3, kNaN, 5, 6};
    const std::vector<double> y{1, 2, kNaN, 4, 5, 6, std::numeric_limits<double>::infinity()};
    const AxisScale sx = AxisScale::make(0, 6, 0, 600);
    const AxisScale sy = AxisScale::make(0, 10, 100, 0);
    DecimatedPath path;
    DecimatedPath::decimateLine(x.data(), y.data(), 0, x.size(), sx, sy, path);
    // The gaps are y at x 2, the x after 3, and the infinite y at x 6. The last one ends a run and
    // starts none, so three runs remain.
    ASSERT_EQ(path.runCount(), 3u);
    EXPECT_EQ(path.runLength(0), 2u); // x 0, 1
    EXPECT_EQ(path.runLength(1), 1u); // x 3
    EXPECT_EQ(path.runLength(2), 1u); // x 5
}

TEST(DecimatedPath, VisibleRangeTakesOnePointOfContextEachSide)
{
    Tsp_XYLine series;
    for (int i = 0; i < 100; ++i)
        series.append(i, 0);
    size_t first = 0, last = 0;
    series.visibleRange(10.5, 20.0, first, last);
    // x equals the index here. 11 to 20 lie inside; one more on each side makes 10 to 21, and last
    // is one past the end, so 22.
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 22u);
    series.visibleRange(500, 600, first, last);
    // The whole series lies left of the range, so the point before it is all that is left as
    // context.
    EXPECT_EQ(first, 99u);
    EXPECT_EQ(last, 100u);
    // Out-of-order x cannot be searched: everything is looked at.
    series.append(50, 0);
    series.visibleRange(10.5, 20.0, first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 101u);
    Tsp_XYLine empty;
    empty.visibleRange(0, 1, first, last);
    EXPECT_EQ(last, 0u);
}

// Points that are not in one array (a series' compact storage) are fed piece by piece: the path
// is the same as from one array, whatever the pieces.
TEST(DecimatedPath, PiecesGiveTheSamePathAsOneArray)
{
    Series s = noisyCurve(20000, 45000.0, 45000.25);
    // A gap inside the data checks that the run starts agree too, not just the points.
    s.y[777] = kNaN;
    const AxisScale sx = AxisScale::make(45000.0, 45000.25, 0, 399);
    const AxisScale sy = AxisScale::make(-100, 150, 190, 5);
    DecimatedPath whole;
    DecimatedPath::decimateLine(s.x.data(), s.y.data(), 0, s.x.size(), sx, sy, whole);
    // 20000 is a multiple of neither 7 nor 2048, so those sizes end in a shorter piece, which
    // std::min below cuts to length.
    for (const size_t piece : {size_t(1), size_t(7), size_t(2048)}) {
        DecimatedPath pieces;
        DecimatedPath::LineDecimator decimator(sx, sy, pieces);
        for (size_t at = 0; at < s.x.size(); at += piece)
            decimator.add(at, s.x.data() + at, s.y.data() + at, std::min(piece, s.x.size() - at));
        // The path is compared after finish(), once the decimator has been told that no more
        // points follow.
        decimator.finish();
        EXPECT_EQ(pieces.points, whole.points) << piece;
        EXPECT_EQ(pieces.runStarts, whole.runStarts) << piece;
    }
}

TEST(DecimatedPath, OutOfOrderPointsStillDrawInSeriesOrder)
{
    const std::vector<double> x{0, 10, 5, 2}, y{0, 10, 0, 10};
    const AxisScale sx = AxisScale::make(0, 10, 0, 100);
    const AxisScale sy = AxisScale::make(0, 10, 100, 0);
    DecimatedPath path;
    DecimatedPath::decimateLine(x.data(), y.data(), 0, x.size(), sx, sy, path);
    ASSERT_EQ(path.points.size(), 4u);
    // The last point of the series, x 2, stays last although its pixel 20 lies left of the two
    // before it.
    EXPECT_EQ(path.points[3], QPointF(20, 0));
}

TEST(DecimatedPath, ClippingKeepsTheSlopeOfFarAwaySegments)
{
    const QRectF box(0, 0, 100, 100);
    QPointF a(-1e12, 50 - 1e12), b(50, 50); // slope 1, crosses the left edge at y = 0
    ASSERT_TRUE(DecimatedPath::clipSegment(a, b, box));
    // Doubles near 1e12 are about 0.0001 apart, so the crossing cannot be exact; the end inside
    // the box must come back unchanged.
    EXPECT_NEAR(a.x(), 0, 1e-3);
    EXPECT_NEAR(a.y(), 0, 1e-3);
    EXPECT_EQ(b, QPointF(50, 50));

    // Both ends lie left of the box, so no part can cross it, though the y range overlaps.
    QPointF c(-10, -10), d(-5, 200);
    EXPECT_FALSE(DecimatedPath::clipSegment(c, d, box));

    DecimatedPath path;
    path.points = {QPointF(10, 10), QPointF(1e9, 10), QPointF(20, 20), QPointF(30, 20)};
    // The path is filled by hand, so its single run has to be declared as well.
    path.runStarts = {0};
    path.clipTo(box);
    // Out to the edge, then back in: two runs, all inside the box.
    ASSERT_EQ(path.runCount(), 2u);
    for (const QPointF &p : path.points)
        EXPECT_TRUE(box.contains(p));
    // The point where the line comes back in at the right edge, then (20, 20) and (30, 20).
    EXPECT_EQ(path.runLength(1), 3u);
}

TEST(DecimatedPath, BarsMergePerColumnAndReachTheBase)
{
    // Three bars in column 10, one in column 50, one outside the field.
    const std::vector<double> x{1.0, 1.02, 1.04, 5.0, 20.0};
    const std::vector<double> y{3, 8, -2, 4, 9};
    const AxisScale sx = AxisScale::make(0, 10, 0, 100);
    const AxisScale sy = AxisScale::make(-5, 10, 150, 0); // 10 px per unit, base 0 at y 100
    std::vector<QLineF> bars;
    DecimatedPath::decimateBars(x.data(), y.data(), 0, x.size(), sx, sy, 0.0, 0, 100,
                                QRectF(0, 0, 100, 150), bars);
    // The first three bars at pixels 10, 10.2 and 10.4 become one from -2 to 8; x 20 lands on
    // pixel 200, outside the field, and gives none.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_DOUBLE_EQ(bars[0].x1(), 10.0);
    EXPECT_DOUBLE_EQ(bars[0].y1(), 120.0); // -2
    EXPECT_DOUBLE_EQ(bars[0].y2(), 20.0);  // 8
    EXPECT_DOUBLE_EQ(bars[1].y1(), 100.0); // the base
    EXPECT_DOUBLE_EQ(bars[1].y2(), 60.0);  // 4
}

TEST(DecimatedPath, HugeValuesAreClippedNotOverflowed)
{
    const std::vector<double> x{0, 1}, y{1e300, -1e300};
    const AxisScale sx = AxisScale::make(0, 1, 0, 100);
    // Scaling 1e300 by a range of 1e-300 gives about 1e600, past the largest double of about
    // 1.8e308, so the pixel values must be limited to stay finite.
    const AxisScale sy = AxisScale::make(0, 1e-300, 100, 0);
    DecimatedPath path;
    DecimatedPath::decimateLine(x.data(), y.data(), 0, x.size(), sx, sy, path);
    path.clipTo(QRectF(0, 0, 100, 100));
    for (const QPointF &p : path.points) {
        EXPECT_TRUE(std::isfinite(p.x()));
        EXPECT_TRUE(std::isfinite(p.y()));
    }
}

} // namespace
