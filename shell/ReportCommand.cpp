// The main window's print command and the report, guide and tutorial commands' bindings; and
// the report's host, answered from the page set and the parts it reads.
#include "shell/ReportCommand.h"
#include "data/PatientPage.h"
#include "TextRecords.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QApplication>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "analysis/BreathPage.h"
#include "analysis/Clips.h"
#include "shell/core/MenuAccelerators.h"
#include "platform/ShellOpen.h"
#include "platform/core/IniFile.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWriter.h"
#include "reports/core/ReportFrame.h"
#include "shell/DetailPageHost.h"
#include "shell/MainForm.h"
#include "shell/ThemeColours.h"

namespace shell {

QString pageCaption(const TMainForm &f, QWidget *page)
{
    return f.pageSet.caption(page);
}

} // namespace shell

reports::ReportHost reportHost(const shell::ReportParts &parts)
{
    shell::PageSet &pages = parts.page.pages;
    const ProgramSettings &settings = parts.page.settings;
    const ThemeColours &theme = parts.page.theme;
    reports::ReportHost host;
    host.iniPath = [&config = parts.config] { return config.iniPath; };
    host.window = [&pages] { return pages.pageControl->window(); };
    host.seriesOwner = [&pages]() -> const QObject & { return pages.seriesOwner(); };
    host.windowColour = [&theme] { return theme.windowColour; };
    host.textColour = [&theme] { return theme.textColour; };
    host.buttonFace = [&theme] { return theme.shadeColour; };
    host.minTreatmentHours = [&settings] { return settings.sessions.minTreatmentHours; };
    host.clips = [&clips = parts.clips]() -> Clips & { return clips; };
    host.toolIcon = [](int index) { return shell::toolIcon(index); };

    host.settings = [&settings]() -> const ProgramSettings & { return settings; };
    host.settingsDefaults = [&pages] { return pages.settingsDefaults(); };
    host.fontSet = [&fonts = parts.fonts] { return fonts; };
    host.shortDateFormat = [ui = parts.page.ui] { return ui.dateFormat(); };
    host.settingsCaption = [menu = parts.settingsMenu, ui = parts.page.ui] {
        return shell::plainCaption(menu ? menu->title() : ui.text(txt::SettingsMenu));
    };
    host.currentFile = [&document = parts.page.document] { return document.state().currentFile; };
    host.periodStatTexts = [&period = parts.period] { return period.stats.texts(); };
    host.usageProfileDays = [&period = parts.period]() -> const analysis::UsageProfileDays & { return period.profile; };
    host.pages = [&pages] { return pages.reportPages(); };
    host.tabCaption = [&pages](QWidget *page) { return pages.caption(page); };
    host.layOutPages = [&pages] { pages.layOutForReport(); };
    host.setReportDrawing = [&pages](bool on) { pages.reportDrawing = on; };
    host.moveSharedSeries = [&pages](QWidget *page) { pages.moveSharedSeries(page); };
    host.sharedSeriesBack = [&pages] { pages.sharedSeriesBack(); };

    host.breathPlots = [&pages] {
        const BreathPage &b = *pages.breath;
        return reports::BreathPlots{b.PresPlot, b.LeakPlot, b.BreaPlot, b.SpO2Plot, b.TimePlot, b.PresStat, b.LeakStat, b.SpO2Stat};
    };
    host.breathCaptions = [&pages] {
        const BreathPage &b = *pages.breath;
        return reports::BreathCaptions{b.DurIndex_Label->text(), b.Oximetry_Label->text()};
    };
    host.fillBreathPlots = [&pages](double start, double end) { pages.breath->fillPlotsForWindow(start, end); };
    host.breathWindowStats = [&pages](double start, double end) { return pages.windowStats(false, start, end); };
    host.showBreathTimeAxis = [&pages] { pages.breath->showTimeAxisOnLowestPlot(); };
    host.resetBreathTimeAxes = [&pages] { pages.breath->resetTimeAxisPlots(); };
    return host;
}

reports::ReportHost reportHost(TMainForm &f)
{
    return reportHost(shell::ReportParts{shell::pageParts(f), f.configState, *f.ClipList, f.reportFontSet, f.periodAnalysis, f.Edition1});
}

int TMainForm::CreateReport()
{
    reportPath.clear();
    reports::ReportWriter report(document, shell::uiServices(*this), reportHost(*this));
    const bool written = report.write();
    reportPath = report.path();
    return written ? 1 : 0;
}

void TMainForm::connectReportCommands()
{
    connect(Print1, &QAction::triggered, this, [this] { Print1Click(Print1); });
    Print1->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(PrintPrevTDF, &QToolButton::clicked, this, [this] { Print1Click(PrintPrevTDF); });
    connect(Index1, &QAction::triggered, this, [this] { Index1Click(Index1); });
    Index1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(Tutorial1, &QAction::triggered, this, [this] { Tutorial1Click(Tutorial1); });
}

void TMainForm::Print1Click(QObject *)
{
    // The report prints the patient's values: a field that holds no value is said first.
    if (!Tabpat->commitEdits())
        return;
    const shell::UiServices ui = shell::uiServices(*this);
    const QString caption = reports::reportOptionsCaption(ui);
    const QString prompt = reports::reportOptionsPrompt(ui);
    if (reports::ReportOptions(document, ui, reportHost(*this)).exec(caption, prompt, static_cast<int>(std::max(caption.size(), prompt.size()))) != 1)
        return;
    // Painted where the options were, before the report keeps the window busy; no event runs here.
    repaint();
    const reports::ReportSwitches switches = reports::readReportSwitches(platform::IniFile(configState.iniPath));
    if (!switches.summary && !switches.brGraphs && !switches.breath && !switches.detail && !switches.usage)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = CreateReport();
    QApplication::restoreOverrideCursor();
    const QString title = reports::reportCaption(ui);
    if (result == 1) {
        if (platform::openWithAssociatedProgram(reportPath) != platform::ShellOpenResult::Opened)
            reports::noPdfViewerMessage(ui, reportPath, title);
    } else {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + translatedTexts.pdfPrintErrorText;
        MyMessageBox(shell::notice(text, title, shell::MessageIcon::Information, 30));
    }
    // The report drew some plots in black; the theme's colours come back.
    pageSet.reportDrawing = false;
    FontColor();
}
