/*
 * Turns each axis' settings into the pixels its side takes, then subtracts those from the surface
 * size to get the field. Nothing is cached, so a changed setting counts at the next call.
 */
#include "platform/plot/PlotLayout.h"

#include <algorithm>

namespace plot {

int PlotLayout::reserve(Side side) const
{
    const AxisSpace &a = axes[side];
    int space = std::max(0, a.margin) + (border ? 1 : 0);
    if (a.visible) {
        space += kTickLength;
        if (a.labelsShown)
            space += kLabelGap + std::max(0, a.labelExtent);
        if (a.captionShown)
            space += kLabelGap + std::max(0, a.captionExtent);
    }
    // The end labels of a vertical axis are centred on the field's edges and need half a line.
    if (side == Top || side == Bottom) {
        const bool verticalLabels = (axes[Left].visible && axes[Left].labelsShown)
            || (axes[Right].visible && axes[Right].labelsShown);
        // A maximum, not a sum: a hidden top axis with margin 4 and no border takes 4, and a text
        // height of 15 lifts that to 15 / 2 + 1 = 8.
        if (verticalLabels)
            space = std::max(space, textHeight / 2 + 1);
    }
    return space;
}

QRect PlotLayout::fieldRect(const QSize &size) const
{
    const int left = reserve(Left);
    const int right = reserve(Right);
    const int top = reserve(Top);
    const int bottom = reserve(Bottom);
    const int width = std::max(1, size.width() - left - right);
    const int height = std::max(1, size.height() - top - bottom);
    // On a surface narrower than the left reserve, the one-pixel field starts at the last column.
    const int x = std::clamp(left, 0, std::max(0, size.width() - 1));
    const int y = std::clamp(top, 0, std::max(0, size.height() - 1));
    return QRect(x, y, width, height);
}

} // namespace plot
