// The Detail and breath pages and the report's host answered from a page set and its parts,
// without a main window: the set's series, the shared ones on the page on view, the captions
// are the tabs', the report's look and the window's width reach the time axes.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/DataLoad.h"
#include "data/PatientPage.h"
#include "analysis/Clips.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/StatsService.h"
#include "common/NamedChild.h"
#include "common/StubUiServices.h"
#include "data/core/Document.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/PointSeries.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "shell/PageSet.h"
#include "shell/ReportCommand.h"
#include "shell/ThemeColours.h"
#include "shell/core/FontNames.h"
#include "shell/core/ProgramSettings.h"

namespace {

// The Detail page and the Graphs page with the breath view on its inner control, on a page
// control of a plain widget.
struct StandalonePages {
    data::Document document;
    analysis::PeriodAnalysis period;
    testing_support::StubUiServices stub;
    ProgramSettings settings;
    ThemeColours theme{QColor(Qt::white), QColor(Qt::black), QColor(Qt::gray)};
    QString country = QStringLiteral("France");
    shell::PageSet set{document.dataSet(), period.stats};
    shell::PageParts parts{set, document, stub.services(), settings, theme, country};
    const graphviews::TickSource ticks{country, set.reportDrawing};
    QWidget top;

    StandalonePages()
    {
        stub.texts.languageDateFormat = QStringLiteral("dd.MM.yyyy");
        set.pageControl = new QTabWidget(&top);
        set.detail = new DetailPage(document, parts.ui, settings, ticks, set.lentSeries, set.pageControl);
        set.pageControl->addTab(set.detail, QStringLiteral("Detail"));
        set.graphs = new QWidget(set.pageControl);
        set.pageControl->addTab(set.graphs, QStringLiteral("Breath"));
        set.graphsControl = new QTabWidget(set.graphs);
        set.breath = new BreathPage(document, parts.ui, settings, theme, period.stats, ticks, set.lentSeries, set.graphsControl);
        set.graphsControl->addTab(set.breath, QStringLiteral("Therapy graphs"));
        set.detail->buildControls();
        set.breath->buildControls(set.graphs);
        set.detail->setUpPlots();
        set.breath->setUpPlots();
    }
};

} // namespace

TEST(PageSetAlone, LendsTheDetailSeriesToThePageOnViewAndWordsItsTabs)
{
    StandalonePages pages;
    shell::PageSet &set = pages.set;
    PlotSeries *flow = namedChild<PlotSeries>(*set.detail, "FlowLine");
    PlotSeries *leakLimit = namedChild<PlotSeries>(*set.detail, "LeakLimitLine");

    set.moveSharedSeries(set.graphs);
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*set.breath, "LeakPlot"));
    EXPECT_EQ(leakLimit->plot(), namedChild<Tsp_XYPlot>(*set.breath, "LeakPlot"));
    set.moveSharedSeries(set.detail);
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*set.detail, "RealTimeFlowPlot"));
    EXPECT_EQ(leakLimit->plot(), namedChild<Tsp_XYPlot>(*set.detail, "RealTimeLeakPlot"));

    // Every decoded series the data set holds is one series of the Detail or breath page,
    // drawing the set's points and drawn as the set says; the event log's, never drawn, is none.
    data::GraphSeries &lines = pages.document.dataSet().graphSeries;
    lines.Brea.active = lines.FlowLine2.active = true;
    set.bindSeries();
    set.showSeriesStates();
    lines.forEach([&](const QString &name, data::GraphLine &line) {
        const QList<PointSeries *> found = set.pageControl->findChildren<PointSeries *>(name);
        if (&line == &lines.EventLog) {
            EXPECT_TRUE(found.isEmpty());
            return;
        }
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        EXPECT_EQ(set.detail->findChildren<PointSeries *>(name).size() + set.breath->findChildren<PointSeries *>(name).size(), 1)
            << name.toStdString();
        EXPECT_EQ(found.first()->data(), line.points) << name.toStdString();
        EXPECT_EQ(found.first()->active(), line.active) << name.toStdString();
    });

    const std::pair<QWidget *, QString> captions[] = {
        {set.detail, QStringLiteral("Detail")}, {set.graphs, QStringLiteral("Breath")},
        {set.breath, QStringLiteral("Therapy graphs")}, {&pages.top, QString()}};
    for (const auto &[page, caption] : captions)
        EXPECT_EQ(set.caption(page), caption);
}

TEST(PageSetAlone, AnswersTheReportFromTheSetAndItsParts)
{
    StandalonePages pages;
    shell::PageSet &set = pages.set;
    pages.top.resize(900, 600);
    Clips clips(pages.parts.ui, pages.theme, {}, &pages.top);
    ReportFontSet fonts;
    pages.stub.texts.setText(txt::SettingsMenu, QStringLiteral("&Réglages"));
    const reports::ReportProgram program = reportProgram(shell::ReportParts{pages.parts, clips, fonts, pages.period});
    reports::ReportPageSet &reported = set;

    EXPECT_EQ(program.owner, &pages.top);
    EXPECT_EQ(&program.clips, &clips);
    EXPECT_EQ(program.settingsCaption, QStringLiteral("Réglages"));
    EXPECT_EQ(reported.tabCaption(reports::ReportPageSet::Tab::BreathGraphs), QStringLiteral("Therapy graphs"));
    // The report reads the set's own pages.
    EXPECT_EQ(&reported.breathPage(), set.breath);
    EXPECT_EQ(&reported.detailPage(), set.detail);
    // The breath page marks its own histograms at a window's statistics, rounded down, and the
    // view kept before puts its series back as they were.
    const graphviews::KeptView kept = set.breath->keptView();
    PlotSeries *cumulative = namedChild<PlotSeries>(*set.breath, "PresStatCum");
    ASSERT_TRUE(cumulative);
    cumulative->setActive(false);
    const graphviews::KeptView cumulativeOff = set.breath->keptView();
    analysis::WindowStats stats;
    stats.p95 = 12.7;
    stats.meanPressure = 9.4;
    stats.meanLeak = 23.9;
    set.breath->showReportMarkers(stats);
    const std::pair<const char *, double> marks[] = {{"PresP95Mark", 12}, {"presMeanMarker", 9}, {"LeakAMark", 23}};
    for (const auto &[name, at] : marks) {
        const Tsp_LineMarker *marker = namedChild<Tsp_LineMarker>(*set.breath, name);
        ASSERT_TRUE(marker) << name;
        EXPECT_EQ(marker->position(), at) << name;
    }
    EXPECT_TRUE(cumulative->active());
    cumulativeOff.restoreSeries();
    EXPECT_FALSE(cumulative->active());
    kept.restoreSeries();

    // The report turns the plots' report look on; the time axes of both pages read it, with
    // the width of the window the pages stand in.
    EXPECT_FALSE(set.detail->tickContext().reportPlotMode);
    reported.setReportDrawing(true);
    for (const graphviews::TickContext &context : {set.detail->tickContext(), set.breath->tickContext()}) {
        EXPECT_TRUE(context.reportPlotMode);
        EXPECT_EQ(context.mainClientWidth, 900);
        EXPECT_EQ(context.countryName, QStringLiteral("France"));
        EXPECT_EQ(context.shortDateFormat, QStringLiteral("dd.MM.yyyy"));
    }

    // The breath pages draw with the Detail page's series, and the page on view gets them back.
    PlotSeries *flow = namedChild<PlotSeries>(*set.detail, "FlowLine");
    reported.lendSharedSeries(reports::ReportPageSet::Tab::Graphs);
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*set.breath, "LeakPlot"));
    set.pageControl->setCurrentWidget(set.detail);
    reported.sharedSeriesBack();
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*set.detail, "RealTimeFlowPlot"));
}

// The window's pages made as one set over a stub, without a main window: each page on its tab
// under its caption, the breath view and the Data Summary on the Graphs page's inner control; a
// load that read neither the detail nor the breath log shows the patient, calendar and usage
// profile pages, the patient page in front.
TEST(PageSetAlone, MakesEveryPageOnItsTabAndShowsALoadsPages)
{
    data::Document document;
    analysis::PeriodAnalysis period;
    testing_support::StubUiServices stub;
    InitMainTexts(stub.texts);
    ProgramSettings settings;
    ThemeColours theme{QColor(Qt::white), QColor(Qt::black), QColor(Qt::gray)};
    QString country;
    QStringList eventLogFiles;
    QWidget top;
    QPlainTextEdit eventLog(&top);
    shell::PageSet set{document.dataSet(), period.stats};
    const shell::PageParts parts{set, document, stub.services(), settings, theme, country};
    shell::buildPages({parts, document, period, stub.texts, [&eventLog] { return eventLog.toPlainText(); }, eventLogFiles}, &top);
    ASSERT_NE(set.pageControl, nullptr);
    EXPECT_EQ(set.pageControl->parentWidget(), &top);

    const std::pair<QWidget *, QString> captions[] = {
        {set.patient, QStringLiteral("Patient information")}, {set.calendar, QStringLiteral("Calendar")},
        {set.usageProfile, QStringLiteral("Usage profile")},  {set.detail, QStringLiteral(" Detail")},
        {set.graphs, QStringLiteral("Breath")},               {set.breath, QStringLiteral("Therapy graphs")},
        {set.dataSummary, QStringLiteral("Data summary")}};
    for (const auto &[page, caption] : captions) {
        ASSERT_NE(page, nullptr) << caption.toStdString();
        EXPECT_EQ(set.caption(page), caption);
    }
    EXPECT_EQ(set.graphsControl->indexOf(set.breath), 0);
    EXPECT_EQ(set.graphsControl->indexOf(set.dataSummary), 1);

    set.buildControls();
    set.setUpPlots();
    // Each page sets its plots in the statistics' small type.
    const QList<Tsp_XYPlot *> plots = set.pageControl->findChildren<Tsp_XYPlot *>();
    EXPECT_FALSE(plots.isEmpty());
    for (const Tsp_XYPlot *plot : plots)
        EXPECT_EQ(plot->font().pointSize(), 8) << plot->objectName().toStdString();
    top.resize(1280, 860);
    top.show();
    analysis::DataLoadResult load;
    set.showLoaded(load, stub.texts);
    for (QWidget *page : std::initializer_list<QWidget *>{set.patient, set.calendar, set.usageProfile})
        EXPECT_TRUE(set.pageControl->isTabVisible(set.pageControl->indexOf(page))) << set.caption(page).toStdString();
    for (QWidget *page : std::initializer_list<QWidget *>{set.detail, set.graphs})
        EXPECT_FALSE(set.pageControl->isTabVisible(set.pageControl->indexOf(page))) << set.caption(page).toStdString();
    EXPECT_EQ(set.pageControl->currentWidget(), set.patient);
}
