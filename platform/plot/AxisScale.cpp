/*
 * Maps linearly between an axis range and pixel positions, in both directions. make() repairs the
 * limits through normalizeRange() and stores the pixel ends as given, so pixelAtMin may be the
 * larger one, as on an axis that grows upwards.
 */
#include "platform/plot/AxisScale.h"

#include <cmath>
#include <utility>

namespace plot {

void AxisScale::normalizeRange(double &lo, double &hi)
{
    if (!std::isfinite(lo) && !std::isfinite(hi)) {
        lo = 0.0;
        hi = 1.0;
        return;
    }
    // One missing limit is placed a unit from the other: NaN and 5 become 4 and 5.
    if (!std::isfinite(lo))
        lo = hi - 1.0;
    if (!std::isfinite(hi))
        hi = lo + 1.0;
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == hi) {
        // One unit either side; far from zero a unit may vanish in the mantissa, so scale it.
        const double delta = std::fabs(lo) < 1e12 ? 1.0 : std::fabs(lo) * 1e-6;
        lo -= delta;
        hi += delta;
    }
}

AxisScale AxisScale::make(double lo, double hi, double pixelAtMin, double pixelAtMax)
{
    normalizeRange(lo, hi);
    AxisScale s;
    s.min = lo;
    s.max = hi;
    s.pixelAtMin = pixelAtMin;
    s.pixelAtMax = pixelAtMax;
    return s;
}

double AxisScale::toPixel(double value) const
{
    const double span = max - min;
    // Written as a negation so that a NaN span is caught too.
    if (!(span > 0.0) || !std::isfinite(span))
        return pixelAtMin;
    return pixelAtMin + (value - min) / span * (pixelAtMax - pixelAtMin);
}

double AxisScale::toValue(double pixel) const
{
    const double length = pixelAtMax - pixelAtMin;
    if (length == 0.0 || !std::isfinite(length))
        return min;
    return min + (pixel - pixelAtMin) / length * (max - min);
}

} // namespace plot
