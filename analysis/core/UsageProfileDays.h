#pragma once
#include <QList>
#include <QRect>
#include <QtGlobal>

namespace analysis {

// The per-day tables of the chosen period behind the usage-profile grid (row r shows day
// r - 1) and the report's usage pages. The statistics fill the day values; the grid painter
// records the rectangles it drew, which the tool-tips test the pointer against.
struct UsageProfileDays {
    qint32 profileDayCount = 0;           // days of the profile, at most maxPeriodDays (ClockDates.h)
    qint32 builtDayCount = 0;             // profileDayCount when the per-day tables were built
    quint64 periodSerial = 0;             // the chosen period (ChosenPeriod::serial) the days are of
    QList<double> profileDayStarts;       // per day: its start; consecutive days one day apart
    QList<qint32> profileUseSeconds;      // per day: therapy seconds (unfiltered)
    QList<float> profilePressure;         // per day: mean pressure, cmH2O; 0 when none
    QList<float> profileLeak;             // per day: mean leak, l/min; 0 when none
    QList<float> profileAhi;              // per day: AHI of the day's record, kNoAhi for none; empty without AHI
    QList<bool> profileRowThin;           // per day: no data on the day, its row is 2 pixels high
    QList<qint32> sessionCarrySeconds;    // per session: seconds inside the last day it reaches; 0 within one day
    // Hit tables of the grid painter (pixel rectangles in grid coordinates; null until drawn).
    QList<QList<QRect>> sessionBarRects;  // per day and bar slot (slots = session count)
    QList<QList<qint32>> sessionBarSession; // per day and bar slot: session index, -1 = none
    QList<QList<QRect>> rampMarkRects;    // per session and ramp
    QList<QRect> alarmMarkRects;          // per alert of the alert log

    // Releases every table (the data set's clearing and the start of each rebuild).
    void clear() { *this = UsageProfileDays{}; }
};

} // namespace analysis
