// Moving through the breath log: window widths paged with the scroll bar, double-click and drag
// zooms, the leak plot's value-axis menu and the cursor read-out.
#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "analysis/BreathPage.h"
#include "analysis/PlotSetup.h"
#include "analysis/core/Readouts.h"
#include "data/core/LoadedDataSet.h"
#include "platform/plot/PointSeries.h"

using namespace graphviews;

// The leak plot's zoom menu, the window-length buttons and the scroll bar.
void BreathPage::connectNavigation()
{
    // zoomMenu() gets the addresses of the three action members and fills them in, so the
    // connections below can only be made after this call. retranslate() also tests ZoomInBreath to
    // see whether set-up has got this far.
    ZoomPopupMenuBreath = zoomMenu(this, LeakPlot, "ZoomPopupMenuBreath", &ZoomInBreath, &AutoscaleBreath, &ZoomOutBreath,
                                   "ZoomInBreath", "AutoscaleBreath", "ZoomOutBreath");
    LeakPlot->setToolTip(QStringLiteral("Right-Click for Zoom options"));
    connect(ZoomInBreath, &QAction::triggered, this, [this] { zoomLeftAxis(LeakPlot, true); });
    connect(ZoomOutBreath, &QAction::triggered, this, [this] { zoomLeftAxis(LeakPlot, false); });
    connect(AutoscaleBreath, &QAction::triggered, this, [this] { scaleLeakToFit(); });
    connectWindowControls(this, windowButtons(), [this](QRadioButton *b) { windowButtonClicked(b); }, ScrollBar1,
                          [this](int position) { scrolled(position); });
}

// The span and the visible window; the pressure plot is the master range of the view and is
// current also before the other plots have followed it.
analysis::NavigationView BreathPage::view() const
{
    return {m_set.recordingStart, m_set.recordingEnd, PresPlot->bottomAxis().min(), PresPlot->bottomAxis().max()};
}

// The button for the full recording leaves the bar arithmetic out and goes back to the whole span.
// The other buttons carry their window length in the Tag property, from which chooseWindowLength()
// works out a new bar state and possibly a new window.
void BreathPage::windowButtonClicked(QRadioButton *button)
{
    if (button == fullRecordingRadioBtnBreath) {
        resetGraphs();
        return;
    }
    const analysis::WindowLengthChoice choice = analysis::chooseWindowLength(barState(ScrollBar1), button->property("Tag").toInt(), view());
    applyBarState(ScrollBar1, choice.bar);
    // Without a window only the bar changes. With one, moving the pressure plot is enough:
    // pressureDrawEnd() copies its range to the other plots when it has been drawn.
    if (choice.window)
        setTimeRange(PresPlot, choice.window->lo, choice.window->hi);
    if (ScrollBar1->isEnabled())
        ScrollBar1->setFocus();
}

void BreathPage::scrolled(int position)
{
    // The length is read from the buttons at each scroll, not kept in a field. breathZoomWidth
    // goes along for the free-zooming button, which has no fixed length of its own.
    const int length = checkedWindowLength({oneHourRadioBtnBreath, thirtyMinRadioBtnBreath, tenMinRadioBtnBreath,
                                            fiveMinRadioBtnBreath, twoMinRadioBtnBreath, thirtySecRadioBtnBreath},
                                           freeZoomingRadioBtnBreath, breathZoomWidth);
    const auto window = analysis::pageWindow(barState(ScrollBar1), position, length, view());
    if (window)
        setTimeRange(PresPlot, window->lo, window->hi);
    focusBar(ScrollBar1);
}

// The position is kept because the double-click handler receives only the modifier keys;
// doubleClick() and zoomPlots() work from the last press.
void BreathPage::mouseDown(int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    focusBar(ScrollBar1);
}

void BreathPage::doubleClick(Qt::KeyboardModifiers shift)
{
    const DoubleClickZoom zoom = doubleClickZoom(shift, freeZoomingRadioBtnBreath, fullRecordingRadioBtnBreath, PresPlot, LeakPlot,
                                                 LeakPlot, {m_pressX, m_pressY}, breathZoomWidth);
    if (zoom == DoubleClickZoom::WholeSpan)
        resetGraphs();
    else if (zoom == DoubleClickZoom::Window)
        zoomPlots();
}

void BreathPage::zoomPlots()
{
    // The view goes in as a function, not as a value, so that it can be read again after the plots
    // have moved. The SpO2 plot is not in the list; it follows with the next draw of the pressure
    // plot.
    zoomAround(PresPlot, m_pressX, breathZoomWidth, {PresPlot, BreaPlot, LeakPlot, TimePlot}, ScrollBar1, [this] { return view(); });
}

void BreathPage::dragZoom(Tsp_Axis &axis, double newMin, double newMax)
{
    // The namespace must be written out, because the bare name would find this member instead of
    // the free function.
    graphviews::dragZoom(m_set.recordingStart, m_set.recordingEnd, axis, newMin, newMax, freeZoomingRadioBtnBreath, breathZoomWidth,
                         ScrollBar1);
}

// Fits the value axis to the flow within the time range on view, so it applies only while the leak
// plot shows flow. When no fit comes back the axis keeps its limits.
void BreathPage::scaleLeakToFit()
{
    if (!m_leakPlotShowsFlow)
        return;
    const analysis::TimeWindow time = timeRange(LeakPlot);
    if (const auto fit = analysis::autoscaleValueAxis(*m_set.graphSeries.FlowLine2, time.lo, time.hi))
        LeakPlot->leftAxis().setMinMax(fit->lo, fit->hi);
}

void BreathPage::mouseMove(Tsp_XYPlot *under, int X, int Y)
{
    const int level = TreeView1->selectedItems().isEmpty() ? -1 : breathTreeSelection.level;
    double t = 0;
    // A session or one of its items must be selected (level 2 or more); with a day selected (level
    // 1) there is no read-out. The level is tested first, so t stays 0 when it fails.
    const bool active = level >= 2 && timeInRange(PresPlot, X, &t)
        && PresPlot->leftAxis().pixelToValue(Y) >= PresPlot->leftAxis().effectiveMin()
        && LeakPlot->leftAxis().pixelToValue(Y) <= LeakPlot->leftAxis().effectiveMax();
    if (!pointAtReadout(active, under, plots()))
        return;
    // Each plot converts the pixel with its own time axis, so a plot that has not yet taken over
    // the pressure plot's range still puts the cursor under the mouse.
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot})
        p->setXCursorPosition(p->bottomAxis().pixelToValue(X));
    setCentredText(TimeLabel, cursorTimeText(t), PresPlot);
    analysis::BreathReadoutInput in;
    in.t = t;
    in.flowOnLeakPlot = m_leakPlotShowsFlow;
    in.detailData = m_set.detailByteCount > 0;
    // The full-rate flow is the Detail page's series, lent to the leak plot.
    PlotSeries *fullRate = m_lent.curves.flow;
    in.fullRateFlow = fullRate && fullRate->active();
    in.breathIndexEnabled = BreaPlot->isEnabled();
    in.oximetry = m_set.hasOximetryData();
    drawReadouts({PresPlot, nullptr, LeakPlot, BreaPlot, SpO2Plot}, analysis::breathReadout(m_set.graphSeries, in, m_ui.records()),
                 m_set.model().leakOnFlowPlot());
}
