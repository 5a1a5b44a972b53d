/*
 * Paints a plot of four axes and a list of series, keeps the result in m_canvas and turns mouse
 * drags into new axis limits. invalidate() marks the canvas stale and requests a repaint;
 * paintEvent() then has ensureCanvas() run draw() if needed, copies the canvas and lays the cursor
 * line and zoom band over it. draw() also serves renderToImage() and renderTo() on other surfaces.
 * While it runs, m_phase blocks a nested drawing and m_drawingSize makes geometry queries answer
 * for the surface being drawn. User events run inside the drawing, so changes they make are either
 * taken into it or lead to another one.
 */
#include "platform/plot/Tsp_XYPlot.h"

#include "platform/core/LargeBuffer.h"
#include "platform/plot/KeptText.h"
#include "platform/plot/PlotSeries.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

namespace {

// A zoom drag shorter than this is a click: it restores the limits from before the last zoom.
constexpr int kMinZoomDrag = 3;
// Pictures larger than this on a side are cut to it.
constexpr int kMaxPictureSide = 16384;
// Slack beside the widest default label of a vertical axis, for labels the event writes.
constexpr int kLabelSlack = 2;

} // namespace

Tsp_XYPlot::Tsp_XYPlot(QWidget *parent)
    : QWidget(parent)
{
    // The index in m_axes equals the axis side, and the per-axis arrays for layout, scales,
    // panning and zooming rely on the same numbering.
    for (int s = 0; s < 4; ++s)
        m_axes[s] = std::make_unique<Tsp_Axis>(*this, *this, static_cast<Tsp_Axis::Side>(s));
    m_color = palette().color(QPalette::Button);
    // Qt does not erase the background under this attribute, so paintEvent() has to cover the
    // whole widget itself, with the canvas or with a plain fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is down, and OnMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
}

Tsp_XYPlot::~Tsp_XYPlot()
{
    // The series are not deleted here. They lose their pointer to the plot, so one that outlives
    // it does not reach into a destroyed object.
    for (PlotSeries *s : m_series)
        s->m_plot = nullptr;
    m_series.clear();
}

void Tsp_XYPlot::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    invalidate();
}

void Tsp_XYPlot::setFieldColor(const QColor &color)
{
    if (color == m_fieldColor)
        return;
    m_fieldColor = color;
    invalidate();
}

void Tsp_XYPlot::setFontColor(const QColor &color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    invalidate();
}

void Tsp_XYPlot::setBorder(bool border)
{
    if (border == m_border)
        return;
    m_border = border;
    invalidate();
}

void Tsp_XYPlot::setXCursorOn(bool on)
{
    if (on == m_xCursorOn)
        return;
    m_xCursorOn = on;
    // The cursor line is painted over the finished canvas, so a plain update() is enough and the
    // series are not drawn again.
    update();
}

void Tsp_XYPlot::setXCursorPosition(double value)
{
    // NaN and infinities are ignored and the last finite position stays.
    if (!std::isfinite(value) || value == m_xCursorPosition)
        return;
    m_xCursorPosition = value;
    if (m_xCursorOn)
        update();
}

void Tsp_XYPlot::setXCursorColor(const QColor &color)
{
    m_xCursorColor = color;
    if (m_xCursorOn)
        update();
}

QSize Tsp_XYPlot::canvasSize() const
{
    // During a drawing this is the size of the surface, not of the widget: an event raised while
    // an 800 by 600 picture is rendered from a 400 by 300 widget gets 800 by 600.
    return m_phase != Phase::Idle ? m_drawingSize : size();
}

QRect Tsp_XYPlot::fieldRect() const
{
    return fieldRectFor(canvasSize());
}

// The cache holds one size, so rendering a picture of another size replaces the entry and the next
// paint computes it again.
QRect Tsp_XYPlot::fieldRectFor(const QSize &size) const
{
    // Conversions ask for the field on every pointer move; the layout only changes with the plot.
    if (m_fieldCacheValid && m_fieldCacheSize == size)
        return m_fieldCache;
    m_fieldCache = layoutFor(font()).fieldRect(size);
    m_fieldCacheSize = size;
    m_fieldCacheValid = true;
    return m_fieldCache;
}

plot::PlotLayout Tsp_XYPlot::layoutFor(const QFont &textFont) const
{
    const QFontMetrics metrics(textFont);
    plot::PlotLayout layout;
    layout.textHeight = metrics.height();
    layout.border = m_border;
    for (int s = 0; s < 4; ++s) {
        const Tsp_Axis &a = *m_axes[s];
        plot::PlotLayout::AxisSpace &space = layout.axes[s];
        space.visible = a.isVisible();
        space.labelsShown = !a.noTicksLabel();
        space.captionShown = !a.caption().isEmpty();
        space.captionExtent = metrics.height();
        space.margin = a.margin();
        if (a.isHorizontal()) {
            // Labels of horizontal axes are stacked in height, so one text line is enough whatever
            // they say.
            space.labelExtent = metrics.height();
        } else if (space.visible && space.labelsShown && a.labelExtent() > 0) {
            // A positive extent set on the axis replaces the measurement.
            space.labelExtent = a.labelExtent();
        } else if (space.visible && space.labelsShown) {
            int widest = 0;
            for (const QString &label : a.defaultLabels())
                widest = std::max(widest, plot::keptTextAdvance(textFont, label));
            // OnGetTickLabel runs later, in drawTickLabels(), when the field is already fixed, so
            // its texts are not measured here.
            space.labelExtent = widest + kLabelSlack;
        }
    }
    return layout;
}

void Tsp_XYPlot::invalidate()
{
    // Cleared even when the call returns early below: draw() asks for the field after
    // OnBeforeDraw, so a margin changed in that event already counts in the same drawing.
    m_fieldCacheValid = false;
    // Changes made by the draw events before the series are drawn show in this very drawing.
    if (m_phase == Phase::BeforeSeries && m_activePainter && m_drawingSize == size() && m_drawingToCanvas)
        return;
    m_dirty = true;
    if (m_phase != Phase::Idle) {
        // draw() reads this at its end and arranges the repaint itself.
        m_repaintAfterDraw = true;
        return;
    }
    // Several changes in a row share one update(); paintEvent() clears the flag.
    if (!m_updateRequested) {
        m_updateRequested = true;
        update();
    }
}

void Tsp_XYPlot::attachSeries(PlotSeries *series)
{
    // The list is in drawing order, so a new series lands on top of the others of its pass.
    m_series.push_back(series);
    invalidate();
}

void Tsp_XYPlot::detachSeries(PlotSeries *series)
{
    m_series.erase(std::remove(m_series.begin(), m_series.end(), series), m_series.end());
    invalidate();
}

void Tsp_XYPlot::moveSeries(PlotSeries *series, bool toFront)
{
    auto it = std::find(m_series.begin(), m_series.end(), series);
    // A series that is not in this plot is ignored.
    if (it == m_series.end())
        return;
    m_series.erase(it);
    // The front is the end of the list, because what is drawn later covers what came before.
    if (toFront)
        m_series.push_back(series);
    else
        m_series.insert(m_series.begin(), series);
    invalidate();
}

namespace {
// The picture a plot draws into, on memory that fills with few page faults (a plot is drawn
// whole as soon as it is shown); a null picture when there is no memory for it.
QImage makeCanvas(const QSize &pixels)
{
    // Format_RGB32 takes 4 bytes per pixel, so a width of 100 gives 400 bytes. That also keeps the
    // rows on the 32-bit boundary QImage demands of outside memory.
    const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
    void *buffer = nullptr;
    try {
        buffer = platform::allocatePictureBuffer(size_t(bytesPerLine) * size_t(pixels.height()));
        platform::prepareLargeWrite(buffer, size_t(bytesPerLine) * size_t(pixels.height()));
    } catch (const std::bad_alloc &) {
        return QImage();
    }
    // The image takes over the buffer: QImage calls the cleanup function when the last copy
    // sharing the memory goes away.
    return QImage(static_cast<uchar *>(buffer), pixels.width(), pixels.height(), bytesPerLine, QImage::Format_RGB32,
                  platform::freeLargeBuffer, buffer);
}
} // namespace

void Tsp_XYPlot::paintOnCanvas(const std::function<void(QPainter &)> &draw)
{
    if (!draw)
        return;
    // Inside a drawing the caller paints on the current surface, which may be a picture and not
    // the canvas, and no extra repaint is needed.
    if (m_activePainter) {
        draw(*m_activePainter);
        return;
    }
    // Brought up to date first, so that the caller's drawing lies on top of the current picture
    // instead of being wiped by a pending redraw.
    ensureCanvas();
    if (m_canvas.isNull()) {
        // Nothing to show it on yet; the drawing still gets a painter with the plot's font.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        p.setFont(font());
        draw(p);
        return;
    }
    QPainter p(&m_canvas);
    p.setFont(font());
    p.setPen(m_fontColor);
    draw(p);
    p.end();
    // m_dirty is not set, because a full redraw would erase what was just painted. For the same
    // reason the addition lasts only until the next full drawing.
    m_updateRequested = true;
    update();
}

// The point is the top left corner of the text. Kept text is placed by its baseline, hence the
// added ascent.
void Tsp_XYPlot::textOut(QPainter &painter, int x, int y, const QString &text)
{
    plot::drawKeptText(painter, x, y + painter.fontMetrics().ascent(), text);
}

QImage Tsp_XYPlot::renderToImage(const QSize &size, const QColor &background)
{
    // Sizes are forced into 1 to 16384 per side, so an empty size still gives an image of one
    // pixel.
    const QSize s(std::clamp(size.width(), 1, kMaxPictureSide), std::clamp(size.height(), 1, kMaxPictureSide));
    QImage image(s, QImage::Format_RGB32);
    image.fill(background);
    if (m_phase != Phase::Idle)
        return image; // a picture asked for from inside a drawing of this plot stays blank
    QPainter painter(&image);
    draw(painter, s, background);
    return image;
}

bool Tsp_XYPlot::renderTo(QPainter &painter, const QSize &size, const QColor &background)
{
    // Unlike renderToImage(), an empty size is refused here; false means that nothing was painted.
    if (m_phase != Phase::Idle || size.isEmpty())
        return false;
    draw(painter, QSize(std::min(size.width(), kMaxPictureSide), std::min(size.height(), kMaxPictureSide)), background);
    return true;
}

void Tsp_XYPlot::ensureCanvas()
{
    const qreal ratio = devicePixelRatioF();
    // The canvas is counted in device pixels: a 400 by 300 widget at ratio 2 gets 800 by 600. The
    // ratio set on the image lets draw() keep working in widget coordinates.
    const QSize pixels = size() * ratio;
    // While a drawing runs, a painter may be open on the canvas, so it must not be replaced or
    // painted again.
    if (pixels.isEmpty() || m_phase != Phase::Idle)
        return;
    if (m_canvas.size() != pixels) {
        m_canvas = makeCanvas(pixels);
        m_canvas.setDevicePixelRatio(ratio);
        // A new canvas holds no picture yet, whatever the flag said before.
        m_dirty = true;
    }
    if (!m_dirty)
        return;
    // Cleared before the drawing, not after it, so that a change or an exception during draw() can
    // set it again without being lost.
    m_dirty = false;
    QPainter painter(&m_canvas);
    // Tells invalidate() that this drawing ends up on the canvas, so early changes by the events
    // need no second one.
    m_drawingToCanvas = true;
    draw(painter, size(), m_color);
    m_drawingToCanvas = false;
}

namespace {

// The picture's one-pixel outline.
void drawOutline(QPainter &painter, const QSize &size, const QColor &edge)
{
    const int w = size.width(), h = size.height();
    // The strips overlap at the corners, which would show with a translucent colour, so the edge
    // must be opaque. Under a transform or on another engine, such as a printer's, the outline is
    // stroked instead.
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster && painter.transform().isIdentity()
        && edge.alpha() == 255 && w > 1 && h > 1) {
        // On pixels the outline is these four strips, filled many times faster than it is stroked.
        painter.fillRect(QRect(0, 0, w, 1), edge);
        painter.fillRect(QRect(0, h - 1, w, 1), edge);
        painter.fillRect(QRect(0, 0, 1, h), edge);
        painter.fillRect(QRect(w - 1, 0, 1, h), edge);
        return;
    }
    painter.save();
    painter.setPen(QPen(edge, 0));
    painter.setBrush(Qt::NoBrush);
    // A stroked rectangle covers one pixel more than its size, so a side of 100 is given as 99 to
    // end on pixel 99.
    painter.drawRect(QRect(0, 0, w - 1, h - 1));
    painter.restore();
}

} // namespace

void Tsp_XYPlot::draw(QPainter &painter, const QSize &size, const QColor &background)
{
    // This state has to stand before the first event, since canvasSize(), invalidate() and
    // paintOnCanvas() read it when called from there.
    m_drawingSize = size;
    m_activePainter = &painter;
    m_phase = Phase::BeforeSeries;
    m_repaintAfterDraw = false;
    // An event that throws must not leave the plot believing it is still drawing.
    struct DrawingState {
        Tsp_XYPlot &plot;
        // Comparing counts tells an exception thrown in this drawing from one already in flight:
        // if one was pending at the start, the count is still 1 at a normal end and the canvas is
        // not marked dirty.
        int exceptions = std::uncaught_exceptions();
        ~DrawingState()
        {
            if (std::uncaught_exceptions() > exceptions)
                plot.m_dirty = true;
            plot.m_phase = Phase::Idle;
            plot.m_activePainter = nullptr;
            plot.m_drawingToCanvas = false;
        }
    } drawingState{*this};

    painter.save();
    painter.setFont(font());
    painter.setPen(m_fontColor);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), size), background);
    if (OnBeforeDraw) {
        // Each event runs between save() and restore(), so a pen, font or clip it sets does not
        // leak into the rest of the drawing.
        painter.save();
        OnBeforeDraw(*this, painter);
        painter.restore();
    }

    // Taken after OnBeforeDraw, because that event may change margins, captions or fonts that move
    // the field.
    const QRect field = fieldRectFor(size);
    painter.fillRect(field, m_fieldColor);
    if (OnFieldDraw) {
        painter.save();
        OnFieldDraw(*this, painter);
        painter.restore();
    }

    drawGrid(painter, field);

    plot::AxisScale scales[4];
    for (int s = 0; s < 4; ++s) {
        const Tsp_Axis &a = *m_axes[s];
        // Pixel y grows downwards, so a vertical scale runs from the bottom of the field to its
        // top, with the minimum at the bottom.
        scales[s] = a.isHorizontal() ? plot::AxisScale::make(a.min(), a.max(), field.left(), field.right())
                                     : plot::AxisScale::make(a.min(), a.max(), field.bottom(), field.top());
    }
    PlotDrawContext context;
    context.field = field;
    // Series may move between plots from inside the events; draw the list as it stands now.
    const std::vector<PlotSeries *> series = m_series;
    painter.save();
    // Keeps the series inside the field. The clip is undone before the axes, which lie outside it.
    painter.setClipRect(field);
    // The first pass takes the active series that ask to be drawn before the others, so they lie
    // underneath whatever their place in the list.
    for (int pass = 0; pass < 2; ++pass) {
        for (PlotSeries *s : series) {
            if (!s->active() || s->drawnBeforeSeries() != (pass == 0))
                continue;
            context.x = scales[s->xAxis()];
            context.y = scales[s->yAxis()];
            s->draw(painter, context);
        }
    }
    painter.restore();
    // A change from here on can no longer show in this drawing, so invalidate() records it for
    // another one.
    m_phase = Phase::AfterSeries;

    for (int s = 0; s < 4; ++s)
        if (m_axes[s]->isVisible())
            drawAxis(painter, *m_axes[s], field, size);

    if (m_border)
        drawOutline(painter, size, palette().color(QPalette::Dark));
    if (OnDrawEnd) {
        painter.save();
        OnDrawEnd(*this, painter);
        painter.restore();
    }
    painter.restore();

    m_phase = Phase::Idle;
    m_activePainter = nullptr;
    // Counts completed drawings; one broken off by an exception does not get here.
    ++m_drawCount;
    if (m_repaintAfterDraw) {
        m_repaintAfterDraw = false;
        m_dirty = true;
        // Changed by its own events after the series were drawn: draw again once this paint is done.
        m_updateRequested = true;
        // Naming the plot as the timer's context drops the call if the plot is destroyed first.
        // The flag set above keeps invalidate() from requesting a second update in the meantime.
        QTimer::singleShot(0, this, [this] { update(); });
    }
}

void Tsp_XYPlot::drawGrid(QPainter &painter, const QRect &field)
{
    for (int s = 0; s < 4; ++s) {
        const Tsp_Axis &a = *m_axes[s];
        if (!a.gridVisible())
            continue;
        painter.save();
        painter.setPen(QPen(a.gridColor(), 0, a.gridStyle()));
        if (a.isHorizontal()) {
            const auto scale = plot::AxisScale::make(a.min(), a.max(), field.left(), field.right());
            for (double v : a.tickValues()) {
                // Rounded in the same way as in drawAxis(), so grid lines meet their tick marks.
                const int x = int(std::lround(scale.toPixel(v)));
                // Lines on the outermost pixels of the field are left out, since the axis line may
                // run right beside them.
                if (x > field.left() && x < field.right())
                    painter.drawLine(x, field.top(), x, field.bottom());
            }
        } else {
            const auto scale = plot::AxisScale::make(a.min(), a.max(), field.bottom(), field.top());
            for (double v : a.tickValues()) {
                const int y = int(std::lround(scale.toPixel(v)));
                if (y > field.top() && y < field.bottom())
                    painter.drawLine(field.left(), y, field.right(), y);
            }
        }
        painter.restore();
    }
}

// Makes the caption fit by changing both arguments: the font shrinks step by step, and if that is
// not enough the text is cut with an ellipsis. With no room at all, both stay as they are.
void fitAxisCaption(QFont &font, QString &text, int room)
{
    if (room <= 0 || plot::keptTextAdvance(font, text) <= room)
        return;
    constexpr qreal kSmallestPoints = 6.0;
    // A font is sized either in points or in pixels, and the unused measure reads -1, so each kind
    // has its own loop.
    if (font.pointSizeF() > 0) {
        qreal points = font.pointSizeF();
        while (points > kSmallestPoints && plot::keptTextAdvance(font, text) > room) {
            // The step is half a point but stops exactly at the limit: 6.2 goes to 6.0, not 5.7. A
            // font that is already smaller is not enlarged; its text is cut.
            points = std::max(kSmallestPoints, points - 0.5);
            font.setPointSizeF(points);
        }
    } else if (font.pixelSize() > 0) {
        int pixels = font.pixelSize();
        while (pixels > 8 && plot::keptTextAdvance(font, text) > room)
            font.setPixelSize(--pixels);
    }
    if (plot::keptTextAdvance(font, text) > room)
        text = QFontMetrics(font).elidedText(text, Qt::ElideRight, room);
}

QStringList axisCaptionLines(QFont &font, const QString &text, int room, int maxLines)
{
    // Break positions are compared in the font as given, so this copy stays fixed while the
    // caller's font may shrink.
    const QFont given = font;
    const auto width = [&given](const QString &line) { return plot::keptTextAdvance(given, line); };
    if (room <= 0 || width(text) <= room || maxLines < 2) {
        QString one = text;
        fitAxisCaption(font, one, room);
        return {one};
    }
    QStringList best;
    int bestWidth = std::numeric_limits<int>::max();
    // The first and last characters are not tried, since a break there would leave one line with
    // nothing.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool blank = c == QLatin1Char(' ');
        if (!blank && c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char('/'))
            continue;
        // A blank at the break is dropped; a mark stays at the end of the first line.
        const QString first = text.left(blank ? i : i + 1).trimmed();
        const QString second = text.mid(i + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int widest = std::max(width(first), width(second));
        // The break with the narrowest wider line wins. With letters of equal width, "Oil flow
        // rate" gives 9 for "Oil / flow rate" and 8 for "Oil flow / rate", so the second is taken.
        // On a tie the earlier break stays.
        if (widest < bestWidth) {
            bestWidth = widest;
            best = {first, second};
        }
    }
    if (!best.isEmpty() && bestWidth <= room)
        return best;
    // Two lines at a smaller size before one line cut short: each line's words stay whole.
    if (!best.isEmpty()) {
        QFont smaller = font;
        QString widest = width(best.first()) >= width(best.last()) ? best.first() : best.last();
        fitAxisCaption(smaller, widest, room);
        // An ellipsis means that even the smallest font was too wide. Both lines are measured
        // again, as glyph widths need not shrink in proportion and the other line may now be the
        // wider one. The caller's font changes only on success.
        if (!widest.endsWith(QChar(0x2026)) && plot::keptTextAdvance(smaller, best.first()) <= room
            && plot::keptTextAdvance(smaller, best.last()) <= room) {
            font = smaller;
            return best;
        }
    }
    QString one = text;
    fitAxisCaption(font, one, room);
    return {one};
}

QStringList Tsp_XYPlot::axisCaptionLines(const Tsp_Axis &axis, const QSize &size, QFont *fontOut) const
{
    const bool vertical = axis.side() == Tsp_Axis::Left || axis.side() == Tsp_Axis::Right;
    // The axis margin lies across the caption, not along it: only the border takes from its length.
    const int room = (vertical ? size.height() : size.width()) - 2 * (m_border ? 1 : 0) - 2;
    const int spacing = fontMetrics().lineSpacing();
    // One line has its place in the layout, and further lines must fit into the margin: with a
    // spacing of 15, a margin of 20 allows two lines and a margin of 10 only one.
    const int maxLines = spacing > 0 ? 1 + std::max(0, axis.margin()) / spacing : 1;
    QFont captionFont = font();
    // The leading colons pick the free function; without them the member of the same name would
    // hide it.
    const QStringList lines = ::axisCaptionLines(captionFont, axis.caption(), room, maxLines);
    if (fontOut)
        *fontOut = captionFont;
    return lines;
}

void Tsp_XYPlot::drawAxis(QPainter &painter, Tsp_Axis &axis, const QRect &field, const QSize &size)
{
    const bool horizontal = axis.isHorizontal();
    const auto scale = horizontal ? plot::AxisScale::make(axis.min(), axis.max(), field.left(), field.right())
                                  : plot::AxisScale::make(axis.min(), axis.max(), field.bottom(), field.top());
    const std::vector<double> ticks = axis.tickValues();
    // The rounded positions are computed once and shared, so that tick marks and labels agree to
    // the pixel.
    std::vector<int> tickPixels(ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i)
        tickPixels[i] = int(std::lround(scale.toPixel(ticks[i])));
    const int lineAt = drawAxisLine(painter, axis, field, tickPixels);

    painter.save();
    painter.setFont(font());
    painter.setPen(m_fontColor);
    if (!axis.noTicksLabel())
        drawTickLabels(painter, axis, ticks, tickPixels, lineAt, size);
    // Comes last because the caption changes the font and moves or turns the painter; the
    // restore() below undoes that before the next axis.
    if (!axis.caption().isEmpty())
        drawAxisCaption(painter, axis, field, size);
    painter.restore();
}

int Tsp_XYPlot::drawAxisLine(QPainter &painter, const Tsp_Axis &axis, const QRect &field, const std::vector<int> &tickPixels)
{
    using L = plot::PlotLayout;
    painter.save();
    painter.setPen(QPen(axis.lineColor(), 0));
    int lineAt = 0;
    switch (axis.side()) {
    case Tsp_Axis::Left:
        // The line stands one pixel outside the field, where the clipped series cannot cover it.
        // QRect's right() and bottom() are the last pixels inside, hence the + 1 on those sides.
        lineAt = field.left() - 1;
        painter.drawLine(lineAt, field.top(), lineAt, field.bottom());
        break;
    case Tsp_Axis::Right:
        lineAt = field.right() + 1;
        painter.drawLine(lineAt, field.top(), lineAt, field.bottom());
        break;
    case Tsp_Axis::Bottom:
        lineAt = field.bottom() + 1;
        painter.drawLine(field.left(), lineAt, field.right(), lineAt);
        break;
    case Tsp_Axis::Top:
        lineAt = field.top() - 1;
        painter.drawLine(field.left(), lineAt, field.right(), lineAt);
        break;
    }
    // The marks point away from the field, from the axis line outwards.
    for (const int p : tickPixels) {
        switch (axis.side()) {
        case Tsp_Axis::Left: painter.drawLine(lineAt - L::kTickLength, p, lineAt, p); break;
        case Tsp_Axis::Right: painter.drawLine(lineAt, p, lineAt + L::kTickLength, p); break;
        case Tsp_Axis::Bottom: painter.drawLine(p, lineAt, p, lineAt + L::kTickLength); break;
        case Tsp_Axis::Top: painter.drawLine(p, lineAt - L::kTickLength, p, lineAt); break;
        }
    }
    painter.restore();
    return lineAt;
}

void Tsp_XYPlot::drawTickLabels(QPainter &painter, Tsp_Axis &axis, const std::vector<double> &ticks,
                                const std::vector<int> &tickPixels, int lineAt, const QSize &size)
{
    using L = plot::PlotLayout;
    const QFont labelFont = font();
    const QFontMetrics fm(labelFont);
    const QStringList defaults = axis.defaultLabels();
    // Labels along a horizontal axis that would run into the one before are left out.
    int freeFrom = std::numeric_limits<int>::min();
    for (size_t i = 0; i < ticks.size(); ++i) {
        // A tick without a default label starts with an empty text, which the event may still fill
        // in.
        QString label = i < size_t(defaults.size()) ? defaults.at(qsizetype(i)) : QString();
        if (OnGetTickLabel) {
            painter.save();
            OnGetTickLabel(axis, int(i), ticks[i], label);
            painter.restore();
        }
        // The event can suppress a single label by emptying it.
        if (label.isEmpty())
            continue;
        const int p = tickPixels[i];
        // The same labels come back on every plot of a page and at every drawing: their layouts are kept.
        const int w = plot::keptTextAdvance(labelFont, label);
        const int gap = L::kTickLength + L::kLabelGap;
        switch (axis.side()) {
        case Tsp_Axis::Left:
            // Centres the text on the tick: with ascent 12 and descent 4 the baseline lies 4 below
            // it, and the text reaches from 8 above to 8 below.
            plot::drawKeptText(painter, lineAt - gap - w, p + (fm.ascent() - fm.descent()) / 2, label);
            break;
        case Tsp_Axis::Right:
            plot::drawKeptText(painter, lineAt + gap, p + (fm.ascent() - fm.descent()) / 2, label);
            break;
        case Tsp_Axis::Bottom:
        case Tsp_Axis::Top: {
            // Centred on the tick but kept on the surface: at a width of 400, a label of 40 at
            // pixel 395 would start at 375 and is moved to 360.
            const int x = std::clamp(p - w / 2, 0, std::max(0, size.width() - w));
            if (x < freeFrom)
                break;
            // The next label must start at least one blank's width after this one. A label that
            // was left out does not move this limit.
            freeFrom = x + w + fm.horizontalAdvance(QLatin1Char(' '));
            plot::drawKeptText(painter, x, axis.side() == Tsp_Axis::Bottom ? lineAt + gap + fm.ascent() : lineAt - gap - fm.descent(), label);
            break;
        }
        }
    }
}

void Tsp_XYPlot::drawAxisCaption(QPainter &painter, const Tsp_Axis &axis, const QRect &field, const QSize &size)
{
    const int edge = (m_border ? 1 : 0) + axis.margin();
    // A caption longer than its side is drawn smaller, then cut, rather than clipped.
    QFont captionFont;
    const QStringList lines = axisCaptionLines(axis, size, &captionFont);
    painter.setFont(captionFont);
    const QFontMetrics cfm(captionFont);
    int w = 0;
    for (const QString &line : lines)
        w = std::max(w, plot::keptTextAdvance(captionFont, line));
    // Centred on the field, moved inwards where that would run over the surface's edge.
    const auto centred = [w](int mid, int extent) {
        const int low = w / 2 + 1;
        const int high = extent - (w + 1) / 2 - 1;
        // With a width of 41 and an extent of 100 the middle may lie from 21 to 78, so 90 becomes
        // 78. A caption too long for its side has low above high, which std::clamp does not allow,
        // and is simply centred.
        return low > high ? extent / 2 : std::clamp(mid, low, high);
    };
    const int midX = centred(field.left() + field.width() / 2, size.width());
    const int midY = centred(field.top() + field.height() / 2, size.height());
    // The line nearest the field stands where a one-line caption stands; the others go outwards.
    const int n = int(lines.size());
    // After the turns below, local y grows towards the field on the left, right and top sides, so
    // outer lines get negative offsets: two lines stand at minus one spacing and 0. At the bottom
    // y grows away from the field and they stand at 0 and one spacing.
    const auto outwards = [&](int i) { return axis.side() == Tsp_Axis::Bottom ? i * cfm.lineSpacing() : -(n - 1 - i) * cfm.lineSpacing(); };
    switch (axis.side()) {
    case Tsp_Axis::Left:
        painter.translate(edge, midY);
        painter.rotate(-90);
        break;
    case Tsp_Axis::Right:
        painter.translate(size.width() - edge, midY);
        painter.rotate(90);
        break;
    case Tsp_Axis::Bottom:
        // Raised by the text height, so that the first line ends at the margin and further lines
        // run down into it.
        painter.translate(midX, size.height() - edge - cfm.height());
        break;
    case Tsp_Axis::Top:
        painter.translate(midX, edge);
        break;
    }
    for (int i = 0; i < n; ++i)
        plot::drawKeptText(painter, -plot::keptTextAdvance(captionFont, lines[i]) / 2, outwards(i) + cfm.ascent(), lines[i]);
}

void Tsp_XYPlot::paintEvent(QPaintEvent *)
{
    // Cleared before the canvas is drawn, because draw() may set it again for a repaint of its
    // own.
    m_updateRequested = false;
    ensureCanvas();
    QPainter painter(this);
    if (m_canvas.isNull()) {
        painter.fillRect(rect(), m_color);
        return;
    }
    painter.drawImage(QPoint(0, 0), m_canvas);
    const QRect field = fieldRect();
    if (m_xCursorOn) {
        // The cursor position is a value on the bottom axis. Outside the field, or without a
        // finite pixel, no line is drawn.
        const double x = bottomAxis().valueToPixel(m_xCursorPosition);
        if (std::isfinite(x) && x >= field.left() && x <= field.right()) {
            painter.setPen(QPen(m_xCursorColor, 0));
            painter.drawLine(QPointF(x, field.top()), QPointF(x, field.bottom()));
        }
    }
    if (m_drag == Drag::Zoom) {
        QRect band = QRect(m_pressPos, m_dragPos).normalized();
        // When zooming works in one direction only, the band spans the whole field in the other,
        // showing what will really be cut out.
        if (!(m_zoomAxes & Qt::Vertical)) {
            band.setTop(field.top());
            band.setBottom(field.bottom());
        }
        if (!(m_zoomAxes & Qt::Horizontal)) {
            band.setLeft(field.left());
            band.setRight(field.right());
        }
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band.intersected(field));
    }
}

void Tsp_XYPlot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Fonts and palette colours are baked into the canvas, so these changes need a full drawing
    // and not just a repaint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange
        || event->type() == QEvent::PaletteChange)
        invalidate();
}

void Tsp_XYPlot::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Both ends start at the press, so a zoom band begins empty and not at the end of an earlier
    // drag.
    m_pressPos = m_dragPos = pos;
    m_drag = Drag::None;
    if (event->button() == Qt::LeftButton && fieldRect().contains(pos)) {
        // Any one of the configured keys is enough. With it a drag zooms, without it a drag pans,
        // and each needs at least one enabled direction.
        const bool zoomKeyHeld = event->modifiers() & m_zoomKeys;
        if (zoomKeyHeld && m_zoomAxes) {
            m_drag = Drag::Zoom;
        } else if (!zoomKeyHeld && m_panAxes) {
            m_drag = Drag::Pan;
            for (int s = 0; s < 4; ++s) {
                // Panning works from the limits at the press, so rounding does not add up over
                // many move events.
                m_panStart[s][0] = m_axes[s]->min();
                m_panStart[s][1] = m_axes[s]->max();
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(*this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void Tsp_XYPlot::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_drag == Drag::Pan && (event->buttons() & Qt::LeftButton) && pos != m_pressPos) {
        // The cursor is replaced at the first real movement, not at the press. Whether the widget
        // had one of its own is remembered, so that the release can go back to inheriting the
        // parent's.
        if (!m_cursorOverridden) {
            m_hadOwnCursor = testAttribute(Qt::WA_SetCursor);
            m_savedCursor = cursor();
            setCursor(m_panCursor);
            m_cursorOverridden = true;
        }
        const QRect field = fieldRect();
        for (int s = 0; s < 4; ++s) {
            Tsp_Axis &a = *m_axes[s];
            const bool horizontal = a.isHorizontal();
            if (!a.isVisible() || !(m_panAxes & (horizontal ? Qt::Horizontal : Qt::Vertical)))
                continue;
            const auto scale = horizontal
                ? plot::AxisScale::make(m_panStart[s][0], m_panStart[s][1], field.left(), field.right())
                : plot::AxisScale::make(m_panStart[s][0], m_panStart[s][1], field.bottom(), field.top());
            // The value under the press stays under the pointer: at 2 pixels per unit, moving 20
            // pixels right gives -10, and limits of 0 to 100 become -10 to 90.
            const double delta = horizontal ? scale.toValue(m_pressPos.x()) - scale.toValue(pos.x())
                                            : scale.toValue(m_pressPos.y()) - scale.toValue(pos.y());
            a.setMinMax(scale.min + delta, scale.max + delta);
        }
    } else if (m_drag == Drag::Zoom) {
        m_dragPos = pos;
        // Only the band over the canvas changes while dragging; the axes get their new limits at
        // the release.
        update();
    }
    if (OnMouseMove)
        OnMouseMove(*this, event->modifiers(), pos.x(), pos.y());
}

void Tsp_XYPlot::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The zoom is settled while the press position still belongs to this drag; the update()
        // below then removes the band.
        if (m_drag == Drag::Zoom)
            finishZoom(pos);
        if (m_cursorOverridden) {
            if (m_hadOwnCursor)
                setCursor(m_savedCursor);
            else
                unsetCursor();
            m_cursorOverridden = false;
        }
        if (m_drag != Drag::None)
            update();
        m_drag = Drag::None;
    }
    if (OnMouseUp)
        OnMouseUp(*this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void Tsp_XYPlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_pressPos = m_dragPos = pos;
    m_drag = Drag::None;
    if (OnDblClick)
        OnDblClick(*this, event->modifiers());
    // Qt delivers the second press of a double click as this event alone, so OnMouseDown is raised
    // here too and the release that follows has its matching press.
    if (OnMouseDown)
        OnMouseDown(*this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void Tsp_XYPlot::finishZoom(const QPoint &release)
{
    const QRect field = fieldRect();
    // The directions are judged separately: a drag of 50 by 1 pixels zooms the horizontal axes and
    // leaves the vertical ones alone.
    const bool zoomX = (m_zoomAxes & Qt::Horizontal) && std::abs(release.x() - m_pressPos.x()) >= kMinZoomDrag;
    const bool zoomY = (m_zoomAxes & Qt::Vertical) && std::abs(release.y() - m_pressPos.y()) >= kMinZoomDrag;
    if (!zoomX && !zoomY) {
        restoreZoom();
        return;
    }
    // All new ranges come from the limits before the zoom.
    double newRange[4][2];
    bool zoomed[4] = {};
    for (int s = 0; s < 4; ++s) {
        Tsp_Axis &a = *m_axes[s];
        // Stored for all four axes, zoomed or not, and replacing the limits of the previous zoom:
        // a click goes back one step, not several.
        m_unzoom[s][0] = a.min();
        m_unzoom[s][1] = a.max();
        if (!a.isVisible() || (a.isHorizontal() ? !zoomX : !zoomY))
            continue;
        const auto scale = a.scale();
        // A drag that ends outside the field zooms up to its edge, not beyond.
        const double p0 = a.isHorizontal() ? std::clamp(m_pressPos.x(), field.left(), field.right())
                                           : std::clamp(m_pressPos.y(), field.top(), field.bottom());
        const double p1 = a.isHorizontal() ? std::clamp(release.x(), field.left(), field.right())
                                           : std::clamp(release.y(), field.top(), field.bottom());
        const double v0 = scale.toValue(p0);
        const double v1 = scale.toValue(p1);
        // Ends that meet after the clamping would give an empty range. NaN passes the first test,
        // as it differs from itself, and is caught by the finite checks.
        if (!(v0 != v1) || !std::isfinite(v0) || !std::isfinite(v1))
            continue;
        newRange[s][0] = std::min(v0, v1);
        newRange[s][1] = std::max(v0, v1);
        zoomed[s] = true;
    }
    m_hasUnzoom = true;
    for (int s = 0; s < 4; ++s) {
        if (!zoomed[s])
            continue;
        Tsp_Axis &a = *m_axes[s];
        // The new limits are already in place when the event is asked, so it sees the axis zoomed;
        // a refusal puts the old ones back for this axis alone.
        a.setMinMax(newRange[s][0], newRange[s][1]);
        bool canZoom = true;
        if (OnAxisZoom)
            OnAxisZoom(a, newRange[s][0], newRange[s][1], canZoom);
        if (!canZoom) {
            a.setMin(m_unzoom[s][0]);
            a.setMax(m_unzoom[s][1]);
        }
    }
}

void Tsp_XYPlot::restoreZoom()
{
    if (!m_hasUnzoom)
        return;
    // Cleared before the events run. The stored limits serve once, so a second click without a new
    // zoom does nothing.
    m_hasUnzoom = false;
    for (int s = 0; s < 4; ++s) {
        Tsp_Axis &a = *m_axes[s];
        if (!a.isVisible() || !(m_zoomAxes & (a.isHorizontal() ? Qt::Horizontal : Qt::Vertical)))
            continue;
        // Kept so that an axis whose event refuses can return to its zoomed state.
        const double zoomedMin = a.min();
        const double zoomedMax = a.max();
        // An axis that already has the stored limits is skipped, and its event is not raised for
        // nothing.
        if (zoomedMin == m_unzoom[s][0] && zoomedMax == m_unzoom[s][1])
            continue;
        a.setMin(m_unzoom[s][0]);
        a.setMax(m_unzoom[s][1]);
        bool canZoom = true;
        if (OnAxisZoom)
            OnAxisZoom(a, a.min(), a.max(), canZoom);
        if (!canZoom) {
            a.setMin(zoomedMin);
            a.setMax(zoomedMax);
        }
    }
}
