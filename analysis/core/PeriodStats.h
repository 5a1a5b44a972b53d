#pragma once
#include "data/core/SessionRecord.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace analysis {

// The statistics of the chosen period as the Calendar labels, the clipboard text and the
// report show them. Each run of the statistics rewrites the texts; the three means keep their
// last value when a run cannot compute them.
struct PeriodStats {
    QString totalUseText;            // total use "hh:mm", minutes rounded (halves up) with carry
    QString periodDayCountText;      // days of the period
    QString usedDayCountText;        // days with use above the minimum session duration
    QString meanPressureText;        // "%2.1f" cmH2O, or "--"
    QString treatedDayCountText;     // treatedDayCount
    QString sessionsPerDayText;      // sessions per used day (integer quotient); "0" without used days
    QString meanUsePerPeriodDayText; // "hh:mm" (truncated); "0:0" for an empty period
    QString meanUsePerUsedDayText;   // "hh:mm" (truncated); "0:0" without used days
    QString maskOffPercentText;      // "%2.2f" mask-off share of use; "0" without use
    QString treatedDayPercentText;   // treatedDayCount x 100 div period days
    QString meanLeakText;            // empty without a detail log; else "--" or "%2.0f", then "\n"
    QString meanAhiText;             // empty without AHI; else "--", ">30" or "%2.1f", then "\n"
    float periodMeanPressure = 0;    // cmH2O; written only when computed
    float periodMeanLeak = 0;        // l/min; written only when computed
    float periodMeanAhi = data::kNoAhi; // written only when computed
    qint32 treatedDayCount = 0;      // days whose use exceeds the minimum treatment and session times

    // The twelve texts in the order above (the report's order).
    QStringList texts() const
    {
        return {totalUseText, periodDayCountText, usedDayCountText, meanPressureText, treatedDayCountText,
                sessionsPerDayText, meanUsePerPeriodDayText, meanUsePerUsedDayText, maskOffPercentText,
                treatedDayPercentText, meanLeakText, meanAhiText};
    }
    // As the data set's clearing leaves them: empty texts, means 0, 0 and 255.
    void clear() { *this = PeriodStats{}; }
};

} // namespace analysis
