#include "platform/core/SeriesData.h"

#include <cmath>
#include <limits>
#include <new>

namespace platform {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

double SeriesData::x(int index) const
{
    materialise();
    return index >= 0 && index < count() ? m_x[size_t(index)] : kNaN;
}

double SeriesData::y(int index) const
{
    materialise();
    return index >= 0 && index < count() ? m_y[size_t(index)] : kNaN;
}

double SeriesData::lastX() const
{
    materialise();
    return m_x.empty() ? kNaN : m_x.back();
}

double SeriesData::lastY() const
{
    materialise();
    return m_y.empty() ? kNaN : m_y.back();
}

void SeriesData::setCapacity(int points)
{
    const size_t wanted = size_t(std::clamp(points, 0, kMaxCapacity));
    try {
        m_x.reserve(wanted);
        m_y.reserve(wanted);
    } catch (const std::bad_alloc &) {
        // A reservation is only a hint: without the memory the series grows as points come.
    }
}

void SeriesData::appendGrowing(double x, double y)
{
    materialise();
    noteX(x);
    m_x.push_back(x);
    m_y.push_back(y);
}

void SeriesData::append(const double *xs, const double *ys, int n)
{
    materialise();
    if (!xs || !ys || n <= 0)
        return;
    const size_t needed = m_x.size() + size_t(n);
    if (needed > m_x.capacity()) {
        // Room for this batch alone would copy the whole series at every batch.
        const size_t wanted = std::max(needed, 2 * m_x.capacity());
        m_x.reserve(wanted);
        m_y.reserve(wanted);
    }
    if (m_ascending) {
        double last = m_x.empty() ? -std::numeric_limits<double>::infinity() : m_x.back();
        for (int i = 0; i < n && m_ascending; ++i) {
            m_ascending = std::isfinite(xs[i]) && xs[i] >= last;
            last = xs[i];
        }
    }
    m_x.insert(m_x.end(), xs, xs + n);
    m_y.insert(m_y.end(), ys, ys + n);
}

void SeriesData::clear()
{
    m_fill = nullptr;
    m_x.clear();
    m_y.clear();
    m_ascending = true;
}

void SeriesData::deleteLast(int n)
{
    materialise();
    if (n <= 0 || m_x.empty())
        return;
    const size_t keep = size_t(n) >= m_x.size() ? 0 : m_x.size() - size_t(n);
    m_x.resize(keep);
    m_y.resize(keep);
    if (!m_ascending)
        recomputeAscending();
}

void SeriesData::deleteFirst(int n)
{
    materialise();
    if (n <= 0 || m_x.empty())
        return;
    const size_t drop = std::min(size_t(n), m_x.size());
    m_x.erase(m_x.begin(), m_x.begin() + std::ptrdiff_t(drop));
    m_y.erase(m_y.begin(), m_y.begin() + std::ptrdiff_t(drop));
    if (!m_ascending)
        recomputeAscending();
}

int SeriesData::firstIndexAtOrAfter(double x, int from) const
{
    materialise();
    for (int i = std::max(0, from); i < count(); ++i)
        if (m_x[size_t(i)] >= x)
            return i;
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
    for (size_t i = 0; i < m_x.size(); ++i) {
        if (!std::isfinite(m_x[i]) || (i > 0 && m_x[i] < m_x[i - 1])) {
            m_ascending = false;
            return;
        }
    }
}

} // namespace platform
