#pragma once
// The axes of the online view: time windows, the flow axis zoom and autoscale, the moving
// time window and the time labels.
#include <QString>

#include <functional>
#include <optional>

namespace therapy {

// The time-window buttons, shortest first, and "---" (a window set by double-click).
enum class TimeWindow { Sec15, Sec30, Min1, Min2, Min5, Min10, Free };
int timeWindowSeconds(TimeWindow window); // 0 for Free
// Samples that autoscale looks at for a window; Free looks at all.
int autoscaleSamples(TimeWindow window, int sampleCount);

struct ValueRange {
    double min = 0;
    double max = 0;
    int ticks = 4;
    bool operator==(const ValueRange &) const = default;
};

// 4 ticks; a range above 0 and below 6 gets its integer part + 1.
int flowAxisTicks(double min, double max);

// Zoom of the flow axis by one pixel's worth: pixelOfMin and pixelOfMax are the axis ends on
// screen. Nothing when the axis has no range or no pixels, or the zoom would empty it.
std::optional<ValueRange> flowZoomIn(double min, double max, int pixelOfMin, int pixelOfMax);
std::optional<ValueRange> flowZoomOut(double min, double max, int pixelOfMin, int pixelOfMax);
// The range of flows [n - w, n) with a 5 % (at least 0.2) margin; nothing when no sample is there.
std::optional<ValueRange> flowAutoscale(const std::function<float(int)> &flowAt, int n, int w);

// A time axis [left, right] in days.
struct TimeRange {
    double left = 0;
    double right = 0;
};
inline constexpr double kSecondsPerDay = 86400.0;
// The window that follows the newest sample: moved so that it ends at now, width kept.
TimeRange followNow(TimeRange axis, double now);
// A time-window button while running: [now, now + seconds]; while paused: the same right end.
TimeRange windowWhileRunning(double now, int seconds);
TimeRange windowWhilePaused(TimeRange axis, int seconds);
// Width in seconds of a double-click zoom: half (zoom in) or one and a half (Shift) times the
// whole seconds of the axis.
int doubleClickSeconds(TimeRange axis, bool zoomOut);

// "nn:ss": minutes and seconds of a date-time in days.
QString minutesSecondsText(double days);

} // namespace therapy
