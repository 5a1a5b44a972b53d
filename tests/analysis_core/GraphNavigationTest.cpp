/*
 * Checks the arithmetic that moves a graph's visible time window and value axis, with no window or
 * widget involved. Window-length choice, paging and zooming each take a scroll bar state, a length
 * in seconds and a view inside a recorded span, and give back a new bar, a new window or nothing.
 * Most of these checks are tables of cases built by small helpers that count seconds from one
 * fixed start. The remaining tests cover double-click zoom, value axis steps and scaling, point
 * search and the limit for full-rate flow.
 */
#include <gtest/gtest.h>

#include "analysis/core/GraphNavigation.h"
#include "platform/core/DateTime.h"
#include "platform/core/SeriesData.h"

namespace graph_navigation_test {

using analysis::NavigationView;
using analysis::ScrollBarState;
using analysis::TimeWindow;

namespace {

const double kStart = platform::DateTime::encode(2024, 3, 1, 22, 0, 0);

// Turns seconds after kStart into a time value. It goes through plusSeconds, so the expected
// window edges get the same rounding as a single step from kStart.
double after(qint64 seconds)
{
    return analysis::plusSeconds(kStart, seconds);
}

// A span of spanSeconds from kStart, showing [viewFrom, viewTo] seconds after kStart.
NavigationView view(qint64 spanSeconds, qint64 viewFrom, qint64 viewTo)
{
    return NavigationView{kStart, after(spanSeconds), after(viewFrom), after(viewTo)};
}

// Writes the fields directly instead of calling the setters, so no clamping, refusal or enabling
// happens while a case is set up. A table can therefore hold a disabled bar at any position.
ScrollBarState bar(int position, int maximum, int pageSize, bool enabled)
{
    ScrollBarState b;
    b.maximum = maximum;
    b.pageSize = pageSize;
    b.position = position;
    b.enabled = enabled;
    return b;
}

// Time values are doubles, so window edges are compared as whole seconds from kStart and tiny
// rounding differences do not fail a case.
qint64 secondsOf(double t)
{
    return platform::DateTime::wholeSecondsBetween(kStart, t);
}

} // namespace

TEST(ScrollBarState, BehavesAsTheWindowSystemBar)
{
    ScrollBarState b = bar(5, 10, 1, false);
    b.setMaximum(0);                     // below the page size: refused
    EXPECT_EQ(b.maximum, 10);
    b.setPageSize(0);
    b.setMaximum(3);                     // the position is clamped, which enables the bar
    EXPECT_EQ(b, bar(3, 3, 0, true));
    b.enabled = false;
    b.setPosition(3);                    // the same position changes nothing
    EXPECT_FALSE(b.enabled);
    // -4 is clamped to 0. The position really changes from 3 to 0, and that enables the bar again
    // after it was disabled above.
    b.setPosition(-4);
    EXPECT_EQ(b, bar(0, 3, 0, true));
}

TEST(GraphNavigation, WindowLengthButtons)
{
    // The maximum is the page count less one: 9000 s in 600 s pages is 15 pages, so 14. A position
    // above 0 follows the left edge, 1799 / 600 truncated to 2, while a position of 0 stays 0 even
    // with the view at 7200 s. The window may run past the span: 600 to 4200 s on a span of 1800
    // s.
    struct Case {
        const char *what;
        ScrollBarState before;
        int length;
        NavigationView view;
        ScrollBarState after;
        // Empty when the view is to stay as it is.
        std::optional<TimeWindow> window;
    } cases[] = {
        {"1 h on 2 h 30 min from the start: three pages, maximum 2",
         bar(0, 10, 0, false), 3600, view(9000, 0, 9000), bar(0, 2, 1, true), TimeWindow{after(0), after(3600)}},
        {"10 min with the view at 02:00 of the span: the window starts at the left edge",
         bar(0, 10, 0, false), 600, view(9000, 7200, 9000), bar(0, 14, 1, true), TimeWindow{after(7200), after(7800)}},
        {"a position above 0 moves to the page of the left edge, truncated; a view of that length stays",
         bar(3, 10, 1, true), 600, NavigationView{kStart, after(9000), after(1799), analysis::plusSeconds(after(1799), 600)},
         bar(2, 14, 1, true), std::nullopt},
        {"a length at least the span: one page, maximum 0, the bar disabled, the window still set",
         bar(4, 10, 1, true), 3600, view(1800, 600, 1800), bar(0, 0, 0, false), TimeWindow{after(600), after(4200)}},
        {"the same page count keeps maximum and position",
         bar(1, 2, 1, true), 3600, view(9000, 3600, 5400), bar(1, 2, 1, true), TimeWindow{after(3600), after(7200)}},
        {"a length of 0 changes nothing",
         bar(1, 2, 1, false), 0, view(9000, 3600, 5400), bar(1, 2, 1, false), std::nullopt},
    };
    for (const Case &c : cases) {
        const analysis::WindowLengthChoice r = analysis::chooseWindowLength(c.before, c.length, c.view);
        EXPECT_EQ(r.bar, c.after) << c.what;
        EXPECT_EQ(r.window.has_value(), c.window.has_value()) << c.what;
        // The presence check above does not stop the test, so both optionals are tested before
        // they are read.
        if (r.window && c.window) {
            EXPECT_EQ(secondsOf(r.window->lo), secondsOf(c.window->lo)) << c.what;
            EXPECT_EQ(secondsOf(r.window->hi), secondsOf(c.window->hi)) << c.what;
        }
    }
}

TEST(GraphNavigation, PagingWithTheScrollBar)
{
    // 2 h 30 min paged in hours (maximum 2), the view showing [1 h, 2 h].
    const NavigationView v = view(9000, 3600, 7200);
    // Moving from 1 to 2 depends on the maximum. With maximum 2 it is the last position, so the
    // window is fitted to the span's end, 9000 - 3600 = 5400 s. With maximum 5 it is a plain step
    // from the right edge, 7200 to 10800 s, which is not cut at the span's end.
    struct Case {
        const char *what;
        int position;
        int newPosition;
        int maximum;
        int length;
        std::optional<std::pair<qint64, qint64>> window; // seconds after the start
    } cases[] = {
        {"to position 0: the first window of the span", 1, 0, 2, 3600, std::pair{0, 3600}},
        {"to the last position: the window that ends at the span's end", 1, 2, 2, 3600, std::pair{5400, 9000}},
        {"one step on: the window that starts at the right edge", 1, 2, 5, 3600, std::pair{7200, 10800}},
        {"two steps on", 1, 3, 5, 3600, std::pair{10800, 14400}},
        {"one step back: the window that ends at the left edge", 2, 1, 5, 3600, std::pair{0, 3600}},
        {"the same position does not move", 1, 1, 2, 3600, std::nullopt},
        {"no window length does not move", 1, 0, 2, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto w = analysis::pageWindow(bar(c.position, c.maximum, 1, true), c.newPosition, c.length, v);
        // A mismatch ends the test here, so c.window is sure to hold a value wherever w does.
        ASSERT_EQ(w.has_value(), c.window.has_value()) << c.what;
        if (w) {
            EXPECT_EQ(secondsOf(w->lo), c.window->first) << c.what;
            EXPECT_EQ(secondsOf(w->hi), c.window->second) << c.what;
        }
    }
}

TEST(GraphNavigation, ScrollBarAfterAZoom)
{
    // 7200 / 2400 gives maximum 3, where choosing a window length would give 2. The left edge at
    // 2500 s is 1.04 pages in and rounds up to 2. With an unchanged maximum the position stays 1,
    // although 4800 s would be page 2.
    struct Case {
        const char *what;
        ScrollBarState before;
        int length;
        NavigationView view;
        ScrollBarState after;
    } cases[] = {
        {"40 min of 2 h: maximum 3 (pages, not pages - 1), position rounded up",
         bar(0, 10, 0, false), 2400, view(7200, 2500, 4900), bar(2, 3, 1, true)},
        {"a window at the span's start keeps position 0 and the bar's enabled state",
         bar(0, 10, 0, false), 2400, view(7200, 0, 2400), bar(0, 3, 1, false)},
        {"the same page count keeps the position",
         bar(1, 3, 1, true), 2400, view(7200, 4800, 7200), bar(1, 3, 1, true)},
        {"no length changes nothing", bar(1, 3, 1, true), 0, view(7200, 0, 10), bar(1, 3, 1, true)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(analysis::adaptScrollBarAfterZooming(c.before, c.length, c.view), c.after) << c.what;
    // A zero-length span gives maximum 0: the bar is disabled.
    EXPECT_FALSE(analysis::adaptScrollBarAfterZooming(bar(0, 3, 1, true), 60, view(0, 0, 0)).enabled);
}

TEST(GraphNavigation, DoubleClickZoomLengthsAndWindows)
{
    // Here false shortens the window to half and true lengthens it by half; in zoomValueAxis true
    // is the narrowing direction. Half of 1 s truncates to 0, a length that the window and scroll
    // bar functions treat as no change.
    EXPECT_EQ(analysis::doubleClickZoomSeconds(600, false), 300);
    EXPECT_EQ(analysis::doubleClickZoomSeconds(600, true), 900);
    EXPECT_EQ(analysis::doubleClickZoomSeconds(1, false), 0);
    // 301 s gives 150 s either side of the centre.
    const TimeWindow w = analysis::windowAround(after(1000), 301);
    EXPECT_EQ(secondsOf(w.lo), 850);
    EXPECT_EQ(secondsOf(w.hi), 1150);
}

TEST(GraphNavigation, ValueAxisZoomSteps)
{
    // Zooming in from the default flow axis, step by step, ends in equal limits.
    const std::vector<std::pair<double, double>> in{{-50, 100}, {-20, 70}, {-2, 52}, {9, 41}, {16, 34},
                                                     {20, 30},  {22, 28},  {24, 26}, {25, 25}};
    double lo = -100, hi = 150;
    for (const auto &expected : in) {
        const TimeWindow w = analysis::zoomValueAxis(lo, hi, true);
        EXPECT_EQ(w.lo, expected.first);
        EXPECT_EQ(w.hi, expected.second);
        // The result feeds the next step, so one wrong step also shifts the steps after it.
        lo = w.lo;
        hi = w.hi;
    }
    EXPECT_EQ(analysis::zoomValueAxis(24.5, 25.2, true), (TimeWindow{24.5, 25.2})); // a range below 1: no step
    EXPECT_EQ(analysis::zoomValueAxis(-100, 150, false), (TimeWindow{-150, 200}));
    EXPECT_EQ(analysis::zoomValueAxis(-150, 200, false), (TimeWindow{-220, 270}));
}

TEST(GraphNavigation, AutoscaleAndPointSearch)
{
    platform::SeriesData flow;
    // One point per second, so the index of a point is also its time in seconds after kStart.
    const double ys[] = {200, -60, 10, 80, 5, 300};
    for (int i = 0; i < 6; ++i)
        flow.append(after(i), ys[i]);
    // Points in (1 s, 4 s]: the point at 1 s is left out, the run is 10, 80, 5.
    auto w = analysis::autoscaleValueAxis(flow, after(1), after(4));
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->lo, 5 * 0.95);
    EXPECT_DOUBLE_EQ(w->hi, 80 * 1.05);
    // The worked example: visible flow from -60 to 80 gives -57..84.
    w = analysis::autoscaleValueAxis(flow, after(0), after(3));
    EXPECT_DOUBLE_EQ(w->lo, -57);
    EXPECT_DOUBLE_EQ(w->hi, 84);
    // No visible point: the series' first value.
    w = analysis::autoscaleValueAxis(flow, after(10), after(20));
    EXPECT_DOUBLE_EQ(w->lo, 190);
    EXPECT_FALSE(analysis::autoscaleValueAxis(platform::SeriesData{}, 0, 1));

    // An exact hit returns that point, and a time just past it returns the next one.
    EXPECT_EQ(analysis::pointAtOrAfter(flow, after(2)), 2);
    EXPECT_EQ(analysis::pointAtOrAfter(flow, after(2) + 1e-9), 3);
    EXPECT_EQ(analysis::pointAtOrAfter(flow, after(99)), 5); // none after: the last point
    // The last argument is the index where the search begins: point 0 already matches the time,
    // but the answer is 4.
    EXPECT_EQ(analysis::pointAtOrAfter(flow, after(0), 4), 4);
    EXPECT_EQ(analysis::pointAtOrAfter(platform::SeriesData{}, 0), -1);
}

TEST(GraphNavigation, FullRateFlowUnderFiveMinutes)
{
    // The limit is exclusive: a window of exactly 300 s no longer shows full-rate flow.
    EXPECT_TRUE(analysis::fullRateFlowShown(after(0), after(299)));
    EXPECT_FALSE(analysis::fullRateFlowShown(after(0), after(300)));
}

} // namespace graph_navigation_test
