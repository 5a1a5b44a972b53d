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
    // The menu's actions work on the flow plot alone: zooming in or out changes its left axis, and
    // fitting goes through scaleFlowToFit().
    ZoomPopUpMenuDetail = zoomMenu(this, RealTimeFlowPlot, "ZoomPopUpMenuDetail", &ZoomInDetail, &AutoscaleDetail, &ZoomOutDetail,
                                   "ZoomInDetail", "AutoscaleDetail", "ZoomOutDetail");
    connect(ZoomInDetail, &QAction::triggered, this, [this] { zoomLeftAxis(RealTimeFlowPlot, true); });
    connect(ZoomOutDetail, &QAction::triggered, this, [this] { zoomLeftAxis(RealTimeFlowPlot, false); });
    connect(AutoscaleDetail, &QAction::triggered, this, [this] { scaleFlowToFit(); });
    connectWindowControls(this, windowButtons(), [this](QRadioButton *b) { windowButtonClicked(b); }, ScrollBar2,
                          [this](int position) { scrolled(position); });
}

// The free zoom button is passed apart from the fixed lengths, with detailWindowSeconds, the
// length the double-click and drag zooms also work with.
int DetailPage::windowLengthSeconds() const
{
    return checkedWindowLength({oneHourRadioBtnDetail, thirtyMinRadioBtnDetail, tenMinRadioBtnDetail, fiveMinRadioBtnDetail,
                                twoMinRadioBtnDetail, thirtySecRadioBtnDetail},
                               freeZoomingRadioBtnDetail, detailWindowSeconds);
}

void DetailPage::windowButtonClicked(QRadioButton *button)
{
    // The length stays 0 for the whole recording, which resetGraphs() handles, and for free zoom,
    // which leaves the window as it is. The other buttons carry their seconds in the "Tag"
    // property; a missing tag reads as 0 and moves nothing.
    int length = 0;
    if (button == fullRecordingRadioBtnDetail) {
        resetGraphs();
    } else if (button != freeZoomingRadioBtnDetail) {
        ScrollBar2->setEnabled(true);
        length = button->property("Tag").toInt();
    }
    if (length > 0) {
        // Only the pressure plot gets the new window. The other plots take it in
        // pressureDrawEnd(), once the pressure plot has been drawn.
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
    // The position is turned into a window of the checked length; when there is none, the plots
    // stay where they are.
    const auto window = analysis::pageWindow(barState(ScrollBar2), position, windowLengthSeconds(), view());
    if (window)
        setTimeRange(RealTimePresPlot, window->lo, window->hi);
    focusBar(ScrollBar2);
}

void DetailPage::resetGraphs()
{
    const double start = detailSpanStart, end = detailSpanEnd;
    const Tsp_Axis &flow = RealTimeFlowPlot->bottomAxis();
    // The flow plot's range decides. If it already shows the whole span, the value axes, the
    // buttons and the bar are left alone.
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
    // The double-click handler is given no position, so the place of the last press is kept for
    // doubleClick() and zoomPlots().
    m_pressX = x;
    m_pressY = y;
    focusBar(ScrollBar2);
}

void DetailPage::doubleClick(Qt::KeyboardModifiers shift)
{
    const DoubleClickZoom zoom = doubleClickZoom(shift, freeZoomingRadioBtnDetail, fullRecordingRadioBtnDetail, RealTimePresPlot,
                                                 RealTimeFlowPlot, RealTimePresPlot, {m_pressX, m_pressY}, detailWindowSeconds);
    if (zoom == DoubleClickZoom::WholeSpan)
        resetGraphs();
    else if (zoom == DoubleClickZoom::Window)
        zoomPlots();
}

void DetailPage::zoomPlots()
{
    // The view is handed over as a function, so it is read when zoomAround() asks for it, not
    // before the call.
    zoomAround(RealTimeLeakPlot, m_pressX, detailWindowSeconds, {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot}, ScrollBar2,
               [this] { return view(); });
}

void DetailPage::dragZoom(Tsp_Axis &axis, double newMin, double newMax)
{
    // The namespace must be named: inside the class, plain dragZoom would find this method
    // instead.
    graphviews::dragZoom(detailSpanStart, detailSpanEnd, axis, newMin, newMax, freeZoomingRadioBtnDetail, detailWindowSeconds,
                         ScrollBar2);
}

void DetailPage::scaleFlowToFit()
{
    auto *reduced = series<PointSeries>(*this, "FlowLine2");
    if (!reduced || !reduced->plot())
        return;
    // FlowLine2 can be lent to the breath view, so the axis to fit belongs to the plot that holds
    // the series now. The time window is still that of this page's flow plot.
    Tsp_XYPlot *plot = reduced->plot();
    const analysis::TimeWindow time = timeRange(RealTimeFlowPlot);
    // Without flow points the axis stays as it is.
    if (const auto fit = analysis::autoscaleValueAxis(*reduced->data(), time.lo, time.hi))
        plot->leftAxis().setMinMax(fit->lo, fit->hi);
}
