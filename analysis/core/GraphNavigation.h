#pragma once
// The arithmetic of moving through a recording in the graph views: window lengths paged with a
// scroll bar, zooms around a pressed time, the value-axis zoom of a plot and the search of a
// series for a time. Pure functions; the views apply their results to the controls.
#include <QtGlobal>

#include <optional>

namespace platform {
class SeriesData;
}

namespace analysis {

// A window-system scroll bar as the views drive it: a maximum below the page size is refused,
// the position stays in 0..maximum, and a new position (also one made by clamping) enables it.
struct ScrollBarState {
    int position = 0;
    int maximum = 10;
    int pageSize = 0;
    bool enabled = true;

    void setPageSize(int size);
    void setMaximum(int value);
    void setPosition(int value);
    bool operator==(const ScrollBarState &) const = default;
};

// A time window [lo, hi] in days.
struct TimeWindow {
    double lo = 0;
    double hi = 0;
    bool operator==(const TimeWindow &) const = default;
};

// The whole seconds between two date-times (absolute, truncated).
qint64 wholeSeconds(double a, double b);
// t plus n whole seconds.
double plusSeconds(double t, qint64 seconds);

// What the views know of the recording and the visible window when they move it.
struct NavigationView {
    double recordingStart = 0; // the span the tree chose
    double recordingEnd = 0;
    double viewMin = 0;        // the visible window
    double viewMax = 0;
};

// A fixed window length chosen with a radio button (length in seconds, above 0): the bar
// gets one position per window (maximum pages - 1, position truncated), and the window of that
// length starts at the left edge of the view. A length of 0 or less changes nothing.
struct WindowLengthChoice {
    ScrollBarState bar;
    std::optional<TimeWindow> window; // unset when the view already has that length
};
WindowLengthChoice chooseWindowLength(ScrollBarState bar, int lengthSeconds, const NavigationView &view);

// The window after the scroll bar moves from its position to newPosition with windows of
// lengthSeconds; unset when it does not move (no length, or the same position).
std::optional<TimeWindow> pageWindow(const ScrollBarState &bar, int newPosition, int lengthSeconds,
                                     const NavigationView &view);

// The scroll bar after a free zoom to a window of lengthSeconds (maximum pages, position
// rounded up); unchanged for a length of 0 or less.
ScrollBarState adaptScrollBarAfterZooming(ScrollBarState bar, int lengthSeconds, const NavigationView &view);

// The length of a double-click zoom: half the visible seconds, or one and a half with Shift.
int doubleClickZoomSeconds(qint64 visibleSeconds, bool zoomOut);
// A window of lengthSeconds centred on a time: centre -/+ (length div 2) seconds.
TimeWindow windowAround(double centre, int lengthSeconds);

// Zoom in or out of a value axis by a fifth of its whole range, rounded up.
TimeWindow zoomValueAxis(double min, double max, bool zoomIn);

// The value axis that fits the points of a series whose time lies in (timeMin, timeMax]:
// lowest x 0.95 .. highest x 1.05; the series' first value when none lies there; unset for an
// empty series.
std::optional<TimeWindow> autoscaleValueAxis(const platform::SeriesData &series, double timeMin, double timeMax);

// Index of the first point whose time is at or after t (a binary search over sorted times);
// the last point when there is none; -1 for an empty series. Searching starts at `from`.
int pointAtOrAfter(const platform::SeriesData &series, double t, int from = 0);

// Whether the full-rate flow (ten points a second) shows: windows under five minutes.
bool fullRateFlowShown(double timeMin, double timeMax);

} // namespace analysis
