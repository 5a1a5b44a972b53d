// The window side of the statistics the views call, until the statistics windows define it.
#include <QDateEdit>
#include "shell/MainForm.h"
#include "shell/Sett.h"
#include "platform/core/DateTime.h"

// Feeds the window's loaded data, settings and chosen dates to the analysis functions and keeps
// their results in members. The period path runs through StatsService, which reads its dates from
// the two date edits, writes the outcome's dates back to them and then emits the change signal. A
// reset fills those edits first and then takes the same path. The window calculations share one
// histogram store.
analysis::StatsSettings TMainForm::statsSettings() const
{
    analysis::StatsSettings s;
    // Without a settings instance the values StatsSettings is constructed with stand.
    if (const TPeloraK2Set *sett = TPeloraK2Set::instance()) {
        s.dayStart = sett->dayStartTime();
        s.minSessionMinutes = sett->minSessionMinutes();
        s.minTreatmentHours = sett->minTreatmentHours();
    }
    return s;
}

void TMainForm::StatsService(QObject *)
{
    periodOutcome = analysis::StatsService(periodAnalysis, loadedDataSet, statsSettings(), CompDateStart->date(),
                                           CompDateEnd->date(), platform::DateTime::now());
    CompDateStart->setDate(periodOutcome.startDate);
    CompDateEnd->setDate(periodOutcome.endDate);
    emit periodStatisticsChanged();
}

void TMainForm::resetPeriodStatistics()
{
    // The edits must hold the reset dates before StatsService runs, since it takes its period from
    // them.
    const analysis::PeriodDates d = analysis::resetPeriodDates(loadedDataSet, statsSettings().dayStart, platform::DateTime::now());
    CompDateStart->setDate(d.start);
    CompDateEnd->setDate(d.end);
    lastResetStart = platform::DateTime::fromDate(d.start);
    lastResetEnd = platform::DateTime::fromDate(d.end);
    StatsService(this);
}

analysis::WindowStats TMainForm::calcWindowStats(bool drawHistograms, double start, double end)
{
    windowHistograms = {};
    return analysis::calcWindowStats(loadedDataSet, periodStats, start, end, drawHistograms ? &windowHistograms : nullptr);
}

analysis::SpO2Stats TMainForm::calcSpO2Stats(bool drawHistogram, bool forDetailView, double start, double end)
{
    // Emptied even when no histogram is asked for, so none of an earlier window stays behind.
    windowHistograms = {};
    windowHistogramsForDetailView = forDetailView;
    return analysis::calcSpO2Stats(loadedDataSet, start, end, drawHistogram ? &windowHistograms : nullptr);
}

bool TMainForm::isInOximetryRange(double start, double end) const { return analysis::isInOximetryRange(loadedDataSet, start, end); }
bool TMainForm::hasSpO2InWindow(double start, double end) const { return analysis::hasSpO2InWindow(loadedDataSet, start, end); }
void TMainForm::showDataSummarySelection(int, int, bool) {}
