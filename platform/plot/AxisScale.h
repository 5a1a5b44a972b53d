#pragma once

namespace plot {

// Linear map between an axis' value range and pixel positions; never divides by zero.
struct AxisScale {
    double min = 0.0;
    double max = 1.0;
    double pixelAtMin = 0.0;
    double pixelAtMax = 1.0;

    // Ordered, finite, non-empty range from two limits as a caller set them.
    static void normalizeRange(double &lo, double &hi);
    static AxisScale make(double lo, double hi, double pixelAtMin, double pixelAtMax);

    double toPixel(double value) const;
    double toValue(double pixel) const;
};

} // namespace plot
