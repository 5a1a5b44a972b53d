/*
 * Stores a plot series in the smallest form that reads back as appended, and widens that form when
 * a new point does not fit. An append makes room, places x and then y, raises the count, and
 * refreshes the cached end of the last run that the inline appends rely on. Which array pointer is
 * set tells the form in use: no plain x means runs of times, and y moves from shorts to floats to
 * doubles. Reading, appending or deleting first runs a pending fill, which is taken out of the
 * object beforehand so that its own appends do not start it again.
 */
#include "platform/core/SeriesData.h"

#include "platform/core/LargeBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// DateTime::fromMs and toMs, the date-times of the logs; here so that the plot builds on its own.
constexpr double kMsPerDay = 86400000.0;
// append() converts to milliseconds and back through this same division, so a time kept as a run
// reads back as the double it was given. 43200000 ms gives 0.5.
double daysOfMs(std::int64_t ms)
{
    return double(ms) / kMsPerDay;
}
// For |days| < 1e11: rounds half away from zero as llround does, without its call.
std::int64_t msOfDays(double days)
{
    // 1e11 days is 8.64e18 ms, just inside the 9.22e18 a 64-bit integer holds; a larger value
    // would overflow the cast below.
    const double ms = days * kMsPerDay;
    // The cast cuts toward zero, so the half is added away from zero: 2.5 becomes 3 and -2.5
    // becomes -3.
    return std::int64_t(ms + (ms < 0 ? -0.5 : 0.5));
}
// Pages are brought in this many points ahead (256 KiB of doubles).
constexpr size_t kReadyStep = (size_t(256) << 10) / sizeof(double);
} // namespace

void SeriesData::FreePoints::operator()(void *points) const
{
    freeLargeBuffer(points);
}

template <typename T>
SeriesData::Points<T> SeriesData::allocatePoints(size_t points)
{
    // Without this check the byte count could wrap round and yield a buffer far smaller than the
    // points asked for.
    if (points > std::numeric_limits<size_t>::max() / sizeof(T))
        throw std::bad_alloc();
    return Points<T>(static_cast<T *>(allocateLargeBuffer(points * sizeof(T))));
}

SeriesData::~SeriesData() = default;

SeriesData::SeriesData(const SeriesData &other)
{
    *this = other;
}

// Copies the points, not a pending fill: the source makes its points first, so the copy is never
// deferred. Room is made for the source's count, not for its reserved capacity.
SeriesData &SeriesData::operator=(const SeriesData &other)
{
    if (this == &other)
        return *this;
    other.materialise();
    clear();
    m_xPlain.reset();
    m_yPlain.reset();
    m_yFloat.reset();
    m_yShort.reset();
    m_capacity = m_ready = 0;
    m_yStep = other.m_yStep;
    m_yPerStep = other.m_yPerStep;
    m_keepsNone = other.m_keepsNone;
    // reserve() grows the arrays that are set, so an array of no points is put in place first to
    // choose the source's form. With neither y array set it makes shorts.
    if (other.m_xPlain)
        m_xPlain = allocatePoints<double>(0);
    if (other.m_yPlain)
        m_yPlain = allocatePoints<double>(0);
    else if (other.m_yFloat)
        m_yFloat = allocatePoints<float>(0);
    reserve(other.m_count);
    makeReady(other.m_count);
    m_runs = other.m_runs;
    if (other.m_xPlain)
        std::copy_n(other.m_xPlain.get(), other.m_count, m_xPlain.get());
    if (other.m_count > 0) {
        if (other.m_yPlain)
            std::copy_n(other.m_yPlain.get(), other.m_count, m_yPlain.get());
        else if (other.m_yFloat)
            std::copy_n(other.m_yFloat.get(), other.m_count, m_yFloat.get());
        else
            std::copy_n(other.m_yShort.get(), other.m_count, m_yShort.get());
    }
    m_count = other.m_count;
    m_ascending = other.m_ascending;
    followLastRun();
    return *this;
}

SeriesData::SeriesData(SeriesData &&other) noexcept
{
    *this = std::move(other);
}

// A pending fill moves over unmade; it receives the series as an argument, so it then fills the
// new owner. The source is left empty, with a step of 1 and no reserved room, and can be used
// again.
SeriesData &SeriesData::operator=(SeriesData &&other) noexcept
{
    if (this == &other)
        return *this;
    m_fill = std::move(other.m_fill);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly;
    // materialise() and isDeferred() test it.
    other.m_fill = nullptr;
    m_step = std::move(other.m_step);
    other.m_step.reset();
    m_runs = std::move(other.m_runs);
    other.m_runs.clear();
    m_xPlain = std::move(other.m_xPlain);
    m_yShort = std::move(other.m_yShort);
    m_yFloat = std::move(other.m_yFloat);
    m_yPlain = std::move(other.m_yPlain);
    m_yStep = std::exchange(other.m_yStep, 1.0);
    m_yPerStep = std::exchange(other.m_yPerStep, 1.0);
    m_count = std::exchange(other.m_count, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_ready = std::exchange(other.m_ready, 0);
    m_ascending = std::exchange(other.m_ascending, true);
    m_keepsNone = std::exchange(other.m_keepsNone, false);
    followLastRun();
    other.followLastRun();
    return *this;
}

double SeriesData::xAt(size_t i) const
{
    if (m_xPlain)
        return m_xPlain[i];
    // Finds the last run that starts at or before i. With runs starting at 0 and 100, i = 100
    // gives the second and i = 99 the first. Needs i below the count, which also means there is a
    // run.
    const auto run = std::upper_bound(m_runs.begin(), m_runs.end(), i, [](size_t at, const Run &r) { return at < r.first; }) - 1;
    return daysOfMs(run->origin + (i == run->first ? 0 : std::int64_t(i - run->first) * run->step));
}

double SeriesData::x(int index) const
{
    materialise();
    return index >= 0 && size_t(index) < m_count ? xAt(size_t(index)) : kNaN;
}

double SeriesData::lastX() const
{
    materialise();
    return m_count == 0 ? kNaN : xAt(m_count - 1);
}

double SeriesData::lastY() const
{
    materialise();
    return m_count == 0 ? kNaN : yAt(m_count - 1);
}

void SeriesData::read(size_t first, size_t n, double *xs, double *ys) const
{
    materialise();
    // A start past the end writes nothing to xs or ys, and a range that runs over the end is cut,
    // leaving the rest of the buffers as they were.
    if (first >= m_count)
        return;
    n = std::min(n, m_count - first);
    if (ys) {
        if (m_yPlain)
            std::copy_n(m_yPlain.get() + first, n, ys);
        else if (m_yFloat)
            for (size_t i = 0; i < n; ++i)
                ys[i] = double(m_yFloat[first + i]) * m_yStep;
        else
            for (size_t i = 0; i < n; ++i)
                ys[i] = double(m_yShort[first + i]) * m_yStep;
    }
    if (!xs)
        return;
    if (m_xPlain) {
        std::copy_n(m_xPlain.get() + first, n, xs);
        return;
    }
    auto run = std::upper_bound(m_runs.begin(), m_runs.end(), first, [](size_t at, const Run &r) { return at < r.first; }) - 1;
    for (size_t i = first, end = first + n; i < end; ++run) {
        // Each pass covers the part of one run inside the range. With runs starting at 0 and 100,
        // reading 20 points from 90 takes 10 from each.
        const size_t runEnd = std::min(end, run + 1 == m_runs.end() ? m_count : (run + 1)->first);
        // The loop adds the step once more after a run's last point; for a run of one point,
        // adding kNoStep (INT64_MIN) could overflow.
        const std::int64_t step = run->step == kNoStep ? 0 : run->step;
        for (std::int64_t ms = run->origin + std::int64_t(i - run->first) * step; i < runEnd; ++i, ms += step)
            *xs++ = daysOfMs(ms);
    }
}

double SeriesData::bytesPerPoint() const
{
    materialise();
    const double y = double(yBytesPerPoint());
    if (m_xPlain)
        return y + sizeof(double);
    // The runs' cost is spread over the points: 1000 points in one 24-byte run with 16-bit y come
    // to 2.024 bytes each.
    return m_count == 0 ? y : y + double(m_runs.size() * sizeof(Run)) / double(m_count);
}

// Grows x and y together and never shrinks them. It does not run a pending fill, so room can be
// reserved for points still to be made.
void SeriesData::reserve(size_t points)
{
    if (points <= m_capacity)
        return;
    // The room is left unwritten: untouched pages cost nothing until points come.
    const auto grow = [&](auto &array) {
        using T = std::remove_pointer_t<decltype(array.get())>;
        auto bigger = allocatePoints<T>(points);
        prepareLargeWrite(bigger.get(), m_count * sizeof(T));
        if (array)
            std::copy_n(array.get(), m_count, bigger.get());
        array = std::move(bigger);
    };
    if (m_xPlain)
        grow(m_xPlain);
    if (m_yPlain)
        grow(m_yPlain);
    else if (m_yFloat)
        grow(m_yFloat);
    else
        grow(m_yShort);
    // Set after both arrays have grown: if the second allocation throws, the old capacity still
    // holds for both. The new pages are in place just for the points copied, so m_ready falls back
    // to the count.
    m_capacity = points;
    m_ready = m_count;
}

void SeriesData::makeReady(size_t points)
{
    if (points <= m_ready)
        return;
    // Pages in steps as points come: far fewer faults than one per page, and reserved room
    // beyond the last step never becomes memory.
    const size_t end = std::min(m_capacity, std::max(points, m_ready + kReadyStep));
    const auto prepare = [&](auto *array) {
        if (array)
            prepareLargeWrite(array + m_ready, (end - m_ready) * sizeof(*array));
    };
    prepare(m_xPlain.get());
    prepare(m_yPlain.get());
    prepare(m_yFloat.get());
    prepare(m_yShort.get());
    m_ready = end;
}

void SeriesData::setCapacity(int points)
{
    if (m_keepsNone)
        return;
    try {
        reserve(size_t(std::clamp(points, 0, kMaxCapacity)));
    } catch (const std::bad_alloc &) {
        // A reservation is only a hint: without the memory the series grows as points come.
    }
}

void SeriesData::setYStep(double step)
{
    materialise();
    // Stored shorts and floats count steps, so a new step would rescale points already held. Zero,
    // negative, NaN and infinite steps are ignored too.
    if (m_count > 0 || !(step > 0) || !std::isfinite(step))
        return;
    m_yStep = step;
    m_yPerStep = step == 1.0 ? 1.0 : 1.0 / step;
}

void SeriesData::makeRoomForOne()
{
    // Doubling from 16 keeps the total copying in proportion to the points appended.
    if (m_count == m_capacity)
        reserve(std::max<size_t>(16, 2 * m_capacity));
    makeReady(m_count + 1);
}

void SeriesData::makeXPlain()
{
    if (m_xPlain)
        return;
    Points<double> xs = allocatePoints<double>(std::max<size_t>(m_capacity, 1));
    // makeReady() starts from m_ready for all arrays alike, so a new array must have its pages in
    // place up to there.
    prepareLargeWrite(xs.get(), m_ready * sizeof(double));
    // Must come before m_xPlain is set: read() then still works the times out from the runs.
    read(0, m_count, xs.get(), nullptr);
    m_xPlain = std::move(xs);
    m_runs.clear();
    m_runs.shrink_to_fit();
}

void SeriesData::makeYPlain()
{
    if (m_yPlain)
        return;
    Points<double> ys = allocatePoints<double>(std::max<size_t>(m_capacity, 1));
    prepareLargeWrite(ys.get(), m_ready * sizeof(double));
    // read() multiplies by the step, so the doubles hold real y values, whereas shorts and floats
    // hold numbers of steps.
    read(0, m_count, nullptr, ys.get());
    m_yPlain = std::move(ys);
    m_yFloat.reset();
    m_yShort.reset();
}

void SeriesData::makeYFloat()
{
    if (m_yFloat || m_yPlain)
        return;
    Points<float> ys = allocatePoints<float>(std::max<size_t>(m_capacity, 1));
    prepareLargeWrite(ys.get(), m_ready * sizeof(float));
    // Both forms count in the series' step and a float holds every 16-bit whole number exactly, so
    // nothing is rescaled or rounded.
    for (size_t i = 0; i < m_count; ++i)
        ys[i] = float(m_yShort[i]);
    m_yFloat = std::move(ys);
    m_yShort.reset();
}

// Must follow each change of the count, runs, form or pending fill made outside the inline
// appends, or those would store a point at a wrong time. A pending fill turns the fast way off,
// which sends appendMs() to appendMsGrowing(), where the fill runs first.
void SeriesData::followLastRun()
{
    m_runGoesOn = !m_fill && !m_xPlain && !m_yPlain && !m_runs.empty() && m_runs.back().step != kNoStep;
    if (!m_runGoesOn)
        return;
    const Run &run = m_runs.back();
    m_runStep = run.step;
    // A run from 1000 with step 10 that holds three points expects 1030 next.
    m_nextMs = run.origin + std::int64_t(m_count - run.first) * run.step;
}

// Tries the smallest form first and never goes back to a smaller one here. With a step of 1, 200
// stays a short, 40000 turns the series to floats, and 0.1, which no float holds exactly, turns it
// to doubles.
void SeriesData::storeY(size_t at, double y)
{
    if (m_yShort) {
        std::int16_t whole;
        if (storesAsShort(y, whole)) {
            m_yShort[at] = whole;
            return;
        }
        makeYFloat();
    }
    float stored;
    if (!m_yPlain) {
        // NaN never equals itself, so the exactness test refuses it; it is let through here, as a
        // float NaN reads back as NaN and needs no doubles.
        if (storesAsFloat(y, stored) || std::isnan(y)) {
            m_yFloat[at] = std::isnan(y) ? std::numeric_limits<float>::quiet_NaN() : stored;
            return;
        }
        makeYPlain();
    }
    m_yPlain[at] = y;
}

void SeriesData::storeX(size_t at, std::int64_t ms)
{
    // at == m_count: the point about to be appended.
    if (m_xPlain) {
        const double x = daysOfMs(ms);
        if (m_ascending && at > 0 && !(x >= m_xPlain[at - 1]))
            m_ascending = false;
        m_xPlain[at] = x;
        return;
    }
    if (m_runs.empty()) {
        m_runs.push_back({at, ms, kNoStep});
        return;
    }
    Run &run = m_runs.back();
    const std::int64_t previous = run.origin + (at - 1 == run.first ? 0 : std::int64_t(at - 1 - run.first) * run.step);
    if (ms < previous)
        m_ascending = false;
    // The second point of a run sets its step, whatever the distance, even zero or negative. Times
    // 0, 10, 20, 50, 60 make a run from 0 with step 10 and one from 50 with step 10.
    if (run.step == kNoStep) {
        run.step = ms - run.origin;
        return;
    }
    if (ms == run.origin + std::int64_t(at - run.first) * run.step)
        return;
    // Runs of a point or two each would cost more than plain x.
    if (m_runs.size() >= 64 && m_runs.size() * sizeof(Run) > at * sizeof(double)) {
        // With 24 bytes a run against 8 a point, 64 runs are given up when they hold fewer than
        // 192 points, under three each.
        makeXPlain();
        // The conversion copied the points counted so far; this one is not among them yet.
        m_xPlain[at] = daysOfMs(ms);
        return;
    }
    m_runs.push_back({at, ms, kNoStep});
}

void SeriesData::appendMsGrowing(std::int64_t ms, double y)
{
    materialise();
    if (m_keepsNone)
        return;
    makeRoomForOne();
    storeX(m_count, ms);
    storeY(m_count, y);
    // Raised last, because a change of form in storeX() or storeY() copies exactly m_count points
    // and the new one is not complete until both are stored.
    ++m_count;
    followLastRun();
}

void SeriesData::append(double x, double y)
{
    materialise();
    if (m_keepsNone)
        return;
    // Whole milliseconds within a few hundred million years.
    if (!m_xPlain && std::fabs(x) < 1e11) {
        const std::int64_t ms = msOfDays(x);
        // Just a time that survives the round trip stays in the runs: 0.5 days is 43200000 ms and
        // comes back as 0.5, while 1e-9 days rounds to 0 ms and makes x plain.
        if (daysOfMs(ms) == x) {
            appendMs(ms, y);
            return;
        }
    }
    makeRoomForOne();
    makeXPlain();
    // Written so that NaN fails as well; an infinite x also ends the ascending state.
    if (m_ascending && !(std::isfinite(x) && (m_count == 0 || x >= m_xPlain[m_count - 1])))
        m_ascending = false;
    m_xPlain[m_count] = x;
    storeY(m_count, y);
    ++m_count;
    followLastRun();
}

void SeriesData::append(const double *xs, const double *ys, int n)
{
    materialise();
    if (!xs || !ys || n <= 0 || m_keepsNone)
        return;
    const size_t needed = m_count + size_t(n);
    // Room for this batch alone would copy the whole series at every batch.
    if (needed > m_capacity)
        reserve(std::max(needed, 2 * m_capacity));
    makeReady(needed);
    for (int i = 0; i < n; ++i)
        append(xs[i], ys[i]);
}

// Drops the points and any pending fill but keeps the y step, the keep-nothing state and, while y
// is in shorts, the reserved room.
void SeriesData::clear()
{
    m_fill = nullptr;
    m_step.reset();
    m_count = 0;
    m_ascending = true;
    m_runs.clear();
    // Emptied series take whole milliseconds and 16-bit steps again.
    m_xPlain.reset();
    if (m_yPlain || m_yFloat) {
        m_yPlain.reset();
        m_yFloat.reset();
        // The room belonged to the wider array just freed, so the next append must allocate shorts
        // afresh.
        m_capacity = m_ready = 0;
    }
    followLastRun();
}

void SeriesData::deleteLast(int n)
{
    materialise();
    if (n <= 0 || m_count == 0)
        return;
    m_count = size_t(n) >= m_count ? 0 : m_count - size_t(n);
    while (!m_runs.empty() && m_runs.back().first >= m_count)
        m_runs.pop_back();
    // A run cut back to one point forgets its step, so the next point may set another: 0, 10, 20
    // less two points, then 5, gives one run with step 5.
    if (!m_runs.empty() && m_runs.back().first + 1 == m_count)
        m_runs.back().step = kNoStep;
    // Removing points cannot break an ascending order, but it may remove the point that broke it,
    // so a scan is needed just in this case.
    if (!m_ascending)
        recomputeAscending();
    followLastRun();
}

void SeriesData::deleteFirst(int n)
{
    materialise();
    if (n <= 0 || m_count == 0)
        return;
    const size_t drop = std::min(size_t(n), m_count);
    if (m_xPlain) {
        std::copy(m_xPlain.get() + drop, m_xPlain.get() + m_count, m_xPlain.get());
    } else {
        std::vector<Run> kept;
        for (size_t r = 0; r < m_runs.size(); ++r) {
            const size_t end = r + 1 < m_runs.size() ? m_runs[r + 1].first : m_count;
            if (end <= drop)
                continue;
            Run run = m_runs[r];
            if (run.first < drop) {
                // The cut run starts at its first point kept: dropping 4 from a run at 1000 with
                // step 100 moves its origin to 1400. A run cut inside has at least two points, so
                // its step is set.
                run.origin += std::int64_t(drop - run.first) * run.step;
                run.first = drop;
            }
            run.first -= drop;
            if (run.first + 1 == end - drop)
                run.step = kNoStep;
            kept.push_back(run);
        }
        m_runs = std::move(kept);
    }
    if (m_yPlain)
        std::copy(m_yPlain.get() + drop, m_yPlain.get() + m_count, m_yPlain.get());
    else if (m_yFloat)
        std::copy(m_yFloat.get() + drop, m_yFloat.get() + m_count, m_yFloat.get());
    else
        std::copy(m_yShort.get() + drop, m_yShort.get() + m_count, m_yShort.get());
    m_count -= drop;
    if (!m_ascending)
        recomputeAscending();
    followLastRun();
}

// Looks at each point in turn, so x need not ascend; a NaN x never matches.
int SeriesData::firstIndexAtOrAfter(double x, int from) const
{
    materialise();
    for (size_t i = size_t(std::max(0, from)); i < m_count; ++i)
        if (xAt(i) >= x)
            return int(i);
    return -1;
}

int SeriesData::lowerBound(double x, int from) const
{
    // A start beyond the end is cut to the count, which is then the result. For x of 1, 2, 2, 3,
    // searching 2 gives 1 here and 3 in upperBound().
    materialise();
    size_t lo = size_t(std::clamp(from, 0, int(m_count))), hi = m_count;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (xAt(mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return int(lo);
}

int SeriesData::upperBound(double x, int from) const
{
    materialise();
    size_t lo = size_t(std::clamp(from, 0, int(m_count))), hi = m_count;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (!(x < xAt(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    return int(lo);
}

void SeriesData::keepNoPoints()
{
    clear();
    // Survives clear(), so later appends, reservations and fills keep being dropped; assigning
    // another series replaces it.
    m_keepsNone = true;
    // The room goes as well.
    m_yShort.reset();
    m_capacity = m_ready = 0;
}

void SeriesData::setDeferred(Fill fill)
{
    clear();
    if (m_keepsNone)
        return;
    m_fill = std::move(fill);
    followLastRun();
}

void SeriesData::setDeferredInSteps(StepFill step)
{
    if (m_keepsNone) {
        clear();
        return;
    }
    // Shared between the fill and m_step, so a read after some makeAhead() calls goes on with the
    // same StepFill and whatever progress it holds.
    auto steps = std::make_shared<StepFill>(std::move(step));
    // A read makes whatever the steps left, from where they stopped.
    setDeferred([steps](SeriesData &series) {
        while (!(*steps)(series, std::numeric_limits<std::size_t>::max())) {
        }
    });
    // Set after setDeferred(), whose clear() resets m_step.
    m_step = std::move(steps);
}

bool SeriesData::makeAhead(std::size_t budget)
{
    // A fill without steps counts as nothing to do ahead: it stays pending until the first read or
    // change.
    if (!m_fill || !m_step)
        return true;
    // Out while the step appends, as for a whole fill; back when points are left to make.
    Fill fill = std::move(m_fill);
    m_fill = nullptr;
    const std::shared_ptr<StepFill> steps = m_step;
    followLastRun();
    const bool done = (*steps)(*this, budget);
    if (done) {
        m_step.reset();
    } else {
        m_fill = std::move(fill);
        // With the fill back, the fast append must be off again, or a point from outside could
        // land before those still to be made.
        followLastRun();
    }
    return done;
}

void SeriesData::fillNow() const
{
    // Taken out first: the fill appends through the same object.
    const Fill fill = std::move(m_fill);
    m_fill = nullptr;
    // The fill holds its own share of the steps, so letting go of this one does not end them while
    // they run.
    m_step.reset();
    SeriesData &self = const_cast<SeriesData &>(*this);
    fill(self);
    self.followLastRun();
}

void SeriesData::recomputeAscending()
{
    m_ascending = true;
    // Minus infinity lets any finite first x pass; equal neighbours count as ascending.
    double previous = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < m_count; ++i) {
        const double x = xAt(i);
        if (!std::isfinite(x) || x < previous) {
            m_ascending = false;
            return;
        }
        previous = x;
    }
}

} // namespace platform
