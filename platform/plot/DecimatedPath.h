#pragma once
#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <vector>

#include "platform/plot/AxisScale.h"

namespace plot {

// What a series draws after min/max decimation: a handful of pixel points per pixel column,
// split into connected runs wherever a value is missing (NaN or infinite).
struct DecimatedPath {
    std::vector<QPointF> points;
    std::vector<size_t> runStarts; // index into points where each connected run begins

    void clear();
    size_t runCount() const { return runStarts.size(); }
    size_t runLength(size_t run) const;

    // Index range [first, last) of the points that can show in [lo, hi] on x, with one point of
    // context either side; for x that is not ascending the whole series.
    static void visibleRange(const double *xs, size_t n, bool ascending, double lo, double hi,
                             size_t &first, size_t &last);

    // Line series: per pixel column keeps the first, lowest, highest and last point in series
    // order, so the drawn shape matches the full data at a fraction of the points.
    static void decimateLine(const double *xs, const double *ys, size_t first, size_t last,
                             const AxisScale &sx, const AxisScale &sy, DecimatedPath &out);

    // Clips every segment to `box` so that far-away points never reach the rasteriser.
    void clipTo(const QRectF &box);

    // Vertical bars from the base value to each point: one line per pixel column spanning the
    // extremes of the bars in that column; columns outside [columnLo, columnHi] are dropped.
    static void decimateBars(const double *xs, const double *ys, size_t first, size_t last,
                             const AxisScale &sx, const AxisScale &sy, double baseValue,
                             double columnLo, double columnHi, const QRectF &clipBox,
                             std::vector<QLineF> &out);

    // Liang-Barsky: clips the segment a-b to box; false when nothing of it lies inside.
    static bool clipSegment(QPointF &a, QPointF &b, const QRectF &box);
};

} // namespace plot
