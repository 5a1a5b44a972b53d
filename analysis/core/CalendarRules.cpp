#include "analysis/core/CalendarRules.h"

#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"

#include <cmath>

namespace analysis {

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
    return TimeWindow{t - double(n / 2), t + double(n / 2)};
}

CalendarPeriod calendarPeriodOfAxis(double axisMin, double axisMax)
{
    return {platform::DateTime::toDate(axisMin + 1), platform::DateTime::toDate(axisMax - 1)};
}

} // namespace analysis
