/*
 * Checks the point storage behind the plot series and the link between a series and its plot. The
 * storage tests fill a line with evenly spaced points, then delete, search or append and read the
 * result back. The link tests read the plot's series list after each move, since that list holds
 * both membership and stacking order, and they destroy either side first to show that neither
 * keeps a pointer to the other.
 */
#include <gtest/gtest.h>

#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"

#include <cmath>
#include <memory>

namespace {

// Appends (0, 0), (1, 10), (2, 20) and so on behind whatever the line already holds; it does not
// clear first, which the ascent check after deleting relies on.
Tsp_XYLine *filled(Tsp_XYLine &line, int n)
{
    for (int i = 0; i < n; ++i)
        line.append(i, i * 10.0);
    return &line;
}

TEST(PointSeries, AppendsAndReadsPoints)
{
    Tsp_XYLine line;
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(std::isnan(line.lastY()));
    filled(line, 5);
    EXPECT_EQ(line.count(), 5);
    EXPECT_EQ(line.x(2), 2.0);
    EXPECT_EQ(line.y(2), 20.0);
    EXPECT_EQ(line.lastX(), 4.0);
    EXPECT_EQ(line.lastY(), 40.0);
    // Reading beyond the points is a non-number, not a fault.
    EXPECT_TRUE(std::isnan(line.y(-1)));
    EXPECT_TRUE(std::isnan(line.x(5)));
}

TEST(PointSeries, DeletesTheLastOrTheFirstPoints)
{
    struct Case { int remove, left; };
    for (const bool first : {false, true}) {
        // Zero and negative counts remove nothing, and a count beyond the six points empties the
        // series.
        for (const Case c : {Case{0, 6}, Case{-3, 6}, Case{2, 4}, Case{6, 0}, Case{1000, 0}}) {
            Tsp_XYLine line;
            filled(line, 6);
            first ? line.deleteFirst(c.remove) : line.deleteLast(c.remove);
            EXPECT_EQ(line.count(), c.left) << (first ? "first " : "last ") << c.remove;
            if (c.left > 0) {
                // With 2 of 6 removed, deleting in front leaves x starting at 2 and y ending at
                // 50; deleting at the end leaves x starting at 0 and y ending at 30.
                EXPECT_EQ(line.x(0), first ? 6.0 - c.left : 0.0);
                EXPECT_EQ(line.lastY(), first ? 50.0 : (c.left - 1) * 10.0);
            }
        }
    }
    // Times that stopped ascending only before the removed points ascend again.
    Tsp_XYLine line;
    // The times run 5, 0, 1, 2, so the only step back is between the first two points and goes
    // away with the first.
    line.append(5.0, 0);
    filled(line, 3);
    EXPECT_FALSE(line.xAscending());
    line.deleteFirst(1);
    EXPECT_TRUE(line.xAscending());
}

TEST(PointSeries, CapacityIsAHintWithABound)
{
    Tsp_XYLine line;
    line.setCapacity(1000);
    EXPECT_GE(line.capacity(), 1000);
    line.setCapacity(-5);
    line.setCapacity(std::numeric_limits<int>::max());
    // Even the largest int must end up within the bound instead of being reserved as asked.
    EXPECT_LE(line.capacity(), PointSeries::kMaxCapacity);
    filled(line, 2000); // more than first reserved
    EXPECT_EQ(line.count(), 2000);
}

TEST(PointSeries, FindsTheFirstPointAtOrAfterATime)
{
    Tsp_XYLine line;
    filled(line, 10);
    EXPECT_EQ(line.firstIndexAtOrAfter(3.5), 4);
    EXPECT_EQ(line.firstIndexAtOrAfter(3.0), 3);
    // The second argument is the index to start from: point 6 already lies after 3.0, so it is the
    // answer. A negative start counts as 0, and -1 means that no point is late enough.
    EXPECT_EQ(line.firstIndexAtOrAfter(3.0, 6), 6);
    EXPECT_EQ(line.firstIndexAtOrAfter(99), -1);
    EXPECT_EQ(line.firstIndexAtOrAfter(0, -4), 0);
}

TEST(PointSeries, KnowsWhetherTimesAscend)
{
    Tsp_XYLine line;
    filled(line, 3);
    EXPECT_TRUE(line.xAscending());
    line.append(1.0, 0);
    EXPECT_FALSE(line.xAscending());
    line.deleteLast(1);
    EXPECT_TRUE(line.xAscending());
    // A non-number cannot be ordered, so it ends the ascent just as a step back does.
    line.append(std::nan(""), 0);
    EXPECT_FALSE(line.xAscending());
    line.clear();
    EXPECT_TRUE(line.xAscending());
}

TEST(PlotSeries, MovesBetweenPlotsAndKeepsItsPoints)
{
    Tsp_XYPlot detail, graphs;
    Tsp_XYLine flow, leak;
    filled(flow, 4);
    flow.setPlot(&detail);
    leak.setPlot(&detail);
    EXPECT_EQ(detail.seriesList(), (std::vector<PlotSeries *>{&flow, &leak}));

    flow.setPlot(&graphs);
    EXPECT_EQ(flow.plot(), &graphs);
    EXPECT_EQ(detail.seriesList(), (std::vector<PlotSeries *>{&leak}));
    EXPECT_EQ(graphs.seriesList(), (std::vector<PlotSeries *>{&flow}));
    EXPECT_EQ(flow.count(), 4);

    // The list runs from back to front: joining and bringToFront() put a series at its end,
    // sendToBack() at its beginning.
    flow.setPlot(&detail); // joins in front
    EXPECT_EQ(detail.seriesList(), (std::vector<PlotSeries *>{&leak, &flow}));
    leak.bringToFront();
    EXPECT_EQ(detail.seriesList(), (std::vector<PlotSeries *>{&flow, &leak}));
    leak.sendToBack();
    EXPECT_EQ(detail.seriesList(), (std::vector<PlotSeries *>{&leak, &flow}));
    flow.setPlot(nullptr);
    EXPECT_EQ(detail.seriesList(), (std::vector<PlotSeries *>{&leak}));
    flow.bringToFront(); // without a plot: nothing to do
}

TEST(PlotSeries, EitherSideMayBeDestroyedFirst)
{
    // Held by pointers so that the test picks the order: the marker goes before the plot and must
    // leave its list, then the plot goes before the bars and must clear their pointer, or the last
    // call would reach a destroyed plot.
    auto plot = std::make_unique<Tsp_XYPlot>();
    auto marker = std::make_unique<Tsp_LineMarker>();
    Tsp_SpectrLines bars;
    marker->setPlot(plot.get());
    bars.setPlot(plot.get());
    marker.reset();
    EXPECT_EQ(plot->seriesList(), (std::vector<PlotSeries *>{&bars}));
    plot.reset();
    EXPECT_EQ(bars.plot(), nullptr);
    bars.bringToFront();
}

} // namespace
