// The main window's print command and the report, guide and tutorial commands' bindings; and
// the window's answers to the report window.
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
#include "shell/MainForm.h"

namespace shell {

QString pageCaption(const TMainForm &f, QWidget *page)
{
    for (QTabWidget *tabs : {f.PageControl1, f.PageControl2}) {
        const int index = tabs ? tabs->indexOf(page) : -1;
        if (index >= 0)
            return tabs->tabText(index);
    }
    return QString();
}

} // namespace shell

namespace {

// The size a page of a tab control has: the one on view, or what the control leaves for its pages.
QRect pageArea(QTabWidget *tabs)
{
    QWidget *current = tabs->currentWidget();
    if (current && current->isVisible())
        return current->geometry();
    const QSize bar = tabs->tabBar()->sizeHint();
    const bool side = tabs->tabPosition() == QTabWidget::West || tabs->tabPosition() == QTabWidget::East;
    const QSize size(tabs->width() - 4 - (side ? bar.width() : 0), tabs->height() - 4 - (side ? 0 : bar.height()));
    return QRect(QPoint(2, 2), size.expandedTo(QSize(1, 1)));
}

void givePagesTheirArea(QTabWidget *tabs)
{
    const QRect area = pageArea(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (QWidget *page = tabs->widget(i); page->geometry() != area)
            page->setGeometry(area);
}

// Pages never shown have no size: every page gets the size of the one on view and the window
// lays them out, so that the plots are drawn into the report as a user sees them.
void layOutPagesForReport(TMainForm &f)
{
    // A window not yet shown lays out its central control first.
    if (QLayout *layout = f.layout(); layout && !f.isVisible())
        layout->activate();
    givePagesTheirArea(f.PageControl1);
    f.FormResize(&f);
    givePagesTheirArea(f.PageControl2);
    f.FormResize(&f);
}

} // namespace

reports::ReportHost reportHost(TMainForm &f)
{
    reports::ReportHost host;
    host.iniPath = [&f] { return f.configState.iniPath; };
    host.window = [&f]() -> QWidget * { return &f; };
    host.windowColour = [&f] { return f.themeColours.windowColour; };
    host.textColour = [&f] { return f.themeColours.textColour; };
    host.buttonFace = [&f] { return f.themeColours.shadeColour; };
    host.minTreatmentHours = [&f] { return f.programSettings.sessions.minTreatmentHours; };
    host.clips = [&f]() -> Clips & { return *f.ClipList; };
    host.toolIcon = [&f](int index) { return f.IconList(index); };

    host.settings = [&f]() -> const ProgramSettings & { return f.programSettings; };
    host.settingsDefaults = [&f] { return f.settingsDefaults(); };
    host.fontSet = [&f] { return f.reportFontSet; };
    host.shortDateFormat = [&f] { return f.shortDateFormat(); };
    host.settingsCaption = [&f] { return shell::plainCaption(f.Edition1->title()); };
    host.currentFile = [&f] { return f.DocumentState.currentFile; };
    host.periodStatTexts = [&f] { return f.periodStats.texts(); };
    host.usageProfileDays = [&f]() -> const analysis::UsageProfileDays & { return f.usageProfileDays; };
    host.pages = [&f] {
        return reports::ReportPages{f.Tabpat, f.Tabuse, f.Tabserv, f.DataSum, f.DetailMEM, f.Graphs, f.DetGraphs};
    };
    host.tabCaption = [&f](QWidget *page) { return shell::pageCaption(f, page); };
    host.layOutPages = [&f] { layOutPagesForReport(f); };
    host.setReportDrawing = [&f](bool on) { f.reportDrawing = on; };
    host.moveSharedSeries = [&f](QWidget *page) { f.moveSharedSeries(page); };
    host.sharedSeriesBack = [&f] { f.moveSharedSeries(f.PageControl1->currentWidget()); };

    host.breathPlots = [&f] {
        const BreathPage &b = *f.DetGraphs;
        return reports::BreathPlots{b.PresPlot, b.LeakPlot, b.BreaPlot, b.SpO2Plot, b.TimePlot, b.PresStat, b.LeakStat, b.SpO2Stat};
    };
    host.breathCaptions = [&f] {
        const BreathPage &b = *f.DetGraphs;
        return reports::BreathCaptions{b.DurIndex_Label->text(), b.Oximetry_Label->text()};
    };
    host.fillBreathPlots = [&f](double start, double end) { f.DetGraphs->fillPlotsForWindow(start, end); };
    host.breathWindowStats = [&f](double start, double end) { return f.calcWindowStats(false, start, end); };
    host.showBreathTimeAxis = [&f] { f.DetGraphs->showTimeAxisOnLowestPlot(); };
    host.resetBreathTimeAxes = [&f] { f.DetGraphs->resetTimeAxisPlots(); };
    return host;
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
    reportDrawing = false;
    FontColor();
}
