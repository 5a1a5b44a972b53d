#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

// The points (x, y) of one plot series in the order they were appended; x is a date-time in
// days on time axes. Decoders fill it without a window; a plot series draws the same object,
// so the points exist once. Reading outside the points gives NaN, never a fault.
// A decoder may hand over a series whose points are made only when first read or changed
// (setDeferred): a view that never shows them never pays for them.
//
// A recording holds millions of points a series, so they are kept small and read back exactly
// as appended: x that are whole milliseconds (every date-time of a log) are kept as runs of
// evenly spaced times, which cost nothing a point, and y as 16-bit whole numbers of the series'
// y step (setYStep), or as floats in that step once a value needs one (a log's values are bytes
// and tenths: two bytes a point are the fewest fresh pages a load fills). A series given any
// other x or y keeps that coordinate as plain doubles from then on.
class SeriesData {
public:
    using Fill = std::function<void(SeriesData &)>;
    // A fill that makes the points a part at a time: each call appends about `budget` more
    // points to the series and says whether all are made.
    using StepFill = std::function<bool(SeriesData &, std::size_t budget)>;

    // Reservations above this many points are cut to it; appending can still go further.
    static constexpr int kMaxCapacity = 16 * 1024 * 1024;

    SeriesData() = default;
    SeriesData(const SeriesData &other);
    SeriesData &operator=(const SeriesData &other);
    SeriesData(SeriesData &&other) noexcept;
    SeriesData &operator=(SeriesData &&other) noexcept;
    ~SeriesData();

    int count() const
    {
        materialise();
        return static_cast<int>(m_count);
    }
    bool isEmpty() const { return count() == 0; }
    double x(int index) const;
    double y(int index) const
    {
        materialise();
        return index >= 0 && size_t(index) < m_count ? yAt(size_t(index)) : std::numeric_limits<double>::quiet_NaN();
    }
    // The last point's values; NaN when the series is empty.
    double lastX() const;
    double lastY() const;

    // From now on the series keeps no points, for a reader that shows none of them: whatever is
    // appended, reserved or to be made later is dropped, and it stays empty.
    void keepNoPoints();

    // Room reserved for points; a hint only, never a limit.
    int capacity() const { return static_cast<int>(std::min<size_t>(m_capacity, size_t(kMaxCapacity))); }
    void setCapacity(int points);

    // The y values are multiples of `step` (e.g. 0.1 for tenths): kept as whole floats times the
    // step, and read back as exactly the values appended. Set it before the first point.
    void setYStep(double step);

    void append(double x, double y);
    void append(const double *xs, const double *ys, int n);
    // A point at the date-time of `ms` milliseconds (x = DateTime::fromMs(ms)): the decoders'
    // way, with no conversion of x.
    void appendMs(std::int64_t ms, double y)
    {
        // Decoders append millions of points one by one: the usual case, a point that goes on
        // with the last run of times within the room in place, stays inline.
        if (m_runGoesOn && ms == m_nextMs && m_count < m_ready) [[likely]] {
            if (m_yShort) {
                std::int16_t stored;
                if (storesAsShort(y, stored)) {
                    m_yShort[m_count++] = stored;
                    m_nextMs += m_runStep;
                    return;
                }
            } else if (m_yFloat) {
                float stored;
                if (storesAsFloat(y, stored)) {
                    m_yFloat[m_count++] = stored;
                    m_nextMs += m_runStep;
                    return;
                }
            }
        }
        appendMsGrowing(ms, y);
    }
    // A point whose y is `steps` times the series' y step, exactly as appendMs(ms, steps * step)
    // takes it: the decoders' values are bytes and tenths, which need no check within 16 bits.
    void appendMsSteps(std::int64_t ms, int steps)
    {
        if (m_runGoesOn && ms == m_nextMs && m_count < m_ready && m_yShort && unsigned(steps + 32768) <= 65535u) [[likely]] {
            m_yShort[m_count++] = std::int16_t(steps);
            m_nextMs += m_runStep;
            return;
        }
        appendMs(ms, double(steps) * m_yStep);
    }
    // n points at firstMs, firstMs + stepMs, ... whose y are steps(0), steps(1), ... steps of the
    // series' y step, exactly as n calls of appendMsSteps take them. The points that go on with
    // the last run within the room in place are stored with one check of the run for them all;
    // `steps` is a pure function of the index (it may be called twice for a point).
    template <typename Steps>
    void appendMsStepsRun(std::int64_t firstMs, std::int64_t stepMs, std::size_t n, Steps &&steps)
    {
        appendRun(firstMs, stepMs, n, [this, &steps](std::size_t from, std::size_t room, std::size_t k) {
            if (!m_yShort)
                return std::size_t(0);
            std::int16_t *out = m_yShort.get() + from;
            std::size_t i = 0;
            for (; i < room; ++i) {
                const int v = steps(k + i);
                if (unsigned(v + 32768) > 65535u)
                    break;
                out[i] = std::int16_t(v);
            }
            return i;
        }, [this, &steps](std::int64_t ms, std::size_t k) { appendMsSteps(ms, steps(k)); });
    }
    // As appendMsStepsRun, with the y values ys(0), ys(1), ... as appendMs takes them.
    template <typename Ys>
    void appendMsRun(std::int64_t firstMs, std::int64_t stepMs, std::size_t n, Ys &&ys)
    {
        appendRun(firstMs, stepMs, n, [this, &ys](std::size_t from, std::size_t room, std::size_t k) {
            std::size_t i = 0;
            if (m_yShort) {
                for (std::int16_t stored; i < room && storesAsShort(ys(k + i), stored); ++i)
                    m_yShort[from + i] = stored;
            } else if (m_yFloat) {
                for (float stored; i < room && storesAsFloat(ys(k + i), stored); ++i)
                    m_yFloat[from + i] = stored;
            }
            return i;
        }, [this, &ys](std::int64_t ms, std::size_t k) { appendMs(ms, ys(k)); });
    }
    void clear();
    // Removes the last n points (all when n exceeds the count; nothing when n <= 0).
    void deleteLast(int n);
    // Removes the first n points, in place (all when n exceeds the count; nothing when n <= 0).
    void deleteFirst(int n);

    // First index from `from` on whose x is at or after `x` (a linear search); -1 when none.
    int firstIndexAtOrAfter(double x, int from = 0) const;
    // For ascending x (xAscending()): the first index from `from` on whose x is not below `x`
    // (lowerBound) or above it (upperBound); count() when there is none.
    int lowerBound(double x, int from = 0) const;
    int upperBound(double x, int from = 0) const;

    // Copies the points [first, first + n) into xs and ys (either may be null); the range must
    // lie inside the points.
    void read(size_t first, size_t n, double *xs, double *ys) const;
    // Calls f(firstIndex, xs, ys, n) for the points [first, last) in pieces of a few thousand,
    // so that a pass over millions of points needs no copy of them all.
    template <typename F>
    void forEachPiece(size_t first, size_t last, F &&f) const
    {
        materialise();
        last = std::min(last, m_count);
        constexpr size_t kPiece = 2048;
        double xs[kPiece], ys[kPiece];
        for (size_t at = first; at < last; at += kPiece) {
            const size_t n = std::min(kPiece, last - at);
            read(at, n, xs, ys);
            f(at, static_cast<const double *>(xs), static_cast<const double *>(ys), n);
        }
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
    // As setDeferred, with points that may also be made ahead of the first read, a part at a
    // time (makeAhead), while nothing waits for them.
    void setDeferredInSteps(StepFill step);
    // Makes about `budget` more of the points a step fill is still to make; true when nothing
    // is left that steps can make (all made, or points that come only whole when first read).
    bool makeAhead(std::size_t budget);

    // The memory of the y values (the reserved room included) and its bytes a point, for checks
    // of what is resident.
    const void *yStorage() const
    {
        return m_yShort ? static_cast<const void *>(m_yShort.get())
                        : m_yFloat ? static_cast<const void *>(m_yFloat.get()) : m_yPlain.get();
    }
    std::size_t yBytesPerPoint() const { return m_yShort ? sizeof(std::int16_t) : m_yFloat ? sizeof(float) : sizeof(double); }
    // Bytes the points take a point (x and y), beside what is reserved.
    double bytesPerPoint() const;

private:
    static constexpr std::int64_t kNoStep = INT64_MIN;
    // Points [first, next run's first) at origin + k * step milliseconds; a run of one point has
    // no step yet.
    struct Run {
        size_t first;
        std::int64_t origin;
        std::int64_t step;
    };

    void materialise() const
    {
        if (m_fill) [[unlikely]]
            fillNow();
    }
    void fillNow() const;
    double yAt(size_t i) const
    {
        return m_yShort ? double(m_yShort[i]) * m_yStep : m_yFloat ? double(m_yFloat[i]) * m_yStep : m_yPlain[i];
    }
    double xAt(size_t i) const;
    // Whether y is kept exactly as a float in the series' step; `stored` is that float.
    bool storesAsFloat(double y, float &stored) const
    {
        const double scaled = y * m_yPerStep;
        double whole = scaled;
        if (m_yStep != 1.0) {
            if (!(std::fabs(scaled) < 16777216.0))
                return false;
            whole = std::copysign(double(std::int64_t(scaled + (scaled < 0 ? -0.5 : 0.5))), scaled);
        }
        stored = float(whole);
        return double(stored) * m_yStep == y;
    }
    // Whether y is kept exactly as a 16-bit whole number of steps; `stored` is that number. A
    // negative zero is not: it would read back without its sign.
    bool storesAsShort(double y, std::int16_t &stored) const
    {
        const double scaled = y * m_yPerStep;
        if (!(scaled > -32768.5 && scaled < 32767.5) || (y == 0 && std::signbit(y)))
            return false;
        stored = std::int16_t(int(scaled + (scaled < 0 ? -0.5 : 0.5)));
        return double(stored) * m_yStep == y;
    }
    void appendMsGrowing(std::int64_t ms, double y);
    // The run of n points from firstMs: while they go on with the last run within the room in
    // place, store(from, room, k) stores up to `room` of them from point k at index `from` and
    // says how many it stored; a point it could not store goes through single(ms, k).
    template <typename Store, typename Single>
    void appendRun(std::int64_t firstMs, std::int64_t stepMs, std::size_t n, Store &&store, Single &&single)
    {
        std::size_t k = 0;
        while (k < n) {
            const std::int64_t ms = firstMs + std::int64_t(k) * stepMs;
            if (m_runGoesOn && stepMs == m_runStep && ms == m_nextMs && m_count < m_ready) {
                const std::size_t room = std::min(n - k, m_ready - m_count);
                const std::size_t stored = store(m_count, room, k);
                m_count += stored;
                m_nextMs += std::int64_t(stored) * stepMs;
                k += stored;
                if (stored == room)
                    continue;
            }
            single(firstMs + std::int64_t(k) * stepMs, k);
            ++k;
        }
    }
    // Room for one more point, its pages in place.
    void makeRoomForOne();
    void storeY(size_t at, double y);
    void storeX(size_t at, std::int64_t ms);
    // x and y from now on as plain doubles (y as floats), the points held converted.
    void makeXPlain();
    void makeYPlain();
    void makeYFloat();
    // The inline append's view of the last run: whether a point may go on with it, and at what time.
    void followLastRun();
    // Room for at least `points` points, the ones held kept.
    void reserve(size_t points);
    // Brings in the pages of the room up to at least `points` points, a step ahead at a time.
    void makeReady(size_t points);
    void recomputeAscending();

    mutable Fill m_fill;
    mutable std::shared_ptr<StepFill> m_step; // the fill's own steps, shared with m_fill

    // Plain arrays rather than vectors: reserved room is never written before a point goes there,
    // and the inline append above is a compare and a store.
    struct FreePoints {
        void operator()(void *points) const;
    };
    template <typename T>
    using Points = std::unique_ptr<T[], FreePoints>;
    template <typename T>
    static Points<T> allocatePoints(size_t points);

    std::vector<Run> m_runs;   // x while every x is whole milliseconds
    Points<double> m_xPlain;   // x otherwise
    Points<std::int16_t> m_yShort; // y while every y is a 16-bit whole number times the step
    Points<float> m_yFloat;    // y while every y is a whole float times the step
    Points<double> m_yPlain;   // y otherwise
    double m_yStep = 1.0;
    double m_yPerStep = 1.0;
    size_t m_count = 0;
    size_t m_capacity = 0;
    size_t m_ready = 0; // points of the room whose pages are in place (m_count <= m_ready <= m_capacity once written)
    bool m_ascending = true;
    bool m_keepsNone = false;
    // The last run's next time and step; m_runGoesOn false while a point cannot simply go on with
    // it (points to be made, plain x, no run, or a run of one point).
    bool m_runGoesOn = false;
    std::int64_t m_nextMs = 0;
    std::int64_t m_runStep = 0;
};

// One series shared by the data that fill it and the plot that draws it.
using SharedSeries = std::shared_ptr<SeriesData>;

} // namespace platform
