#pragma once
#include <QDate>
#include <QtGlobal>

namespace analysis {

// Where a run of the statistics put the period.
struct PeriodOutcome {
    QDate startDate;              // the start picker's date after the run (moved earlier to the data's first day)
    QDate endDate;                // the end picker's date after the run (moved later to the data's last day)
    double periodStart = 0;       // P0: first day's start
    double periodEnd = 0;         // P1: end of the last day
    qint32 periodDayCount = 0;    // N, days from P0 to P1, counted whole
    double axisMin = 0;           // time range of the three calendar plots: the period and one day each side
    double axisMax = 0;
    // The period is longer than any a device's clock can date (maxPeriodDays): nothing was counted
    // and the statistics are as they were.
    bool refused = false;
};

} // namespace analysis
