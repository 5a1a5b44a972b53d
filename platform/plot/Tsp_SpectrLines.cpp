/*
 * Draws the points as bars from the base value. Each drawing narrows the points to the visible
 * range, copies them out, lets decimateBars turn them into lines in m_bars and paints those. Value
 * texts follow only when the bars were not thinned out and have room.
 */
#include "platform/plot/Tsp_SpectrLines.h"

#include <vector>

#include "platform/plot/DecimatedPath.h"
#include "platform/plot/FloatPattern.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

Tsp_SpectrLines::Tsp_SpectrLines(QObject *parent)
    : PointSeries(parent)
{
}

void Tsp_SpectrLines::setBaseY(double base)
{
    if (m_baseY == base)
        return;
    m_baseY = base;
    changed();
}

void Tsp_SpectrLines::setValueLabelsVisible(bool visible)
{
    if (m_valueLabelsVisible == visible)
        return;
    m_valueLabelsVisible = visible;
    changed();
}

void Tsp_SpectrLines::setValueLabelFormat(const QString &pattern)
{
    m_valueLabelFormat = pattern;
    changed();
}

void Tsp_SpectrLines::setValueLabelColor(const QColor &color)
{
    m_valueLabelColor = color;
    changed();
}

void Tsp_SpectrLines::draw(QPainter &painter, const PlotDrawContext &context)
{
    // Cleared before the empty check, so lastBars() does not return the bars of an earlier drawing
    // once the points are gone.
    m_bars.clear();
    if (isEmpty())
        return;
    size_t first = 0, last = 0;
    visibleRange(context.x.min, context.x.max, first, last);
    // A bar centred just outside the field can still reach in with half its pen; a width of 3
    // gives 2.5 pixels of slack.
    const double halfPen = lineWidth() / 2.0 + 1.0;
    const QRectF field(context.field);
    // Bars are a few hundred points: one copy of them to draw from.
    std::vector<double> xs(last - first), ys(last - first);
    // The copies start at 0 for point `first`, hence the i - first below.
    data()->read(first, last - first, xs.data(), ys.data());
    plot::DecimatedPath::decimateBars(xs.data(), ys.data(), 0, xs.size(), context.x, context.y, m_baseY,
                                      field.left() - halfPen, field.right() + halfPen,
                                      field.adjusted(0, -1, 0, 1), m_bars);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (lineStyle() != Qt::NoPen) {
        QPen p = pen();
        // QPen's default square cap would lengthen each bar by half the pen width past its value
        // and its base.
        p.setCapStyle(Qt::FlatCap);
        painter.setPen(p);
        painter.drawLines(m_bars.data(), int(m_bars.size()));
    }
    // Value texts only while the bars stand apart enough to carry them.
    if (m_valueLabelsVisible && m_bars.size() == last - first
        && m_bars.size() <= size_t(std::max(1, context.field.width() / 8))) {
        // Equal counts mean no bars were merged into shared lines, and the width test allows one
        // bar per 8 pixels: at most 50 in a field 400 wide.
        painter.setPen(m_valueLabelColor);
        const QFontMetrics fm = painter.fontMetrics();
        const double basePx = context.y.toPixel(m_baseY);
        for (size_t i = first; i < last; ++i) {
            const double px = context.x.toPixel(xs[i - first]);
            const double py = context.y.toPixel(ys[i - first]);
            // Clamping py leaves the decision to px, so a bar whose tip lies above or below the
            // field is not skipped.
            if (!std::isfinite(px) || !std::isfinite(py) || !field.contains(QPointF(px, std::clamp(py, field.top(), field.bottom()))))
                continue;
            const QString text = plot::FloatPattern::format(ys[i - first], m_valueLabelFormat);
            const int w = fm.horizontalAdvance(text);
            // A smaller y is higher up, so bars that rise or have no height get their text above
            // the tip, the others below. With the tip at 100 and a font height of 14, the text
            // starts at 85.
            const double top = py <= basePx ? py - fm.height() - 1 : py + 1;
            // drawText takes the base line, so the ascent is added to the text's top.
            painter.drawText(QPointF(px - w / 2.0, top + fm.ascent()), text);
        }
    }
    painter.restore();
}
