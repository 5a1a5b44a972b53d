// The Detail tab: tree spans, window lengths and paging, zooms, the read-out, the flow rate
// rule, the oximetry panel and the flow plot's value-axis menu.
#include "analysis/BreathPage.h"
#include "analysis/GraphViewsFixture.h"
#include "analysis/DetailPage.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QKeySequence>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <vector>

#include "common/NamedChild.h"
#include "common/TestTimeouts.h"
#include "data/core/DetailDecoder.h"
#include "platform/plot/PointSeries.h"

namespace detail_view_test {

namespace {

using log_fixture::at;

const double kNight1 = at(2024, 3, 1, 22);
const double kNight2 = at(2024, 3, 2, 23, 30);
const double kNight3 = at(2024, 3, 4, 3);
constexpr double kSecond = 1.0 / 86400;

class DetailViewTest : public GraphViewsTest {
protected:
    PagesOnStub &detail() { return loaded(&shell::PageSet::detail); }

    // Every detail plot shows [lo, hi] (within a millisecond).
    static void expectWindow(PagesOnStub &f, double lo, double hi)
    {
        for (Tsp_XYPlot *p : {namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")}) {
            EXPECT_EQ(platform::DateTime::toMs(p->bottomAxis().min()), platform::DateTime::toMs(lo)) << qPrintable(p->objectName());
            EXPECT_EQ(platform::DateTime::toMs(p->bottomAxis().max()), platform::DateTime::toMs(hi)) << qPrintable(p->objectName());
        }
    }
    static void click(QRadioButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    static void scroll(QScrollBar *bar, QAbstractSlider::SliderAction action)
    {
        bar->triggerAction(action);
        settle();
    }
};

} // namespace

TEST_F(DetailViewTest, TreeSelectionsChooseTheSpan)
{
    PagesOnStub &f = detail();
    // The view opens on the earliest session; the shared span holds the breath recording's.
    expectWindow(f, kNight1, kNight1 + 600 * kSecond);
    EXPECT_TRUE(namedChild<QRadioButton>(*f.set.detail, "fullRecordingRadioBtnDetail")->isChecked());
    EXPECT_FALSE(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->isEnabled());

    // The root shows the whole detail recording.
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), 0);
    expectWindow(f, kNight1, kNight3 + 900 * kSecond);

    // A new span while a window length was chosen resets the value axes and the length.
    namedChild<QAction>(*f.set.detail, "ZoomInDetail")->trigger();
    click(namedChild<QRadioButton>(*f.set.detail, "tenMinRadioBtnDetail"));
    expectWindow(f, kNight1, kNight1 + 600 * kSecond);
    const int day2 = lineOf(f.set.detail->treeLines(), 1, 1);
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), day2);
    expectWindow(f, kNight2, kNight2 + 300 * kSecond);
    EXPECT_TRUE(namedChild<QRadioButton>(*f.set.detail, "fullRecordingRadioBtnDetail")->isChecked());
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->leftAxis().min(), -100);
    EXPECT_FALSE(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->isEnabled());

    // The same span again keeps the value axes as the user zoomed them.
    namedChild<QAction>(*f.set.detail, "ZoomInDetail")->trigger();
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), day2);
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->leftAxis().min(), -50);

    // Two days chosen with Shift: from the first session of the one to the last of the other.
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), lineOf(f.set.detail->treeLines(), 1, 0));
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), lineOf(f.set.detail->treeLines(), 1, 2), Qt::ShiftModifier);
    expectWindow(f, kNight1, kNight3 + 900 * kSecond);
}

TEST_F(DetailViewTest, WindowLengthsPagedWithTheScrollBar)
{
    PagesOnStub &f = detail();
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), 0);
    const double start = kNight1, end = kNight3 + 900 * kSecond;
    const double hour = 3600 * kSecond;

    click(namedChild<QRadioButton>(*f.set.detail, "oneHourRadioBtnDetail"));
    EXPECT_TRUE(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->isEnabled());
    EXPECT_EQ(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->maximum(), 53); // 53 h 15 min in hours, rounded up, less one
    expectWindow(f, start, start + hour);

    struct Step {
        QAbstractSlider::SliderAction action;
        int position;
        double lo;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, 1, start + hour},
        {QAbstractSlider::SliderToMaximum, 53, end - hour},
        {QAbstractSlider::SliderPageStepSub, 52, end - 2 * hour},
        {QAbstractSlider::SliderToMinimum, 0, start},
    };
    for (const Step &s : steps) {
        scroll(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2"), s.action);
        EXPECT_EQ(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->value(), s.position);
        expectWindow(f, s.lo, s.lo + hour);
    }

    // Two steps before the plots have painted still move two windows on.
    namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    settle();
    expectWindow(f, start + 2 * hour, start + 3 * hour);

    // "Full recording" returns to the whole span and disables the bar.
    click(namedChild<QRadioButton>(*f.set.detail, "fullRecordingRadioBtnDetail"));
    expectWindow(f, start, end);
    EXPECT_FALSE(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->isEnabled());
}

// The keys page the window as they point: Right and Page Down one window on, Left and Page Up one
// back, End to the last window and Home to the first.
TEST_F(DetailViewTest, KeysOnTheScrollBarPageTheWayTheyPoint)
{
    PagesOnStub &f = detail();
    f.owner.show();
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), 0);
    const double start = kNight1, end = kNight3 + 900 * kSecond;
    const double hour = 3600 * kSecond;
    click(namedChild<QRadioButton>(*f.set.detail, "oneHourRadioBtnDetail"));
    QScrollBar *bar = namedChild<QScrollBar>(*f.set.detail, "ScrollBar2");
    ASSERT_TRUE(bar->isEnabled());
    const struct {
        Qt::Key key;
        int position;
        double lo;
    } steps[] = {
        {Qt::Key_Right, 1, start + hour}, {Qt::Key_Right, 2, start + 2 * hour}, {Qt::Key_Left, 1, start + hour},
        {Qt::Key_PageDown, 2, start + 2 * hour}, {Qt::Key_PageUp, 1, start + hour}, {Qt::Key_End, 53, end - hour},
        {Qt::Key_Left, 52, end - 2 * hour}, {Qt::Key_Home, 0, start},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(bar, step.key);
        settle();
        EXPECT_EQ(bar->value(), step.position);
        expectWindow(f, step.lo, step.lo + hour);
    }
}

TEST_F(DetailViewTest, DoubleClickAndDragZooms)
{
    PagesOnStub &f = detail();
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), lineOf(f.set.detail->treeLines(), 2, 0)); // the first night's session: 600 s
    const double centre = kNight1 + 200 * kSecond;
    doubleClick(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), pointAt(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), centre));
    EXPECT_TRUE(namedChild<QRadioButton>(*f.set.detail, "freeZoomingRadioBtnDetail")->isChecked());
    EXPECT_EQ(f.set.detail->freeZoomSeconds(), 300);
    const Tsp_Axis &time = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->bottomAxis();
    EXPECT_NEAR(seconds(kNight1, time.min()), 50, 2);
    EXPECT_EQ(seconds(time.min(), time.max()), 300);
    EXPECT_EQ(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->maximum(), 2); // free windows give the bar one position per window

    doubleClick(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), pointAt(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), centre), Qt::ShiftModifier);
    EXPECT_EQ(f.set.detail->freeZoomSeconds(), 450);

    // Outside the field nothing moves but the free-zoom button.
    click(namedChild<QRadioButton>(*f.set.detail, "fullRecordingRadioBtnDetail"));
    doubleClick(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"), QPoint(2, 2));
    EXPECT_TRUE(namedChild<QRadioButton>(*f.set.detail, "freeZoomingRadioBtnDetail")->isChecked());
    expectWindow(f, kNight1, kNight1 + 600 * kSecond);

    // An Alt drag on the flow plot zooms it; the others follow on release. Ctrl does the same
    // for desktops whose window manager takes Alt with a drag.
    for (const Qt::KeyboardModifier key : {Qt::AltModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(key);
        const QPoint from = pointAt(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), kNight1 + 120 * kSecond);
        const QPoint to = pointAt(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), kNight1 + 360 * kSecond);
        drag(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), from, to, key);
        EXPECT_NEAR(f.set.detail->freeZoomSeconds(), 240, 3);
        EXPECT_TRUE(namedChild<QRadioButton>(*f.set.detail, "freeZoomingRadioBtnDetail")->isChecked());
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->bottomAxis().min(), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->bottomAxis().min());
        EXPECT_EQ(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->maximum(), 3);

        // The key with a double click returns to the whole span.
        doubleClick(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), pointAt(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), centre), key);
        EXPECT_TRUE(namedChild<QRadioButton>(*f.set.detail, "fullRecordingRadioBtnDetail")->isChecked());
        expectWindow(f, kNight1, kNight1 + 600 * kSecond);
    }
}

TEST_F(DetailViewTest, ReadOutFollowsThePointerOnSessions)
{
    PagesOnStub &f = detail();
    const double t = kNight1 + 75 * kSecond;
    auto move = [&](Tsp_XYPlot *plot, Qt::KeyboardModifiers keys = {}) {
        sendMouse(plot, QEvent::MouseMove, pointAt(plot, t), Qt::NoButton, keys);
    };
    // The patient node shows no values.
    move(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"));
    EXPECT_TRUE(namedChild<QLabel>(*f.set.detail, "LabelValuesT")->text().isEmpty());
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->cursor().shape(), Qt::ArrowCursor);

    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), lineOf(f.set.detail->treeLines(), 2, 0));
    move(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"));
    const QString shown = namedChild<QLabel>(*f.set.detail, "LabelValuesT")->text();
    EXPECT_EQ(shown.left(5), "22:01");
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NEAR(seconds(kNight1, namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->xCursorPosition()), 75, 2);
    EXPECT_NEAR(seconds(kNight1, namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")->xCursorPosition()), 75, 2);

    // Alt or Ctrl held: no read-out.
    move(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"), Qt::ControlModifier);
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot")->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DetailViewTest, FlowRateAndOximetryPanelFollowTheWindow)
{
    PagesOnStub &f = detail();
    auto *full = f.owner.findChild<PointSeries *>("FlowLine");
    auto *reduced = f.owner.findChild<PointSeries *>("FlowLine2");
    auto show = [&](double lo, double hi) {
        namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->bottomAxis().setMinMax(lo, hi);
        settle();
    };
    show(kNight1, kNight1 + 299 * kSecond);
    EXPECT_TRUE(full->active());
    EXPECT_FALSE(reduced->active());
    show(kNight1, kNight1 + 300 * kSecond);
    EXPECT_FALSE(full->active());
    EXPECT_TRUE(reduced->active());

    // With SpO2 samples in view the panel shows; the time labels sit on the SpO2 plot.
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")->isVisible());
    EXPECT_TRUE(namedChild<QLabel>(*f.set.detail, "DetailedODI_Label")->text().startsWith("ODI: "));
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot")->bottomAxis().noTicksLabel());
    const int heightWithPanel = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->height();

    // A window without samples hides it, lays the page out again and moves the labels up.
    show(kNight1 - 3600 * kSecond, kNight1 - 1800 * kSecond);
    EXPECT_FALSE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")->isVisible());
    EXPECT_TRUE(namedChild<QLabel>(*f.set.detail, "DetailedODI_Label")->text().isEmpty());
    EXPECT_FALSE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot")->bottomAxis().noTicksLabel());
    EXPECT_GT(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->height(), heightWithPanel);

    show(kNight1, kNight1 + 600 * kSecond);
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")->isVisible());
    EXPECT_TRUE(namedChild<QLabel>(*f.set.detail, "DetailedSpO2Min_Label")->text().endsWith("90 %"));
}

// The full-rate flow is made while the window waits for its user, a part at a time, so that the
// first window under five minutes finds its points made; they are the points a read would make.
TEST_F(DetailViewTest, TheFullRateFlowIsMadeAheadWhileTheWindowWaits)
{
    PagesOnStub &f = detail();
    const platform::SharedSeries flow = f.document.dataSet().graphSeries.FlowLine.points;
    // How much of it the window's first settling already made depends on the machine's speed:
    // only its end is checked, with no view reading the points meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flow->isDeferred(); }, testing_support::testTimeoutMs(30000)));

    // The same log read at once, when a view first shows it, gives the same points.
    data::LoadedDataSet once = f.document.dataSet();
    once.graphSeries = data::GraphSeries();
    data::readDetailed(once, platform::DateTime::now());
    ASSERT_TRUE(once.graphSeries.FlowLine->isDeferred());
    ASSERT_EQ(flow->count(), once.graphSeries.FlowLine->count());
    std::vector<double> xs(size_t(flow->count())), ys(xs.size()), onceXs(xs.size()), onceYs(xs.size());
    flow->read(0, xs.size(), xs.data(), ys.data());
    once.graphSeries.FlowLine->read(0, xs.size(), onceXs.data(), onceYs.data());
    EXPECT_EQ(xs, onceXs);
    EXPECT_EQ(ys, onceYs);
}

TEST_F(DetailViewTest, FlowValueAxisMenu)
{
    PagesOnStub &f = detail();
    const Tsp_Axis &flow = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->leftAxis();
    namedChild<QAction>(*f.set.detail, "ZoomInDetail")->trigger();
    namedChild<QAction>(*f.set.detail, "ZoomInDetail")->trigger();
    EXPECT_EQ(flow.min(), -20);
    EXPECT_EQ(flow.max(), 70);
    namedChild<QAction>(*f.set.detail, "ZoomOutDetail")->trigger();
    EXPECT_EQ(flow.min(), -38);
    EXPECT_EQ(flow.max(), 88);

    // Autoscale fits the reduced flow points of the window.
    const data::GraphLine &points = f.document.dataSet().graphSeries.FlowLine2;
    const Tsp_Axis &time = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->bottomAxis();
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < points->count(); ++i)
        if (points->x(i) > time.min() && points->x(i) <= time.max()) {
            lo = std::min(lo, points->y(i));
            hi = std::max(hi, points->y(i));
        }
    namedChild<QAction>(*f.set.detail, "AutoscaleDetail")->trigger();
    EXPECT_DOUBLE_EQ(flow.min(), lo * 0.95);
    EXPECT_DOUBLE_EQ(flow.max(), hi * 1.05);
}

TEST_F(DetailViewTest, CpapSessionsGreyTheThirdPlotOfAK5)
{
    using recording_fixture::Night;
    PagesOnStub &f = loaded(&shell::PageSet::detail, QSize(1280, 860),
                          {Night{kNight1, 7, 600, 420, 2}, Night{kNight2, 1, 300, 20, 3}, Night{kNight3, 11, 900, 600, 2}});
    const QList<data::TreeLine> &lines = f.set.detail->treeLines();
    struct Case {
        int line;
        bool greyed;
    } cases[] = {
        {lineOf(lines, 2, 0), true},  // a CPAP session
        {lineOf(lines, 2, 1), false}, // a Q-mode session
        {0, false},                   // the root: not every session is CPAP
        {lineOf(lines, 1, 2), true},  // a day of CPAP only
    };
    for (const Case &c : cases) {
        clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), c.line);
        EXPECT_EQ(!namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot")->isEnabled(), c.greyed) << c.line;
    }
    // Coming back to the Detail tab un-greys it.
    f.set.pageControl->setCurrentWidget(f.set.calendar);
    f.set.pageControl->setCurrentWidget(f.set.detail);
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot")->isEnabled());
}

TEST_F(DetailViewTest, AShorterValueLeavesNothingOfTheLongerOne)
{
    PagesOnStub &f = detail();
    Tsp_XYPlot *flow = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot");
    const bool leakOnFlowPlot = f.document.dataSet().model().leakOnFlowPlot();
    graphviews::drawValueBox(flow, QStringLiteral(" Flow:-100 l/min"), QStringLiteral("FlowLine"), leakOnFlowPlot);
    graphviews::drawValueBox(flow, QStringLiteral(" Flow:+1"), QStringLiteral("FlowLine"), leakOnFlowPlot);
    const QImage shown = flow->grab().toImage();
    const QFontMetrics metrics(flow->font());
    const int right = flow->width() - flow->rightAxis().margin() - 5;
    const int top = flow->topAxis().margin() + 5;
    // Where the longer text began, left of the shorter one, only the field's colour remains.
    for (int x = right - metrics.horizontalAdvance(QStringLiteral(" Flow:-100 l/min")) + 2;
         x < right - metrics.horizontalAdvance(QStringLiteral(" Flow:+1")) - 2; ++x)
        for (int y = top + 2; y < top + metrics.height() - 2; ++y)
            ASSERT_EQ(shown.pixelColor(x, y), flow->fieldColor()) << x << "," << y;
}

TEST_F(DetailViewTest, PlotsFillForAWindowWithoutBeingShown)
{
    PagesOnStub &f = pagesOnStub(QSize(1024, 740), LanguageTable::kEnglishId, false);
    ASSERT_EQ(f.read(f.writeFile("bert.tdf", recording_fixture::k5File())), 0);
    ASSERT_FALSE(f.owner.isVisible());
    f.set.detail->fillPlotsForWindow(kNight3, kNight3 + 900 * kSecond);
    expectWindow(f, kNight3, kNight3 + 900 * kSecond);
    EXPECT_TRUE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")->isEnabled());
    EXPECT_TRUE(namedChild<QLabel>(*f.set.detail, "DetailedSpO2Min_Label")->text().endsWith("90 %"));
    // The report's picture of a plot: its curve on white.
    const QImage picture = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")->renderToImage(QSize(700, 200), Qt::white);
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
    bool curve = false;
    for (int y = 0; y < picture.height() && !curve; ++y)
        curve = picture.pixelColor(350, y) == QColor(255, 0, 255);
    EXPECT_TRUE(curve);

    f.set.breath->fillPlotsForWindow(kNight1, kNight1 + 7 * 3600 * kSecond);
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.set.breath, "TimePlot")->bottomAxis().max(), kNight1 + 7 * 3600 * kSecond);
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "PmeanLabel")->text().startsWith("Pmean: "));
    EXPECT_GT(f.owner.findChild<PointSeries *>("LeakStatLine")->count(), 0);
}

// What the breath view chose never moves the detail view: "Full recording" and the scroll bar
// after a zoom keep to the detail recording (or the detail tree's selection).
TEST_F(DetailViewTest, FullRecordingAndTheBarAfterAZoomKeepToTheDetailSpan)
{
    PagesOnStub &f = loaded(&shell::PageSet::graphs);
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 2, 2)); // the third night's breath session
    f.set.pageControl->setCurrentWidget(f.set.detail);
    settle();
    expectWindow(f, kNight1, kNight1 + 600 * kSecond); // no detail node chosen: the earliest session

    // A zoom on the first night: the bar stands where the window lies in the detail recording.
    const double wholeEnd = kNight3 + 900 * kSecond;
    doubleClick(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), pointAt(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), kNight1 + 300 * kSecond));
    ASSERT_EQ(f.set.detail->freeZoomSeconds(), 300);
    const double lo = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->bottomAxis().min();
    const int pages = int(std::ceil(double(seconds(kNight1, wholeEnd)) / 300));
    EXPECT_EQ(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->maximum(), pages);
    EXPECT_EQ(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->value(), int(std::ceil(double(seconds(kNight1, lo)) / 300)));
    EXPECT_LT(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->value(), namedChild<QScrollBar>(*f.set.detail, "ScrollBar2")->maximum());
    scroll(namedChild<QScrollBar>(*f.set.detail, "ScrollBar2"), QAbstractSlider::SliderSingleStepAdd); // the right arrow pages on
    EXPECT_EQ(seconds(lo, namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->bottomAxis().min()), 300);

    // "Full recording" after a window length: the whole detail recording, not the breath night.
    click(namedChild<QRadioButton>(*f.set.detail, "tenMinRadioBtnDetail"));
    click(namedChild<QRadioButton>(*f.set.detail, "fullRecordingRadioBtnDetail"));
    expectWindow(f, kNight1, wholeEnd);
}

} // namespace detail_view_test
