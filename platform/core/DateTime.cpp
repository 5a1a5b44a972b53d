/*
 * Converts between calendar values and fractional days by way of whole milliseconds, which keeps
 * binary fractions from shifting a result. Values count local time, so a day is 86400000 ms here
 * whatever daylight saving does. Comparisons and differences work to the millisecond.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Clock.h"

#include <cmath>

namespace platform {

namespace {
// QDate(1899, 12, 30).toJulianDay(), constant so that date-times work during static initialisation.
constexpr qint64 kEpochJulian = 2415019;
constexpr qint64 kMsDay = 86400000;
} // namespace

bool DateTime::isValidEncode(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDate::isValid(year, month, day) && QTime::isValid(hour, minute, second, ms);
}

double DateTime::encode(int year, int month, int day, int hour, int minute, int second, int ms)
{
    const qint64 days = QDate(year, month, day).toJulianDay() - kEpochJulian;
    const qint64 msOfDay = ((static_cast<qint64>(hour) * 60 + minute) * 60 + second) * 1000 + ms;
    return fromMs(days * kMsDay + msOfDay);
}

// Half a day gives 43200000; infinity and NaN give 0, the epoch day itself.
qint64 DateTime::toMs(double days)
{
    if (!std::isfinite(days))
        return 0;
    return std::llround(days * kMsPerDay);
}

double DateTime::fromMs(qint64 ms)
{
    return static_cast<double>(ms) / kMsPerDay;
}

double DateTime::fromDate(const QDate &d)
{
    return static_cast<double>(d.toJulianDay() - kEpochJulian);
}

QDate DateTime::toDate(double days)
{
    const qint64 ms = toMs(days);
    // Division truncates towards zero, so negative values are rounded down by hand: -1 ms gives
    // day -1, not 0.
    const qint64 day = ms >= 0 ? ms / kMsDay : -((-ms + kMsDay - 1) / kMsDay);
    return QDate::fromJulianDay(kEpochJulian + day);
}

double DateTime::fromQDateTime(const QDateTime &dt)
{
    const QDateTime local = dt.toLocalTime();
    const qint64 days = local.date().toJulianDay() - kEpochJulian;
    return fromMs(days * kMsDay + local.time().msecsSinceStartOfDay());
}

QDateTime DateTime::toQDateTime(double days)
{
    const qint64 ms = toMs(days);
    const qint64 day = ms >= 0 ? ms / kMsDay : -((-ms + kMsDay - 1) / kMsDay);
    // With the day rounded down this stays within 0 to 86399999, as QTime needs: -1 ms becomes
    // 86399999 of day -1.
    const qint64 msOfDay = ms - day * kMsDay;
    return QDateTime(QDate::fromJulianDay(kEpochJulian + day),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)));
}

bool DateTime::equal(double a, double b)
{
    return std::fabs(a - b) * kMsPerDay < 1.0;
}

int DateTime::compare(double a, double b)
{
    if (equal(a, b))
        return 0;
    return a < b ? -1 : 1;
}

qint64 DateTime::wholeSecondsBetween(double a, double b)
{
    // 1999 ms apart gives 1, and -1999 gives -1.
    return (toMs(b) - toMs(a)) / 1000;
}

qint64 DateTime::toUnixSeconds(double days)
{
    // The local time is resolved through the system's time zone, so the result depends on that
    // zone.
    return toQDateTime(days).toSecsSinceEpoch();
}

double DateTime::fromUnixSeconds(qint64 secs)
{
    return fromQDateTime(QDateTime::fromSecsSinceEpoch(secs));
}

double DateTime::now()
{
    return fromQDateTime(Clock::now());
}

} // namespace platform
