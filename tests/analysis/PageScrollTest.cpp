// The pages on a small screen: every control of a page is either in view or reachable by the
// page's scroll bar (the pages over a stub face in the room the window leaves them), and in a
// window where everything fits no scroll bar shows.
#include "analysis/BreathPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewsWindowFixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "common/NamedChild.h"
#include "common/ShownPart.h"
#include "data/PatientPage.h"
#include "platform/core/IniFile.h"

namespace {

// The controls of a page by their names.
QList<QWidget *> byName(const QWidget &page, std::initializer_list<const char *> names)
{
    QList<QWidget *> controls;
    for (const char *name : names)
        controls << namedChild<QWidget>(page, QLatin1String(name));
    return controls;
}

// The patient panel and the controls on it a user finds by name.
QList<QWidget *> patientControls(const QWidget &patientPage)
{
    QWidget *panel = namedChild(patientPage, QStringLiteral("PatientPanel"));
    if (!panel)
        return {};
    QList<QWidget *> named{panel};
    for (QWidget *w : panel->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            named << w;
    return named;
}

// The pages as the scroll checks see them, in the window or over a stub face.
struct Pages {
    QTabWidget *control;
    QWidget *patient, *calendar, *usageProfile, *detail, *graphs;
    QTabWidget *graphsControl;
    QWidget *breath, *dataSummary;
};

Pages pagesOf(const TMainForm &f)
{
    return {f.PageControl1(), f.Tabpat(), f.Tabuse(), f.Tabserv(), f.DetailMEM(), f.Graphs(), f.PageControl2(), f.DetGraphs(), f.DataSum()};
}

Pages pagesOf(const shell::PageSet &set)
{
    return {set.pageControl, set.patient, set.calendar, set.usageProfile, set.detail, set.graphs, set.graphsControl, set.breath,
            set.dataSummary};
}

// The placed controls of the page on show, each inside a page, shown and not empty.
QList<QWidget *> shownControls(const Pages &p, const QWidget *page)
{
    QList<QWidget *> controls;
    QList<QWidget *> placed{p.graphsControl};
    placed << byName(*p.dataSummary, {"StringGrid1", "RChk", "LChk", "P95Chk", "P90Chk", "P85Chk", "P80Chk", "ARDIChk", "AHIChk"})
           << byName(*p.usageProfile, {"CompGrid", "PanelLegend", "LabelOrange", "LabelGreen", "LabelRed"}) << patientControls(*p.patient)
           << byName(*p.calendar, {"CompDateStart", "CompDateEnd", "DataLabel", "AuLabel", "ResetButton", "Label1Stat", "Label3Stat",
                                   "Label4Stat", "UseTimeLabel", "PresLabel", "AHIPlotLabel", "sp_XYPlot5", "sp_XYPlot4", "AHIPlot",
                                   "Labelx5", "Labelx4", "dateLabelAHIPlot", "Labely5", "Labely4", "PanelLegendCal", "legendmask",
                                   "legenddevice", "MinTreatmentPerDay", "noOfEpisodesLabel", "averageDurationLabel",
                                   "averageUsageLabel", "averageMaskOffLabel", "meanAHILabel", "daysOfUsageLabel"});
    // The controls the Detail page places, as a user finds them on it.
    for (const char *name : {"TreeView2", "RealTimePresPlot", "RealTimeFlowPlot", "RealTimeLeakPlot", "RealTimeSpO2Plot", "LabelValuesT",
                             "ScrollBar2", "DetailedSpO2Stat", "DetailedSpO2MeanLabel", "DetailedOximetry_Label", "DetailedODI_Label",
                             "DetailedDesatDur_Label", "DetailedSpO2Min_Label", "fullRecordingRadioBtnDetail", "oneHourRadioBtnDetail",
                             "thirtyMinRadioBtnDetail", "tenMinRadioBtnDetail", "fiveMinRadioBtnDetail", "twoMinRadioBtnDetail",
                             "thirtySecRadioBtnDetail", "freeZoomingRadioBtnDetail"})
        placed << namedChild(*p.detail, QLatin1String(name));
    // The breath page's, and its tree on the Graphs page beside the page's own control.
    for (const char *name : {"PresPlot", "TimeLabel", "LeakPlot", "BreaPlot", "TimePlot", "ScrollBar1", "SpO2Plot", "PmeanLabel", "P95Label",
                             "PresStat", "Lmean", "LeakStat", "SpO2MeanLabel", "SpO2Stat", "DurIndex_Label", "ARDI_Label", "AHI_Label",
                             "Oximetry_Label", "ODI_Label", "DesatDur_Label", "SpO2Min_Label", "fullRecordingRadioBtnBreath",
                             "oneHourRadioBtnBreath", "thirtyMinRadioBtnBreath", "tenMinRadioBtnBreath", "fiveMinRadioBtnBreath",
                             "twoMinRadioBtnBreath", "thirtySecRadioBtnBreath", "freeZoomingRadioBtnBreath"})
        placed << namedChild(*p.breath, QLatin1String(name));
    placed << namedChild(*p.graphs, QStringLiteral("TreeView1"));
    for (QWidget *w : std::as_const(placed))
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && !w->size().isEmpty())
            controls << w;
    return controls;
}

// Every page on show in turn, the inner pages of the breath page one by one.
template <typename Check>
void forEveryPage(const Pages &p, Check check)
{
    for (int i = 0; i < p.control->count(); ++i) {
        if (!p.control->isTabVisible(i) || !p.control->isTabEnabled(i))
            continue;
        p.control->setCurrentIndex(i);
        testing_support::PagesOnStub::settle();
        if (p.control->currentWidget() != p.graphs) {
            check(p.control->currentWidget());
            continue;
        }
        for (int j = 0; j < p.graphsControl->count(); ++j) {
            p.graphsControl->setCurrentIndex(j);
            testing_support::PagesOnStub::settle();
            check(p.graphs);
        }
    }
}

// What of the shown controls of every page can be neither seen nor scrolled to.
QStringList unreachableParts(const Pages &pages)
{
    QStringList unreachable;
    forEveryPage(pages, [&](QWidget *page) {
        for (QWidget *w : shownControls(pages, page))
            if (const QString part = testing_support::unreachablePart(w, page, [] { testing_support::PagesOnStub::settle(); });
                !part.isEmpty())
                unreachable << part;
    });
    return unreachable;
}

} // namespace

// The pages over a stub face in the room a main window of a size leaves them below its menu
// bar and tool bar.
class PageScrollPagesTest : public GraphViewsTest {
protected:
    PagesOnStub &loadedIn(const char *language, QSize window)
    {
        // Started in the language, the data read in the room of 1024 x 740, then the room of the size.
        PagesOnStub &f = pagesOnStub(testing_support::pageRoomOf(QSize(1024, 740)), QString::fromLatin1(language).toInt(nullptr, 16));
        EXPECT_EQ(f.read(QStringLiteral("bert.tdf"), recording_fixture::k5File()), 0);
        f.resize(testing_support::pageRoomOf(window));
        return f;
    }
};

// The pages in the window, which starts in a language and is made smaller than its least size.
class PageScrollTest : public GraphViewsWindowTest {
protected:
    TMainForm &loadedIn(const char *language, QSize size)
    {
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", language);
        form.reset();
        TMainForm &f = loaded(nullptr, QSize(1024, 740));
        // As on a netbook, whose work area is lower than the window's least size.
        f.setMinimumSize(f.minimumSize().boundedTo(size));
        f.resize(size);
        settle();
        return f;
    }
};

TEST_F(PageScrollPagesTest, EveryControlIsInViewOrScrolledTo)
{
    const struct {
        const char *language;
        QSize size;
    } looks[] = {{"0x0009", {1024, 560}}, {"0x0019", {1024, 560}}, {"0x0011", {1024, 560}}, {"0x0009", {760, 500}},
                 {"0x0019", {1024, 640}}, {"0x0009", {1024, 740}}, {"0x0007", {1024, 740}}};
    for (const auto &look : looks) {
        SCOPED_TRACE(std::string(look.language) + " " + std::to_string(look.size.width()) + "x"
                     + std::to_string(look.size.height()));
        PagesOnStub &f = loadedIn(look.language, look.size);
        ASSERT_EQ(f.owner.size(), testing_support::pageRoomOf(look.size));
        const QStringList unreachable = unreachableParts(pagesOf(f.set));
        EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(QLatin1Char('\n')).toStdString();
    }
}

// The window made smaller than its least size, as on a netbook: its resize reaches the pages,
// and every control of theirs is in view or scrolled to.
TEST_F(PageScrollTest, TheWindowsPagesScrollOnANetbook)
{
    TMainForm &f = loadedIn("0x0009", QSize(760, 500));
    ASSERT_EQ(f.size(), QSize(760, 500));
    const QStringList unreachable = unreachableParts(pagesOf(f));
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PageScrollTest, NoScrollBarWhereEverythingFits)
{
    for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
        SCOPED_TRACE(language);
        TMainForm &f = loadedIn(language, QSize(1024, 740));
        forEveryPage(pagesOf(f), [&](QWidget *page) {
            for (QScrollArea *area : page->findChildren<QScrollArea *>()) {
                if (!area->isVisibleTo(page))
                    continue;
                EXPECT_FALSE(area->verticalScrollBar()->isVisibleTo(area)) << area->objectName().toStdString();
                EXPECT_FALSE(area->horizontalScrollBar()->isVisibleTo(area)) << area->objectName().toStdString();
                // Without a scroll bar the content is exactly the page's room.
                EXPECT_EQ(area->widget()->size(), area->viewport()->size()) << area->objectName().toStdString();
            }
        });
    }
}
