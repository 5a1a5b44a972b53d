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
    const size_t end = run + 1 < runStarts.size() ? runStarts[run + 1] : points.size();
    return end - runStarts[run];
}

void DecimatedPath::visibleRange(const double *xs, size_t n, bool ascending, double lo, double hi,
                                 size_t &first, size_t &last)
{
    first = 0;
    last = n;
    if (!ascending || n == 0 || !(lo <= hi))
        return;
    const double *begin = xs;
    const double *end = xs + n;
    const size_t a = size_t(std::lower_bound(begin, end, lo) - begin);
    const size_t b = size_t(std::upper_bound(begin, end, hi) - begin);
    first = a > 0 ? a - 1 : 0;
    last = std::min(n, b + 1);
}

void DecimatedPath::decimateLine(const double *xs, const double *ys, size_t first, size_t last,
                                 const AxisScale &sx, const AxisScale &sy, DecimatedPath &out)
{
    out.clear();
    const double spanX = sx.max - sx.min;
    if (!(spanX > 0.0) || !std::isfinite(spanX))
        return;
    // px = offset + x * k; the hot loop compares x against the current column's value bounds
    // and keeps y extremes in value space, so most points cost two compares and two more.
    const double k = (sx.pixelAtMax - sx.pixelAtMin) / spanX;
    const double offset = sx.pixelAtMin - sx.min * k;
    if (!std::isfinite(k) || k == 0.0)
        return;
    const double colLo = std::floor(std::min(sx.pixelAtMin, sx.pixelAtMax)) - kOutsideColumns;
    const double colHi = std::ceil(std::max(sx.pixelAtMin, sx.pixelAtMax)) + kOutsideColumns;
    out.points.reserve(size_t(4.0 * (colHi - colLo + 2.0)));

    bool used = false;
    bool inRun = false;
    double column = 0.0;
    double boundLo = 0.0, boundHi = -1.0; // x values inside the current column
    size_t firstIdx = 0, lastIdx = 0, minIdx = 0, maxIdx = 0;
    double minY = 0.0, maxY = 0.0;

    // A further point of the current column: it may be its lowest, highest or last.
    auto addToColumn = [&](size_t i, double y) {
        lastIdx = i;
        if (y < minY) {
            minY = y;
            minIdx = i;
        } else if (y > maxY) {
            maxY = y;
            maxIdx = i;
        }
    };

    auto flushColumn = [&]() {
        if (!used)
            return;
        size_t idx[4] = {firstIdx, minIdx, maxIdx, lastIdx};
        if (idx[1] > idx[2])
            std::swap(idx[1], idx[2]);
        size_t previous = std::numeric_limits<size_t>::max();
        for (size_t i : idx) {
            if (i == previous)
                continue;
            previous = i;
            const double py = sy.toPixel(ys[i]);
            if (std::isfinite(py))
                out.points.emplace_back(offset + xs[i] * k, py);
        }
        used = false;
    };

    for (size_t i = first; i < last; ++i) {
        const double x = xs[i];
        const double y = ys[i];
        if (used && x >= boundLo && x < boundHi && std::isfinite(y)) {
            addToColumn(i, y);
            continue;
        }
        const double px = offset + x * k;
        if (!std::isfinite(px) || !std::isfinite(y) || !std::isfinite(sy.toPixel(y))) {
            flushColumn();
            inRun = false;
            continue;
        }
        const double c = std::floor(std::clamp(px, colLo, colHi));
        if (used && c == column) {
            // An outside column, or a value on the rounding edge of the bounds.
            addToColumn(i, y);
            continue;
        }
        flushColumn();
        if (!inRun) {
            out.runStarts.push_back(out.points.size());
            inRun = true;
        }
        used = true;
        column = c;
        firstIdx = lastIdx = minIdx = maxIdx = i;
        minY = maxY = y;
        if (c > colLo && c < colHi) {
            const double a = (c - offset) / k;
            const double b = (c + 1.0 - offset) / k;
            boundLo = std::min(a, b);
            boundHi = std::max(a, b);
        } else {
            boundLo = 0.0;
            boundHi = -1.0; // outside columns take the slow path
        }
    }
    flushColumn();
}

bool DecimatedPath::clipSegment(QPointF &a, QPointF &b, const QRectF &box)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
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
            if (!open || !aInside) {
                result.runStarts.push_back(result.points.size());
                result.points.push_back(a);
            }
            result.points.push_back(b);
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
        const long long c = static_cast<long long>(std::floor(px));
        const double y0 = std::min(py, basePx);
        const double y1 = std::max(py, basePx);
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
