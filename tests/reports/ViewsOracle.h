// What every view must show of a chosen period, worked out by the test itself from the rules of
// the period (its therapy days, its reset, its statistics, its profile, the Data Summary's days
// and the session trees' days), never by the program's statistics: the sessions' seconds are
// counted day by day as a person would count them on a calendar, and each day's figures (use,
// mask-off, pressure, leak, AHI) are weighed by those seconds.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace views_oracle {

// One session of a log (usage, breath or detail), local time, with what the usage log gives it.
struct Session {
    QDateTime start;
    int seconds = 0;
    int maskOff = 0;   // seconds
    int pressure = 0;  // mean pressure, 0.1 cmH2O
    int leak = 0;      // mean leak, l/min
    int ahi = 255;     // 255: none
    int mode = 2;      // 1 bi-level, 2 CPAP, 3 Q-mode
};

// What the model's usage log holds beside the times, and the usage profile's value columns.
struct Model {
    bool bilevel = false;   // the bi-level group: no period pressure
    bool leak = true;       // a leak per session (all but the K2)
    bool detailLog = false; // the period's mean leak is shown
    bool ahi = false;       // the AHI per session, day and period
    bool pressureColumn = true, leakColumn = false, ahiColumn = false;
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

// The logs the views show: the counted sessions of the usage log, the breath log's sessions and
// the detail log's (empty where the file has none), and the model.
struct Logs {
    QList<Session> counted;
    QList<Session> breath;
    QList<Session> detail;
    Model model;
};

struct ProfileDay {
    QDate date;           // the day starts on this date at the day start
    qint64 useSeconds = 0;
    bool thin = false;    // a row of no data: 2 pixels high, no text in the report
    // The value cells as the profile shows them ("%2.1f", "--", ">30"), '.' the decimal sign.
    QString pressure, leak, ahi;
};

// A day row of the Data Summary: its date, its use and its mask-off share ("%3.1f%%", empty
// without a day record of use).
struct SummaryDay {
    QDate date;
    qint64 useSeconds = 0;
    QString maskShare;
};

// A day node of a session tree: the day's date and the seconds of the log in it.
struct TreeDay {
    QDate date;
    qint64 seconds = 0;
};

// The period's figures as texts, '.' the decimal sign.
struct Figures {
    QString totalUse, periodDays, usedDays, treatedDays, sessionsPerDay, meanUsePerPeriodDay, meanUsePerUsedDay,
        treatedDayPercent;
    QString meanPressure;   // "%2.1f" or "--"
    QString maskOffPercent; // "%2.2f" or "0"
    QString meanLeak;       // empty without a detail log; else "--" or "%2.0f", and a line break
    QString meanAhi;        // empty without an AHI; else "--", ">30" or "%2.1f", and a line break
};

struct Expected {
    Dates pickers;                  // the dates after the statistics widened the period
    Figures figures;
    QList<ProfileDay> profile;
    // The breath log's days the period holds: the Data Summary's shown rows and its all days'
    // row (sessions and days, mean use, mean mask-off share), and the breath tree's days.
    QList<SummaryDay> summaryRows;
    int summarySessions = 0;
    qint64 summaryMeanUse = 0;
    QString summaryMaskShare;       // "%4.2f%%"
    QList<TreeDay> breathTreeDays;
    // The detail log's days the period holds, as the detail tree lists them.
    QList<TreeDay> detailTreeDays;
    // Figures that lie on a rounding half, where the program's floating point may go either way:
    // a fixture's fault, each named.
    QStringList halves;
};

// Everything the views show for the pickers' dates `chosen` and the settings.
Expected expected(const Logs &logs, const Settings &settings, const Dates &chosen);

// "hh:mm", minutes rounded to the nearest, a half up; 60 minutes carry into the hours.
QString hoursMinutesRounded(qint64 seconds);
// "hh:mm", minutes cut.
QString hoursMinutesCut(qint64 seconds);
// A tree's day node: the date, "<< ", the hours, a space and the language's hour word ("h"), ":",
// the minutes (rounded) and " >>".
QString treeDayText(const QString &date, qint64 seconds, const QString &hourWord);

} // namespace views_oracle
