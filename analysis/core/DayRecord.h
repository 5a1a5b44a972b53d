#pragma once
#include "data/core/SessionRecord.h"

#include <QtGlobal>

namespace analysis {

// One therapy day of the chosen period on which a session was counted. The calendar plots,
// the Data Summary grid, the breath-day grouping and the report read these.
struct DayRecord {
    double dayStart = 0;        // the day's start at the day-start time (days since 30 Dec 1899)
    qint32 useSeconds = 0;      // therapy seconds; 0 when they do not exceed the minimum session duration
    qint32 pressureWeight = 0;  // seconds that entered the pressure mean
    qint32 leakWeight = 0;      // seconds that entered the leak mean
    qint32 maskOffSeconds = 0;  // mask-off seconds of the day
    qint32 sessionCount = 0;    // sessions counted in the day
    qint32 dayNumber = 0;       // 1-based position in the day records
    qint32 meanPressure = 0;    // duration-weighted mean pressure, 0.1 cmH2O
    float meanLeak = 0;         // duration-weighted mean leak, l/min (never on a K2)
    float ahi = data::kNoAhi;   // duration-weighted AHI
};

} // namespace analysis
