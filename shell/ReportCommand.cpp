// The report's commands' Print and the report's writing (shell/ReportCommands.h); and the report's
// host, answered from the page set and the parts it reads.
#include "shell/ReportCommand.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

#include "analysis/BreathPage.h"
#include "analysis/Clips.h"
#include "analysis/core/StatsService.h"
#include "shell/core/MenuAccelerators.h"
#include "platform/ShellOpen.h"
#include "platform/core/IniFile.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWriter.h"
#include "reports/core/ReportFrame.h"
#include "analysis/DetailPage.h"
#include "shell/PageSet.h"
#include "shell/WindowServices.h"
#include "shell/ExclusiveWork.h"
#include "shell/ReportCommands.h"
#include "shell/ThemeColours.h"

reports::ReportHost reportHost(const shell::ReportParts &parts)
{
    shell::PageSet &pages = parts.page.pages;
    const ProgramSettings &settings = parts.page.settings;
    const ThemeColours &theme = parts.page.theme;
    reports::ReportHost host;
    host.window = [&pages] { return pages.pageControl->window(); };
    host.series = [&pages] {
        const BreathPage::ReportedSeries breath = pages.breath->reportedSeries();
        return reports::ReportSeries{.spo2 = pages.detail->sharedCurves().spo2,
                                     .volume = pages.detail->volumeCurve(),
                                     .breathIndex = breath.breathIndex,
                                     .pressureCumulative = breath.pressureCumulative,
                                     .spo2Bars = breath.spo2Bars,
                                     .pressureP95 = breath.pressureP95,
                                     .pressureMean = breath.pressureMean,
                                     .leakMean = breath.leakMean,
                                     .spo2Mean = breath.spo2Mean};
    };
    host.windowColour = [&theme] { return theme.windowColour; };
    host.textColour = [&theme] { return theme.textColour; };
    host.buttonFace = [&theme] { return theme.shadeColour; };
    host.minTreatmentHours = [&settings] { return settings.sessions.minTreatmentHours; };
    host.clips = [&clips = parts.clips]() -> Clips & { return clips; };
    host.toolIcon = [](int index) { return shell::toolIcon(index); };

    host.settings = [&settings]() -> const ProgramSettings & { return settings; };
    host.settingsDefaults = [&pages] { return pages.settingsDefaults(); };
    host.fontSet = [&fonts = parts.fonts] { return fonts; };
    host.settingsCaption = [menu = parts.settingsMenu, ui = parts.page.ui] {
        return shell::plainCaption(menu ? menu->title() : ui.text(txt::SettingsMenu));
    };
    host.periodStatTexts = [&period = parts.period] { return period.stats.texts(); };
    host.usageProfileDays = [&period = parts.period]() -> const analysis::UsageProfileDays & { return period.profile; };
    host.pages = [&pages] { return pages.reportPages(); };
    host.tabCaption = [&pages](QWidget *page) { return pages.caption(page); };
    host.layOutPages = [&pages] { pages.layOutForReport(); };
    host.setReportDrawing = [&pages](bool on) { pages.reportDrawing = on; };
    host.moveSharedSeries = [&pages](QWidget *page) { pages.moveSharedSeries(page); };
    host.sharedSeriesBack = [&pages] { pages.sharedSeriesBack(); };

    host.breathPlots = [&pages] {
        const BreathPage::ReportedPlots b = pages.breath->reportedPlots();
        return reports::BreathPlots{b.pressure, b.leak, b.breath, b.spo2, b.time, b.pressureStat, b.leakStat, b.spo2Stat};
    };
    host.breathCaptions = [&pages] {
        const BreathPage &b = *pages.breath;
        return reports::BreathCaptions{b.durationIndexCaption(), b.oximetryCaption()};
    };
    host.fillBreathPlots = [&pages](double start, double end) { pages.breath->fillPlotsForWindow(start, end); };
    host.breathWindowStats = [&pages](double start, double end) { return pages.windowStats(false, start, end); };
    host.showBreathTimeAxis = [&pages] { pages.breath->showTimeAxisOnLowestPlot(); };
    host.resetBreathTimeAxes = [&pages] { pages.breath->resetTimeAxisPlots(); };
    return host;
}

namespace shell {

bool ReportCommands::writeReport()
{
    m_parts.reportPath.clear();
    reports::ReportWriter report(m_parts.document, m_parts.ui, reportHost());
    const bool written = report.write();
    m_parts.reportPath = report.path();
    return written;
}

void ReportCommands::print()
{
    // The report prints the patient's values: a field that holds no value is said first.
    if (PatientPage *page = m_parts.report.page.pages.patient; page && !page->commitEdits())
        return;
    const ExclusiveWork::Hold work(m_parts.work);
    const UiServices &ui = m_parts.ui;
    const QString caption = reports::reportOptionsCaption(ui);
    const QString prompt = reports::reportOptionsPrompt(ui);
    if (reports::ReportOptions(m_parts.document, ui, reportHost()).exec(caption, prompt, static_cast<int>(std::max(caption.size(), prompt.size()))) != 1)
        return;
    // Painted where the options were, before the report keeps the owner busy; no event runs here.
    if (m_parts.owner)
        m_parts.owner->repaint();
    const reports::ReportSwitches switches = reports::readReportSwitches(platform::IniFile(ui.iniPath()));
    if (!switches.summary && !switches.brGraphs && !switches.breath && !switches.detail && !switches.usage)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = writeReport();
    QApplication::restoreOverrideCursor();
    const QString title = reports::reportCaption(ui);
    if (written) {
        if (platform::openWithAssociatedProgram(m_parts.reportPath) != platform::ShellOpenResult::Opened)
            reports::noPdfViewerMessage(ui, m_parts.reportPath, title);
    } else {
        const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.translated().pdfPrintErrorText;
        ui.message(notice(text, title, MessageIcon::Information, 30));
    }
    // The report drew some plots in black; the theme's colours come back.
    endReportDrawing();
}

} // namespace shell
