/*
 * Drives the whole plot widget: the tests set axes, series and event handlers, draw, and then look
 * at pixels, recorded events and axis limits. renderToImage() draws a new picture at a chosen
 * size, while grab() shows the widget and may reuse its last drawing, so drawCount() tells whether
 * a change really caused a drawing. Mouse tests send events straight to the widget and compare the
 * limits afterwards. The expected positions come from the axes' own conversions, and the caption
 * tests measure text with the font in use, so neither relies on fixed pixel values for a font.
 */
#include <gtest/gtest.h>

#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test gets a new fixture and so a new plot. Series declared in a test body are destroyed
// before it, which means they leave the plot while it still exists.
class XYPlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plot.resize(400, 200);
        plot.setBorder(false);
        // The expected values in the tests build on these ranges, for instance the 10 units that a
        // horizontal pan or zoom divides among the field's columns.
        plot.leftAxis().setMinMax(0, 100);
        plot.bottomAxis().setMinMax(0, 10);
    }

    // A horizontal blue line at value 50 across the whole time range.
    void addLine(Tsp_XYLine &line, Tsp_XYPlot &onto)
    {
        line.setColor(Qt::blue);
        line.append(0, 50);
        line.append(10, 50);
        line.setPlot(&onto);
    }

    // Aliased lines at half pixels fall on either neighbouring row or column.
    static bool near(const QImage &image, int x, int y, QColor colour)
    {
        return hasColour(image, QRect(x - 1, y - 1, 3, 3), colour);
    }

    // Looks for an exact colour match, so blended edge pixels do not count. The right and bottom
    // edges belong to the area, and an empty area gives false.
    static bool hasColour(const QImage &image, const QRect &area, QColor colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        // Follows Qt's convention: the held buttons describe the state after the event, so a
        // release holds none, and a move names no causing button but still reports the held one.
        // sendEvent() delivers at once, so the handlers have run when this returns.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), plot.mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, keys);
        QCoreApplication::sendEvent(&plot, &event);
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, keys);
        // The stop halfway makes a drag consist of two moves, so a pan that counted only the last
        // step, or counted the first one twice, would miss the expected distance.
        mouse(QEvent::MouseMove, (from + to) / 2, keys);
        mouse(QEvent::MouseMove, to, keys);
        mouse(QEvent::MouseButtonRelease, to, keys);
    }

    Tsp_XYPlot plot;
};

TEST_F(XYPlotTest, AxisLimitsAreOrderedWidenedAndConverted)
{
    Tsp_Axis &axis = plot.leftAxis();
    axis.setMinMax(150, -100);
    EXPECT_EQ(axis.min(), -100);
    EXPECT_EQ(axis.max(), 150);
    axis.setMinMax(25, 25);
    EXPECT_EQ(axis.min(), 24);
    EXPECT_EQ(axis.max(), 26);
    axis.setMinMax(kNaN, 3);
    // The call with a non-number is ignored as a whole: the widened 24 to 26 stays in place.
    EXPECT_EQ(axis.min(), 24);
    // Single limits are kept as set; drawing orders them.
    axis.setMin(40);
    EXPECT_EQ(axis.min(), 40);
    // The maximum is still 26, so the single minimum of 40 turns the range round and drawing uses
    // 26 to 40.
    EXPECT_EQ(axis.effectiveMin(), 26);
    EXPECT_EQ(axis.effectiveMax(), 40);

    plot.leftAxis().setMinMax(0, 100);
    const QRect field = plot.fieldRect();
    // The limits fall exactly on the first and last pixel of the field, so a field of n columns
    // spans n - 1 steps.
    EXPECT_DOUBLE_EQ(plot.leftAxis().valueToPixel(0), field.bottom());
    EXPECT_DOUBLE_EQ(plot.leftAxis().valueToPixel(100), field.top());
    EXPECT_DOUBLE_EQ(plot.bottomAxis().pixelToValue(field.right()), 10);
    EXPECT_NEAR(plot.bottomAxis().pixelToValue(plot.bottomAxis().valueToPixel(3.7)), 3.7, 1e-12);
}

TEST_F(XYPlotTest, TickLabelEventGetsEveryTickOfShownAxes)
{
    // Six ticks over 0.25 make five steps of 0.05. With adjustment off the ticks keep to these
    // positions instead of moving to other values.
    const double start = 45352.5, end = start + 0.25;
    plot.bottomAxis().setMinMax(start, end);
    plot.bottomAxis().setTickCount(6);
    plot.bottomAxis().setTicksAdjusted(false);
    plot.rightAxis().setVisible(false);
    std::vector<std::pair<int, double>> bottom;
    int leftCalls = 0;
    plot.OnGetTickLabel = [&](Tsp_Axis &axis, int index, double value, QString &label) {
        EXPECT_EQ(&axis.plot(), &plot);
        EXPECT_NE(plot.canvas(), nullptr);
        if (axis.side() == Tsp_Axis::Bottom) {
            bottom.emplace_back(index, value);
            // Emptying the label takes away its text only; the tick is still reported, so the
            // count stays at six.
            if (index == 5)
                label.clear();
        } else {
            EXPECT_EQ(axis.side(), Tsp_Axis::Left);
            ++leftCalls;
        }
    };
    plot.renderToImage(plot.size());
    ASSERT_EQ(bottom.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bottom[i].first, i);
        EXPECT_NEAR(bottom[i].second, start + 0.05 * i, 1e-9);
    }
    // The outer ticks must equal the limits exactly, where the inner ones may differ by rounding.
    EXPECT_EQ(bottom.front().second, start);
    EXPECT_EQ(bottom.back().second, end);
    // No tick count is set for the left axis, so the expected number of calls is read from the
    // axis itself.
    EXPECT_EQ(leftCalls, int(plot.leftAxis().tickValues().size()));

    bottom.clear();
    // Without tick labels the event is not raised at all, rather than raised with its result
    // dropped.
    plot.bottomAxis().setNoTicksLabel(true);
    plot.renderToImage(plot.size());
    EXPECT_TRUE(bottom.empty());
}

TEST_F(XYPlotTest, TickLabelEventDrawsOnThePictureAtItsSize)
{
    QSize seen;
    plot.bottomAxis().setMargin(20);
    plot.OnGetTickLabel = [&](Tsp_Axis &axis, int index, double, QString &) {
        if (axis.side() != Tsp_Axis::Bottom || index != 0)
            return;
        // While a picture is drawn the canvas has the picture's size, here 560 by 280, and not the
        // widget's 400 by 200. A handler that places things from the bottom edge depends on this.
        seen = plot.canvasSize();
        plot.canvas()->fillRect(QRect(20, seen.height() - 20, 6, 6), Qt::red);
    };
    const QImage image = plot.renderToImage(QSize(560, 280));
    EXPECT_EQ(seen, QSize(560, 280));
    // The square starts at row 280 - 20 = 260 and is 6 pixels wide and high, so (22, 262) lies
    // inside it; it must survive whatever is drawn after the labels.
    EXPECT_EQ(image.pixelColor(22, 262), QColor(Qt::red));
    EXPECT_EQ(plot.canvasSize(), plot.size()); // back to the widget once drawn
}

TEST_F(XYPlotTest, PictureHasAWhiteBackgroundAndTheFieldColour)
{
    plot.setColor(QColor(200, 220, 255));
    plot.setFieldColor(Qt::yellow);
    const QImage image = plot.renderToImage(QSize(300, 150));
    ASSERT_EQ(image.size(), QSize(300, 150));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    // The field is asked for at the picture's size, because fieldRect() would answer for the
    // widget.
    const QRect field = plot.fieldRectFor(image.size());
    EXPECT_EQ(image.pixelColor(field.center()), QColor(Qt::yellow));
    // The picture's white background must not overwrite the colour set for the widget.
    EXPECT_EQ(plot.color(), QColor(200, 220, 255));
}

// The border is the one-pixel outline QPainter strokes around the picture, at every size, on
// the screen's picture and on a painter that scales it.
TEST_F(XYPlotTest, TheBorderIsTheOutlineOfThePicture)
{
    plot.setBorder(true);
    const QColor edge = plot.palette().color(QPalette::Dark);
    const QRgb edgeRgb = edge.rgb();
    for (const QSize size : {QSize(400, 200), QSize(37, 5), QSize(2, 2), QSize(1, 1)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = plot.renderToImage(size);
        // Drawing the outline once more over a copy must change nothing: if any border pixel were
        // missing or in another place, the two images would differ.
        QImage outlined = picture;
        {
            QPainter p(&outlined);
            // A pen of width 0 is cosmetic in Qt: it stays one device pixel wide whatever the
            // painter's scale, which the scaled page below needs. drawRect() strokes its right
            // edge at x plus width, hence the size less 1.
            p.setPen(QPen(edge, 0));
            p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
        }
        EXPECT_EQ(picture, outlined);
        if (size.width() > 1) {
            EXPECT_EQ(picture.pixel(size.width() - 1, size.height() - 1), edgeRgb);
            EXPECT_EQ(picture.pixel(size.width() / 2, 0), edgeRgb);
        }
    }
    // Drawn scaled (a page of a document), the outline stands at the scaled picture's edge.
    QImage page(800, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.scale(2, 2);
        ASSERT_TRUE(plot.renderTo(p, QSize(400, 200)));
    }
    QImage outlinedPage = page;
    {
        QPainter p(&outlinedPage);
        p.scale(2, 2);
        p.setPen(QPen(edge, 0));
        // At a scale of 2 the far edges fall on device column 798 and row 398, still one pixel
        // thick.
        p.drawRect(QRect(0, 0, 399, 199));
    }
    EXPECT_EQ(page, outlinedPage);
    EXPECT_EQ(page.pixel(0, 0), edgeRgb);
}

TEST_F(XYPlotTest, SeriesDrawOnlyWhenActiveAndOnTheirOwnPlot)
{
    Tsp_XYLine line;
    addLine(line, plot);
    const QRect field = plot.fieldRect();
    const int row = int(std::lround(plot.leftAxis().valueToPixel(50)));
    const QImage drawn = plot.renderToImage(plot.size());
    EXPECT_TRUE(near(drawn, field.center().x(), row, Qt::blue));

    line.setActive(false);
    // Absence is checked over the whole field, presence only around the expected row, so a line
    // drawn in the wrong place fails either way.
    EXPECT_FALSE(hasColour(plot.renderToImage(plot.size()), field, Qt::blue));

    Tsp_XYPlot other;
    other.resize(plot.size());
    other.leftAxis().setMinMax(0, 100);
    other.bottomAxis().setMinMax(0, 10);
    line.setActive(true);
    // Setting another plot also takes the line off the first one; no separate removal is needed.
    line.setPlot(&other);
    EXPECT_FALSE(hasColour(plot.renderToImage(plot.size()), field, Qt::blue));
    EXPECT_TRUE(hasColour(other.renderToImage(other.size()), other.fieldRect(), Qt::blue));
}

TEST_F(XYPlotTest, DrawEventsRunInOrderAndFieldDrawCanSwitchSeries)
{
    Tsp_XYLine fine;
    addLine(fine, plot);
    // The line starts switched off, so blue can only appear in the picture if the field event runs
    // before the series are drawn and its change still counts for the same drawing.
    fine.setActive(false);
    std::vector<std::string> order;
    plot.OnBeforeDraw = [&](Tsp_XYPlot &, QPainter &) { order.push_back("before"); };
    plot.OnFieldDraw = [&](Tsp_XYPlot &p, QPainter &) {
        order.push_back("field");
        // The full-rate curve for short windows, decided as the field is drawn.
        const double seconds = (p.bottomAxis().max() - p.bottomAxis().min()) * 86400.0;
        // The axis is read in days: its 10 days make 864,000 seconds, well under the limit of
        // 25,920,000, so the line is switched on.
        fine.setActive(seconds < 300 * 86400.0);
    };
    plot.OnDrawEnd = [&](Tsp_XYPlot &, QPainter &) { order.push_back("end"); };
    const int before = plot.drawCount();
    const QImage image = plot.renderToImage(plot.size());
    EXPECT_EQ(order, (std::vector<std::string>{"before", "field", "end"}));
    EXPECT_EQ(plot.drawCount(), before + 1);
    EXPECT_TRUE(hasColour(image, plot.fieldRect(), Qt::blue));
}

TEST_F(XYPlotTest, DenseSeriesDrawsAFewPointsPerColumn)
{
    Tsp_XYLine flow;
    flow.setCapacity(288000);
    // Gives 28,800 points per unit of time, so the last one lies just below 10 and the curve fills
    // the axis.
    for (int i = 0; i < 288000; ++i)
        flow.append(i / 28800.0, 50 + 40 * std::sin(i * 0.01));
    flow.setPlot(&plot);
    plot.renderToImage(plot.size());
    const int columns = plot.fieldRect().width();
    // lastPath() describes the latest drawing, so the render has to come first. The upper bound
    // keeps the work tied to the field's width and not to the number of points; the lower one
    // rejects a curve thinned to a single point per column.
    EXPECT_LE(flow.lastPath().points.size(), size_t(4 * columns + 16));
    EXPECT_GT(flow.lastPath().points.size(), size_t(columns));
}

TEST_F(XYPlotTest, BadInputNeverFaults)
{
    Tsp_XYLine empty, holes;
    Tsp_SpectrLines bars;
    Tsp_LineMarker marker;
    empty.setPlot(&plot);
    holes.append(kNaN, 5);
    holes.append(1, kNaN);
    holes.append(2, std::numeric_limits<double>::infinity());
    // Both values are finite, but their difference of 2e308 exceeds the range of a double, so
    // arithmetic between neighbouring points can overflow.
    holes.append(3, 1e308);
    holes.append(4, -1e308);
    holes.setPointKind(Tsp_XYLine::Triangle);
    holes.setPlot(&plot);
    bars.append(kNaN, kNaN);
    bars.append(5, 1e300);
    bars.setValueLabelsVisible(true);
    bars.setBaseY(kNaN);
    bars.setPlot(&plot);
    marker.setPosition(kNaN);
    marker.setPlot(&plot);
    // Set one at a time because single limits are kept as given; setMinMax(5, 5) would widen the
    // range and never reach the zero width.
    plot.bottomAxis().setMin(5);
    plot.bottomAxis().setMax(5); // zero width
    plot.leftAxis().setTickCount(2000000000);
    plot.bottomAxis().setTicksAdjusted(false);
    plot.bottomAxis().setTickCount(-4);
    plot.leftAxis().setMargin(-30);
    // Even an empty size has to yield an image, and a width of 100,000 has to be reduced to the
    // limit checked below.
    for (QSize size : {QSize(0, 0), QSize(3, 3), QSize(400, 200), QSize(100000, 10)}) {
        const QImage image = plot.renderToImage(size);
        EXPECT_FALSE(image.isNull());
        EXPECT_LE(image.width(), 16384);
    }
    plot.resize(1, 1);
    // Takes the widget's own painting path as well, at a size with no room for axes or labels.
    EXPECT_FALSE(plot.grab().isNull());
}

TEST_F(XYPlotTest, PlainDragPansTheTimeAxisOnly)
{
    plot.setPan(Qt::Horizontal);
    const QRect field = plot.fieldRect();
    // The first and last columns carry the limits, so 10 units are spread over one step fewer than
    // there are columns.
    const double perPixel = 10.0 / (field.width() - 1);
    double minAtRelease = 0;
    plot.OnMouseUp = [&](Tsp_XYPlot &p, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        minAtRelease = p.bottomAxis().min();
    };
    // Dragging 100 pixels to the left raises both limits by 100 steps. The 30 pixels of vertical
    // movement must not touch the left axis, as only horizontal panning is on.
    drag(field.center(), field.center() - QPoint(100, 30));
    EXPECT_NEAR(plot.bottomAxis().min(), 100 * perPixel, 1e-9);
    EXPECT_NEAR(plot.bottomAxis().max(), 10 + 100 * perPixel, 1e-9);
    // When the release is reported the pan is already complete, so a handler can read the final
    // limits.
    EXPECT_EQ(minAtRelease, plot.bottomAxis().min());
    EXPECT_EQ(plot.leftAxis().min(), 0);
    EXPECT_EQ(plot.leftAxis().max(), 100);
}

TEST_F(XYPlotTest, DragWithTheZoomKeyZoomsAndAClickUndoes)
{
    plot.setZoom(Qt::Horizontal);
    plot.setPan(Qt::Horizontal);
    const QRect field = plot.fieldRect();
    const QPoint from(field.left() + 50, field.center().y());
    const QPoint to(field.left() + 150, field.center().y() + 20);
    // Read before the drag, because zooming changes the mapping between pixels and values.
    const double v0 = plot.bottomAxis().pixelToValue(from.x());
    const double v1 = plot.bottomAxis().pixelToValue(to.x());
    std::vector<std::pair<double, double>> zooms;
    std::vector<std::string> events;
    plot.OnAxisZoom = [&](Tsp_Axis &axis, double lo, double hi, bool &) {
        EXPECT_EQ(axis.side(), Tsp_Axis::Bottom);
        EXPECT_EQ(axis.min(), lo); // already applied
        zooms.emplace_back(lo, hi);
        events.push_back("zoom");
    };
    plot.OnMouseUp = [&](Tsp_XYPlot &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events.push_back("up"); };

    drag(to, from, Qt::AltModifier); // right to left gives the same range
    EXPECT_NEAR(plot.bottomAxis().min(), v0, 1e-9);
    EXPECT_NEAR(plot.bottomAxis().max(), v1, 1e-9);
    EXPECT_EQ(plot.leftAxis().max(), 100);
    ASSERT_EQ(zooms.size(), 1u);
    // The zoom is reported before the button release, so a release handler finds the new range in
    // place.
    EXPECT_EQ(events, (std::vector<std::string>{"zoom", "up"}));

    // A press and release on the same spot with the zoom key returns to the limits from before the
    // zoom. This raises the zoom event too, which makes the second entry in the list.
    mouse(QEvent::MouseButtonPress, from, Qt::AltModifier);
    mouse(QEvent::MouseButtonRelease, from, Qt::AltModifier);
    EXPECT_EQ(plot.bottomAxis().min(), 0);
    EXPECT_EQ(plot.bottomAxis().max(), 10);
    EXPECT_EQ(zooms.size(), 2u);

    // The event may refuse the zoom.
    plot.OnAxisZoom = [](Tsp_Axis &, double, double, bool &canZoom) { canZoom = false; };
    // The limits are applied before the event is raised, so a refusal has to put the earlier ones
    // back and not merely skip a step.
    drag(from, to, Qt::AltModifier);
    EXPECT_EQ(plot.bottomAxis().min(), 0);
    EXPECT_EQ(plot.bottomAxis().max(), 10);
}

TEST_F(XYPlotTest, AnyOfTheZoomKeysZoomsAndOtherKeysPan)
{
    plot.setZoom(Qt::Horizontal);
    plot.setPan(Qt::Horizontal);
    plot.setZoomKeys(kGraphZoomKeys);
    const QRect field = plot.fieldRect();
    const QPoint from(field.left() + 50, field.center().y());
    const QPoint to(field.left() + 150, field.center().y());
    const double v0 = plot.bottomAxis().pixelToValue(from.x());
    const double v1 = plot.bottomAxis().pixelToValue(to.x());
    struct Case {
        Qt::KeyboardModifiers keys;
        bool zooms;
    };
    // One zoom key is enough even with another key held, as Control with Shift shows; Shift alone
    // is no zoom key and leaves the drag to panning.
    for (const Case &c : {Case{Qt::AltModifier, true}, Case{Qt::ControlModifier, true},
                          Case{Qt::ControlModifier | Qt::ShiftModifier, true}, Case{Qt::ShiftModifier, false}}) {
        SCOPED_TRACE(int(c.keys));
        // Starts every round from 0 to 10, the range for which v0 and v1 were worked out.
        plot.bottomAxis().setMinMax(0, 10);
        drag(from, to, c.keys);
        if (c.zooms) {
            EXPECT_NEAR(plot.bottomAxis().min(), v0, 1e-9);
            EXPECT_NEAR(plot.bottomAxis().max(), v1, 1e-9);
            // The same key pressed and released without a drag undoes the zoom.
            mouse(QEvent::MouseButtonPress, from, c.keys);
            mouse(QEvent::MouseButtonRelease, from, c.keys);
            EXPECT_EQ(plot.bottomAxis().min(), 0);
            EXPECT_EQ(plot.bottomAxis().max(), 10);
        } else {
            EXPECT_NEAR(plot.bottomAxis().max() - plot.bottomAxis().min(), 10, 1e-9);
            // Dragging 100 pixels to the right moves the range down by v1 - v0, from 0 to a
            // negative minimum, while its width stays 10.
            EXPECT_NEAR(plot.bottomAxis().min(), v0 - v1, 1e-9);
        }
    }
}

TEST_F(XYPlotTest, WithoutZoomTheZoomKeyNeitherZoomsNorPans)
{
    plot.setPan(Qt::Horizontal);
    const QRect field = plot.fieldRect();
    // The zoom key takes the drag away from panning even when zooming is off; otherwise a pan of
    // 60 pixels would show in the limits.
    drag(field.center(), field.center() + QPoint(60, 0), Qt::AltModifier);
    EXPECT_EQ(plot.bottomAxis().min(), 0);
    EXPECT_EQ(plot.bottomAxis().max(), 10);
}

TEST_F(XYPlotTest, DoubleClickReportsKeysThenThePress)
{
    std::vector<std::string> events;
    Qt::KeyboardModifiers keys;
    plot.OnDblClick = [&](Tsp_XYPlot &, Qt::KeyboardModifiers k) {
        keys = k;
        events.push_back("dbl");
    };
    plot.OnMouseDown = [&](Tsp_XYPlot &, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    // Qt sends a double click in place of the second press, so the plot has to report that press
    // itself, after the double click and at the same position.
    mouse(QEvent::MouseButtonDblClick, QPoint(120, 80), Qt::ShiftModifier);
    EXPECT_EQ(events, (std::vector<std::string>{"dbl", "down 120,80"}));
    EXPECT_EQ(keys, Qt::ShiftModifier);
}

TEST_F(XYPlotTest, CursorAndCanvasDrawingsShowWithoutRedrawingThePlot)
{
    plot.setXCursorOn(true);
    plot.setXCursorColor(Qt::red);
    plot.setXCursorPosition(2.5);
    const QRect field = plot.fieldRect();
    const int x = int(std::lround(plot.bottomAxis().valueToPixel(2.5)));
    QImage shot = plot.grab().toImage();
    EXPECT_TRUE(near(shot, x, field.center().y(), Qt::red));
    // Counted after the first grab, which had to draw. Moving the cursor and painting on the
    // canvas must then leave the count alone, because they work on top of the finished drawing.
    const int draws = plot.drawCount();

    plot.setXCursorPosition(7.5);
    plot.paintOnCanvas([](QPainter &p) { p.fillRect(QRect(200, 20, 10, 10), Qt::green); });
    shot = plot.grab().toImage();
    EXPECT_EQ(plot.drawCount(), draws);
    // The column at 2.5 must show the plot again: the old cursor may not stay behind when it moves
    // to 7.5.
    EXPECT_FALSE(near(shot, x, field.center().y(), Qt::red));
    EXPECT_EQ(shot.pixelColor(205, 25), QColor(Qt::green));

    plot.leftAxis().setMinMax(0, 200); // a change draws afresh: the value box is gone
    shot = plot.grab().toImage();
    EXPECT_EQ(plot.drawCount(), draws + 1);
    EXPECT_NE(shot.pixelColor(205, 25), QColor(Qt::green));
}

TEST_F(XYPlotTest, MarkersAndBarsLandOnTheirValues)
{
    Tsp_LineMarker limit;
    limit.setColor(Qt::red);
    limit.setPosition(30);
    limit.setPlot(&plot);
    Tsp_SpectrLines bars;
    bars.setColor(Qt::darkGreen);
    bars.setLineWidth(3);
    bars.append(5, 80);
    bars.setPlot(&plot);
    const QImage image = plot.renderToImage(plot.size());
    const QRect field = plot.fieldRect();
    const int row = int(std::lround(plot.leftAxis().valueToPixel(30)));
    // Checked near the left edge, away from the bar in the middle of the field.
    EXPECT_TRUE(near(image, field.left() + 5, row, Qt::red));
    const int column = int(std::lround(plot.bottomAxis().valueToPixel(5)));
    EXPECT_TRUE(near(image, column, int(plot.leftAxis().valueToPixel(60)), Qt::darkGreen));
    // The bar ends at 80, so its colour is found at 60 and not at 90.
    EXPECT_FALSE(near(image, column, int(plot.leftAxis().valueToPixel(90)), Qt::darkGreen));
}

TEST_F(XYPlotTest, OnlyChangesThatMissedTheDrawingDrawAgain)
{
    Tsp_XYLine line;
    addLine(line, plot);
    plot.grab();
    int draws = plot.drawCount();

    // Switched while the field is drawn: already in this drawing, nothing left to do.
    plot.OnFieldDraw = [&](Tsp_XYPlot &, QPainter &) { line.setActive(!line.active()); };
    plot.invalidate();
    plot.grab();
    plot.grab();
    EXPECT_EQ(plot.drawCount(), draws + 1);
    plot.OnFieldDraw = nullptr;

    // Changed after the series were drawn: the plot draws once more, then settles.
    draws = plot.drawCount();
    // The first drawing changes the maximum from 100 to 50, which calls for a second one. That one
    // sets the same limits again, so nothing changes and the third grab draws nothing: two
    // drawings in all.
    plot.OnDrawEnd = [](Tsp_XYPlot &p, QPainter &) { p.leftAxis().setMinMax(0, 50); };
    plot.invalidate();
    plot.grab();
    plot.grab();
    plot.grab();
    EXPECT_EQ(plot.drawCount(), draws + 2);
}

TEST_F(XYPlotTest, LockedSeriesDoNotAskForADrawingUntilUnlocked)
{
    Tsp_SpectrLines histogram;
    histogram.setPlot(&plot);
    plot.grab();
    const int draws = plot.drawCount();
    // Without the lock the appended points would ask for a drawing; under it the request waits and
    // unlocking releases a single one that shows all 100 bars.
    histogram.lockRepaint();
    for (int k = 0; k < 100; ++k)
        histogram.append(k * 0.1, k);
    plot.grab();
    EXPECT_EQ(plot.drawCount(), draws);
    histogram.unlockRepaint();
    plot.grab();
    EXPECT_EQ(plot.drawCount(), draws + 1);
    EXPECT_EQ(histogram.lastBars().size(), 100u);
}

TEST_F(XYPlotTest, SeriesReadTheirPointsOnTheirOwnAxes)
{
    // The live pressure curve runs on the top axis while the bottom axis shows something else.
    plot.topAxis().setVisible(true);
    plot.topAxis().setMinMax(100, 200);
    Tsp_XYLine pressure;
    pressure.setXAxis(Tsp_Axis::Top);
    pressure.setColor(Qt::blue);
    pressure.append(150, 50);
    pressure.append(200, 50);
    pressure.setPlot(&plot);
    const QImage image = plot.renderToImage(plot.size());
    const QRect field = plot.fieldRect();
    const int row = int(std::lround(plot.leftAxis().valueToPixel(50)));
    // The line covers 150 to 200 on the top axis, so 175 lies on it and 120 before its start. Read
    // on the bottom axis, which ends at 10, none of it would be in the field.
    EXPECT_TRUE(near(image, int(plot.topAxis().valueToPixel(175)), row, Qt::blue));
    EXPECT_FALSE(near(image, int(plot.topAxis().valueToPixel(120)), row, Qt::blue));
    EXPECT_EQ(field.top(), plot.fieldRectFor(plot.size()).top());
}

TEST_F(XYPlotTest, AFailingEventLeavesThePlotUsable)
{
    plot.OnDrawEnd = [](Tsp_XYPlot &, QPainter &) { throw std::runtime_error("picture failed"); };
    // The handler's exception passes through to the caller, yet the plot must still drop its
    // canvas pointer and return to the widget's size, or later calls would use a painter that is
    // gone.
    EXPECT_THROW(plot.renderToImage(QSize(200, 100)), std::runtime_error);
    EXPECT_EQ(plot.canvas(), nullptr);
    EXPECT_EQ(plot.canvasSize(), plot.size());
    plot.OnDrawEnd = nullptr;
    const int draws = plot.drawCount();
    plot.renderToImage(QSize(200, 100));
    EXPECT_EQ(plot.drawCount(), draws + 1);
}

} // namespace

TEST_F(XYPlotTest, StackedPlotsWithTheSameLabelRoomShareTheirFieldEdge)
{
    Tsp_XYPlot other;
    other.resize(plot.size());
    other.setBorder(false);
    other.leftAxis().setMinMax(-1000, 2000);
    // Different labels, different fields; the same label room, one field edge.
    EXPECT_NE(other.fieldRect().left(), plot.fieldRect().left());
    // A label extent reserves a fixed width in place of the measured one, so plots with labels as
    // different as 100 and -1000 line up when stacked.
    for (Tsp_XYPlot *p : {&plot, &other})
        p->leftAxis().setLabelExtent(40);
    EXPECT_EQ(other.fieldRect().left(), plot.fieldRect().left());
    plot.leftAxis().setLabelExtent(0); // back to the widest label
    // The labels up to 100 need less than the reserved 40 pixels, so the measured field starts
    // further left.
    EXPECT_LT(plot.fieldRect().left(), other.fieldRect().left());
}

TEST_F(XYPlotTest, TimeLabelsThatWouldRunTogetherAreLeftOut)
{
    plot.resize(200, 100);
    plot.bottomAxis().setTickCount(7);
    plot.bottomAxis().setTicksAdjusted(false);
    int asked = 0;
    plot.OnGetTickLabel = [&](Tsp_Axis &axis, int, double, QString &label) {
        if (axis.side() != Tsp_Axis::Bottom)
            return;
        ++asked;
        label = QStringLiteral("MMMM");
    };
    const QImage picture = plot.renderToImage(plot.size());
    // Leaving a label out is decided after the event has supplied its text, since its width is not
    // known before.
    EXPECT_EQ(asked, 7); // every label is asked for
    // Runs of label ink along the label row: each one label wide, at least two of them.
    const int width = QFontMetrics(plot.font()).horizontalAdvance(QStringLiteral("MMMM"));
    const int top = plot.fieldRect().bottom() + 7; // below the axis line and its tick marks
    std::vector<std::pair<int, int>> runs;
    for (int x = plot.fieldRect().left(); x < picture.width(); ++x) {
        bool ink = false;
        for (int y = top; y < picture.height() && !ink; ++y)
            ink = picture.pixelColor(x, y).lightness() < 220;
        if (!ink)
            continue;
        // Gaps of up to 3 pixels are taken as space between letters and join the run: ink at
        // column 17 continues a run that ended at 14, while ink at 18 starts a new one.
        if (!runs.empty() && x - runs.back().second <= 3)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    ASSERT_GE(runs.size(), 2u);
    ASSERT_LT(runs.size(), 7u);
    // Two labels touching each other would merge into a run wider than one label.
    for (const auto &r : runs)
        EXPECT_LE(r.second - r.first, width + 1);
}

TEST_F(XYPlotTest, CaptionsLongerThanTheirSideAreMadeSmallerThenCut)
{
    QFont font = plot.font();
    font.setPointSizeF(8);
    const QString caption = QStringLiteral("Abnormal Resp");
    const int full = QFontMetrics(font).horizontalAdvance(caption);
    struct Case {
        int room;
        bool smaller;
        bool cut;
    };
    // The first caption fits as it is, the second is 8 pixels too long and fits in a smaller font,
    // and the third has so little room that the text is cut as well.
    for (const Case c : {Case{full + 10, false, false}, Case{full - 8, true, false}, Case{8, true, true}}) {
        SCOPED_TRACE(c.room);
        // Copied for each case, because fitAxisCaption() changes both the font and the text it is
        // given.
        QFont f = font;
        QString text = caption;
        fitAxisCaption(f, text, c.room);
        EXPECT_EQ(f.pointSizeF() < 8, c.smaller);
        // The font is never made smaller than 6 points; beyond that the text gives way.
        EXPECT_GE(f.pointSizeF(), 6);
        EXPECT_EQ(text != caption, c.cut);
        if (c.smaller) {
            EXPECT_LE(QFontMetrics(f).horizontalAdvance(text), c.room);
        }
    }
}

TEST_F(XYPlotTest, ALongSideCaptionStaysInsideAShortPlot)
{
    plot.resize(300, 70);
    plot.leftAxis().setCaption(QStringLiteral("Abnormal Respiration Events"));
    const QImage picture = plot.renderToImage(plot.size());
    // The caption's column, left of the value labels: ink, none of it on the first or last row.
    const int column = QFontMetrics(plot.font()).height();
    // Stays at -1 when no ink is found, so a caption that was not drawn at all fails instead of
    // passing the edge checks.
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < column; ++x)
            if (picture.pixelColor(x, y).lightness() < 200) {
                if (first < 0)
                    first = y;
                last = y;
            }
    ASSERT_GE(first, 0);
    // Ink on the outermost row would mean that the caption runs over the edge of the picture.
    EXPECT_GT(first, 0);
    EXPECT_LT(last, picture.height() - 1);
}

TEST_F(XYPlotTest, LongCaptionsBreakIntoTwoLinesWhereTheMarginHoldsOne)
{
    QFont font = plot.font();
    font.setPointSizeF(8);
    const QFontMetrics fm(font);
    // The room in each case is measured in the font under test, so the breaks come out the same
    // whatever font the system supplies.
    const auto width = [&fm](const char *text) { return fm.horizontalAdvance(QString::fromUtf8(text)); };
    // A caption that fits stays on one line; one pixel less breaks it after the comma, which stays
    // on the first line, or at a space, which is dropped. With one line allowed, or a single word
    // that offers no break, the font shrinks. In the last case the longer word is 4 pixels too
    // wide, so both lines are set smaller instead of splitting it.
    const struct {
        const char *caption;
        int room;
        int maxLines;
        QStringList lines; // empty: one line, made smaller or cut
        bool smaller = false; // two lines, made smaller to keep their words whole
    } cases[] = {
        {"Flow,Leakage", width("Flow,Leakage"), 2, {"Flow,Leakage"}},
        {"Flow,Leakage", width("Flow,Leakage") - 1, 2, {"Flow,", "Leakage"}},
        {"Abnormal Resp", width("Abnormal") + 2, 2, {"Abnormal", "Resp"}},
        {"Volume de la respiration", width("Volume de la") + 1, 2, {"Volume de la", "respiration"}},
        {"Flow,Leakage", width("Flow,Leakage") - 1, 1, {}},
        {"Kertahengitystilavuus", width("Kertahengitystilavuus") / 2, 2, {}},
        {"Abnormal Resp", width("Abnormal") - 4, 2, {"Abnormal", "Resp"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " in " + std::to_string(c.room));
        QFont f = font;
        const QStringList lines = axisCaptionLines(f, QString::fromUtf8(c.caption), c.room, c.maxLines);
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
            if (c.smaller) {
                EXPECT_LT(f.pointSizeF(), 8);
            } else {
                EXPECT_EQ(f, font) << "a caption on two lines keeps its font where they fit";
            }
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_LT(f.pointSizeF(), 8);
        }
        // Measured in the font that came back, since that is the one the lines were fitted with.
        for (const QString &line : lines)
            EXPECT_LE(QFontMetrics(f).horizontalAdvance(line), c.room) << line.toStdString();
    }
}

TEST_F(XYPlotTest, ASideCaptionHasTheWholeHeightAndItsSecondLineTakesTheMargin)
{
    // The axis margin of the detail view lies across the caption, beside it.
    plot.leftAxis().setMargin(22);
    const QFontMetrics fm(plot.font());
    // The ink of the caption's column band [from, to): its first and last row, -1 when empty.
    const auto inkRows = [](const QImage &picture, int from, int to) {
        int first = -1, last = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = from; x < to; ++x)
                if (picture.pixelColor(x, y).lightness() < 200) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return std::pair{first, last};
    };
    // The right edge of the column for a single line: it starts beyond the margin of 22 and is one
    // line spacing wide.
    const int inner = 22 + fm.lineSpacing();

    // One line as long as the side allows keeps the plot's font: its ink is as long as its text.
    const QString one = QStringLiteral("Abnormal Respiration");
    const int full = fm.horizontalAdvance(one);
    plot.resize(300, full + 10);
    plot.leftAxis().setCaption(one);
    QFont font;
    EXPECT_EQ(plot.axisCaptionLines(plot.leftAxis(), plot.size(), &font), QStringList{one});
    EXPECT_EQ(font, plot.font());
    const auto [top, bottom] = inkRows(plot.renderToImage(plot.size()), 22, inner);
    ASSERT_GE(top, 0);
    // The ink is a little shorter than the text's advance because of the space around the outer
    // letters, hence the 4 pixels; a shrunken font would fall further short.
    EXPECT_GE(bottom - top + 1, full - 4);

    // Longer than the side: two lines, the first in the margin, the second where one line stands.
    plot.resize(300, full * 2 / 3);
    const QStringList two = plot.axisCaptionLines(plot.leftAxis(), plot.size(), &font);
    EXPECT_EQ(two, (QStringList{"Abnormal", "Respiration"}));
    EXPECT_EQ(font, plot.font());
    const QImage picture = plot.renderToImage(plot.size());
    // The first band is the line spacing just before 22, inside the margin, and the second is the
    // column checked above for one line. Each needs ink of its own, clear of the top and bottom
    // rows.
    for (auto [from, to] : {std::pair{22 - fm.lineSpacing(), 22}, std::pair{22, inner}}) {
        const auto [first, last] = inkRows(picture, from, to);
        ASSERT_GE(first, 0) << from;
        EXPECT_GT(first, 0) << from;
        EXPECT_LT(last, picture.height() - 1) << from;
    }
}
