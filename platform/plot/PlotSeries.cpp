/*
 * Holds what a series shares with its plot: the link itself, the axis sides, the pen and the
 * repaint lock. The setters store a value only when it differs and then go through changed(),
 * which invalidates the plot unless the series is locked or has none.
 */
#include "platform/plot/PlotSeries.h"

#include "platform/plot/Tsp_XYPlot.h"

#include <algorithm>

PlotSeries::PlotSeries(QObject *parent)
    : QObject(parent)
{
}

// The derived part is already gone here, so detachSeries must not call draw(), which is pure
// virtual at this point.
PlotSeries::~PlotSeries()
{
    if (m_plot)
        m_plot->detachSeries(this);
}

void PlotSeries::setPlot(Tsp_XYPlot *plot)
{
    if (plot == m_plot)
        return;
    if (m_plot)
        m_plot->detachSeries(this);
    // Set after the detach and before the attach, so attachSeries already finds the new plot in
    // m_plot.
    m_plot = plot;
    if (m_plot)
        m_plot->attachSeries(this);
}

void PlotSeries::setXAxis(Tsp_Axis::Side side)
{
    // A vertical side falls back to Bottom.
    side = side == Tsp_Axis::Top ? Tsp_Axis::Top : Tsp_Axis::Bottom;
    if (side == m_xAxis)
        return;
    m_xAxis = side;
    changed();
}

void PlotSeries::setYAxis(Tsp_Axis::Side side)
{
    side = side == Tsp_Axis::Right ? Tsp_Axis::Right : Tsp_Axis::Left;
    if (side == m_yAxis)
        return;
    m_yAxis = side;
    changed();
}

void PlotSeries::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    changed();
}

void PlotSeries::bringToFront()
{
    if (m_plot)
        m_plot->moveSeries(this, true);
}

void PlotSeries::sendToBack()
{
    if (m_plot)
        m_plot->moveSeries(this, false);
}

void PlotSeries::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    changed();
}

void PlotSeries::setLineWidth(int width)
{
    // 0 is let through: QPen draws it one pixel wide under any transform.
    width = std::clamp(width, 0, 1000);
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    changed();
}

void PlotSeries::setLineStyle(Qt::PenStyle style)
{
    if (m_lineStyle == style)
        return;
    m_lineStyle = style;
    changed();
}

QPen PlotSeries::pen() const
{
    QPen p(m_color, m_lineWidth, m_lineStyle);
    return p;
}

void PlotSeries::lockRepaint()
{
    m_repaintLocked = true;
}

void PlotSeries::unlockRepaint()
{
    // Cleared first, or changed() would do nothing. The lock is a flag, not a count: one unlock
    // ends several locks.
    m_repaintLocked = false;
    changed();
}

void PlotSeries::drawLegendSample(QPainter &painter, const QRect &area) const
{
    painter.save();
    painter.setPen(pen());
    const int y = area.top() + area.height() / 2;
    painter.drawLine(area.left() + 1, y, area.right(), y);
    painter.restore();
}

void PlotSeries::changed()
{
    if (m_plot && !m_repaintLocked)
        m_plot->invalidate();
}
