/*
 * Draws a curve and its point marks, and a small sample for the legend. draw() narrows the data to
 * the visible index range, sends those points piece by piece through a line decimator into m_path,
 * clips that path and strokes it run by run. Marks follow on top, taken from the undecimated
 * points, when few enough are visible. drawMark() serves both the curve and the legend, and the
 * setters call changed() when a value really differs.
 */
#include "platform/plot/Tsp_XYLine.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

Tsp_XYLine::Tsp_XYLine(QObject *parent)
    : PointSeries(parent)
{
}

void Tsp_XYLine::setPointKind(PointKind kind)
{
    if (m_pointKind == kind)
        return;
    m_pointKind = kind;
    changed();
}

void Tsp_XYLine::setPointSize(int size)
{
    // Clamping comes before the comparison, so asking for 0 while the size is already 1 counts as
    // no change.
    size = std::clamp(size, 1, 100);
    if (m_pointSize == size)
        return;
    m_pointSize = size;
    changed();
}

void Tsp_XYLine::draw(QPainter &painter, const PlotDrawContext &context)
{
    // Emptied before the early return, so lastPath() does not keep the previous curve once the
    // data are gone.
    m_path.clear();
    if (isEmpty())
        return;
    size_t first = 0, last = 0;
    visibleRange(context.x.min, context.x.max, first, last);
    plot::DecimatedPath::LineDecimator decimator(context.x, context.y, m_path);
    data()->forEachPiece(first, last, [&](size_t at, const double *xs, const double *ys, size_t n) {
        decimator.add(at, xs, ys, n);
    });
    decimator.finish();
    // Far beyond the field the rasteriser loses precision; the pen's width is kept inside.
    const int pad = lineWidth() + m_pointSize + 2;
    // The kept area is the field grown by the pad, for example 8 pixels with line width 1 and
    // point size 5, so the cut ends of the line lie outside the field.
    m_path.clipTo(QRectF(context.field).adjusted(-pad, -pad, pad, pad));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (lineWidth() > 0 && lineStyle() != Qt::NoPen) {
        painter.setPen(pen());
        for (size_t run = 0; run < m_path.runCount(); ++run) {
            const QPointF *pts = m_path.points.data() + m_path.runStarts[run];
            const size_t n = m_path.runLength(run);
            // A run of one point has no segment to stroke, so it is drawn as a dot.
            if (n == 1)
                painter.drawPoint(pts[0]);
            else
                painter.drawPolyline(pts, int(n));
        }
    }
    // Marks only where the points stand apart; dense curves would be a smear of marks.
    const size_t shown = last - first;
    // A field 300 pixels wide allows up to 100 marks. The lower bound of 1 still lets a single
    // point be marked in a field narrower than 3 pixels.
    if (m_pointKind != NoPoints && shown <= size_t(std::max(1, context.field.width() / kPixelsPerMark))) {
        painter.setPen(QPen(color(), 1));
        for (size_t i = first; i < last; ++i) {
            const double px = context.x.toPixel(x(int(i)));
            const double py = context.y.toPixel(y(int(i)));
            if (!std::isfinite(px) || !std::isfinite(py))
                continue;
            const QPointF at(px, py);
            // The field is grown by the mark size, so a mark centred just outside still shows the
            // part that reaches in.
            if (QRectF(context.field).adjusted(-m_pointSize, -m_pointSize, m_pointSize, m_pointSize).contains(at))
                drawMark(painter, at, int(i));
        }
    }
    painter.restore();
}

void Tsp_XYLine::drawMark(QPainter &painter, QPointF at, int index)
{
    const double r = m_pointSize / 2.0;
    switch (m_pointKind) {
    case NoPoints:
        return;
    case Custom:
        if (OnDrawCustomPoint) {
            painter.save();
            OnDrawCustomPoint(*this, painter, at, index);
            painter.restore();
        }
        return;
    case Square:
        painter.setBrush(color());
        painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        return;
    case Circle:
        painter.setBrush(color());
        painter.drawEllipse(at, r, r);
        return;
    case Cross:
        painter.drawLine(QPointF(at.x() - r, at.y()), QPointF(at.x() + r, at.y()));
        painter.drawLine(QPointF(at.x(), at.y() - r), QPointF(at.x(), at.y() + r));
        return;
    case Triangle:
    case DownTriangle: {
        // Pixel y grows downwards, so -1 puts the tip at y - r and the base at y + r; +1 turns the
        // triangle over.
        const double s = m_pointKind == Triangle ? -1.0 : 1.0;
        QPolygonF tri;
        tri << QPointF(at.x(), at.y() + s * r) << QPointF(at.x() - r, at.y() - s * r)
            << QPointF(at.x() + r, at.y() - s * r);
        painter.setBrush(color());
        painter.drawPolygon(tri);
        return;
    }
    }
}

void Tsp_XYLine::drawLegendSample(QPainter &painter, const QRect &area) const
{
    PlotSeries::drawLegendSample(painter, area);
    if (m_pointKind == NoPoints || m_pointKind == Custom)
        return;
    painter.save();
    // drawMark() is not const because it hands the series to the custom event. Custom has already
    // returned above, so nothing is modified through this cast.
    auto *self = const_cast<Tsp_XYLine *>(this);
    painter.setPen(QPen(color(), 1));
    // The index -1 says that the mark belongs to no data point.
    self->drawMark(painter, QPointF(area.center()), -1);
    painter.restore();
}
