// The breath view reads the texts, settings, statistics and tick-label context as they are when
// it asks.
#include "shell/BreathPageHost.h"

#include <QTabWidget>

#include "analysis/DataSummaryPage.h"
#include "shell/DetailPageHost.h"
#include "shell/MainForm.h"
#include "shell/ThemeColours.h"
#include "shell/core/BreathTexts.h"

// Every answer is a callback, evaluated when the breath view asks. Those that need several parts
// hold their own copy of parts, since the caller may pass a temporary; the page set is held by
// reference and must outlive the host.
BreathPage::Host breathPageHost(const shell::PageParts &parts)
{
    shell::PageSet &pages = parts.pages;
    BreathPage::Host host;
    host.treeTexts = [parts] { return shell::sessionTreeTexts(parts.document, parts.ui, parts.settings); };
    host.dayStart = [&settings = parts.settings] { return settings.sessions.dayStart; };
    host.tickContext = [parts] { return parts.pages.tickContext(parts.countryName, parts.ui.dateFormat()); };
    // The statistics call comes first, and the histograms are then copied from the page set, so
    // both belong to the same window.
    host.windowStats = [&pages](double start, double end, analysis::WindowHistograms &histograms) {
        const analysis::WindowStats stats = pages.windowStats(true, start, end);
        histograms = pages.windowHistograms;
        return stats;
    };
    host.pageTexts = [parts] {
        // Asks the breath page whether its leak plot shows flow, so that page must exist by the
        // time the texts are wanted.
        return breathTexts(parts.ui.translated(), shell::translationContext(parts.document, parts.pages.breath->leakPlotShowsFlow()));
    };
    host.showSummarySelection = [&pages](int first, int last, bool whole) { pages.dataSummary->showSelection(first, last, whole); };
    host.copySummaryDay = [&pages](int day) { pages.dataSummary->copyDayToSelectedRow(day); };
    // On view means being the current tab.
    host.onView = [&pages] { return pages.graphsControl->currentWidget() == pages.breath; };
    host.textColour = [&theme = parts.theme] { return theme.textColour; };
    host.sharedCurves = [&pages] { return pages.detail->sharedCurves(); };
    return host;
}

BreathPage::Host breathPageHost(TMainForm &f)
{
    return breathPageHost(shell::pageParts(f));
}
