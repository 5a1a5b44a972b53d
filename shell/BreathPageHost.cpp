// The breath view reads the window's texts, settings, statistics and tick-label context as they
// are when it asks; the window's load follow-up hands the breath log to the page here.
#include "shell/BreathPageHost.h"

#include <QTabWidget>

#include "analysis/DataSummaryPage.h"
#include "shell/DetailPageHost.h"
#include "shell/MainForm.h"

BreathPage::Host breathPageHost(TMainForm &f)
{
    BreathPage::Host host;
    host.text = [&f](txt::Id record) { return f.recordText(record); };
    host.treeTexts = [&f] { return f.sessionTreeTexts(); };
    host.dayStart = [&f] { return f.programSettings.sessions.dayStart; };
    host.tickContext = [&f] { return tickContext(f); };
    host.windowStats = [&f](double start, double end, analysis::WindowHistograms &histograms) {
        const analysis::WindowStats stats = f.calcWindowStats(true, start, end);
        histograms = f.windowHistograms;
        return stats;
    };
    host.pageTexts = [&f] { return breathTexts(f.translatedTexts, f.currentTranslationContext()); };
    host.showSummarySelection = [&f](int first, int last, bool whole) { f.DataSum->showSelection(first, last, whole); };
    host.copySummaryDay = [&f](int day) { f.DataSum->copyDayToSelectedRow(day); };
    host.onView = [&f] { return f.PageControl2->currentWidget() == f.DetGraphs; };
    host.textColour = [&f] { return f.themeColours.textColour; };
    host.relayout = [&f] { f.FormResize(&f); };
    host.seriesOwner = [&f]() -> const QObject & { return f; };
    return host;
}

void TMainForm::showBreathLog()
{
    bindGraphSeries();
    showGraphSeriesStates();
    DetGraphs->showDays();
    DataSum->fill();
    DetGraphs->fillTree();
}
