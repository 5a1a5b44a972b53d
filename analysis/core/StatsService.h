#pragma once
#include "analysis/core/ChosenPeriod.h"
#include "analysis/core/DayRecord.h"
#include "analysis/core/PeriodOutcome.h"
#include "analysis/core/PeriodStats.h"
#include "analysis/core/UsageProfileDays.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"
#include "shell/core/ProgramSettings.h"

#include <QDate>
#include <QList>
#include <QTime>

namespace data {
struct LoadedDataSet;
}

namespace analysis {

// The session settings the period statistics depend on ([Sessions] of the program settings).
using StatsSettings = SessionSettings;

// What the statistics keep on the main window from one run to the next.
struct PeriodAnalysis {
    QList<DayRecord> dayRecords;  // days of the period with a counted session, plus at most one empty trailing record
    UsageProfileDays profile;
    PeriodStats stats;
    ChosenPeriod period;          // the period these were counted for; every view takes it

    // As the data set's clearing leaves them.
    void clear()
    {
        dayRecords.clear();
        profile.clear();
        stats.clear();
        period = {};
    }
};

// The period statistics of the loaded data for the pickers' dates: makes the chosen period anew,
// rebuilds the day records, the usage-profile tables and the period texts in `analysis`, writes
// each counted session's day index into the set's session records, and returns where the period
// ended up. Sessions and alerts the period leaves out (misdated by a device's clock) count
// nowhere. Without session records the day records stay as they are. `now` is the first day
// record's start. A period longer than maxPeriodDays is refused and changes nothing.
PeriodOutcome StatsService(PeriodAnalysis &analysis, data::LoadedDataSet &set, const StatsSettings &settings,
                           QDate pickerStart, QDate pickerEnd, double now);

// The period reset: the dates of the first and last therapy day that hold every session and
// alert of the set; today's therapy day when there is neither (`now` decides it). Sessions and
// alerts dated outside the years a device's clock holds are left out when others are not
// (ClockDates): a clock gone wrong does not stretch the period over centuries.
struct PeriodDates {
    QDate start;
    QDate end;
};
PeriodDates resetPeriodDates(const data::LoadedDataSet &set, QTime dayStart, double now);

// Days whose use exceeds both the minimum treatment (hours) and the minimum session (minutes).
qint32 countTreatedDays(const QList<DayRecord> &dayRecords, const StatsSettings &settings);

// The model groups the statistics test.
struct ModelGroups {
    bool leakNotLogged = false;   // the K2's usage log keeps no leak
    bool groupB = false;          // bi-level: K6, K7
    bool groupE = false;          // pressure and leak: K3, K4, K5
    bool groupF = false;          // single AHI value: K7, K2 with hardware number 50 or more
    bool hasDetailLog = false;
    bool hasAhi = false;
    static ModelGroups of(device::DeviceModel m, const device::CapabilityFlags &c);
};

} // namespace analysis
