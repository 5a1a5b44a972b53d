// Zoom and scroll of the Detail tab: window lengths paged with the scroll bar, double-click and
// drag zooms, the reset to the whole span and the flow plot's value-axis menu.
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "analysis/GraphViewParts.h"
#include "platform/plot/PointSeries.h"
#include "shell/MainForm.h"

using namespace graphviews;

namespace {

// The span and the visible window; the pressure plot leads the others, so its range is current
// also before the others have followed it.
analysis::NavigationView detailView(const TMainForm &f)
{
    return {f.detailSpanStart, f.detailSpanEnd, f.RealTimePresPlot->bottomAxis().min(),
            f.RealTimePresPlot->bottomAxis().max()};
}

} // namespace

int TMainForm::windowLengthSeconds() const
{
    return checkedWindowLength({oneHourRadioBtnDetail, thirtyMinRadioBtnDetail, tenMinRadioBtnDetail, fiveMinRadioBtnDetail,
                                twoMinRadioBtnDetail, thirtySecRadioBtnDetail},
                               freeZoomingRadioBtnDetail, detailWindowSeconds);
}

void TMainForm::fullRecordingRadioBtnDetailClick(QObject *sender)
{
    RadioBtnClickDetailView(sender);
}

void TMainForm::RadioBtnClickDetailView(QObject *sender)
{
    int length = 0;
    if (sender == fullRecordingRadioBtnDetail) {
        ResetGraphsDetailView();
    } else if (sender != freeZoomingRadioBtnDetail) {
        ScrollBar2->setEnabled(true);
        length = sender->property("Tag").toInt();
    }
    if (length > 0) {
        const analysis::WindowLengthChoice choice = analysis::chooseWindowLength(barState(ScrollBar2), length, detailView(*this));
        applyBarState(ScrollBar2, choice.bar);
        if (choice.window)
            setTimeRange(RealTimePresPlot, choice.window->lo, choice.window->hi);
    }
    if (ScrollBar2->isEnabled())
        ScrollBar2->setFocus();
}

void TMainForm::ScrollBar2Scroll(QObject *, int, int &scrollPos)
{
    const auto window = analysis::pageWindow(barState(ScrollBar2), scrollPos, windowLengthSeconds(), detailView(*this));
    if (window)
        setTimeRange(RealTimePresPlot, window->lo, window->hi);
    focusBar(ScrollBar2);
}

void TMainForm::ResetGraphsDetailView()
{
    const double start = detailSpanStart, end = detailSpanEnd;
    const Tsp_Axis &flow = RealTimeFlowPlot->bottomAxis();
    if (start != flow.min() || end != flow.max()) {
        for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot})
            setTimeRange(p, start, end);
        setDefaultAxesDetailView();
        fullRecordingRadioBtnDetail->setChecked(true);
        resetBar(ScrollBar2);
    }
    if (TreeView2->isVisible())
        TreeView2->setFocus();
}

void TMainForm::RealTimeFlowPlotMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    graphPressX = X;
    graphPressY = Y;
    focusBar(ScrollBar2);
}

void TMainForm::RealTimePresPlotMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int X, int)
{
    graphReleaseX = X;
}

void TMainForm::RealTimeFlowPlotDblClick(QObject *, Qt::KeyboardModifiers shift)
{
    freeZoomingRadioBtnDetail->setChecked(true);
    if (shift & kGraphZoomKeys) {
        fullRecordingRadioBtnDetail->setChecked(true);
        ResetGraphsDetailView();
        return;
    }
    if (!timeInRange(RealTimePresPlot, graphPressX) || !valueInRange(RealTimeFlowPlot, graphPressY))
        return;
    const analysis::TimeWindow w = timeRange(RealTimePresPlot);
    detailWindowSeconds = analysis::doubleClickZoomSeconds(analysis::wholeSeconds(w.lo, w.hi), shift & Qt::ShiftModifier);
    zoomPlotsInDetailView();
}

void TMainForm::zoomPlotsInDetailView()
{
    if (detailWindowSeconds == 0)
        return;
    const double centre = RealTimeLeakPlot->bottomAxis().pixelToValue(graphPressX);
    const analysis::TimeWindow w = analysis::windowAround(centre, detailWindowSeconds);
    for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot})
        setTimeRange(p, w.lo, w.hi);
    adaptScrollBar2AfterZooming(detailWindowSeconds);
}

void TMainForm::adaptScrollBar2AfterZooming(int seconds)
{
    applyBarState(ScrollBar2, analysis::adaptScrollBarAfterZooming(barState(ScrollBar2), seconds, detailView(*this)));
}

void TMainForm::RealTimePresPlotAxisZoom(Tsp_Axis &axis, double newMin, double newMax, bool &)
{
    dragZoom(detailSpanStart, detailSpanEnd, axis, newMin, newMax, freeZoomingRadioBtnDetail, detailWindowSeconds, ScrollBar2);
}

void TMainForm::RealTimeFlowPlotAxisZoom(Tsp_Axis &axis, double newMin, double newMax, bool &)
{
    dragZoom(detailSpanStart, detailSpanEnd, axis, newMin, newMax, freeZoomingRadioBtnDetail, detailWindowSeconds, ScrollBar2);
}

void TMainForm::RealTimeLeakPlotAxisZoom(Tsp_Axis &axis, double newMin, double newMax, bool &)
{
    dragZoom(detailSpanStart, detailSpanEnd, axis, newMin, newMax, freeZoomingRadioBtnDetail, detailWindowSeconds, ScrollBar2);
}

void TMainForm::RealTimeSpO2PlotAxisZoom(Tsp_Axis &axis, double newMin, double newMax, bool &)
{
    dragZoom(detailSpanStart, detailSpanEnd, axis, newMin, newMax, freeZoomingRadioBtnDetail, detailWindowSeconds, ScrollBar2);
}

void TMainForm::zoomInFlowBtnDetClick(QObject *)
{
    zoomLeftAxis(RealTimeFlowPlot, true);
}

void TMainForm::zoomOutFlowBtnDetClick(QObject *)
{
    zoomLeftAxis(RealTimeFlowPlot, false);
}

void TMainForm::scaleToFitFlowBtnDetClick(QObject *)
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
