#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// The points (x, y) of one plot series in the order they were appended; x is a date-time in
// days on time axes. Decoders fill it without a window; a plot series draws the same object,
// so the points exist once. Reading outside the points gives NaN, never a fault.
// A decoder may hand over a series whose points are made only when first read or changed
// (setDeferred): a view that never shows them never pays for them.
class SeriesData {
public:
    using Fill = std::function<void(SeriesData &)>;

    // Reservations above this many points are cut to it; appending can still go further.
    static constexpr int kMaxCapacity = 16 * 1024 * 1024;

    SeriesData() = default;
    SeriesData(const SeriesData &other);
    SeriesData &operator=(const SeriesData &other);
    SeriesData(SeriesData &&other) noexcept;
    SeriesData &operator=(SeriesData &&other) noexcept;

    int count() const
    {
        materialise();
        return static_cast<int>(m_count);
    }
    bool isEmpty() const { return count() == 0; }
    double x(int index) const;
    double y(int index) const;
    // The last point's values; NaN when the series is empty.
    double lastX() const;
    double lastY() const;

    // Room reserved for points; a hint only, never a limit.
    int capacity() const { return static_cast<int>(std::min<size_t>(m_capacity, size_t(kMaxCapacity))); }
    void setCapacity(int points);

    void append(double x, double y)
    {
        // Decoders append millions of points one by one: the usual case stays inline.
        if (m_count < m_ready && !m_fill) [[likely]] {
            noteX(x);
            m_x[m_count] = x;
            m_y[m_count] = y;
            ++m_count;
            return;
        }
        appendGrowing(x, y);
    }
    void append(const double *xs, const double *ys, int n);
    void clear();
    // Removes the last n points (all when n exceeds the count; nothing when n <= 0).
    void deleteLast(int n);
    // Removes the first n points, in place (all when n exceeds the count; nothing when n <= 0).
    void deleteFirst(int n);

    // First index from `from` on whose x is at or after `x` (a linear search); -1 when none.
    int firstIndexAtOrAfter(double x, int from = 0) const;

    const double *xData() const
    {
        materialise();
        return m_x.get();
    }
    const double *yData() const
    {
        materialise();
        return m_y.get();
    }
    // Whether every x so far is a number not below the one before (allows a binary search).
    bool xAscending() const
    {
        materialise();
        return m_ascending;
    }

    // The points become what `fill` appends to the emptied series, the first time they are
    // read or changed; clear() drops a fill not yet made.
    void setDeferred(Fill fill);
    bool isDeferred() const { return static_cast<bool>(m_fill); }

private:
    void materialise() const
    {
        if (m_fill) [[unlikely]]
            fillNow();
    }
    void fillNow() const;
    void appendGrowing(double x, double y);
    // Room for at least `points` points, the ones held kept.
    void reserve(size_t points);
    // Brings in the pages of the room up to at least `points` points, a step ahead at a time.
    void makeReady(size_t points);
    // Keeps xAscending() for a point about to be appended.
    void noteX(double x)
    {
        if (m_ascending && !(std::isfinite(x) && (m_count == 0 || x >= m_x[m_count - 1])))
            m_ascending = false;
    }
    void recomputeAscending();

    mutable Fill m_fill;

    // Plain arrays rather than vectors: reserved room is never written before a point goes there,
    // and the inline append above is a compare and two stores.
    struct FreePoints {
        void operator()(double *points) const;
    };
    using Points = std::unique_ptr<double[], FreePoints>;
    static Points allocatePoints(size_t points);
    Points m_x;
    Points m_y;
    size_t m_count = 0;
    size_t m_capacity = 0;
    size_t m_ready = 0; // points of the room whose pages are in place (m_count <= m_ready <= m_capacity once written)
    bool m_ascending = true;
};

// One series shared by the data that fill it and the plot that draws it.
using SharedSeries = std::shared_ptr<SeriesData>;

} // namespace platform
