// Zoom and scroll of the Detail page: window lengths paged with the scroll bar, double-click and
// drag zooms, the reset to the whole span and the flow plot's value-axis menu.
#include <QAction>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "analysis/DetailPage.h"
#include "analysis/PlotSetup.h"
#include "platform/plot/PointSeries.h"

using namespace graphviews;

// The span and the visible window; the pressure plot leads the others, so its range is current
// also before the others have followed it.
analysis::NavigationView DetailPage::view() const
{
    return {detailSpanStart, detailSpanEnd, RealTimePresPlot->bottomAxis().min(), RealTimePresPlot->bottomAxis().max()};
}

// The flow plot's zoom menu, the window-length buttons and the scroll bar.
void DetailPage::connectNavigation()
{
    ZoomPopUpMenuDetail = zoomMenu(this, RealTimeFlowPlot, "ZoomPopUpMenuDetail", &ZoomInDetail, &AutoscaleDetail, &ZoomOutDetail,
                                   "ZoomInDetail", "AutoscaleDetail", "ZoomOutDetail");
    connect(ZoomInDetail, &QAction::triggered, this, [this] { zoomLeftAxis(RealTimeFlowPlot, true); });
    connect(ZoomOutDetail, &QAction::triggered, this, [this] { zoomLeftAxis(RealTimeFlowPlot, false); });
    connect(AutoscaleDetail, &QAction::triggered, this, [this] { scaleFlowToFit(); });
    const QList<QRadioButton *> buttons = windowButtons();
    tagButtons(buttons);
    // A radio button raises its click only when it becomes checked, also when checked from code.
    for (QRadioButton *b : buttons.mid(0, 7))
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            if (on)
                windowButtonClicked(b);
        });
    prepareScrollBar(ScrollBar2);
    connect(ScrollBar2, &QScrollBar::actionTriggered, this, [this] { scrolled(ScrollBar2->sliderPosition()); });
}

int DetailPage::windowLengthSeconds() const
{
    return checkedWindowLength({oneHourRadioBtnDetail, thirtyMinRadioBtnDetail, tenMinRadioBtnDetail, fiveMinRadioBtnDetail,
                                twoMinRadioBtnDetail, thirtySecRadioBtnDetail},
                               freeZoomingRadioBtnDetail, detailWindowSeconds);
}

void DetailPage::windowButtonClicked(QRadioButton *button)
{
    int length = 0;
    if (button == fullRecordingRadioBtnDetail) {
        resetGraphs();
    } else if (button != freeZoomingRadioBtnDetail) {
        ScrollBar2->setEnabled(true);
        length = button->property("Tag").toInt();
    }
    if (length > 0) {
        const analysis::WindowLengthChoice choice = analysis::chooseWindowLength(barState(ScrollBar2), length, view());
        applyBarState(ScrollBar2, choice.bar);
        if (choice.window)
            setTimeRange(RealTimePresPlot, choice.window->lo, choice.window->hi);
    }
    if (ScrollBar2->isEnabled())
        ScrollBar2->setFocus();
}

void DetailPage::scrolled(int position)
{
    const auto window = analysis::pageWindow(barState(ScrollBar2), position, windowLengthSeconds(), view());
    if (window)
        setTimeRange(RealTimePresPlot, window->lo, window->hi);
    focusBar(ScrollBar2);
}

void DetailPage::resetGraphs()
{
    const double start = detailSpanStart, end = detailSpanEnd;
    const Tsp_Axis &flow = RealTimeFlowPlot->bottomAxis();
    if (start != flow.min() || end != flow.max()) {
        for (Tsp_XYPlot *p : plots())
            setTimeRange(p, start, end);
        setDefaultAxes();
        fullRecordingRadioBtnDetail->setChecked(true);
        resetBar(ScrollBar2);
    }
    if (TreeView2->isVisible())
        TreeView2->setFocus();
}

void DetailPage::mouseDown(int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    focusBar(ScrollBar2);
}

void DetailPage::doubleClick(Qt::KeyboardModifiers shift)
{
    freeZoomingRadioBtnDetail->setChecked(true);
    if (shift & kGraphZoomKeys) {
        fullRecordingRadioBtnDetail->setChecked(true);
        resetGraphs();
        return;
    }
    if (!timeInRange(RealTimePresPlot, m_pressX) || !valueInRange(RealTimeFlowPlot, m_pressY))
        return;
    const analysis::TimeWindow w = timeRange(RealTimePresPlot);
    detailWindowSeconds = analysis::doubleClickZoomSeconds(analysis::wholeSeconds(w.lo, w.hi), shift & Qt::ShiftModifier);
    zoomPlots();
}

void DetailPage::zoomPlots()
{
    if (detailWindowSeconds == 0)
        return;
    const double centre = RealTimeLeakPlot->bottomAxis().pixelToValue(m_pressX);
    const analysis::TimeWindow w = analysis::windowAround(centre, detailWindowSeconds);
    for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot})
        setTimeRange(p, w.lo, w.hi);
    applyBarState(ScrollBar2, analysis::adaptScrollBarAfterZooming(barState(ScrollBar2), detailWindowSeconds, view()));
}

void DetailPage::dragZoom(Tsp_Axis &axis, double newMin, double newMax)
{
    graphviews::dragZoom(detailSpanStart, detailSpanEnd, axis, newMin, newMax, freeZoomingRadioBtnDetail, detailWindowSeconds,
                         ScrollBar2);
}

void DetailPage::scaleFlowToFit()
{
    auto *reduced = series<PointSeries>(*this, "FlowLine2");
    if (!reduced || !reduced->plot())
        return;
    Tsp_XYPlot *plot = reduced->plot();
    const analysis::TimeWindow time = timeRange(RealTimeFlowPlot);
    // Without flow points the axis stays as it is.
    if (const auto fit = analysis::autoscaleValueAxis(*reduced->data(), time.lo, time.hi))
        plot->leftAxis().setMinMax(fit->lo, fit->hi);
}
