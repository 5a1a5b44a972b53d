// What every view must show of a chosen period, worked out by the test itself from the rules of
// the period (its therapy days, its reset, its statistics, its profile, the Data Summary's days
// and the breath tree's days), never by the program's statistics: the sessions' seconds are
// counted day by day as a person would count them on a calendar.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace views_oracle {

// One session of the usage log (and, on a breath-log model, of the breath log), local time.
struct Session {
    QDateTime start;
    int seconds = 0;
};

struct Settings {
    QTime dayStart{12, 0};
    int minSessionMinutes = 30;
    int minTreatmentHours = 3;
};

// The nights the views count: those dated in the years a device's clock holds (2000 to 2063),
// unless no night is.
QList<Session> countedSessions(const QList<Session> &sessions);

// The dates the reset puts on the pickers; `now` when there is no session.
struct Dates {
    QDate start;
    QDate end;
    bool operator==(const Dates &) const = default;
};
Dates resetDates(const QList<Session> &counted, const Settings &settings, const QDateTime &now);

struct ProfileDay {
    QDate date;           // the day starts on this date at the day start
    qint64 useSeconds = 0;
    bool thin = false;    // a row of no data: 2 pixels high, no text in the report
};

struct Expected {
    Dates pickers;                  // the dates after the statistics widened the period
    QStringList stats;              // totalUse, periodDays, usedDays, treatedDays, sessionsPerDay,
                                    // meanUsePerPeriodDay, meanUsePerUsedDay, treatedDayPercent
    QList<ProfileDay> profile;
    // The breath log's days the period holds: the Data Summary's shown rows (date, use) and its
    // all days' row (sessions and days, mean use), and the breath tree's day dates.
    QList<ProfileDay> summaryRows;
    int summarySessions = 0;
    qint64 summaryMeanUse = 0;
    QList<QDate> treeDays;
};

// Everything the views show for the pickers' dates `chosen`, the settings and the counted
// sessions; breath: the sessions of the breath log (empty without one).
Expected expected(const QList<Session> &counted, const QList<Session> &breath, const Settings &settings, const Dates &chosen);

// "hh:mm", minutes rounded to the nearest, a half up; 60 minutes carry into the hours.
QString hoursMinutesRounded(qint64 seconds);
// "hh:mm", minutes cut.
QString hoursMinutesCut(qint64 seconds);

} // namespace views_oracle
