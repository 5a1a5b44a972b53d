// The period statistics on the main window: the Calendar's statistics labels, the reset's
// statistics half, the window statistics of the views and the report's hooks.
#include "shell/MainForm.h"
#include "analysis/UsageProfilePage.h"
#include "TextRecords.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QToolButton>

#include "data/PatientPage.h"
#include "platform/core/DateTime.h"
#include "shell/LanguageFonts.h"

using platform::DateTime;

namespace {

// Moves a picker without running its change handler, which would start the statistics again.
void setPickerDate(QDateEdit *picker, QDate date)
{
    // A picker that is missing or already on the date is left alone.
    if (!picker || picker->date() == date)
        return;
    // blockSignals returns the earlier state. Putting that back, instead of plain false, keeps a
    // picker blocked if the caller had blocked it already.
    const bool blocked = picker->blockSignals(true);
    picker->setDate(date);
    picker->blockSignals(blocked);
}

} // namespace

// StatsService calls this on every run, so an existing tip popup ends it early. Connecting again
// each time would make one click on BtnCopyClib copy several times.
void TMainForm::setupUsageProfileGrid()
{
    if (Tabserv->tipPopup())
        return;
    Tabserv->setUp();
    // The Copy command copies what these statistics show.
    connect(BtnCopyClib, &QToolButton::clicked, this, [this] { BtnCopyClibClick(BtnCopyClib); });
}

QString TMainForm::shortDateFormat() const
{
    return translatedTexts.languageDateFormat;
}

// The strings are taken at the call, but record looks its text up through this form whenever it is
// used, so the context must not outlive the form.
analysis::TipContext TMainForm::tipContext() const
{
    analysis::TipContext c;
    c.record = [this](txt::Id record) { return recordText(record); };
    c.settingsCaption = withoutAmpersands(recordText(txt::SettingsMenu));
    c.dateFormat = shortDateFormat();
    // The long format ends with the time zone mark "t" in many locales; "HH:mm:ss t" becomes
    // "HH:mm:ss" once the mark and the space before it are gone.
    c.timeFormat = QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    c.firmwareText = Tabpat->firmwareEdit() ? Tabpat->firmwareEdit()->text() : QString();
    c.firmwareUpdateNotice = translatedTexts.firmwareUpdateText;
    c.alertHighPressureText = translatedTexts.alertHighPressureText;
    c.alertHighLeakageText = translatedTexts.alertHighLeakageText;
    c.model = machineModelFlags;
    c.capabilities = capabilityFlags;
    return c;
}

// The run, the reset period and the treated-day captions all take their settings from here, so
// they agree on the day start and the minimum treatment.
analysis::StatsSettings TMainForm::statsSettings() const
{
    return programSettings.sessions;
}

// The grid must be set up before the outcome is shown, because showPeriodStatistics fills its
// rows. The period is whatever the two pickers hold at this moment.
void TMainForm::StatsService(QObject *)
{
    setupUsageProfileGrid();
    clearbuffers();
    showPeriodStatistics(analysis::StatsService(periodAnalysis, loadedDataSet, statsSettings(), CompDateStart->date(),
                                                CompDateEnd->date(), DateTime::now()));
}

// The pickers only ever move outward: with 10 to 20 March picked and an outcome of 8 to 18 March,
// the start goes back to the 8th and the end stays on the 20th.
void TMainForm::showPeriodStatistics(const analysis::PeriodOutcome &outcome)
{
    const QDate first = std::min(CompDateStart->date(), CompDateEnd->date());
    const QDate last = std::max(CompDateStart->date(), CompDateEnd->date());
    periodOutcome = outcome;
    if (periodOutcome.startDate < first)
        setPickerDate(CompDateStart, periodOutcome.startDate);
    if (periodOutcome.endDate > last)
        setPickerDate(CompDateEnd, periodOutcome.endDate);

    Tabserv->showRows();

    fillStatisticsLabels();
    // Emitted last, so that directly connected slots find the outcome, the rows and the labels
    // already renewed.
    emit periodStatisticsChanged();
}

// The dates are also remembered, since rerunStatisticsForSettings compares the pickers with them
// to tell a reset period from one the user picked.
void TMainForm::setResetPeriod(const analysis::PeriodDates &dates)
{
    setPickerDate(CompDateStart, dates.start);
    setPickerDate(CompDateEnd, dates.end);
    lastResetStart = DateTime::fromDate(dates.start);
    lastResetEnd = DateTime::fromDate(dates.end);
}

// The pickers have to be set first, as StatsService reads its period from them.
void TMainForm::resetPeriodStatistics()
{
    setResetPeriod(analysis::resetPeriodDates(loadedDataSet, statsSettings().dayStart, DateTime::now()));
    StatsService(this);
}

// While the pickers still show the last reset's dates, the period itself is worked out anew,
// whichever flags are set. A period picked by hand is kept, and its statistics run again only if
// one of the three settings changed.
void TMainForm::rerunStatisticsForSettings(bool sessMinDurChanged, bool startDayTimeChanged, bool treatMinDurChanged)
{
    if (CompDateStart->date() == DateTime::toDate(lastResetStart) && CompDateEnd->date() == DateTime::toDate(lastResetEnd))
        resetPeriodStatistics();
    else if (sessMinDurChanged || startDayTimeChanged || treatMinDurChanged)
        StatsService(this);
    Tabserv->grid()->viewport()->update();
}

void TMainForm::fillStatisticsLabels()
{
    // The treated-day captions follow the minimum treatment the statistics used.
    translatedTexts.composeUsageDaysTexts(statsSettings().minTreatmentHours);
    // Only the two captions that carry the treatment hours are applied again; they must be
    // collected after the texts are composed, or they would show the former hours.
    QList<ControlText> captions;
    for (const ControlText &t : controlTexts(TranslatedWindow::Main, translatedTexts, currentTranslationContext()))
        if (t.objectName == QLatin1String("Label1Stat") || t.objectName == QLatin1String("daysOfUsageLabel"))
            captions << t;
    applyControlTexts(this, captions);

    const analysis::PeriodStats &s = periodStats;
    const QString nl = QStringLiteral("\n");
    const QString head = s.totalUseText + nl + s.periodDayCountText + nl + s.usedDayCountText + nl;
    // Bilevel machines without the combined flag show the leak and no pressure, the rest the
    // pressure and no leak. No line break is added after meanLeakText, so a break there has to
    // come from the text itself.
    if (capabilityFlags.hasPressureAndLeak)
        Label3Stat->setText(head + s.meanPressureText + nl + s.meanLeakText + s.treatedDayCountText);
    else if (capabilityFlags.isBilevelGroup)
        Label3Stat->setText(head + s.meanLeakText + s.treatedDayCountText);
    else
        Label3Stat->setText(head + s.meanPressureText + nl + s.treatedDayCountText);
    meanAHILabel->setText(capabilityFlags.hasAhi ? recordText(txt::mean) + QLatin1Char(' ') + recordText(txt::index) : QString());
    // For a model that records no AHI the text is left out whole, and no empty line is added in
    // its place.
    const QString ahi = loadedDataSet.model().recordsNoAhi() ? QString() : s.meanAhiText;
    Label4Stat->setText(s.sessionsPerDayText + nl + s.meanUsePerPeriodDayText + nl + s.meanUsePerUsedDayText + nl
                        + s.maskOffPercentText + QStringLiteral(" %") + nl + ahi + s.treatedDayPercentText
                        + QStringLiteral(" %") + nl);
}

// The labels and the pickers are not touched here; the labels change at the next
// fillStatisticsLabels.
void TMainForm::clearStatistics()
{
    periodAnalysis.clear();
    periodOutcome = {};
    Tabserv->forgetTips();
}

// Shares windowHistograms with calcSpO2Stats. Each call empties it first, even when no histogram
// is wanted, so it holds the result of the latest call only; a null pointer asks for the figures
// alone.
analysis::WindowStats TMainForm::calcWindowStats(bool drawHistograms, double start, double end)
{
    windowHistograms = {};
    windowHistogramsForDetailView = false;
    return analysis::calcWindowStats(loadedDataSet, periodStats, start, end, drawHistograms ? &windowHistograms : nullptr);
}

// Discards the histograms calcWindowStats left, so these must be used before this call. The flag
// records which view the new ones are for.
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

// The range comes back through start and end.
void TMainForm::findRecordRange(int firstDay, int lastDay, double &start, double &end) const
{
    analysis::findRecordRange(loadedDataSet, firstDay, lastDay, start, end);
}
