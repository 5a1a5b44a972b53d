/*
 * Paints the 16-pixel pictures of the session trees and keeps them at two levels: pixmaps in Qt's
 * shared QPixmapCache, finished icons in a hash of this file. A request for an icon looks in the
 * hash first and on a miss composes the icon from a normal and a selected picture, each a base
 * shape with the overlay painted on top. The hash has no lock and pixmaps belong to the GUI
 * thread, so calls must stay there.
 */
#include "data/SessionTreeIcons.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include "data/core/SessionTree.h"

namespace {

namespace I = data::TreeImage;

void drawCalendar(QPainter &p, const QColor &head, const QColor &page)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(page);
    // Half-pixel edges put the one-pixel pen on whole pixels, which keeps the outline sharp under
    // antialiasing.
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3.5), head);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int x : {5, 8, 11})
        for (int y : {9, 12})
            p.drawPoint(x, y);
}

void drawSession(QPainter &p, const QColor &fill, const QColor &rim)
{
    // A crescent moon: a night's therapy.
    QPainterPath moon;
    moon.addEllipse(QRectF(2, 2, 12, 12));
    QPainterPath bite;
    bite.addEllipse(QRectF(6, 0, 11, 11));
    p.setPen(QPen(rim, 1));
    p.setBrush(fill);
    // The bite lies up and to the right of the disc, so what remains is the crescent at the lower
    // left.
    p.drawPath(moon.subtracted(bite));
}

// ShortDetailMark passes both tests and gets both marks: the wave keeps to the right and the disc
// to the left, so neither hides the other. A value that matches no mark draws nothing.
void drawOverlay(QPainter &p, int overlay)
{
    if (overlay == I::DetailMark || overlay == I::ShortDetailMark) {
        // A small flow wave: the session has detail data.
        p.setPen(QPen(QColor(0, 70, 200), 1.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath wave(QPointF(8, 13));
        wave.cubicTo(QPointF(10, 9), QPointF(11, 9), QPointF(12, 13));
        wave.cubicTo(QPointF(13, 16), QPointF(14, 16), QPointF(15.5, 12));
        p.drawPath(wave);
    }
    if (overlay == I::ShortMark || overlay == I::ShortDetailMark) {
        // A red bar: shorter than half an hour.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QRectF(0, 9, 7, 7));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 12, 4, 1.2));
    }
}

} // namespace

QPixmap SessionTreeIcons::picture(int image, int overlay)
{
    const QString key = QStringLiteral("sessiontree-%1-%2").arg(image).arg(overlay);
    QPixmap pix;
    // The cache may drop entries when it is full; the picture is then simply drawn again.
    if (QPixmapCache::find(key, &pix))
        return pix;
    pix = QPixmap(kSize, kSize);
    // A new pixmap's content is undefined until it is filled.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (image) {
    case I::Day: drawCalendar(p, QColor(40, 160, 60), Qt::white); break;
    case I::DaySelected: drawCalendar(p, QColor(20, 110, 40), QColor(210, 240, 210)); break;
    case I::ShortDay: drawCalendar(p, QColor(230, 140, 30), Qt::white); break;
    case I::Session: drawSession(p, QColor(250, 210, 60), QColor(150, 110, 0)); break;
    case I::SessionSelected: drawSession(p, QColor(255, 240, 150), QColor(60, 60, 60)); break;
    case I::ShortSession: drawSession(p, QColor(215, 215, 215), QColor(130, 130, 130)); break;
    // The braces give tri its own scope, since later case labels may not jump past its
    // initialisation.
    case I::StartLine: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 160, 50));
        const QPointF tri[] = {{4, 3}, {13, 8}, {4, 13}};
        p.drawPolygon(tri, 3);
        break;
    }
    case I::EndLine:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(4, 4, 8, 8));
        break;
    case I::SettingsLine:
        // Slider knobs: a setting.
        p.setPen(QPen(QColor(110, 110, 110), 1.2));
        for (int y : {5, 11})
            p.drawLine(QPointF(2, y), QPointF(14, y));
        p.setBrush(QColor(70, 90, 160));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(9, 3, 3, 4));
        p.drawRect(QRectF(4, 9, 3, 4));
        break;
    case I::ValueLine:
        // Bars: a measured value.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 110, 190));
        p.drawRect(QRectF(3, 9, 3, 5));
        p.drawRect(QRectF(7, 5, 3, 9));
        p.drawRect(QRectF(11, 7, 3, 7));
        break;
    // An unknown image leaves the base transparent; the overlay is still drawn and the result
    // cached.
    default: break;
    }
    drawOverlay(p, overlay);
    // Painting has to end before the pixmap is copied into the cache and returned.
    p.end();
    QPixmapCache::insert(key, pix);
    return pix;
}

namespace {

// The icons made so far: a long recording's trees hold thousands of lines with a handful of
// different icons. Dropped with the application, before the pixmaps' system goes.
QHash<quint64, QIcon> *s_icons = nullptr;

void dropIcons()
{
    delete s_icons;
    // Back to null, so that a later request makes a new hash instead of using the deleted one.
    s_icons = nullptr;
}

} // namespace

QIcon SessionTreeIcons::icon(int image, int selectedImage, int overlay)
{
    if (image < 0)
        return QIcon();
    // Each number gets 21 bits of the key. The mask keeps a negative one from spilling into its
    // neighbours: an overlay of -1 becomes 0x1FFFFF.
    const auto part = [](int v) { return quint64(quint32(v)) & 0x1FFFFF; };
    const quint64 key = part(image) << 42 | part(selectedImage) << 21 | part(overlay);
    if (!s_icons) {
        s_icons = new QHash<quint64, QIcon>;
        qAddPostRoutine(dropIcons);
    }
    if (const auto it = s_icons->constFind(key); it != s_icons->constEnd())
        return *it;
    QIcon icon;
    icon.addPixmap(picture(image, overlay), QIcon::Normal);
    // Without a selected image of its own the item keeps its normal one; adding it explicitly
    // stops Qt from deriving a tinted version for the selected state.
    icon.addPixmap(picture(selectedImage < 0 ? image : selectedImage, overlay), QIcon::Selected);
    s_icons->insert(key, icon);
    return icon;
}
