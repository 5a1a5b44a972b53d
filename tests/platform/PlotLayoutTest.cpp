/*
 * Checks how a plot's drawing field is placed inside a surface and how axis values map to pixels
 * and back. The layout tests share one sample layout and build the expected edges from the
 * layout's own tick and gap constants, so a changed constant moves both sides of the comparison.
 * The scale tests cover rising and falling pixel spans as well as limits that are reversed, equal
 * or not numbers.
 */
#include <gtest/gtest.h>

#include "platform/plot/AxisScale.h"
#include "platform/plot/PlotLayout.h"

#include <cmath>
#include <limits>

using plot::AxisScale;
using plot::PlotLayout;

namespace {

PlotLayout standardLayout()
{
    PlotLayout layout;
    layout.textHeight = 14;
    for (int s = 0; s < 4; ++s) {
        layout.axes[s].margin = 4;
        layout.axes[s].captionExtent = 14;
    }
    // These initialisers go by position, so reordering the members of the axis struct would change
    // their meaning here. The 30 and the 14 are the label extents that the expected left and
    // bottom edges add up.
    layout.axes[PlotLayout::Left] = {true, true, false, 30, 14, 4};
    layout.axes[PlotLayout::Bottom] = {true, true, false, 14, 14, 4};
    return layout;
}

TEST(PlotLayout, FieldLeavesRoomForTicksLabelsAndMargins)
{
    const PlotLayout layout = standardLayout();
    const QRect field = layout.fieldRect(QSize(800, 200));
    const int left = 4 + PlotLayout::kTickLength + PlotLayout::kLabelGap + 30;
    const int bottom = 4 + PlotLayout::kTickLength + PlotLayout::kLabelGap + 14;
    EXPECT_EQ(field.left(), left);
    EXPECT_EQ(field.top(), 14 / 2 + 1); // half a label above the top tick
    // QRect::right() is the last column inside the rectangle, hence the extra 1: 800 pixels with a
    // margin of 4 end at 795.
    EXPECT_EQ(field.right(), 800 - 1 - 4);
    EXPECT_EQ(field.bottom(), 200 - 1 - bottom);
}

TEST(PlotLayout, HiddenLabelsAndCaptionsChangeOnlyTheirSide)
{
    PlotLayout layout = standardLayout();
    const QRect before = layout.fieldRect(QSize(400, 300));
    layout.axes[PlotLayout::Bottom].labelsShown = false;
    layout.axes[PlotLayout::Bottom].margin = 20;
    layout.axes[PlotLayout::Left].captionShown = true;
    const QRect after = layout.fieldRect(QSize(400, 300));
    EXPECT_EQ(after.left(), before.left() + PlotLayout::kLabelGap + 14);
    // The margin grows by 16 and pushes the edge up, while the hidden labels give back their gap
    // and 14 pixels.
    EXPECT_EQ(after.bottom(), before.bottom() - (20 - 4) + PlotLayout::kLabelGap + 14);
    EXPECT_EQ(after.top(), before.top());
    EXPECT_EQ(after.right(), before.right());
}

TEST(PlotLayout, TinyOrEmptySurfacesStillGiveAField)
{
    const PlotLayout layout = standardLayout();
    for (QSize size : {QSize(0, 0), QSize(10, 5), QSize(-3, 40)}) {
        const QRect field = layout.fieldRect(size);
        EXPECT_GE(field.width(), 1);
        EXPECT_GE(field.height(), 1);
        EXPECT_GE(field.left(), 0);
        EXPECT_GE(field.top(), 0);
    }
}

TEST(AxisScale, MapsBothWaysAndFlipsForVerticalAxes)
{
    const AxisScale x = AxisScale::make(10, 20, 50, 150);
    EXPECT_DOUBLE_EQ(x.toPixel(15), 100);
    EXPECT_DOUBLE_EQ(x.toValue(150), 20);
    // The start pixel is the larger one, as screen rows grow downwards: 190 pixels for 100 units,
    // so row 104 lies 95 above 199 and reads 50.
    const AxisScale y = AxisScale::make(0, 100, 199, 9);
    EXPECT_DOUBLE_EQ(y.toPixel(0), 199);
    EXPECT_DOUBLE_EQ(y.toPixel(100), 9);
    EXPECT_DOUBLE_EQ(y.toValue(104), 50);
}

TEST(AxisScale, LimitsAreOrderedAndWidened)
{
    struct Case { double a, b, lo, hi; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equal limits move apart by 1 on each side, two non-numbers become 0 to 1, and a single one
    // is placed 1 away from the valid limit.
    for (const Case &c : {Case{5, 1, 1, 5}, Case{25, 25, 24, 26}, Case{nan, nan, 0, 1}, Case{nan, 3, 2, 3}}) {
        double lo = c.a, hi = c.b;
        AxisScale::normalizeRange(lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
    // A zero-width pixel span does not divide by zero.
    const AxisScale flat = AxisScale::make(0, 10, 5, 5);
    EXPECT_TRUE(std::isfinite(flat.toValue(7)));
}

} // namespace
