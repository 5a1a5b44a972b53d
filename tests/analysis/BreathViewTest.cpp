// The breath-log page: tree ranges, the page hidden for short days, the flow caption, the
// statistics labels, the oximetry panel and the navigation inside the range.
#include "analysis/BreathPage.h"
#include "analysis/GraphViewsFixture.h"
#include "common/NamedChild.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using log_fixture::at;
using recording_fixture::Night;

const double kNight1 = at(2024, 3, 1, 22);
const double kNight3 = at(2024, 3, 4, 3);
// Times are doubles that count days, so 3600 * kSecond is one hour.
constexpr double kSecond = 1.0 / 86400;

class BreathViewTest : public GraphViewsTest {
protected:
    // The result is a reference to the fixture's pages; tests keep it as a reference and work on
    // those same pages throughout.
    PagesOnStub &breath(const QList<Night> &nights = recording_fixture::defaultNights())
    {
        return loaded(&shell::PageSet::graphs, QSize(1280, 860), nights);
    }
    static qint64 msOf(double t) { return platform::DateTime::toMs(t); }
    // Checks that four plots of the breath view share one time range. Limits are compared in whole
    // milliseconds, because adding fractions of a day to a double leaves tiny rounding
    // differences. SpO2Plot is not among the four.
    static void expectRange(PagesOnStub &f, double lo, double hi)
    {
        for (Tsp_XYPlot *p : {namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "TimePlot")}) {
            EXPECT_EQ(msOf(p->bottomAxis().min()), msOf(lo)) << qPrintable(p->objectName());
            EXPECT_EQ(msOf(p->bottomAxis().max()), msOf(hi)) << qPrintable(p->objectName());
        }
    }
};

} // namespace

TEST_F(BreathViewTest, TreeSelectionsChooseTheRangeAndThePage)
{
    PagesOnStub &f = breath();
    // The last line (the end of the last session, in its second day) is selected after loading.
    expectRange(f, at(2024, 3, 4, 12), at(2024, 3, 4, 13));
    EXPECT_TRUE(f.set.breath->isVisible());
    EXPECT_TRUE(namedChild<QRadioButton>(*f.set.breath, "fullRecordingRadioBtnBreath")->isChecked());
    // The full recording is already in view, so there is nothing to page through and the bar is
    // disabled.
    EXPECT_FALSE(namedChild<QScrollBar>(*f.set.breath, "ScrollBar1")->isEnabled());
    // No SpO2 samples in that hour: the oximetry panel is hidden.
    EXPECT_FALSE(namedChild<Tsp_XYPlot>(*f.set.breath, "SpO2Plot")->isVisible());
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "ODI_Label")->text().isEmpty());

    // A short day hides the graphs.
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 1, 1));
    // Only the breath view inside the Graphs page is hidden; the tree stays usable, and the next
    // click on it brings the view back.
    EXPECT_FALSE(f.set.breath->isVisible());

    // The first day: the session with detail data puts the flow on the leak plot.
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 1, 0));
    EXPECT_TRUE(f.set.breath->isVisible());
    // The night runs from 22:00 on 1 March for 7 hours, to 05:00 on 2 March.
    expectRange(f, kNight1, kNight1 + 7 * 3600 * kSecond);
    EXPECT_TRUE(f.set.breath->leakPlotShowsFlow());
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot")->leftAxis().caption(), "Leakage,Flow");
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.breath, "SpO2Plot")->isVisible());
    // The same label was empty for the hour without oximetry, so this also shows that it is filled
    // again on a new selection.
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "ODI_Label")->text().startsWith("ODI: "));
    EXPECT_EQ(namedChild<QLabel>(*f.set.breath, "AHI_Label")->text(), "Mean AHI:  4.0");
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "PmeanLabel")->text().startsWith("Pmean: "));
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot")->isEnabled());
}

TEST_F(BreathViewTest, CpapSelectionsHaveNoBreathIndex)
{
    // The first night differs from the other two in its last value, 2 against 3. Its day is the
    // one expected to have no breath index, the third day the one that has it.
    PagesOnStub &f = breath({Night{kNight1, 7, 600, 420, 2}, Night{at(2024, 3, 2, 23, 30), 1, 300, 20, 3},
                           Night{kNight3, 11, 900, 600, 3}});
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 1, 0));
    EXPECT_FALSE(namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot")->isEnabled());
    EXPECT_FALSE(namedChild<Tsp_XYPlot>(*f.set.breath, "PresStat")->isEnabled());
    // Without an index this label keeps its caption and shows dashes, while P95Label below goes
    // blank.
    EXPECT_EQ(namedChild<QLabel>(*f.set.breath, "ARDI_Label")->text(), "ARDI (Anor/Total): --");
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "P95Label")->text().isEmpty());
    // Going from the first day to the third in the same view shows that the selection switches the
    // plot on again, not just the load.
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 1, 2));
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot")->isEnabled());
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "P95Label")->text().startsWith("P95: "));
}

TEST_F(BreathViewTest, WidthsPagingAndZooms)
{
    PagesOnStub &f = breath();
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 2, 0)); // the first night: 7 h
    const double hour = 3600 * kSecond, end = kNight1 + 7 * hour;

    QTest::mouseClick(namedChild<QRadioButton>(*f.set.breath, "oneHourRadioBtnBreath"), Qt::LeftButton);
    settle();
    // Seven hours in windows of one hour give seven positions, 0 to 6.
    EXPECT_EQ(namedChild<QScrollBar>(*f.set.breath, "ScrollBar1")->maximum(), 6);
    expectRange(f, kNight1, kNight1 + hour);
    namedChild<QScrollBar>(*f.set.breath, "ScrollBar1")->triggerAction(QAbstractSlider::SliderToMaximum);
    settle();
    // The last position ends exactly at the end of the night: 04:00 to 05:00.
    expectRange(f, end - hour, end);

    // A double click halves the width around the pressed time; the bar counts free windows.
    doubleClick(namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot"), pointAt(namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot"), end - 0.5 * hour));
    EXPECT_TRUE(namedChild<QRadioButton>(*f.set.breath, "freeZoomingRadioBtnBreath")->isChecked());
    // Half of the one-hour width is 1800 seconds.
    EXPECT_EQ(f.set.breath->freeZoomSeconds(), 1800);
    // In free zoom the maximum is the range divided by the width, 25200 / 1800 = 14, not one less
    // as with the hour button above.
    EXPECT_EQ(namedChild<QScrollBar>(*f.set.breath, "ScrollBar1")->maximum(), 14);
    // The new window is centred on the pressed time, 04:30, so it starts 900 seconds earlier, at
    // 04:15. The 2 seconds allow for the click landing on a whole pixel.
    EXPECT_NEAR(seconds(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot")->bottomAxis().min(), end - 0.5 * hour), 900, 2);

    // Alt or Ctrl with a double click: back to the range.
    for (const Qt::KeyboardModifier key : {Qt::AltModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(key);
        doubleClick(namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot"), pointAt(namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot"), end - 0.5 * hour));
        // Makes sure the view is zoomed in before the reset is tried. On the second pass it starts
        // from the full night again, where the check of the range would pass without any reset.
        ASSERT_TRUE(namedChild<QScrollBar>(*f.set.breath, "ScrollBar1")->isEnabled());
        // The zoom was made on LeakPlot and is undone on BreaPlot, since the plots share one time
        // range.
        doubleClick(namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot"), pointAt(namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot"), end - 0.5 * hour), key);
        expectRange(f, kNight1, end);
        EXPECT_FALSE(namedChild<QScrollBar>(*f.set.breath, "ScrollBar1")->isEnabled());
    }
}

TEST_F(BreathViewTest, LeakAxisMenuAndReadOut)
{
    PagesOnStub &f = breath();
    // A reference to the live axis, so each check below reads the limits left by the action just
    // triggered.
    const Tsp_Axis &leak = namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot")->leftAxis();
    namedChild<QAction>(*f.set.breath, "ZoomInBreath")->trigger();
    EXPECT_EQ(leak.min(), -50);
    EXPECT_EQ(leak.max(), 100);
    namedChild<QAction>(*f.set.breath, "ZoomOutBreath")->trigger();
    namedChild<QAction>(*f.set.breath, "ZoomOutBreath")->trigger();
    // Both expected ranges centre on 25. Adding a fifth of the width at each side takes -50..100
    // to -80..130, and a second step gives -122..172.
    EXPECT_EQ(leak.min(), -122);
    EXPECT_EQ(leak.max(), 172);

    // Autoscale fits the flow of the first night's detail data, which the leak plot carries.
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 1, 0));
    ASSERT_TRUE(f.set.breath->leakPlotShowsFlow());
    const data::GraphLine &flow = f.document.dataSet().graphSeries.FlowLine2;
    const Tsp_Axis &time = namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot")->bottomAxis();
    // The start values lie far outside the flow, so the first sample in range replaces both. If no
    // sample were in range they would remain and the checks below would fail.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < flow->count(); ++i)
        if (flow->x(i) > time.min() && flow->x(i) <= time.max()) {
            lo = std::min(lo, flow->y(i));
            hi = std::max(hi, flow->y(i));
        }
    namedChild<QAction>(*f.set.breath, "AutoscaleBreath")->trigger();
    // The factors apply to the extreme values themselves, not to the span between them: a highest
    // flow of 100 gives an upper limit of 105.
    EXPECT_DOUBLE_EQ(leak.min(), lo * 0.95);
    EXPECT_DOUBLE_EQ(leak.max(), hi * 1.05);

    // A day selected: no read-out. A session: the time under the pointer.
    const double t = kNight1 + 3600 * kSecond;
    // The first day and its first session both start at 22:00, so the same time can be pointed at
    // twice and only the kind of tree line selected differs.
    sendMouse(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), QEvent::MouseMove, pointAt(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), t), Qt::NoButton, {});
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "TimeLabel")->text().isEmpty());
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 2, 0));
    sendMouse(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), QEvent::MouseMove, pointAt(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), t), Qt::NoButton, {});
    // One hour after 22:00; just the hour and minute at the start of the text are compared.
    EXPECT_EQ(namedChild<QLabel>(*f.set.breath, "TimeLabel")->text().left(5), "23:00");
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot")->cursor().shape(), Qt::PointingHandCursor);
}
