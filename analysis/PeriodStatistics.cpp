// The period statistics on the main window: the Calendar's statistics labels, the reset's
// statistics half, the window statistics of the views and the report's hooks.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>

#include "platform/core/DateTime.h"
#include "shell/LanguageFonts.h"

using platform::DateTime;

namespace {

// Moves a picker without running its change handler, which would start the statistics again.
void setPickerDate(QDateEdit *picker, QDate date)
{
    if (!picker || picker->date() == date)
        return;
    const bool blocked = picker->blockSignals(true);
    picker->setDate(date);
    picker->blockSignals(blocked);
}

} // namespace

analysis::StatsSettings TMainForm::statsSettings() const
{
    return programSettings.sessions;
}

void TMainForm::StatsService(QObject *)
{
    setupUsageProfileGrid();
    clearbuffers();
    showPeriodStatistics(analysis::StatsService(periodAnalysis, loadedDataSet, statsSettings(), CompDateStart->date(),
                                                CompDateEnd->date(), DateTime::now()));
}

void TMainForm::showPeriodStatistics(const analysis::PeriodOutcome &outcome)
{
    const QDate first = std::min(CompDateStart->date(), CompDateEnd->date());
    const QDate last = std::max(CompDateStart->date(), CompDateEnd->date());
    periodOutcome = outcome;
    if (periodOutcome.startDate < first)
        setPickerDate(CompDateStart, periodOutcome.startDate);
    if (periodOutcome.endDate > last)
        setPickerDate(CompDateEnd, periodOutcome.endDate);

    // Rows of the usage profile: row 0 holds the header, row r day r - 1; days without data are thin.
    const analysis::UsageProfileDays &p = usageProfileDays;
    CompGrid->setRowCount(p.profileDayCount + 1);
    for (int d = 0; d < p.profileDayCount; ++d)
        CompGrid->setRowHeight(d + 1, p.profileRowThin.value(d) ? 2 : kUsageProfileRowHeight);
    CompGrid->viewport()->update();

    fillStatisticsLabels();
    emit periodStatisticsChanged();
}

void TMainForm::setResetPeriod(const analysis::PeriodDates &dates)
{
    setPickerDate(CompDateStart, dates.start);
    setPickerDate(CompDateEnd, dates.end);
    lastResetStart = DateTime::fromDate(dates.start);
    lastResetEnd = DateTime::fromDate(dates.end);
}

void TMainForm::resetPeriodStatistics()
{
    setResetPeriod(analysis::resetPeriodDates(loadedDataSet, statsSettings().dayStart, DateTime::now()));
    StatsService(this);
}

void TMainForm::rerunStatisticsForSettings(bool sessMinDurChanged, bool startDayTimeChanged, bool treatMinDurChanged)
{
    if (CompDateStart->date() == DateTime::toDate(lastResetStart) && CompDateEnd->date() == DateTime::toDate(lastResetEnd))
        resetPeriodStatistics();
    else if (sessMinDurChanged || startDayTimeChanged || treatMinDurChanged)
        StatsService(this);
    CompGrid->viewport()->update();
}

void TMainForm::fillStatisticsLabels()
{
    // The treated-day captions follow the minimum treatment the statistics used.
    translatedTexts.composeUsageDaysTexts(statsSettings().minTreatmentHours);
    QList<ControlText> captions;
    for (const ControlText &t : controlTexts(TranslatedWindow::Main, translatedTexts, currentTranslationContext()))
        if (t.objectName == QLatin1String("Label1Stat") || t.objectName == QLatin1String("daysOfUsageLabel"))
            captions << t;
    applyControlTexts(this, captions);

    const analysis::PeriodStats &s = periodStats;
    const QString nl = QStringLiteral("\n");
    const QString head = s.totalUseText + nl + s.periodDayCountText + nl + s.usedDayCountText + nl;
    if (capabilityFlags.hasPressureAndLeak)
        Label3Stat->setText(head + s.meanPressureText + nl + s.meanLeakText + s.treatedDayCountText);
    else if (capabilityFlags.isBilevelGroup)
        Label3Stat->setText(head + s.meanLeakText + s.treatedDayCountText);
    else
        Label3Stat->setText(head + s.meanPressureText + nl + s.treatedDayCountText);
    meanAHILabel->setText(capabilityFlags.hasAhi ? recordText(txt::mean) + QLatin1Char(' ') + recordText(txt::index) : QString());
    const QString ahi = loadedDataSet.model().recordsNoAhi() ? QString() : s.meanAhiText;
    Label4Stat->setText(s.sessionsPerDayText + nl + s.meanUsePerPeriodDayText + nl + s.meanUsePerUsedDayText + nl
                        + s.maskOffPercentText + QStringLiteral(" %") + nl + ahi + s.treatedDayPercentText
                        + QStringLiteral(" %") + nl);
}

void TMainForm::clearStatistics()
{
    periodAnalysis.clear();
    periodOutcome = {};
    gridTipOverItem = gridTipRampShown = gridTipAlertShown = gridTipSessionShown = false;
}

analysis::WindowStats TMainForm::calcWindowStats(bool drawHistograms, double start, double end)
{
    windowHistograms = {};
    windowHistogramsForDetailView = false;
    return analysis::calcWindowStats(loadedDataSet, periodStats, start, end, drawHistograms ? &windowHistograms : nullptr);
}

analysis::SpO2Stats TMainForm::calcSpO2Stats(bool drawHistogram, bool forDetailView, double start, double end)
{
    windowHistograms = {};
    windowHistogramsForDetailView = forDetailView;
    return analysis::calcSpO2Stats(loadedDataSet, start, end, drawHistogram ? &windowHistograms : nullptr);
}

bool TMainForm::isInOximetryRange(double start, double end) const
{
    return analysis::isInOximetryRange(loadedDataSet, start, end);
}

bool TMainForm::hasSpO2InWindow(double start, double end) const
{
    return analysis::hasSpO2InWindow(loadedDataSet, start, end);
}

void TMainForm::findRecordRange(int firstDay, int lastDay, double &start, double &end) const
{
    analysis::findRecordRange(loadedDataSet, firstDay, lastDay, start, end);
}
