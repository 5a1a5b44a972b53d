// Moving through the breath log: window widths paged with the scroll bar, double-click and drag
// zooms, the leak plot's value-axis menu and the cursor read-out.
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "analysis/GraphViewParts.h"
#include "analysis/core/Readouts.h"
#include "platform/plot/PointSeries.h"
#include "shell/MainForm.h"

using namespace graphviews;

namespace {

// The span and the visible window; the pressure plot is the master range of the view and is
// current also before the other plots have followed it.
analysis::NavigationView breathView(const TMainForm &f)
{
    return {f.loadedDataSet.recordingStart, f.loadedDataSet.recordingEnd, f.PresPlot->bottomAxis().min(),
            f.PresPlot->bottomAxis().max()};
}

} // namespace

void TMainForm::RadioBtnClickBreathView(QObject *sender)
{
    if (sender == fullRecordingRadioBtnBreath) {
        ResetGraphsBreathView();
        return;
    }
    const analysis::WindowLengthChoice choice =
        analysis::chooseWindowLength(barState(ScrollBar1), sender->property("Tag").toInt(), breathView(*this));
    applyBarState(ScrollBar1, choice.bar);
    if (choice.window)
        setTimeRange(PresPlot, choice.window->lo, choice.window->hi);
    if (ScrollBar1->isEnabled())
        ScrollBar1->setFocus();
}

void TMainForm::ScrollBar1Scroll(QObject *, int, int &scrollPos)
{
    const int length = checkedWindowLength({oneHourRadioBtnBreath, thirtyMinRadioBtnBreath, tenMinRadioBtnBreath,
                                            fiveMinRadioBtnBreath, twoMinRadioBtnBreath, thirtySecRadioBtnBreath},
                                           freeZoomingRadioBtnBreath, breathZoomWidth);
    const auto window = analysis::pageWindow(barState(ScrollBar1), scrollPos, length, breathView(*this));
    if (window)
        setTimeRange(PresPlot, window->lo, window->hi);
    focusBar(ScrollBar1);
}

void TMainForm::adaptScrollBar1AfterZooming(int seconds)
{
    applyBarState(ScrollBar1, analysis::adaptScrollBarAfterZooming(barState(ScrollBar1), seconds, breathView(*this)));
}

void TMainForm::PresPlotMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    graphPressX = X;
    graphPressY = Y;
    focusBar(ScrollBar1);
}

void TMainForm::PresPlotDblClick(QObject *, Qt::KeyboardModifiers shift)
{
    freeZoomingRadioBtnBreath->setChecked(true);
    if (shift & kGraphZoomKeys) {
        fullRecordingRadioBtnBreath->setChecked(true);
        ResetGraphsBreathView();
        return;
    }
    if (!timeInRange(PresPlot, graphPressX) || !valueInRange(LeakPlot, graphPressY))
        return;
    const analysis::TimeWindow w = timeRange(LeakPlot);
    breathZoomWidth = analysis::doubleClickZoomSeconds(analysis::wholeSeconds(w.lo, w.hi), shift & Qt::ShiftModifier);
    zoomPlotsInBreathView();
}

void TMainForm::zoomPlotsInBreathView()
{
    if (breathZoomWidth == 0)
        return;
    const double centre = PresPlot->bottomAxis().pixelToValue(graphPressX);
    const analysis::TimeWindow w = analysis::windowAround(centre, breathZoomWidth);
    for (Tsp_XYPlot *p : {PresPlot, BreaPlot, LeakPlot, TimePlot})
        setTimeRange(p, w.lo, w.hi);
    adaptScrollBar1AfterZooming(breathZoomWidth);
}

void TMainForm::breathDragZoom(Tsp_Axis &axis, double newMin, double newMax)
{
    dragZoom(loadedDataSet.recordingStart, loadedDataSet.recordingEnd, axis, newMin, newMax, freeZoomingRadioBtnBreath, breathZoomWidth, ScrollBar1);
}

void TMainForm::scaleToFitLeakageBtnClick(QObject *)
{
    if (!leakPlotShowsFlow)
        return;
    const analysis::TimeWindow time = timeRange(LeakPlot);
    if (const auto fit = analysis::autoscaleValueAxis(*loadedDataSet.graphSeries.FlowLine2, time.lo, time.hi))
        LeakPlot->leftAxis().setMinMax(fit->lo, fit->hi);
}

void TMainForm::PresPlotMouseMove(QObject *sender, Qt::KeyboardModifiers, int X, int Y)
{
    auto *under = qobject_cast<Tsp_XYPlot *>(sender);
    const QList<Tsp_XYPlot *> plots{PresPlot, LeakPlot, BreaPlot, SpO2Plot};
    const int level = TreeView1->selectedItems().isEmpty() ? -1 : breathTreeSelection.level;
    double t = 0;
    const bool active = level >= 2 && timeInRange(PresPlot, X, &t)
        && PresPlot->leftAxis().pixelToValue(Y) >= PresPlot->leftAxis().effectiveMin()
        && LeakPlot->leftAxis().pixelToValue(Y) <= LeakPlot->leftAxis().effectiveMax();
    if (!active) {
        for (Tsp_XYPlot *p : plots)
            p->unsetCursor();
        return;
    }
    if (under)
        under->setCursor(Qt::PointingHandCursor);
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot})
        p->setXCursorPosition(p->bottomAxis().pixelToValue(X));
    setCentredText(TimeLabel, cursorTimeText(t), PresPlot);
    analysis::BreathReadoutInput in;
    in.t = t;
    in.flowOnLeakPlot = leakPlotShowsFlow;
    in.detailData = loadedDataSet.detailByteCount > 0;
    in.fullRateFlow = series(*this, "FlowLine") && series(*this, "FlowLine")->active();
    in.breathIndexEnabled = BreaPlot->isEnabled();
    in.oximetry = HasOximetryData();
    const auto record = [this](txt::Id n) { return recordText(n); };
    drawReadouts({PresPlot, nullptr, LeakPlot, BreaPlot, SpO2Plot}, analysis::breathReadout(loadedDataSet.graphSeries, in, record),
                 loadedDataSet.model().leakOnFlowPlot());
}
