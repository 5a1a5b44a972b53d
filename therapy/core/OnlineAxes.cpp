/*
 * Computes axis ranges for the online view as pure functions: each takes the current axis or
 * samples and returns a new range, with no state kept between calls. Flow ranges end on whole
 * numbers and carry their tick count; an empty optional means there is no new range to apply. Time
 * ranges are in days, so window lengths in seconds are divided by kSecondsPerDay.
 */
#include "therapy/core/OnlineAxes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DateTime.h"

namespace therapy {

int timeWindowSeconds(TimeWindow window)
{
    switch (window) {
    case TimeWindow::Sec15: return 15;
    case TimeWindow::Sec30: return 30;
    case TimeWindow::Min1: return 60;
    case TimeWindow::Min2: return 120;
    case TimeWindow::Min5: return 300;
    case TimeWindow::Min10: return 600;
    case TimeWindow::Free: break;
    }
    return 0;
}

int autoscaleSamples(TimeWindow window, int sampleCount)
{
    // Ten samples a second: a one-minute window looks at 600.
    return window == TimeWindow::Free ? sampleCount : timeWindowSeconds(window) * 10;
}

int flowAxisTicks(double min, double max)
{
    const double range = max - min;
    // A range of 5 gets 6 ticks, one for each whole number with both ends; from 6 on it is 4.
    return range > 0 && range < 6 ? int(range + 1) : 4;
}

namespace {

std::optional<float> pixelStep(double min, double max, int pixelOfMin, int pixelOfMax)
{
    // The fraction is cut off, so an axis less than 1 wide counts as having no range.
    const int range = int(max - min);
    const int px = pixelOfMin - pixelOfMax;
    if (range <= 0 || px == 0)
        return std::nullopt;
    return float(range) / float(px);
}

ValueRange withTicks(double min, double max) { return {min, max, flowAxisTicks(min, max)}; }

} // namespace

std::optional<ValueRange> flowZoomIn(double min, double max, int pixelOfMin, int pixelOfMax)
{
    const std::optional<float> step = pixelStep(min, max, pixelOfMin, pixelOfMax);
    if (!step)
        return std::nullopt;
    // Rounding goes inwards here and outwards in flowZoomOut, so whole ends always move. For -50
    // to 50 over 200 pixels the step is 0.5: zooming in gives -49 to 49, zooming out -51 to 51.
    const double newMin = std::ceil(min + *step);
    const double newMax = std::floor(max - *step);
    if (newMax - newMin <= 0)
        return std::nullopt;
    return withTicks(newMin, newMax);
}

std::optional<ValueRange> flowZoomOut(double min, double max, int pixelOfMin, int pixelOfMax)
{
    const std::optional<float> step = pixelStep(min, max, pixelOfMin, pixelOfMax);
    if (!step)
        return std::nullopt;
    return withTicks(std::floor(min - *step), std::ceil(max + *step));
}

std::optional<ValueRange> flowAutoscale(const std::function<float(int)> &flowAt, int n, int w)
{
    const int from = std::max(0, n - w);
    if (n <= from)
        return std::nullopt;
    float lowest = 150, highest = -100;
    for (int i = from; i < n; ++i) {
        const float f = flowAt(i);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    // The minimum margin keeps a flat curve from giving an empty axis: a constant flow of 10
    // yields 9 to 11.
    const float margin = std::max((highest - lowest) * 0.05f, 0.2f);
    return withTicks(std::floor(lowest - margin), std::ceil(highest + margin));
}

TimeRange followNow(TimeRange axis, double now)
{
    const double shift = now - axis.right;
    return {axis.left + shift, axis.right + shift};
}

TimeRange windowWhileRunning(double now, int seconds) { return {now, now + seconds / kSecondsPerDay}; }

TimeRange windowWhilePaused(TimeRange axis, int seconds) { return {axis.right - seconds / kSecondsPerDay, axis.right}; }

int doubleClickSeconds(TimeRange axis, bool zoomOut)
{
    const qint64 seconds = platform::DateTime::wholeSecondsBetween(axis.left, axis.right);
    // A 15 s axis becomes 7 s or 22 s, as the fraction is dropped.
    return int(double(seconds) * (zoomOut ? 1.5 : 0.5));
}

QString minutesSecondsText(double days)
{
    const qint64 ms = platform::DateTime::toMs(days);
    const qint64 dayMs = qint64(platform::DateTime::kMsPerDay);
    // The second modulo keeps times before day zero positive: -1000 ms becomes 23:59:59 and shows
    // 59:59. Hours are left out.
    const qint64 ofDay = ((ms % dayMs) + dayMs) % dayMs;
    const qint64 seconds = ofDay / 1000;
    return QStringLiteral("%1:%2").arg((seconds / 60) % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace therapy
