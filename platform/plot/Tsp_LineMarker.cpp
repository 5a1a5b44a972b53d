/*
 * Draws one line across the whole field at a fixed value, converting that value with the scales of
 * the draw context at each drawing. The kind picks both the scale and the direction of the line.
 */
#include "platform/plot/Tsp_LineMarker.h"

#include <cmath>

Tsp_LineMarker::Tsp_LineMarker(QObject *parent)
    : PlotSeries(parent)
{
}

void Tsp_LineMarker::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    changed();
}

void Tsp_LineMarker::setPosition(double position)
{
    if (m_position == position)
        return;
    m_position = position;
    changed();
}

void Tsp_LineMarker::setDrawnBeforeSeries(bool before)
{
    if (m_drawnBeforeSeries == before)
        return;
    m_drawnBeforeSeries = before;
    changed();
}

void Tsp_LineMarker::draw(QPainter &painter, const PlotDrawContext &context)
{
    const QRectF field(context.field);
    const double at = m_kind == Horizontal ? context.y.toPixel(m_position) : context.x.toPixel(m_position);
    if (!std::isfinite(at))
        return;
    painter.save();
    painter.setPen(pen());
    if (m_kind == Horizontal) {
        // The slack of one line width keeps a line whose centre lies just outside but whose pen
        // reaches in: with the field's top at 10 and width 3, it is drawn from 7 on.
        if (at >= field.top() - lineWidth() && at <= field.bottom() + lineWidth())
            painter.drawLine(QPointF(field.left(), at), QPointF(field.right(), at));
    } else if (at >= field.left() - lineWidth() && at <= field.right() + lineWidth()) {
        painter.drawLine(QPointF(at, field.top()), QPointF(at, field.bottom()));
    }
    painter.restore();
}
