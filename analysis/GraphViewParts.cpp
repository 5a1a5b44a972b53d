#include "analysis/GraphViewParts.h"

#include <QApplication>
#include <QPainter>

#include <climits>

#include "platform/core/DateTime.h"
#include "shell/MainForm.h"

namespace graphviews {

QColor grayText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

QColor inactiveBorder()
{
    return QColor(0xF4, 0xF7, 0xFC);
}

analysis::ScrollBarState barState(const QScrollBar *bar)
{
    analysis::ScrollBarState s;
    s.maximum = bar->maximum();
    s.position = bar->value();
    s.pageSize = bar->property("pageSize").toInt();
    s.enabled = bar->isEnabled();
    return s;
}

void applyBarState(QScrollBar *bar, const analysis::ScrollBarState &s)
{
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, s.maximum));
    bar->setValue(s.position);
    // The window system's page size only sizes the thumb; a click beside it moves one window.
    bar->setProperty("pageSize", s.pageSize);
    bar->setPageStep(1);
    bar->setEnabled(s.enabled);
}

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
    if (bar->isVisible() && bar->isEnabled())
        bar->setFocus();
}

void setLabelText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setText(text);
    label->adjustSize();
}

void setCentredText(QLabel *label, const QString &text, const QWidget *over)
{
    setLabelText(label, text);
    label->move(over->x() + over->width() / 2 - label->width() / 2, label->y());
}

void moveHistogramBars(PlotSeries *bars, Tsp_XYPlot *histogram)
{
    bars->setPlot(histogram);
    const QVariant width = histogram->property("seriesPenWidth");
    if (width.isValid() && width.toInt() > 0)
        bars->setLineWidth(width.toInt());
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
    width = int(std::min<qint64>(analysis::wholeSeconds(newMin, newMax), INT_MAX));
    if (width == 0)
        return;
    // The zoomed plot shows the new window already; the others follow it on release.
    const analysis::NavigationView view{spanStart, spanEnd, newMin, newMax};
    applyBarState(bar, analysis::adaptScrollBarAfterZooming(barState(bar), width, view));
}

void zoomLeftAxis(Tsp_XYPlot *plot, bool zoomIn)
{
    Tsp_Axis &a = plot->leftAxis();
    const analysis::TimeWindow w = analysis::zoomValueAxis(a.min(), a.max(), zoomIn);
    a.setMinMax(w.lo, w.hi);
}

void setPlotEnabledLook(Tsp_XYPlot *plot, bool enabled, const QColor &enabledText)
{
    plot->setEnabled(enabled);
    plot->setFontColor(enabled ? enabledText : grayText());
    plot->setFieldColor(enabled ? QColor(Qt::white) : inactiveBorder());
}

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
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_run;
};

} // namespace

void onEvent(QObject *widget, QEvent::Type type, std::function<void()> run)
{
    new EventHook(widget, type, std::move(run));
}

QString cursorTimeText(double t)
{
    return platform::DateTime::toQDateTime(t).toString(QStringLiteral("HH:mm:ss"));
}

void drawReadouts(TMainForm &f, const ReadoutPlots &plots, const QList<analysis::ReadoutBox> &boxes)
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
        if (plot)
            f.DrawTextInPlot(plot, b.text, b.seriesName);
    }
}

} // namespace graphviews
