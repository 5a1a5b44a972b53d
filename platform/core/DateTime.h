#pragma once
#include <QDateTime>
#include <QtGlobal>

namespace platform {

// Date-times as fractional days since 30 Dec 1899, local time (the TDateTime convention).
class DateTime {
public:
    static constexpr double kMsPerDay = 86400000.0;

    // Days for a local date and time; components are not checked beyond what QDate/QTime accept.
    static double encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
    static bool isValidEncode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
    static double fromQDateTime(const QDateTime &dt);
    static QDateTime toQDateTime(double days);
    static double fromDate(const QDate &d);
    static QDate toDate(double days);      // the day part (floor for dates after 1899)
    // Rounded to whole milliseconds since the epoch day.
    static qint64 toMs(double days);
    static double fromMs(qint64 ms);
    // Two values less than 1 ms apart are equal.
    static bool equal(double a, double b);
    static int compare(double a, double b); // -1, 0, 1 with the 1 ms rule
    // Whole seconds from a to b, exact: both rounded to ms first, then truncated towards zero.
    static qint64 wholeSecondsBetween(double a, double b);
    // Unix seconds of the local time a value stands for.
    static qint64 toUnixSeconds(double days);
    static double fromUnixSeconds(qint64 secs);
    static double now(); // from platform::Clock
};

} // namespace platform
