/*
 * Helper functions through which the graph views move shared series between plots, keep time
 * ranges and scroll bars in step, and draw cursor read-outs and time labels. They keep no view
 * state of their own: callers pass in plots, buttons and the free-zoom width, and what must last
 * between calls is stored as dynamic properties on the widgets. A zoom runs from a pixel or a
 * dragged range to a time window, then to the plots, and last to the scroll bar, whose arithmetic
 * needs the window already changed. Read-outs go from a list of boxes to the plot each one names.
 */
#include "analysis/GraphViewParts.h"

#include <QApplication>
#include <QHash>
#include <QPainter>

#include <climits>

#include "platform/core/DateTime.h"
#include "shell/core/MainLayout.h"
#include "platform/plot/PointSeries.h"
#include "platform/plot/Tsp_XYPlot.h"

namespace graphviews {

// Asks the palette on each call, so a changed system theme is picked up.
QColor grayText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

QColor inactiveBorder()
{
    return QColor(0xF4, 0xF7, 0xFC);
}

void lendSeries(PlotSeries *s, Tsp_XYPlot *target)
{
    if (s && s->plot() != target)
        s->setPlot(target);
}

void drawOnTop(PlotSeries *s)
{
    if (s)
        s->bringToFront();
}

analysis::ScrollBarState barState(const QScrollBar *bar)
{
    analysis::ScrollBarState s;
    s.maximum = bar->maximum();
    s.position = bar->value();
    // QScrollBar has no page size apart from its page step, so the value lives in a dynamic
    // property. It reads as 0 until applyBarState has stored one.
    s.pageSize = bar->property("pageSize").toInt();
    s.enabled = bar->isEnabled();
    return s;
}

void applyBarState(QScrollBar *bar, const analysis::ScrollBarState &s)
{
    // Without the blocker the bar would report the new value as if the user had scrolled, and the
    // view would move again.
    const QSignalBlocker block(bar);
    // The range goes before the value because setValue clamps to the current range: with an old
    // maximum of 3, position 7 of a new 10 would end up at 3. A negative maximum becomes 0.
    bar->setRange(0, std::max(0, s.maximum));
    bar->setValue(s.position);
    // The window system's page size only sizes the thumb; a click beside it moves one window.
    bar->setProperty("pageSize", s.pageSize);
    bar->setPageStep(1);
    bar->setEnabled(s.enabled);
}

// The maximum is read from the bar and put back unchanged. Going through applyBarState keeps the
// reset from sending signals.
void resetBar(QScrollBar *bar)
{
    analysis::ScrollBarState s = barState(bar);
    s.setPosition(0);
    s.pageSize = 0;
    s.enabled = false;
    applyBarState(bar, s);
}

void focusBar(QScrollBar *bar)
{
    // A bar on a hidden page is not visible either, so it does not pull the focus there.
    if (bar->isVisible() && bar->isEnabled())
        bar->setFocus();
}

// A null label counts as unchanged and gives false.
bool setLabelText(QLabel *label, const QString &text)
{
    if (!label || label->text() == text)
        return false;
    label->setText(text);
    label->adjustSize();
    return true;
}

// The label must have its new width before it is moved. Over a widget at x 100, 400 wide, a label
// 60 wide goes to 100 + 200 - 30 = 270; its y stays. Both widgets need the same parent, since x()
// is relative to it.
void setCentredText(QLabel *label, const QString &text, const QWidget *over)
{
    label->setText(text);
    label->adjustSize();
    label->move(over->x() + over->width() / 2 - label->width() / 2, label->y());
}

void moveHistogramBars(PlotSeries *bars, Tsp_XYPlot *histogram)
{
    bars->setPlot(histogram);
    // Stored by setHistogramPen. A histogram not laid out yet has no such property, and the bars
    // then keep the width they had.
    const QVariant width = histogram->property("seriesPenWidth");
    if (width.isValid() && width.toInt() > 0)
        bars->setLineWidth(width.toInt());
}

void setHistogramPen(Tsp_XYPlot *histogram)
{
    const int width = MainLayout::penWidth(histogram->width(), {histogram->bottomAxis().min(), histogram->bottomAxis().max()});
    for (PlotSeries *s : histogram->seriesList())
        if (s->objectName() == QLatin1String("SpO2StatLine")) {
            s->setLineWidth(width);
            break;
        }
    // Stored even when the bars stand on another histogram at the moment, so moveHistogramBars
    // finds the right width when they come here.
    histogram->setProperty("seriesPenWidth", width);
}

void copyTimeRange(Tsp_XYPlot *from, const QList<Tsp_XYPlot *> &view)
{
    const analysis::TimeWindow w = timeRange(from);
    for (Tsp_XYPlot *p : view)
        if (p != from)
            setTimeRange(p, w.lo, w.hi);
}

int checkedWindowLength(const QList<QAbstractButton *> &fixed, const QAbstractButton *freeZoom, int freeWidth)
{
    for (const QAbstractButton *b : fixed)
        if (b->isChecked())
            return b->property("Tag").toInt();
    return freeZoom->isChecked() ? freeWidth : 0;
}

void dragZoom(double spanStart, double spanEnd, const Tsp_Axis &axis, double newMin, double newMax, QAbstractButton *freeZoom, int &width,
              QScrollBar *bar)
{
    if (!axis.isHorizontal())
        return;
    freeZoom->setChecked(true);
    // Clamped while still 64 bits wide, so a very long range cannot overflow the int. A width of 0
    // is stored too, and the scroll bar is then left as it was.
    width = int(std::min<qint64>(analysis::wholeSeconds(newMin, newMax), INT_MAX));
    if (width == 0)
        return;
    // The zoomed plot shows the new window already; the others follow it on release.
    const analysis::NavigationView view{spanStart, spanEnd, newMin, newMax};
    applyBarState(bar, analysis::adaptScrollBarAfterZooming(barState(bar), width, view));
}

// The free-zoom button is checked even when the press misses the plots and None comes back. The
// width is written only for Window, so callers may read it as new only then.
DoubleClickZoom doubleClickZoom(Qt::KeyboardModifiers shift, QAbstractButton *freeZoom, QAbstractButton *full, Tsp_XYPlot *timePlot,
                                Tsp_XYPlot *valuePlot, Tsp_XYPlot *spanPlot, QPoint press, int &width)
{
    freeZoom->setChecked(true);
    if (shift & kGraphZoomKeys) {
        full->setChecked(true);
        return DoubleClickZoom::WholeSpan;
    }
    if (!timeInRange(timePlot, press.x()) || !valueInRange(valuePlot, press.y()))
        return DoubleClickZoom::None;
    const analysis::TimeWindow w = timeRange(spanPlot);
    width = analysis::doubleClickZoomSeconds(analysis::wholeSeconds(w.lo, w.hi), shift & Qt::ShiftModifier);
    return DoubleClickZoom::Window;
}

void zoomAround(Tsp_XYPlot *centrePlot, int x, int width, const QList<Tsp_XYPlot *> &plots, QScrollBar *bar,
                const std::function<analysis::NavigationView()> &view)
{
    if (width == 0)
        return;
    // The centre time is taken before the loop, because the centre plot may be in the list and its
    // axis would then give another time for the same pixel.
    const analysis::TimeWindow w = analysis::windowAround(centrePlot->bottomAxis().pixelToValue(x), width);
    for (Tsp_XYPlot *p : plots)
        setTimeRange(p, w.lo, w.hi);
    // The view is a callback and not a value so that it is evaluated here, after the plots have
    // their new range.
    applyBarState(bar, analysis::adaptScrollBarAfterZooming(barState(bar), width, view()));
}

bool pointAtReadout(bool active, Tsp_XYPlot *under, const QList<Tsp_XYPlot *> &plots)
{
    if (!active) {
        for (Tsp_XYPlot *p : plots)
            p->unsetCursor();
        return false;
    }
    if (under)
        under->setCursor(Qt::PointingHandCursor);
    return true;
}

void zoomLeftAxis(Tsp_XYPlot *plot, bool zoomIn)
{
    Tsp_Axis &a = plot->leftAxis();
    const analysis::TimeWindow w = analysis::zoomValueAxis(a.min(), a.max(), zoomIn);
    a.setMinMax(w.lo, w.hi);
}

void setPlotEnabledLook(Tsp_XYPlot *plot, bool enabled, const QColor &enabledText)
{
    // The enabled state is more than a look: a disabled widget gets no mouse input, and other
    // methods read isEnabled() to learn whether the plot is in use.
    plot->setEnabled(enabled);
    plot->setFontColor(enabled ? enabledText : grayText());
    plot->setFieldColor(enabled ? QColor(Qt::white) : inactiveBorder());
}

// The time is written even when it lies outside the range, so the return value decides whether it
// may be used.
bool timeInRange(Tsp_XYPlot *plot, int x, double *time)
{
    const Tsp_Axis &axis = plot->bottomAxis();
    const double t = axis.pixelToValue(x);
    if (time)
        *time = t;
    return t >= axis.effectiveMin() && t <= axis.effectiveMax();
}

bool valueInRange(Tsp_XYPlot *plot, int y)
{
    const Tsp_Axis &axis = plot->leftAxis();
    const double v = axis.pixelToValue(y);
    return v >= axis.effectiveMin() && v <= axis.effectiveMax();
}

namespace {

// An event filter that runs a callback ahead of the widget's own handling. It is a child of the
// watched object and is deleted with it, so whatever the callback captures must live at least as
// long as that widget.
class EventHook : public QObject {
public:
    EventHook(QObject *watched, QEvent::Type type, std::function<void()> run)
        : QObject(watched), m_type(type), m_run(std::move(run))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_run();
        // Returning true would swallow the event and the widget would not see it.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_run;
};

} // namespace

void onEvent(QObject *widget, QEvent::Type type, std::function<void()> run)
{
    // Not leaked: the widget owns the hook as its parent. A second call for the same event adds
    // another hook, and both callbacks run.
    new EventHook(widget, type, std::move(run));
}

QString cursorTimeText(double t)
{
    return platform::DateTime::toQDateTime(t).toString(QStringLiteral("HH:mm:ss"));
}

void drawReadouts(const ReadoutPlots &plots, const QList<analysis::ReadoutBox> &boxes, bool leakOnFlowPlot)
{
    for (const analysis::ReadoutBox &b : boxes) {
        Tsp_XYPlot *plot = nullptr;
        switch (b.plot) {
        case analysis::ReadoutPlot::Pressure: plot = plots.pressure; break;
        case analysis::ReadoutPlot::Flow: plot = plots.flow; break;
        case analysis::ReadoutPlot::Leak: plot = plots.leak; break;
        case analysis::ReadoutPlot::Breath: plot = plots.breath; break;
        case analysis::ReadoutPlot::SpO2: plot = plots.spo2; break;
        }
        // A view leaves the plots it does not have at null, and their boxes are dropped here.
        if (plot)
            drawValueBox(plot, b.text, b.seriesName, leakOnFlowPlot);
    }
}

void drawValueBox(Tsp_XYPlot *plot, const QString &text, const QString &seriesName, bool leakOnFlowPlot)
{
    if (!plot)
        return;
    static const QHash<QString, QColor> colours{{QStringLiteral("PressLine"), winColour(31694)},
                                                {QStringLiteral("FlowLine"), QColor(Qt::blue)},
                                                {QStringLiteral("LeakLine"), QColor(Qt::red)},
                                                {QStringLiteral("Volume"), winColour(9745736)},
                                                {QStringLiteral("Response"), QColor(128, 0, 128)},
                                                {QStringLiteral("SpO2"), QColor(255, 0, 255)}};
    const bool belowFlowBox = seriesName == QLatin1String("LeakLine") && leakOnFlowPlot;
    // A box drawn before on the same drawing is cleared first, so no digit of a longer value stays.
    const QString key = QStringLiteral("valueBox:") + seriesName;
    const QVariantList previous = plot->property(key.toUtf8().constData()).toList();
    plot->paintOnCanvas([&](QPainter &painter) {
        const QFontMetrics metrics = painter.fontMetrics();
        const int w = metrics.horizontalAdvance(text);
        const int h = metrics.height();
        const int x = plot->canvasSize().width() - plot->rightAxis().margin() - w - 5;
        // The leak box moves down by one text height, so it begins where the flow box above it
        // ends.
        const int y = plot->topAxis().margin() + 5 + (belowFlowBox ? h : 0);
        const QRect box(x, y, w, h);
        if (previous.size() == 2 && previous[0].toInt() == plot->drawCount())
            painter.fillRect(previous[1].toRect(), plot->fieldColor());
        QFont light = painter.font();
        light.setWeight(QFont::Light);
        painter.setFont(light);
        painter.fillRect(box, plot->fieldColor());
        // A series name missing from the table is written in the painter's current pen colour.
        painter.setPen(colours.value(seriesName, painter.pen().color()));
        painter.setClipRect(box);
        const int lightWidth = QFontMetrics(light).horizontalAdvance(text);
        Tsp_XYPlot::textOut(painter, x + w - lightWidth, y, text);
        // Stored for the next call, which compares the draw count to tell whether this box is
        // still on the canvas.
        plot->setProperty(key.toUtf8().constData(), QVariantList{plot->drawCount(), box});
    });
}

void chooseFlowRate(PlotSeries *full, PlotSeries *reduced, Tsp_XYPlot *plot)
{
    if (!plot || !full || !reduced)
        return;
    const analysis::TimeWindow w = timeRange(plot);
    const bool fullRate = analysis::fullRateFlowShown(w.lo, w.hi);
    full->setActive(fullRate);
    reduced->setActive(!fullRate);
}

// Built from the source's references at the time of the call, so the country, the report mode and
// the window width are current ones.
TickContext tickContext(const TickSource &source, const QWidget &page, const QString &dateFormat)
{
    TickContext context;
    context.countryName = source.countryName;
    context.mainClientWidth = page.window()->width();
    context.reportPlotMode = source.reportDrawing;
    context.shortDateFormat = dateFormat;
    return context;
}

void labelTimeTick(const TickContext &context, analysis::TimeAxisPlot kind, Tsp_Axis &axis, int index, double value, QString &label)
{
    Tsp_XYPlot &plot = axis.plot();
    // Ticks of a value axis keep the label they came with.
    if (&axis != &plot.bottomAxis())
        return;
    analysis::TimeAxisTick tick;
    tick.plot = kind;
    tick.index = index;
    tick.tickCount = int(axis.tickValues().size());
    tick.value = value;
    tick.axisMin = axis.min();
    tick.axisMax = axis.max();
    tick.countryName = context.countryName;
    tick.plotWidth = plot.canvasSize().width();
    tick.surfaceHeight = plot.canvasSize().height();
    tick.mainClientWidth = context.mainClientWidth;
    tick.reportPlotMode = context.reportPlotMode;
    tick.shortDateFormat = context.shortDateFormat;
    const analysis::TimeAxisLabel result = analysis::timeAxisTickLabel(tick);
    label = result.label;
    // An end text wider than the room the rule leaves it keeps to the drawing surface.
    if (QPainter *canvas = plot.canvas())
        for (const analysis::PlacedText &t : result.drawn) {
            // On a plot 500 wide, a text of 80 leaves room 418, so a text meant for x 450 is drawn
            // at 418. For a text wider than the surface the room is negative and the outer max
            // puts it at 0.
            const int room = tick.plotWidth - canvas->fontMetrics().horizontalAdvance(t.text) - 2;
            Tsp_XYPlot::textOut(*canvas, std::max(0, std::min(t.x, room)), t.y, t.text);
        }
}

void placeControl(QWidget *w, const QRect &r)
{
    if (w->geometry() != r)
        w->setGeometry(r);
}

QSize controlSize(const QWidget *w)
{
    QSize s = w->sizeHint();
    if (qobject_cast<const QLabel *>(w)) {
        // An empty label still takes one line.
        s.setHeight(std::max(s.height(), w->fontMetrics().height() + 2));
        s.setWidth(std::max(s.width(), 0));
    }
    // Reached by widgets that give no size hint, such as a plain QWidget without a layout; their
    // present size stands in. Labels have been made valid above.
    if (!s.isValid())
        s = w->size();
    return s;
}

void bindSeries(const QList<BoundSeries> &bound, const data::GraphSeries &lines)
{
    for (const BoundSeries &b : bound) {
        // The member pointer picks the line out of whichever data set is passed, so the same table
        // of bindings serves each data set loaded.
        const data::GraphLine &line = lines.*b.line;
        if (b.series->data() != line.points)
            b.series->setData(line.points);
    }
}

void showSeriesStates(const QList<BoundSeries> &bound, const data::GraphSeries &lines)
{
    for (const BoundSeries &b : bound) {
        b.series->setActive((lines.*b.line).active);
        // Called even if bindSeries handed nothing over, so a series that kept its points is drawn
        // again too.
        b.series->pointsChanged();
    }
}

} // namespace graphviews
