#pragma once
#include <QString>

namespace plot {

// Number texts from picture patterns such as "#0", "##0" or "###0.##": '0' is a digit always
// written, '#' one written only when needed; the point is '.' in every locale.
struct FloatPattern {
    // An empty pattern writes the value with `autoDecimals` decimals. NaN and infinities give "".
    static QString format(double value, const QString &pattern, int autoDecimals = 0);
};

} // namespace plot
