#include "analysis/core/DataLoad.h"

#include <algorithm>
#include <optional>

#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/LoadedDataSet.h"

namespace analysis {

namespace {

QDate pickerDate(QDate date)
{
    return std::clamp(date, kEarliestPeriodDate, kLatestPeriodDate);
}

} // namespace

DataLoadResult runDataLoad(data::LoadedDataSet &set, const DataLoadInput &input, const DataLoadHooks &hooks)
{
    DataLoadResult result;
    // True when the load is to end before `step`.
    const auto stop = [&](DataLoadStep step) {
        if (hooks.cancelled && hooks.cancelled()) {
            result.status = DataLoadStatus::Cancelled;
            return true;
        }
        if (hooks.stepStarts)
            hooks.stepStarts(step);
        return false;
    };
    const QTime dayStart = input.sessions.dayStart;

    if (stop(DataLoadStep::Compliance))
        return result;
    data::ComplianceSettings compliance;
    compliance.dayStart = dayStart;
    compliance.now = input.now;
    compliance.dateFormat = input.dateFormat;
    compliance.timeFormat = input.timeFormat;
    data::ComplianceResult decoded = data::decodeCompliance(set.complianceWords, set.complianceByteCount, set.deviceModel,
                                                            set.capabilityFlags, compliance);
    result.invalidDateCount = decoded.invalidDateCount;
    result.eventLog = std::move(decoded.eventLog);
    set.takeCompliance(std::move(decoded));

    // The period reset: the days that hold every session and alert, as the pickers take them.
    result.clockDates = clockDates(set);
    result.reset = resetPeriodDates(set, dayStart, input.now);
    result.period = StatsService(result.statistics, set, input.sessions, pickerDate(result.reset.start),
                                 pickerDate(result.reset.end), input.now);

    // The breath log is decoded on a thread of its own beside the detail log, and joined after
    // it; its Data Summary is built there too.
    std::optional<DataSummaryTable> summary;
    data::BreathLogBeside::Then buildSummary;
    if (input.dataSummary)
        buildSummary = [&summary, &result, &input](const data::LoadedDataSet &breathLog) {
            DataSummaryInput in = *input.dataSummary;
            in.dayRecords = &result.statistics.dayRecords;
            in.period = &result.statistics.stats;
            in.chosen = &result.statistics.period;
            summary = buildDataSummary(breathLog, in);
        };
    std::optional<data::BreathLogBeside> breath;
    if (data::detailLogToRead(set)) {
        if (stop(DataLoadStep::DetailLog))
            return result;
        breath.emplace(set, dayStart, input.now, buildSummary);
        result.invalidDateCount += data::decodeDetailLog(set, dayStart, input.now);
        result.detailRead = true;
        result.detailRecording = {set.recordingStart, set.recordingEnd};
    }
    if (data::breathLogToRead(set)) {
        if (stop(DataLoadStep::BreathLog)) {
            breath.reset(); // its thread reads the statistics of the result
            return result;
        }
        if (!breath)
            breath.emplace(set, dayStart, input.now, buildSummary);
        result.invalidDateCount += breath->join();
        result.breathRead = true;
        result.breathRecording = {set.recordingStart, set.recordingEnd};
        result.dataSummary = std::move(summary);
    }
    return result;
}

} // namespace analysis
