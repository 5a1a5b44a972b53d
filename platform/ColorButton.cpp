#include "platform/ColorButton.h"

#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

namespace platform {

ColorButton::ColorButton(QWidget *parent) : QPushButton(parent) {}

ColorButton::ColorButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void ColorButton::setFaceColour(const QColor &colour)
{
    m_face = colour;
    update();
}

void ColorButton::setTextColour(const QColor &colour)
{
    m_text = colour;
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const bool down = isDown() || isChecked();
    painter.fillRect(r, down ? m_face.darker(115) : m_face);
    // A raised bevel: light top-left, dark bottom-right, swapped while pressed.
    const QColor light = m_face.lighter(140), dark = m_face.darker(160);
    painter.setPen(down ? dark : light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(down ? light : dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    // The button Enter presses wears a frame in the text colour.
    if (isDefault() && isEnabled()) {
        painter.setPen(m_text);
        painter.drawRect(r);
    }
    if (hasFocus()) {
        painter.setPen(QPen(m_text, 1, Qt::DotLine));
        painter.drawRect(r.adjusted(3, 3, -3, -3));
    }
    QRect textRect = r;
    if (!icon().isNull()) {
        const QSize is = iconSize();
        const QRect iconRect(r.x() + 4, r.y() + (r.height() - is.height()) / 2, is.width(), is.height());
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        textRect.setLeft(iconRect.right() + 2);
    }
    painter.setPen(isEnabled() ? m_text : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    // A text longer than the button goes on to a second line where the button is high enough for it.
    painter.drawText(textRect.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, text());
}

namespace {

// Room for the bevel and the focus frame on each side of a button's text.
constexpr int kTextMargin = 6;
// What is kept free between two buttons and between a button and the window's edge.
constexpr int kButtonGap = 4;

int textNeed(const ColorButton &b)
{
    const int glyph = b.icon().isNull() ? 0 : b.iconSize().width() + 6;
    return b.fontMetrics().horizontalAdvance(QString(b.text()).remove(QLatin1Char('&'))) + glyph + 2 * kTextMargin;
}

} // namespace

void fitButtonTexts(QWidget &window)
{
    const QList<ColorButton *> buttons = window.findChildren<ColorButton *>();
    for (ColorButton *b : buttons) {
        const int grow = textNeed(*b) - b->width();
        if (b->text().isEmpty() || grow <= 0)
            continue;
        const QWidget *parent = b->parentWidget();
        const QRect r = b->geometry();
        int roomLeft = r.left() - kButtonGap, roomRight = parent->width() - kButtonGap - 1 - r.right();
        for (const ColorButton *other : buttons) {
            const QRect o = other->geometry();
            if (other == b || other->parentWidget() != parent || o.bottom() < r.top() || o.top() > r.bottom())
                continue;
            if (o.right() < r.left())
                roomLeft = std::min(roomLeft, r.left() - o.right() - 1 - kButtonGap);
            else if (o.left() > r.right())
                roomRight = std::min(roomRight, o.left() - r.right() - 1 - kButtonGap);
        }
        roomLeft = std::max(0, roomLeft);
        roomRight = std::max(0, roomRight);
        int left = std::min(grow / 2, roomLeft);
        const int right = std::min(grow - left, roomRight);
        left = std::min(grow - right, roomLeft);
        b->setGeometry(r.adjusted(-left, 0, right, 0));
    }
}

} // namespace platform
