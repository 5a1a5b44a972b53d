#pragma once
// The provider logo's box on a page, at most 100 x 60 points, from the picture's pixels.
#include <QSizeF>

namespace reports {

// The rule as it stands: a square picture larger than the box is drawn 100 x 60.
QSizeF logoBox(double width, double height);

} // namespace reports
