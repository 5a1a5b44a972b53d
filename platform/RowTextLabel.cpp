/*
 * Stacks the lines of a label's text as rows of equal height from the top of the widget. Both
 * sizeHint() and paintEvent() take their rows from lines() and rowHeight(), so the room asked for
 * and the rows drawn agree.
 */
#include "platform/RowTextLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

RowTextLabel::RowTextLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void RowTextLabel::setRowHeight(int pixels)
{
    if (pixels == m_rowHeight)
        return;
    m_rowHeight = pixels;
    // The size hint is built from the row height, so the layout has to measure the label again.
    updateGeometry();
    update();
}

int RowTextLabel::rowHeight() const
{
    return m_rowHeight > 0 ? m_rowHeight : fontMetrics().lineSpacing();
}

QStringList RowTextLabel::lines() const
{
    // Empty text still yields one empty entry, so sizeHint() keeps the height of one row.
    QStringList all = text().split(QLatin1Char('\n'));
    // A closing line break opens no row of its own.
    if (all.size() > 1 && all.last().isEmpty())
        all.removeLast();
    return all;
}

QRect RowTextLabel::lineRect(int line) const
{
    const int h = rowHeight();
    return QRect(0, line * h, width(), h);
}

int RowTextLabel::rowHeightFor(const QFont &font, const QStringList &texts)
{
    // Two pixels of leading keep tall glyphs of neighbouring rows apart.
    constexpr int kLeading = 2;
    int height = QFontMetrics(font).height();
    for (const QString &text : texts)
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (line.isEmpty())
                continue;
            // The laid-out line includes the glyphs of fallback fonts, which the font's own
            // metrics leave out. With a font height of 15 and a line of 17.2 the height becomes
            // 18, and 20 is returned.
            QTextLayout layout(line, font);
            layout.beginLayout();
            const QTextLine l = layout.createLine();
            layout.endLayout();
            if (l.isValid())
                height = std::max(height, int(std::ceil(l.height())));
        }
    return height + kLeading;
}

QSize RowTextLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    const QStringList all = lines();
    for (const QString &line : all)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width + 2, rowHeight() * int(all.size()));
}

QSize RowTextLabel::minimumSizeHint() const
{
    return sizeHint();
}

void RowTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QStringList all = lines();
    const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine;
    for (int i = 0; i < all.size(); ++i)
        style()->drawItemText(&painter, lineRect(i), flags, palette(), isEnabled(), all.at(i), foregroundRole());
}
