// The main window's pages on a small screen: every control of a page is either in view or
// reachable by the page's scroll bar, and on a screen where everything fits no scroll bar shows.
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
QList<QWidget *> patientControls(const TMainForm &f)
{
    QWidget *panel = namedChild(*f.Tabpat, QStringLiteral("PatientPanel"));
    if (!panel)
        return {};
    QList<QWidget *> named{panel};
    for (QWidget *w : panel->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            named << w;
    return named;
}

// The placed controls of the page on show, each inside a page, shown and not empty.
QList<QWidget *> shownControls(const TMainForm &f, const QWidget *page)
{
    QList<QWidget *> controls;
    QList<QWidget *> placed = f.layoutControls.values();
    placed << byName(*f.DataSum, {"StringGrid1", "RChk", "LChk", "P95Chk", "P90Chk", "P85Chk", "P80Chk", "ARDIChk", "AHIChk"})
           << byName(*f.Tabserv, {"CompGrid", "PanelLegend", "LabelOrange", "LabelGreen", "LabelRed"}) << patientControls(f)
           << byName(*f.Tabuse, {"CompDateStart", "CompDateEnd", "DataLabel", "AuLabel", "ResetButton", "Label1Stat", "Label3Stat",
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
        placed << namedChild(*f.DetailMEM, QLatin1String(name));
    // The breath page's, and its tree on the Graphs page beside the page's own control.
    for (const char *name : {"PresPlot", "TimeLabel", "LeakPlot", "BreaPlot", "TimePlot", "ScrollBar1", "SpO2Plot", "PmeanLabel", "P95Label",
                             "PresStat", "Lmean", "LeakStat", "SpO2MeanLabel", "SpO2Stat", "DurIndex_Label", "ARDI_Label", "AHI_Label",
                             "Oximetry_Label", "ODI_Label", "DesatDur_Label", "SpO2Min_Label", "fullRecordingRadioBtnBreath",
                             "oneHourRadioBtnBreath", "thirtyMinRadioBtnBreath", "tenMinRadioBtnBreath", "fiveMinRadioBtnBreath",
                             "twoMinRadioBtnBreath", "thirtySecRadioBtnBreath", "freeZoomingRadioBtnBreath"})
        placed << namedChild(*f.DetGraphs, QLatin1String(name));
    placed << namedChild(*f.Graphs, QStringLiteral("TreeView1"));
    for (QWidget *w : std::as_const(placed))
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && !w->size().isEmpty())
            controls << w;
    return controls;
}

} // namespace

class PageScrollTest : public GraphViewsWindowTest {
protected:
    // Every page on show in turn, the inner pages of the breath page one by one.
    template <typename Check>
    static void forEveryPage(TMainForm &f, Check check)
    {
        for (int i = 0; i < f.PageControl1->count(); ++i) {
            if (!f.PageControl1->isTabVisible(i) || !f.PageControl1->isTabEnabled(i))
                continue;
            f.PageControl1->setCurrentIndex(i);
            settle();
            if (f.PageControl1->currentWidget() != f.Graphs) {
                check(f.PageControl1->currentWidget());
                continue;
            }
            for (int j = 0; j < f.PageControl2->count(); ++j) {
                f.PageControl2->setCurrentIndex(j);
                settle();
                check(f.Graphs);
            }
        }
    }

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

TEST_F(PageScrollTest, EveryControlIsInViewOrScrolledTo)
{
    const struct {
        const char *language;
        QSize size;
    } looks[] = {{"0x0009", {1024, 560}}, {"0x0019", {1024, 560}}, {"0x0011", {1024, 560}}, {"0x0009", {760, 500}},
                 {"0x0019", {1024, 640}}, {"0x0009", {1024, 740}}, {"0x0007", {1024, 740}}};
    for (const auto &look : looks) {
        SCOPED_TRACE(std::string(look.language) + " " + std::to_string(look.size.width()) + "x"
                     + std::to_string(look.size.height()));
        TMainForm &f = loadedIn(look.language, look.size);
        ASSERT_EQ(f.size(), look.size);
        QStringList unreachable;
        forEveryPage(f, [&](QWidget *page) {
            for (QWidget *w : shownControls(f, page))
                if (const QString part = testing_support::unreachablePart(w, page, [&] { settle(); }); !part.isEmpty())
                    unreachable << part;
        });
        EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(PageScrollTest, NoScrollBarWhereEverythingFits)
{
    for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
        SCOPED_TRACE(language);
        TMainForm &f = loadedIn(language, QSize(1024, 740));
        forEveryPage(f, [&](QWidget *page) {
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
