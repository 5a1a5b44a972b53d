#pragma once
// How far a text's marks stand outside its font's line box: a bar over a capital (P̄) is placed
// above the ascent the font gives, so a row sized by the font alone cuts it off.
#include <QFont>
#include <QFontMetrics>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>

namespace platform {

// The pixels the drawn outline of a line of text reaches above the font's ascent or below its
// descent, the larger of the two; 0 when it stays inside.
inline int inkOverhang(const QFont &font, const QString &line)
{
    QPainterPath outline;
    outline.addText(0, 0, font, line);
    const QRectF ink = outline.boundingRect();
    const QFontMetrics fm(font);
    return std::max({0, int(std::ceil(-ink.top())) - fm.ascent(), int(std::ceil(ink.bottom())) - fm.descent()});
}

} // namespace platform
