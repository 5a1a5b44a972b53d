/*
 * Draws a widget into a white RGB image, turns the pixels of one colour white and then drops a
 * strip from the left; a page too small to draw gives a null image.
 */
#include "analysis/ClipPicture.h"

#include <QPainter>
#include <QWidget>


void whitenColour(QImage &picture, const QColor &colour)
{
    // Alpha is forced to opaque on both sides, so only red, green and blue are compared.
    const QRgb from = colour.rgb() | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] | 0xFF000000u) == from)
                line[x] = 0xFFFFFFFFu;
    }
}

void cutLeft(QImage &picture, int cut)
{
    const int w = picture.width();
    if (cut <= 0 || cut >= w)
        return;
    // Only what the page drew right of the cut: no column of the picture shows twice.
    picture = picture.copy(cut, 0, w - cut, picture.height());
}

QImage clipPicture(QWidget &page, const QColor &windowColour, int cut)
{
    const QSize size = page.contentsRect().size() - QSize(1, 1);
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The painter has to end before the pixels are edited, hence the inner scope.
        QPainter painter(&picture);
        page.render(&painter, QPoint(0, 0), QRegion(QRect(page.contentsRect().topLeft(), size)));
    }
    whitenColour(picture, windowColour);
    cutLeft(picture, cut);
    return picture;
}
