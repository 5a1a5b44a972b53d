#pragma once
// Whether a field shows the mark of a text that is no value of its own, as a person sees it: its
// picture has a red frame at its edges.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace testing_support {

inline bool redAt(const QImage &picture, double x, double y)
{
    const qreal ratio = picture.devicePixelRatio();
    const QColor c = picture.pixelColor(int(x * ratio), int(y * ratio));
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

// The field's picture is framed in red: left, right, top and bottom edges.
inline bool showsFieldMark(QWidget *field)
{
    if (!field)
        return false;
    const QImage picture = field->grab().toImage();
    const double w = field->width(), h = field->height();
    return redAt(picture, 0.5, h / 2) && redAt(picture, w - 1.5, h / 2) && redAt(picture, w / 2, 0.5)
        && redAt(picture, w / 2, h - 1.5);
}

} // namespace testing_support
