/*
 * Forwards edits to the shared points and asks for a repaint after each one. Since the points are
 * shared, an edit here is seen by every other holder of them.
 */
#include "platform/plot/PointSeries.h"

#include <algorithm>

PointSeries::PointSeries(QObject *parent)
    : PlotSeries(parent)
    , m_data(std::make_shared<platform::SeriesData>())
{
}

void PointSeries::setData(platform::SharedSeries points)
{
    // Null is replaced by empty points, because the other methods dereference m_data unchecked.
    m_data = points ? std::move(points) : std::make_shared<platform::SeriesData>();
    changed();
}

void PointSeries::append(double x, double y)
{
    m_data->append(x, y);
    changed();
}

void PointSeries::append(const double *xs, const double *ys, int n)
{
    if (!xs || !ys || n <= 0)
        return;
    m_data->append(xs, ys, n);
    changed();
}

void PointSeries::clear()
{
    m_data->clear();
    changed();
}

void PointSeries::deleteFirst(int n)
{
    if (n <= 0 || m_data->isEmpty())
        return;
    m_data->deleteFirst(n);
    changed();
}

void PointSeries::deleteLast(int n)
{
    if (n <= 0 || m_data->isEmpty())
        return;
    m_data->deleteLast(n);
    changed();
}

void PointSeries::visibleRange(double lo, double hi, size_t &first, size_t &last) const
{
    const int n = m_data->count();
    first = 0;
    last = size_t(n);
    // Written as !(lo <= hi) so that a NaN limit also gives the full range.
    if (!m_data->xAscending() || n == 0 || !(lo <= hi))
        return;
    const int a = m_data->lowerBound(lo);
    const int b = m_data->upperBound(hi, a);
    // For x = 1, 2, 3, 4, 5 and the range 2.5 to 3.5, a is 2 and b is 3, giving [1, 4): the points
    // 2, 3 and 4.
    first = size_t(a > 0 ? a - 1 : 0);
    last = size_t(std::min(n, b + 1));
}
