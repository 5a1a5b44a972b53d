/*
 * Stores the settings of one axis and derives ticks, labels and the pixel mapping from them on
 * demand. The limits stay as the caller set them, and the methods that need them in order work on
 * copies. The setters that change something end in changed(), which invalidates the field, while
 * scale() reads the field's rectangle anew at each call, so a resize needs no update here.
 */
#include "platform/plot/Tsp_Axis.h"

#include "platform/plot/AxisTicks.h"
#include "platform/plot/FloatPattern.h"

#include <algorithm>
#include <cmath>

// Only the left and bottom axes start visible. The plot and the field are kept as references and
// must outlive the axis.
Tsp_Axis::Tsp_Axis(Tsp_XYPlot &plot, plot::PlotField &field, Side side)
    : m_plot(plot)
    , m_field(field)
    , m_side(side)
    , m_visible(side == Left || side == Bottom)
{
}

void Tsp_Axis::setMin(double value)
{
    if (!std::isfinite(value) || value == m_min)
        return;
    // Not ordered against the maximum, so two single calls work in either order: from 0 to 100,
    // setMin(150) leaves 150 and 100 for the moment, and setMax(200) completes the range.
    m_min = value;
    changed();
}

void Tsp_Axis::setMax(double value)
{
    if (!std::isfinite(value) || value == m_max)
        return;
    m_max = value;
    changed();
}

void Tsp_Axis::setMinMax(double min, double max)
{
    // One limit that is not finite drops both, so the range never changes by half.
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    // Ordered before the comparison, so repeating a call with reversed limits causes no repaint.
    plot::AxisScale::normalizeRange(min, max);
    if (min == m_min && max == m_max)
        return;
    m_min = min;
    m_max = max;
    changed();
}

double Tsp_Axis::effectiveMin() const
{
    // With 150 and 100 stored this gives 100 and effectiveMax() gives 150; the members stay as
    // they are.
    double lo = m_min, hi = m_max;
    plot::AxisScale::normalizeRange(lo, hi);
    return lo;
}

double Tsp_Axis::effectiveMax() const
{
    double lo = m_min, hi = m_max;
    plot::AxisScale::normalizeRange(lo, hi);
    return hi;
}

void Tsp_Axis::setTickCount(int count)
{
    count = std::clamp(count, 1, plot::AxisTicks::kMaxTicks);
    if (count == m_tickCount)
        return;
    m_tickCount = count;
    changed();
}

void Tsp_Axis::setTicksAdjusted(bool adjusted)
{
    if (adjusted == m_ticksAdjusted)
        return;
    m_ticksAdjusted = adjusted;
    changed();
}

void Tsp_Axis::setNoTicksLabel(bool hidden)
{
    if (hidden == m_noTicksLabel)
        return;
    m_noTicksLabel = hidden;
    changed();
}

std::vector<double> Tsp_Axis::tickValues() const
{
    return plot::AxisTicks::values(m_min, m_max, m_tickCount, m_ticksAdjusted);
}

void Tsp_Axis::setMargin(int pixels)
{
    pixels = std::clamp(pixels, 0, 10000);
    if (pixels == m_margin)
        return;
    m_margin = pixels;
    changed();
}

void Tsp_Axis::setLabelExtent(int pixels)
{
    pixels = std::clamp(pixels, 0, 10000);
    if (pixels == m_labelExtent)
        return;
    m_labelExtent = pixels;
    changed();
}

void Tsp_Axis::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed();
}

void Tsp_Axis::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    changed();
}

void Tsp_Axis::setLabelFormat(const QString &pattern)
{
    if (pattern == m_labelFormat)
        return;
    m_labelFormat = pattern;
    changed();
}

QString Tsp_Axis::defaultLabel(double value) const
{
    if (!m_labelFormat.isEmpty())
        return plot::FloatPattern::format(value, m_labelFormat);
    // The decimals depend on all the ticks together, so they are worked out again for each call;
    // defaultLabels() does it once for the whole axis.
    return plot::FloatPattern::format(value, QString(), plot::AxisTicks::decimalsFor(tickValues()));
}

QStringList Tsp_Axis::defaultLabels() const
{
    const std::vector<double> ticks = tickValues();
    // A pattern settles the decimals itself, so the ticks are not examined for them.
    const int decimals = m_labelFormat.isEmpty() ? plot::AxisTicks::decimalsFor(ticks) : 0;
    QStringList labels;
    labels.reserve(qsizetype(ticks.size()));
    for (double v : ticks)
        labels << plot::FloatPattern::format(v, m_labelFormat, decimals);
    return labels;
}

void Tsp_Axis::setGridVisible(bool visible)
{
    if (visible == m_gridVisible)
        return;
    m_gridVisible = visible;
    changed();
}

void Tsp_Axis::setGridColor(const QColor &color)
{
    if (color == m_gridColor)
        return;
    m_gridColor = color;
    changed();
}

void Tsp_Axis::setGridStyle(Qt::PenStyle style)
{
    if (style == m_gridStyle)
        return;
    m_gridStyle = style;
    changed();
}

void Tsp_Axis::setLineColor(const QColor &color)
{
    if (color == m_lineColor)
        return;
    m_lineColor = color;
    changed();
}

plot::AxisScale Tsp_Axis::scale() const
{
    const QRect field = m_field.fieldRect();
    // QRect::right() is the last pixel inside: a field at x = 40 and 100 wide maps the minimum to
    // 40 and the maximum to 139.
    if (isHorizontal())
        return plot::AxisScale::make(m_min, m_max, field.left(), field.right());
    // Bottom comes before top because pixel y grows downwards, which puts the minimum at the lower
    // edge.
    return plot::AxisScale::make(m_min, m_max, field.bottom(), field.top());
}

double Tsp_Axis::valueToPixel(double value) const
{
    return scale().toPixel(value);
}

double Tsp_Axis::pixelToValue(double pixel) const
{
    return scale().toValue(pixel);
}

void Tsp_Axis::changed()
{
    m_field.invalidate();
}
