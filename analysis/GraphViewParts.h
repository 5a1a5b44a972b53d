#pragma once
// Pieces the graph views share: colours, series by name, scroll bars as the window system
// drives them, and labels that keep their size to their text.
#include <QColor>
#include <QEvent>
#include <QAbstractButton>
#include <QLabel>
#include <functional>
#include <initializer_list>
#include <utility>
#include <QScrollBar>

#include "analysis/LentSeries.h"
#include "analysis/PlotLooks.h"
#include "analysis/core/GraphNavigation.h"
#include "analysis/core/TimeAxisLabels.h"
#include "analysis/core/Readouts.h"
#include "data/core/GraphSeries.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/Tsp_XYPlot.h"

class PointSeries;

namespace graphviews {

// A colour stored as a 0x00BBGGRR value.
inline QColor winColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The system's greyed text and the inactive-border field of a disabled plot.
QColor grayText();
QColor inactiveBorder();

// One of a page's own series by its given name; null when it does not exist.
template <typename S = PlotSeries>
S *series(const QObject &owner, const char *name)
{
    return owner.findChild<S *>(QLatin1String(name));
}

// A series of a page and the decoded series of the data set it draws.
struct BoundSeries {
    PointSeries *series = nullptr;
    data::GraphLine data::GraphSeries::*line = nullptr;
};
// Each series draws the points of its decoded series (handed over only when they are others).
void bindSeries(const QList<BoundSeries> &bound, const data::GraphSeries &lines);
// Each series drawn or not as its decoded series says, and drawn again.
void showSeriesStates(const QList<BoundSeries> &bound, const data::GraphSeries &lines);

// A shared series lent to a plot of the view on show, and drawn over the others; null skipped.
void lendSeries(PlotSeries *s, Tsp_XYPlot *target);
void drawOnTop(PlotSeries *s);

// The scroll bar's state as the navigation arithmetic sees it, and back.
analysis::ScrollBarState barState(const QScrollBar *bar);
void applyBarState(QScrollBar *bar, const analysis::ScrollBarState &state);
// Position 0, page size 0, disabled.
void resetBar(QScrollBar *bar);
// Focus to the bar while it can take it.
void focusBar(QScrollBar *bar);

// A label's text, with the label resized to it; a label already showing that text keeps the
// size its page's layout gave it. True when the text changed.
bool setLabelText(QLabel *label, const QString &text);

// A label's text, with the label resized to it and kept centred over a widget.
void setCentredText(QLabel *label, const QString &text, const QWidget *over);

// The visible time range of a plot.
inline analysis::TimeWindow timeRange(Tsp_XYPlot *plot)
{
    return {plot->bottomAxis().min(), plot->bottomAxis().max()};
}
inline void setTimeRange(Tsp_XYPlot *plot, double lo, double hi)
{
    plot->bottomAxis().setMinMax(lo, hi);
}

// Puts the SpO2 histogram bars onto a histogram plot, as wide as the plot's layout made them.
void moveHistogramBars(PlotSeries *bars, Tsp_XYPlot *histogram);

// The bars of a histogram (its SpO2StatLine) are as wide as a column of its bottom axis over
// the histogram's width; the width is kept for bars moved onto it later.
void setHistogramPen(Tsp_XYPlot *histogram);

// The released plot's time range goes to the other plots of its view.
void copyTimeRange(Tsp_XYPlot *from, const QList<Tsp_XYPlot *> &view);
// The window length of a view's checked button: a fixed button's tag, the free-zoom length
// for the free button, else 0 (the full recording).
int checkedWindowLength(const QList<QAbstractButton *> &fixed, const QAbstractButton *freeZoom, int freeWidth);

// A drag zoom of a view's time axis to [newMin, newMax]: checks the view's free-zoom button,
// keeps the dragged whole seconds as its free-zoom length and fits the scroll bar to them.
void dragZoom(double spanStart, double spanEnd, const Tsp_Axis &axis, double newMin, double newMax, QAbstractButton *freeZoom, int &width,
              QScrollBar *bar);
// What a double click on a view's plots asks for.
enum class DoubleClickZoom { None, WholeSpan, Window };
// A double click pressed at `press`: the free-zoom button checked; with Alt or Ctrl the
// full-recording button checked and the whole span asked for; else, when the press lies in
// `timePlot`'s time range and `valuePlot`'s value range, `width` takes the zoom the click gives
// over `spanPlot`'s time range (Shift zooms out) and a window of it is asked for.
DoubleClickZoom doubleClickZoom(Qt::KeyboardModifiers shift, QAbstractButton *freeZoom, QAbstractButton *full, Tsp_XYPlot *timePlot,
                                Tsp_XYPlot *valuePlot, Tsp_XYPlot *spanPlot, QPoint press, int &width);
// The plots show `width` seconds around the time under pixel x of `centrePlot`; the scroll bar
// then pages windows of that width over the view as it is after the zoom.
void zoomAround(Tsp_XYPlot *centrePlot, int x, int width, const QList<Tsp_XYPlot *> &plots, QScrollBar *bar,
                const std::function<analysis::NavigationView()> &view);
// A value axis zoomed in or out by a fifth of its range.
void zoomLeftAxis(Tsp_XYPlot *plot, bool zoomIn);

// Black on white while enabled, greyed text on the inactive-border colour while disabled.
void setPlotEnabledLook(Tsp_XYPlot *plot, bool enabled, const QColor &enabledText = Qt::black);

// The time under a pixel x and the value under a pixel y of a plot, and whether they lie in
// the axis' range (bounds included).
bool timeInRange(Tsp_XYPlot *plot, int x, double *time = nullptr);
bool valueInRange(Tsp_XYPlot *plot, int y);

// Runs `run` whenever `widget` receives an event of `type`; the event goes on as usual.
void onEvent(QObject *widget, QEvent::Type type, std::function<void()> run);

// The pointing hand on the plot `under` the mouse while a read-out is `active`; otherwise no
// plot of the view keeps a cursor of its own. Gives `active`.
bool pointAtReadout(bool active, Tsp_XYPlot *under, const QList<Tsp_XYPlot *> &plots);

// A read-out's time as the labels above the plots show it.
QString cursorTimeText(double t);

// Draws the read-out boxes of a view into their plots.
struct ReadoutPlots {
    Tsp_XYPlot *pressure = nullptr;
    Tsp_XYPlot *flow = nullptr;
    Tsp_XYPlot *leak = nullptr;
    Tsp_XYPlot *breath = nullptr;
    Tsp_XYPlot *spo2 = nullptr;
};
void drawReadouts(const ReadoutPlots &plots, const QList<analysis::ReadoutBox> &boxes, bool leakOnFlowPlot);

// A value box in the top right of a plot, in its series' colour; the leak's box stands under
// the flow's where the flow plot carries the leak.
void drawValueBox(Tsp_XYPlot *plot, const QString &text, const QString &seriesName, bool leakOnFlowPlot);

// The flow at full rate (`full`) on a plot showing a short enough window, else the mean of each
// second (`reduced`).
void chooseFlowRate(PlotSeries *full, PlotSeries *reduced, Tsp_XYPlot *plot);

// What the time axes' tick labels read of the window.
struct TickContext {
    QString countryName;      // English name of the user's country
    int mainClientWidth = 0;  // client width of the main window
    bool reportPlotMode = false;
    QString shortDateFormat;
};
// What the time axes' labels read that neither the document nor the texts give: the English name
// of the user's country ("United States" orders the month first) and whether the plots draw for
// the report; both read as a label is drawn.
struct TickSource {
    const QString &countryName;
    const bool &reportDrawing;
};
// The context of the time axes of a page: the source's values, the short date and the width of
// the window the page stands in.
TickContext tickContext(const TickSource &source, const QWidget &page, const QString &dateFormat);
// A tick label of a time axis, with the axis' end texts written onto the plot.
void labelTimeTick(const TickContext &context, analysis::TimeAxisPlot kind, Tsp_Axis &axis, int index, double value, QString &label);

// A control moved to its rectangle, when it is not there already.
void placeControl(QWidget *w, const QRect &r);

// The size a layout pass reads of a control it does not size: its hint, an empty label still
// one line high.
QSize controlSize(const QWidget *w);

} // namespace graphviews
