#include "platform/core/SeriesData.h"

#include "platform/core/LargeBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace platform {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

void SeriesData::FreePoints::operator()(double *points) const
{
    freeLargeBuffer(points);
}

SeriesData::Points SeriesData::allocatePoints(size_t points)
{
    if (points > std::numeric_limits<size_t>::max() / sizeof(double))
        throw std::bad_alloc();
    return Points(static_cast<double *>(allocateLargeBuffer(points * sizeof(double))));
}

SeriesData::SeriesData(const SeriesData &other)
{
    *this = other;
}

SeriesData &SeriesData::operator=(const SeriesData &other)
{
    if (this == &other)
        return *this;
    other.materialise();
    clear();
    reserve(other.m_count);
    makeReady(other.m_count);
    std::copy_n(other.m_x.get(), other.m_count, m_x.get());
    std::copy_n(other.m_y.get(), other.m_count, m_y.get());
    m_count = other.m_count;
    m_ascending = other.m_ascending;
    return *this;
}

SeriesData::SeriesData(SeriesData &&other) noexcept
{
    *this = std::move(other);
}

SeriesData &SeriesData::operator=(SeriesData &&other) noexcept
{
    if (this == &other)
        return *this;
    m_fill = std::move(other.m_fill);
    other.m_fill = nullptr;
    m_x = std::move(other.m_x);
    m_y = std::move(other.m_y);
    m_count = std::exchange(other.m_count, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_ready = std::exchange(other.m_ready, 0);
    m_ascending = std::exchange(other.m_ascending, true);
    return *this;
}

double SeriesData::x(int index) const
{
    materialise();
    return index >= 0 && size_t(index) < m_count ? m_x[size_t(index)] : kNaN;
}

double SeriesData::y(int index) const
{
    materialise();
    return index >= 0 && size_t(index) < m_count ? m_y[size_t(index)] : kNaN;
}

double SeriesData::lastX() const
{
    materialise();
    return m_count == 0 ? kNaN : m_x[m_count - 1];
}

double SeriesData::lastY() const
{
    materialise();
    return m_count == 0 ? kNaN : m_y[m_count - 1];
}

void SeriesData::reserve(size_t points)
{
    if (points <= m_capacity)
        return;
    // The room is left unwritten: untouched pages cost nothing until points come.
    Points x = allocatePoints(points);
    Points y = allocatePoints(points);
    prepareLargeWrite(x.get(), m_count * sizeof(double));
    prepareLargeWrite(y.get(), m_count * sizeof(double));
    std::copy_n(m_x.get(), m_count, x.get());
    std::copy_n(m_y.get(), m_count, y.get());
    m_x = std::move(x);
    m_y = std::move(y);
    m_capacity = points;
    m_ready = m_count;
}

void SeriesData::makeReady(size_t points)
{
    if (points <= m_ready)
        return;
    // Pages in steps as points come: far fewer faults than one per page, and reserved room
    // beyond the last step never becomes memory.
    constexpr size_t kStep = (size_t(256) << 10) / sizeof(double);
    const size_t end = std::min(m_capacity, std::max(points, m_ready + kStep));
    prepareLargeWrite(m_x.get() + m_ready, (end - m_ready) * sizeof(double));
    prepareLargeWrite(m_y.get() + m_ready, (end - m_ready) * sizeof(double));
    m_ready = end;
}

void SeriesData::setCapacity(int points)
{
    try {
        reserve(size_t(std::clamp(points, 0, kMaxCapacity)));
    } catch (const std::bad_alloc &) {
        // A reservation is only a hint: without the memory the series grows as points come.
    }
}

void SeriesData::appendGrowing(double x, double y)
{
    materialise();
    if (m_count == m_capacity)
        reserve(std::max<size_t>(16, 2 * m_capacity));
    makeReady(m_count + 1);
    noteX(x);
    m_x[m_count] = x;
    m_y[m_count] = y;
    ++m_count;
}

void SeriesData::append(const double *xs, const double *ys, int n)
{
    materialise();
    if (!xs || !ys || n <= 0)
        return;
    const size_t needed = m_count + size_t(n);
    // Room for this batch alone would copy the whole series at every batch.
    if (needed > m_capacity)
        reserve(std::max(needed, 2 * m_capacity));
    makeReady(needed);
    if (m_ascending) {
        double last = m_count == 0 ? -std::numeric_limits<double>::infinity() : m_x[m_count - 1];
        for (int i = 0; i < n && m_ascending; ++i) {
            m_ascending = std::isfinite(xs[i]) && xs[i] >= last;
            last = xs[i];
        }
    }
    std::copy_n(xs, n, m_x.get() + m_count);
    std::copy_n(ys, n, m_y.get() + m_count);
    m_count = needed;
}

void SeriesData::clear()
{
    m_fill = nullptr;
    m_count = 0;
    m_ascending = true;
}

void SeriesData::deleteLast(int n)
{
    materialise();
    if (n <= 0 || m_count == 0)
        return;
    m_count = size_t(n) >= m_count ? 0 : m_count - size_t(n);
    if (!m_ascending)
        recomputeAscending();
}

void SeriesData::deleteFirst(int n)
{
    materialise();
    if (n <= 0 || m_count == 0)
        return;
    const size_t drop = std::min(size_t(n), m_count);
    std::copy(m_x.get() + drop, m_x.get() + m_count, m_x.get());
    std::copy(m_y.get() + drop, m_y.get() + m_count, m_y.get());
    m_count -= drop;
    if (!m_ascending)
        recomputeAscending();
}

int SeriesData::firstIndexAtOrAfter(double x, int from) const
{
    materialise();
    for (size_t i = size_t(std::max(0, from)); i < m_count; ++i)
        if (m_x[i] >= x)
            return int(i);
    return -1;
}

void SeriesData::setDeferred(Fill fill)
{
    clear();
    m_fill = std::move(fill);
}

void SeriesData::fillNow() const
{
    // Taken out first: the fill appends through the same object.
    const Fill fill = std::move(m_fill);
    m_fill = nullptr;
    fill(const_cast<SeriesData &>(*this));
}

void SeriesData::recomputeAscending()
{
    m_ascending = true;
    for (size_t i = 0; i < m_count; ++i) {
        if (!std::isfinite(m_x[i]) || (i > 0 && m_x[i] < m_x[i - 1])) {
            m_ascending = false;
            return;
        }
    }
}

} // namespace platform
