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

    // Line series: per pixel column keeps the first, lowest, highest and last point in series
    // order, so the drawn shape matches the full data at a fraction of the points.
    static void decimateLine(const double *xs, const double *ys, size_t first, size_t last,
                             const AxisScale &sx, const AxisScale &sy, DecimatedPath &out);

    // The same decimation fed piece by piece, for points that are not in one array.
    class LineDecimator {
    public:
        LineDecimator(const AxisScale &sx, const AxisScale &sy, DecimatedPath &out);
        // The next n points of the series, the first of them with series index `index`.
        void add(size_t index, const double *xs, const double *ys, size_t n);
        void finish() { flushColumn(); }

    private:
        struct Point {
            size_t index;
            double x, y;
        };
        void flushColumn();
        // A further point of the current column: it may be its lowest, highest or last.
        void addToColumn(const Point &p)
        {
            m_last = p;
            if (p.y < m_min.y)
                m_min = p;
            else if (p.y > m_max.y)
                m_max = p;
        }

        const AxisScale &m_sy;
        DecimatedPath &m_out;
        bool m_valid = false;
        double m_k = 0.0, m_offset = 0.0, m_colLo = 0.0, m_colHi = 0.0;
        bool m_used = false, m_inRun = false;
        double m_column = 0.0;
        double m_boundLo = 0.0, m_boundHi = -1.0; // x values inside the current column
        Point m_first{}, m_last{}, m_min{}, m_max{};
    };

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
