/*
 * Reduces long series to what a pixel grid can show. For lines, LineDecimator gathers consecutive
 * points of one pixel column and writes at most four of them when the column changes, a value is
 * missing or finish() is called; runStarts marks where the line is interrupted. clipTo() then cuts
 * such a path to a box with clipSegment(), which can split one run into several. Bars take a
 * separate way and merge straight into clipped vertical lines.
 */
#include "platform/plot/DecimatedPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot {

namespace {

// Column numbers far outside the field collapse into one bucket per side.
constexpr double kOutsideColumns = 4.0;

} // namespace

void DecimatedPath::clear()
{
    points.clear();
    runStarts.clear();
}

size_t DecimatedPath::runLength(size_t run) const
{
    if (run >= runStarts.size())
        return 0;
    // A run ends where the next one starts; the last one ends with the points.
    const size_t end = run + 1 < runStarts.size() ? runStarts[run + 1] : points.size();
    return end - runStarts[run];
}

void DecimatedPath::decimateLine(const double *xs, const double *ys, size_t first, size_t last,
                                 const AxisScale &sx, const AxisScale &sy, DecimatedPath &out)
{
    LineDecimator decimator(sx, sy, out);
    if (last > first)
        decimator.add(first, xs + first, ys + first, last - first);
    decimator.finish();
}

// Keeps references to sy and out, which must therefore outlive the decimator; sx is read only
// here. With an unusable x scale, out is left empty and add() ignores its points.
DecimatedPath::LineDecimator::LineDecimator(const AxisScale &sx, const AxisScale &sy, DecimatedPath &out)
    : m_sy(sy), m_out(out)
{
    out.clear();
    const double spanX = sx.max - sx.min;
    if (!(spanX > 0.0) || !std::isfinite(spanX))
        return;
    // px = offset + x * k; the hot loop compares x against the current column's value bounds
    // and keeps y extremes in value space, so most points cost two compares and two more.
    m_k = (sx.pixelAtMax - sx.pixelAtMin) / spanX;
    m_offset = sx.pixelAtMin - sx.min * m_k;
    if (!std::isfinite(m_k) || m_k == 0.0)
        return;
    m_valid = true;
    // Pixels beyond these limits are clamped onto them in add(), so a long stretch far outside
    // costs one column. A field from 0 to 100 gives -4 and 104, and room for 4 * 110 = 440 points.
    m_colLo = std::floor(std::min(sx.pixelAtMin, sx.pixelAtMax)) - kOutsideColumns;
    m_colHi = std::ceil(std::max(sx.pixelAtMin, sx.pixelAtMax)) + kOutsideColumns;
    out.points.reserve(size_t(4.0 * (m_colHi - m_colLo + 2.0)));
}

void DecimatedPath::LineDecimator::flushColumn()
{
    if (!m_used)
        return;
    // First and last already enclose the two extremes in series order; only the extremes may need
    // swapping. One point can fill several roles, and its copies are then neighbours, so comparing
    // with the previous index drops them: y values 5, 1, 9 give three points, not four.
    Point pts[4] = {m_first, m_min, m_max, m_last};
    if (pts[1].index > pts[2].index)
        std::swap(pts[1], pts[2]);
    size_t previous = std::numeric_limits<size_t>::max();
    for (const Point &p : pts) {
        if (p.index == previous)
            continue;
        previous = p.index;
        const double py = m_sy.toPixel(p.y);
        if (std::isfinite(py))
            m_out.points.emplace_back(m_offset + p.x * m_k, py);
    }
    m_used = false;
}

void DecimatedPath::LineDecimator::add(size_t index, const double *xs, const double *ys, size_t n)
{
    if (!m_valid)
        return;
    for (size_t j = 0; j < n; ++j) {
        const double x = xs[j];
        const double y = ys[j];
        const size_t i = index + j;
        // Needs no pixel computation. A NaN in x or y fails this test and reaches the gap handling
        // below.
        if (m_used && x >= m_boundLo && x < m_boundHi && std::isfinite(y)) {
            addToColumn({i, x, y});
            continue;
        }
        const double px = m_offset + x * m_k;
        if (!std::isfinite(px) || !std::isfinite(y) || !std::isfinite(m_sy.toPixel(y))) {
            // The pending column still belongs to the run before the gap, so it is written before
            // the run is closed. The next usable point then opens a new run.
            flushColumn();
            m_inRun = false;
            continue;
        }
        const double c = std::floor(std::clamp(px, m_colLo, m_colHi));
        if (m_used && c == m_column) {
            // An outside column, or a value on the rounding edge of the bounds.
            addToColumn({i, x, y});
            continue;
        }
        flushColumn();
        if (!m_inRun) {
            // The points of a column are written only when it is flushed, so the present size is
            // the index the run's first point will get.
            m_out.runStarts.push_back(m_out.points.size());
            m_inRun = true;
        }
        m_used = true;
        m_column = c;
        m_first = m_last = m_min = m_max = {i, x, y};
        if (c > m_colLo && c < m_colHi) {
            // Turns the pixel edges c and c + 1 back into x values: with offset 0 and k 2, column
            // 6 covers x from 3 to 3.5. A negative k swaps the edges, hence the min and max below.
            const double a = (c - m_offset) / m_k;
            const double b = (c + 1.0 - m_offset) / m_k;
            m_boundLo = std::min(a, b);
            m_boundHi = std::max(a, b);
        } else {
            m_boundLo = 0.0;
            m_boundHi = -1.0; // outside columns take the slow path
        }
    }
}

bool DecimatedPath::clipSegment(QPointF &a, QPointF &b, const QRectF &box)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    // The segment is a + t * (b - a), and each box edge demands p * t <= q. Negative p means the
    // segment enters across that edge and raises t0, positive p means it leaves and lowers t1.
    // From x = -10 to 10 with the left edge at 0, p is -20 and q is -10, so t0 becomes 0.5.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this edge: the segment is either wholly beyond it or not limited by it.
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0.0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
    }
    // Rounding may put a computed end a hair outside; it belongs on the edge.
    auto onBox = [&box](double x, double y) {
        return QPointF(std::clamp(x, box.left(), box.right()), std::clamp(y, box.top(), box.bottom()));
    };
    // b is written first, and both ends are computed from the original start. When the result is
    // false, a and b are unchanged.
    const QPointF start = a;
    if (t1 < 1.0)
        b = onBox(start.x() + t1 * dx, start.y() + t1 * dy);
    if (t0 > 0.0)
        a = onBox(start.x() + t0 * dx, start.y() + t0 * dy);
    return true;
}

void DecimatedPath::clipTo(const QRectF &box)
{
    DecimatedPath result;
    result.points.reserve(points.size());
    for (size_t run = 0; run < runStarts.size(); ++run) {
        const size_t start = runStarts[run];
        const size_t length = runLength(run);
        // A lone point has no segment to clip, so it is kept or dropped as a whole.
        if (length == 1) {
            if (box.contains(points[start])) {
                result.runStarts.push_back(result.points.size());
                result.points.push_back(points[start]);
            }
            continue;
        }
        bool open = false; // whether the last point of result continues this run
        for (size_t k = start; k + 1 < start + length; ++k) {
            QPointF a = points[k];
            QPointF b = points[k + 1];
            const bool aInside = box.contains(a);
            const bool bInside = box.contains(b);
            if (!(aInside && bInside) && !clipSegment(a, b, box)) {
                open = false;
                continue;
            }
            // A segment that comes in from outside starts a new run at its entry point; otherwise
            // a is already the last point written.
            if (!open || !aInside) {
                result.runStarts.push_back(result.points.size());
                result.points.push_back(a);
            }
            result.points.push_back(b);
            // If b lay outside, the point written is the exit on the edge, and nothing may be
            // joined to it.
            open = bInside;
        }
    }
    *this = std::move(result);
}

void DecimatedPath::decimateBars(const double *xs, const double *ys, size_t first, size_t last,
                                 const AxisScale &sx, const AxisScale &sy, double baseValue,
                                 double columnLo, double columnHi, const QRectF &clipBox,
                                 std::vector<QLineF> &out)
{
    out.clear();
    double basePx = sy.toPixel(baseValue);
    if (!std::isfinite(basePx))
        basePx = std::clamp(0.0, clipBox.top(), clipBox.bottom());
    bool used = false;
    long long column = 0;
    double xAt = 0.0, top = 0.0, bottom = 0.0;
    auto emitBar = [&]() {
        if (!used)
            return;
        // Pixel y grows downwards, so top is the smaller number. A bar wholly above or below the
        // box ends up with lo > hi and is skipped.
        const double lo = std::max(top, clipBox.top());
        const double hi = std::min(bottom, clipBox.bottom());
        if (lo <= hi)
            out.emplace_back(QPointF(xAt, hi), QPointF(xAt, lo));
        used = false;
    };
    for (size_t i = first; i < last; ++i) {
        const double px = sx.toPixel(xs[i]);
        const double py = sy.toPixel(ys[i]);
        if (!std::isfinite(px) || !std::isfinite(py) || px < columnLo || px > columnHi)
            continue;
        // The floor matters left of zero: -0.5 belongs to column -1, where the cast alone would
        // give 0.
        const long long c = static_cast<long long>(std::floor(px));
        const double y0 = std::min(py, basePx);
        const double y1 = std::max(py, basePx);
        // Only neighbours in the series are merged, so points of one column should follow each
        // other. The line stands at the x of the column's first point.
        if (used && c == column) {
            top = std::min(top, y0);
            bottom = std::max(bottom, y1);
            continue;
        }
        emitBar();
        used = true;
        column = c;
        xAt = px;
        top = y0;
        bottom = y1;
    }
    emitBar();
}

} // namespace plot
