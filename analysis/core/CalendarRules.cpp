/*
 * Stateless arithmetic on times counted in days. It places a day's bars, caps the plotted AHI, and
 * derives a time axis's zoom window, tick count and period from the axis ends.
 */
#include "analysis/core/CalendarRules.h"

#include "data/core/LoadedDataSet.h"
#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"

#include <cmath>

namespace analysis {

bool pressurePlotSaysNotLogged(const data::LoadedDataSet &set)
{
    return set.sessionCount > 0 && set.capabilityFlags.isBilevelGroup;
}

double calendarBarTime(double dayStart, QTime dayStartTime)
{
    const QDate date = platform::DateTime::toDate(dayStart);
    return platform::DateTime::encode(date.year(), date.month(), date.day(), dayStartTime.hour(), dayStartTime.minute(),
                                      dayStartTime.second());
}

double plottedAhi(float ahi)
{
    if (ahi == data::kNoAhi)
        return 0;
    return ahi > 30 ? 35 : ahi;
}

std::optional<TimeWindow> calendarZoomRange(double axisMin, double axisMax, double t, bool zoomOut)
{
    const qint64 days = wholeSeconds(axisMin, axisMax) / 86400;
    const qint64 n = qint64(std::trunc(double(days) * (zoomOut ? 1.5 : 0.5)));
    if (n < 4)
        return std::nullopt;
    // With 30 days shown, zooming in gives n = 15, and the integer division n / 2 = 7 makes the
    // new window 14 days wide.
    return TimeWindow{t - double(n / 2), t + double(n / 2)};
}

int calendarTimeTickCount(double axisMin, double axisMax)
{
    constexpr qint64 kLeastSteps = 5, kMostSteps = 10;
    const qint64 seconds = wholeSeconds(axisMin, axisMax);
    const qint64 days = seconds / 86400;
    // A span that ends inside a day (a pan under way) keeps the even six.
    if (days < 1 || seconds % 86400 != 0)
        return int(kLeastSteps + 1);
    if (days <= kMostSteps)
        return int(days + 1);
    // The smallest divisor wins: 14 days fail 5 and 6, divide by 7 and get 8 ticks. 13 days have
    // no divisor in the range and fall through to six ticks.
    for (qint64 steps = kLeastSteps; steps <= kMostSteps; ++steps)
        if (days % steps == 0)
            return int(steps + 1);
    return int(kLeastSteps + 1);
}

CalendarPeriod calendarPeriodOfAxis(double axisMin, double axisMax)
{
    return {platform::DateTime::toDate(axisMin + 1), platform::DateTime::toDate(axisMax - 1)};
}

} // namespace analysis
