#pragma once
// The period the user chose, made once for each change of it (dates typed or picked, the reset, a
// load, new session settings) and taken by every view: its dates and day start, the nights a
// device's clock can have dated (the others named), and the sessions, alerts and days it selects.
#include <QDate>
#include <QTime>
#include <QtGlobal>

#include "analysis/core/ClockDates.h"

namespace data {
struct LoadedDataSet;
}

namespace analysis {

struct ChosenPeriod {
    quint64 serial = 0;       // which making of the period this is; 0 before the first
    QDate startDate;          // the pickers' dates as the statistics left them
    QDate endDate;
    double start = 0;         // its first day's start and the end of its last day
    double end = 0;
    QTime dayStart;
    ClockDates clock;         // the nights dated where a device's clock cannot date them
    // Those nights are in no view and no total: other data are dated right.
    bool clockLeftOut = false;

    bool made() const { return serial != 0; }
    // A time the period's data may hold: dated where a device's clock can, unless nothing is.
    bool datable(double t) const;
    // A therapy day starting at dayStart that the period selects.
    bool holdsDay(double dayStart) const;
};

// A period before its statistics are counted: the data's misdated nights named, and whether
// every view leaves them out. Each call makes a new one (its own serial).
ChosenPeriod openPeriod(const data::LoadedDataSet &set, QTime dayStart);

} // namespace analysis
