/*
 * Computes the time windows and scroll bar states for paging and zooming through a recording, and
 * the value ranges of its plots. The functions change no view: they take the current state by
 * value or const reference and return the new one for the caller to apply. Times are in days and
 * lengths in whole seconds, with wholeSeconds and plusSeconds converting between them. The scroll
 * bar counts pages of the chosen window length, and its setters refuse or limit values, so the
 * order in which they are called matters.
 */
#include "analysis/core/GraphNavigation.h"

#include "platform/core/DateTime.h"
#include "platform/core/SeriesData.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace analysis {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Page counts are worked out in 64 bits; limiting them here keeps a very long span from wrapping
// round in the bar's int fields.
int clampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// Windows of `length` seconds that cover the span, rounded up.
qint64 pagesOf(const NavigationView &view, int length)
{
    const qint64 span = wholeSeconds(view.recordingStart, view.recordingEnd);
    // `length` must not be 0; both callers return earlier for lengths of 0 or less. A span of
    // 28801 seconds in windows of 3600 gives 9 pages, the last one nearly empty.
    return qint64(std::ceil(double(span) / double(length)));
}

} // namespace

void ScrollBarState::setPageSize(int size)
{
    // A size that does not fit is ignored and the old one stays: with a maximum of 7, sizes 0 to 8
    // are taken.
    if (size < 0 || size > maximum + 1)
        return;
    pageSize = size;
}

void ScrollBarState::setMaximum(int value)
{
    // A maximum below the page size is refused, which is why callers set the page size to 0 before
    // they change the maximum.
    if (value < pageSize)
        return;
    maximum = value;
    // Pulls a position that now lies past the new maximum back into range.
    setPosition(position);
}

void ScrollBarState::setPosition(int value)
{
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered
    // bounds.
    value = std::clamp(value, 0, std::max(0, maximum));
    if (value == position)
        return;
    position = value;
    // A real move enables the bar, so code that wants it disabled must do that after the last
    // setPosition or setMaximum.
    enabled = true;
}

qint64 wholeSeconds(double a, double b)
{
    // The absolute value makes the order of the two times irrelevant.
    return std::llabs(platform::DateTime::wholeSecondsBetween(a, b));
}

double plusSeconds(double t, qint64 seconds)
{
    return t + double(seconds) / kSecondsPerDay;
}

WindowLengthChoice chooseWindowLength(ScrollBarState bar, int length, const NavigationView &view)
{
    WindowLengthChoice out;
    if (length <= 0) {
        out.bar = bar;
        return out;
    }
    bar.enabled = true;
    {
        const qint64 pages = pagesOf(view, length);
        bar.setPageSize(0);
        // The maximum is the last page's number: 28800 seconds in windows of 3600 are 8 pages,
        // numbered 0 to 7. An empty span has 0 pages and leaves the maximum as it is.
        if (pages >= 1 && pages - 1 != bar.maximum) {
            bar.setMaximum(clampToInt(pages - 1));
            if (bar.position > 0)
                bar.setPosition(clampToInt(std::min<qint64>(bar.maximum, wholeSeconds(view.recordingStart, view.viewMin) / length)));
        }
        if (bar.maximum < 1)
            bar.enabled = false;
        else
            bar.setPageSize(1);
        // The new window starts at the view's left edge, also when it then reaches past the span.
        const double hi = plusSeconds(view.viewMin, length);
        // A window is returned only if the right edge really moves.
        if (hi != view.viewMax)
            out.window = TimeWindow{view.viewMin, hi};
    }
    out.bar = bar;
    return out;
}

std::optional<TimeWindow> pageWindow(const ScrollBarState &bar, int newPosition, int length, const NavigationView &view)
{
    if (length == 0 || newPosition == bar.position)
        return std::nullopt;
    // The first and last positions are tied to the recording's ends, so that paging there shows
    // them exactly, however the view was shifted before.
    if (newPosition == 0)
        return TimeWindow{view.recordingStart, plusSeconds(view.recordingStart, length)};
    if (newPosition == bar.maximum)
        return TimeWindow{plusSeconds(view.recordingEnd, -qint64(length)), view.recordingEnd};
    const qint64 k = qint64(newPosition) - bar.position;
    // Steps count from the view's edges: one page on starts at viewMax, one page back ends at
    // viewMin.
    if (k > 0)
        return TimeWindow{plusSeconds(view.viewMax, (k - 1) * length), plusSeconds(view.viewMax, k * length)};
    return TimeWindow{plusSeconds(view.viewMin, k * length), plusSeconds(view.viewMin, (k + 1) * length)};
}

ScrollBarState adaptScrollBarAfterZooming(ScrollBarState bar, int length, const NavigationView &view)
{
    if (length <= 0)
        return bar;
    const qint64 pages = pagesOf(view, length);
    bar.setPageSize(0);
    if (pages != bar.maximum) {
        // Here the maximum is the page count itself, 8 for 28800 seconds in windows of 3600, and
        // the position is rounded up.
        bar.setMaximum(clampToInt(pages));
        const qint64 s0 = wholeSeconds(view.recordingStart, view.viewMin);
        bar.setPosition(clampToInt(std::min<qint64>(bar.maximum, qint64(std::ceil(double(s0) / double(length))))));
    }
    if (bar.maximum <= 0)
        bar.enabled = false;
    else
        bar.setPageSize(1);
    return bar;
}

int doubleClickZoomSeconds(qint64 visibleSeconds, bool zoomOut)
{
    // 3600 visible seconds become 1800, or 5400 when zooming out; fractions are dropped, so 301
    // becomes 150.
    return clampToInt(qint64(std::trunc(double(visibleSeconds) * (zoomOut ? 1.5 : 0.5))));
}

TimeWindow windowAround(double centre, int length)
{
    // Whole seconds on each side: an odd length of 61 gives a window of 60.
    const int half = length / 2;
    return TimeWindow{plusSeconds(centre, -half), plusSeconds(centre, half)};
}

TimeWindow zoomValueAxis(double min, double max, bool zoomIn)
{
    // The step is kept in single precision.
    const float step = std::ceil(float(std::trunc(max - min)) * 0.2f);
    return zoomIn ? TimeWindow{min + step, max - step} : TimeWindow{min - step, max + step};
}

int pointAtOrAfter(const platform::SeriesData &series, double t, int from)
{
    const int n = series.count();
    if (n == 0)
        return -1;
    from = std::clamp(from, 0, n - 1);
    int found = -1;
    if (series.xAscending()) {
        const int at = series.lowerBound(t, from);
        found = at == n ? -1 : at;
    } else {
        found = series.firstIndexAtOrAfter(t, from);
    }
    // When no point is late enough the last one is returned; -1 means only an empty series.
    return found < 0 ? n - 1 : found;
}

std::optional<TimeWindow> autoscaleValueAxis(const platform::SeriesData &series, double timeMin, double timeMax)
{
    const int n = series.count();
    if (n == 0)
        return std::nullopt;
    int first = 0, end = 0;
    if (series.xAscending()) {
        first = series.upperBound(timeMin);
        // Both searches use upperBound, so a point exactly at timeMin is left out and one at
        // timeMax is included; the loops below keep the same rule for unsorted times.
        end = series.upperBound(timeMax, first);
    } else {
        first = 0;
        while (first < n && !(series.x(first) > timeMin))
            ++first;
        end = first;
        while (end < n && !(series.x(end) > timeMax))
            ++end;
    }
    // If the window holds no point, the range comes from the first point after it, or from point 0
    // when there is none.
    double lo = first < n ? series.y(first) : series.y(0);
    double hi = lo;
    for (int i = first; i < end; ++i) {
        lo = std::min(lo, series.y(i));
        hi = std::max(hi, series.y(i));
    }
    return TimeWindow{lo * 0.95, hi * 1.05};
}

bool fullRateFlowShown(double timeMin, double timeMax)
{
    // Exactly 300 seconds no longer counts.
    return wholeSeconds(timeMin, timeMax) < 300;
}

} // namespace analysis
