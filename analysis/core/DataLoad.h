#pragma once
// The one sequence that turns a freshly filled data set into what the program shows: the
// compliance decoding, the period reset with its statistics, then the detail and the breath
// log with their days. The main window and pelora-inspect both run it.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "analysis/core/ClockDates.h"
#include "analysis/core/DataSummary.h"
#include "analysis/core/StatsService.h"
#include "shell/core/ProgramSettings.h"

namespace data {
struct LoadedDataSet;
}

namespace analysis {

// The period pickers' range: the statistics of a reset take the dates the pickers can show.
inline const QDate kEarliestPeriodDate{1752, 9, 14};
inline const QDate kLatestPeriodDate{9999, 12, 31};

struct DataLoadInput {
    SessionSettings sessions;
    double now = 0;          // current local date-time (days)
    QString dateFormat;      // the interface language's short date, Qt notation
    QString timeFormat;      // LanguageLocale::longTimeFormat of the interface language
    // With it, the Data Summary of the breath log is built beside the detail log's decoding, from
    // its texts and minimum session and the load's own statistics (its day records and period
    // are not read).
    std::optional<DataSummaryInput> dataSummary;
};

// The steps a load reports before it runs them; a log the model does not keep is no step.
enum class DataLoadStep { Compliance, DetailLog, BreathLog };

struct DataLoadHooks {
    std::function<void(DataLoadStep)> stepStarts; // called on the thread that runs the load
    std::function<bool()> cancelled;             // asked before each step; true ends the load there
};

enum class DataLoadStatus { Done, Cancelled };

// The span a log's grouping into days gave the recording (the set's recordingStart and
// recordingEnd, which the detail and breath views share and change).
struct RecordingSpan {
    double start = 0;
    double end = 0;
};

struct DataLoadResult {
    DataLoadStatus status = DataLoadStatus::Done;
    QStringList eventLog;          // one line per decoded compliance word
    qint32 invalidDateCount = 0;   // records of the three logs whose date made no valid date-time
    PeriodDates reset;             // the period reset's days, for the period pickers
    ClockDates clockDates;         // sessions and alerts dated where a device's clock cannot date them
    PeriodAnalysis statistics;     // the statistics of that period
    PeriodOutcome period;          // where the statistics put the period
    bool detailRead = false;       // the detail log was decoded and grouped into days
    bool breathRead = false;       // the breath log was decoded and grouped into days
    RecordingSpan detailRecording; // the recording span after the detail log's days
    RecordingSpan breathRecording; // the recording span after the breath log's days
    // With the input's dataSummary and the breath log read: the Data Summary of the breath log
    // over these statistics (buildDataSummary with their day records and period), as the Data
    // Summary page builds it over them after the load.
    std::optional<DataSummaryTable> dataSummary;
};

// Runs the sequence on `set` (its compliance words, detail and breath bytes and model filled).
// A cancelled load leaves the set part-decoded; the caller drops it.
DataLoadResult runDataLoad(data::LoadedDataSet &set, const DataLoadInput &input, const DataLoadHooks &hooks = {});

} // namespace analysis
