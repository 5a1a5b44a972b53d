#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/SeriesData.h"
#include "platform/plot/PlotSeries.h"

// A series of (x, y) points in the order they were appended; x is a date-time in days on
// time axes. The points live in a SeriesData that core code may fill directly (setData
// shares it, nothing is copied). Reading outside the points gives NaN, never a fault.
class PointSeries : public PlotSeries {
    Q_OBJECT
public:
    static constexpr int kMaxCapacity = platform::SeriesData::kMaxCapacity;

    explicit PointSeries(QObject *parent = nullptr);

    // The points drawn; never null. setData(nullptr) gives the series fresh empty points.
    const platform::SharedSeries &data() const { return m_data; }
    void setData(platform::SharedSeries points);
    // Asks the plot to repaint after the shared points were changed from outside.
    void pointsChanged() { changed(); }

    int count() const { return m_data->count(); }
    bool isEmpty() const { return m_data->isEmpty(); }
    double x(int index) const { return m_data->x(index); }
    double y(int index) const { return m_data->y(index); }
    // The last point's values; NaN when the series is empty.
    double lastX() const { return m_data->lastX(); }
    double lastY() const { return m_data->lastY(); }

    // Room reserved for points; a hint only, never a limit.
    int capacity() const { return m_data->capacity(); }
    void setCapacity(int points) { m_data->setCapacity(points); }

    void append(double x, double y);
    void append(const double *xs, const double *ys, int n);
    void clear();
    // Removes the last n points (all when n exceeds the count; nothing when n <= 0).
    void deleteLast(int n);
    // Removes the first n points (all when n exceeds the count; nothing when n <= 0).
    void deleteFirst(int n);

    // First index from `from` on whose x is at or after `x` (a linear search); -1 when none.
    int firstIndexAtOrAfter(double x, int from = 0) const { return m_data->firstIndexAtOrAfter(x, from); }

    // Index range [first, last) of the points that can show in [lo, hi] on x, with one point of
    // context either side; for x that is not ascending every point.
    void visibleRange(double lo, double hi, size_t &first, size_t &last) const;
    // Whether every x so far is a number not below the one before (allows a binary search).
    bool xAscending() const { return m_data->xAscending(); }

private:
    platform::SharedSeries m_data;
};
