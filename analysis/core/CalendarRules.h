#pragma once
// The arithmetic of the Calendar plots: where a day's bars stand, how a double click zooms the
// three time axes, which period a pan or zoom of them chooses, and where the event log goes.
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

#include "analysis/core/GraphNavigation.h"

namespace data {
struct LoadedDataSet;
}

namespace analysis {

// Whether the pressure plot says that the usage log keeps no pressure: a K6's or K7's keeps
// none per day, and its empty plot says so, on the screen as on paper.
bool pressurePlotSaysNotLogged(const data::LoadedDataSet &set);

// A day's bars stand at its date and the day-start time.
double calendarBarTime(double dayStart, QTime dayStartTime);
// The AHI as the AHI plot draws it: 0 for none (255), 35 above 30.
double plottedAhi(float ahi);

// The three time axes after a double click at time t over [axisMin, axisMax]: t -/+ (n div 2)
// days with n = the whole days shown x 0.5 (x 1.5 zooming out); unset when n is below 4.
std::optional<TimeWindow> calendarZoomRange(double axisMin, double axisMax, double t, bool zoomOut);

// The period that a panned or zoomed time axis shows: the dates inside its one-day margins.
struct CalendarPeriod {
    QDate start;
    QDate end;
    bool operator==(const CalendarPeriod &) const = default;
};
CalendarPeriod calendarPeriodOfAxis(double axisMin, double axisMax);

// Ticks of the three time axes over [axisMin, axisMax], spread evenly from end to end: one a day
// while the span is short, so each day's bars stand over their own date; a longer span of whole
// days gets the fewest ticks (six at least, eleven at most) that fall on whole days; else six.
int calendarTimeTickCount(double axisMin, double axisMax);

} // namespace analysis
