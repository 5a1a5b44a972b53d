/*
 * Shrinks a logo's size to the box by its longer side: 200 x 50 comes out as 100 x 25.
 */
#include "reports/core/LogoBox.h"

namespace reports {

QSizeF logoBox(double w, double h)
{
    double boxW = 100, boxH = 60;
    if (w <= 100)
        boxW = w;
    if (h <= 60)
        boxH = h;
    if (h > boxH && w / h < 1)
        boxW = boxH * w / h;
    if (w > boxW && w / h > 1)
        boxH = boxW * h / w;
    return QSizeF(boxW, boxH);
}

} // namespace reports
