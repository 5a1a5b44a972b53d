#pragma once
// Dates a device's clock cannot have written. A clock gone wrong dates nights in years the
// clock cannot hold (2190 for 2000): such a night has no place among the others, and a period
// reaching it would span centuries of empty days. The period reset leaves them out when other
// data are dated right, the user is told which dates and how much therapy, and no period longer
// than a device's clock can date is counted.
#include <QString>
#include <QtGlobal>

#include "shell/core/Message.h"

namespace data {
struct LoadedDataSet;
}
struct TranslatedTexts;

namespace analysis {

struct PeriodOutcome;

// The sessions and alerts of a data set dated outside the years a device's clock holds.
struct ClockDates {
    qint32 sessions = 0;        // sessions starting outside those years
    qint32 alarms = 0;          // alerts dated outside them
    double first = 0;           // the earliest and the latest of those dates
    double last = 0;
    qint64 useSeconds = 0;      // the therapy of those sessions
    bool othersInside = false;  // other sessions or alerts are dated inside those years
    bool any() const { return sessions + alarms > 0; }
    // The period reset leaves them out: it shows the data dated right.
    bool leftOut() const { return any() && othersInside; }
};

// Whether a date-time (days) lies in the years a device's clock holds.
bool insideDeviceClock(double days);
ClockDates clockDates(const data::LoadedDataSet &set);

// The longest period the statistics count, in days: every therapy day a device's clock can date
// (its years, and the day on each side into which a day start can move a night).
qint64 maxPeriodDays();

// The dates the device's clock cannot hold, named, and the therapy the period shown leaves out.
QString clockDatesText(const ClockDates &dates, const TranslatedTexts &texts, const QString &dateFormat);
// After a load: the dates the device's clock cannot hold, named, and the therapy the period
// shown leaves out. Nothing to tell when the set has no such dates (the message's text is empty).
shell::Message clockDatesMessage(const ClockDates &dates, const TranslatedTexts &texts, const QString &dateFormat,
                                 const QString &messagePrefix);
// A period the statistics refused: its dates and days against the longest, and the dates the
// device's clock cannot hold when the set has some.
shell::Message periodTooLongMessage(const PeriodOutcome &outcome, const ClockDates &dates, const TranslatedTexts &texts,
                                    const QString &dateFormat, const QString &messagePrefix);

} // namespace analysis
