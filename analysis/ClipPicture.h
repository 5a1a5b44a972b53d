#pragma once
// The picture a clip keeps of a page.
#include <QColor>
#include <QImage>

class QWidget;

// The page drawn on white, one pixel narrower and lower than its client area; pixels of the
// window's theme colour turn white, and with cut > 0 only the part from x = cut on is kept.
QImage clipPicture(QWidget &page, const QColor &windowColour, int cut);

// The pixel rules of clipPicture on a picture already drawn.
void whitenColour(QImage &picture, const QColor &colour);
void cutLeft(QImage &picture, int cut);
