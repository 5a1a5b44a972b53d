/*
 * Cuts the text to the present contents width at each paint, so a resize needs no extra work,
 * while the size hints keep the text's full width from the layouts.
 */
#include "platform/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize ElidedLabel::sizeHint() const
{
    // At least 1, as minimumWidth() is 0 until someone sets it.
    return QSize(std::max(minimumWidth(), 1), QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return sizeHint();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    const QString shown = shownText();
    // The tip names what the room cuts; a whole text needs none.
    setToolTip(shown == text() ? QString() : text());
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
