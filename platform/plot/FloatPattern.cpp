/*
 * Writes a number after a picture pattern. The pattern is reduced to three counts: least integer
 * digits, least decimals and most decimals. The value is rounded to the most decimals, surplus
 * zeros are cut, and the integer part is padded or its lone zero dropped.
 */
#include "platform/plot/FloatPattern.h"

#include <algorithm>
#include <cmath>

namespace plot {

QString FloatPattern::format(double value, const QString &pattern, int autoDecimals)
{
    if (!std::isfinite(value))
        return QString();
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    if (pattern.isEmpty()) {
        minInt = 1;
        minDec = maxDec = std::clamp(autoDecimals, 0, 15);
    } else {
        const int point = pattern.indexOf(QLatin1Char('.'));
        const QString intPart = point < 0 ? pattern : pattern.left(point);
        const QString decPart = point < 0 ? QString() : pattern.mid(point + 1);
        minInt = int(intPart.count(QLatin1Char('0')));
        // A '0' also makes the places before it compulsory. "0.##" gives 0 to 2 decimals, ".#0"
        // exactly 2.
        for (QChar c : decPart) {
            if (c == QLatin1Char('0')) {
                ++maxDec;
                minDec = maxDec;
            } else if (c == QLatin1Char('#')) {
                ++maxDec;
            }
        }
        maxDec = std::min(maxDec, 15);
        minDec = std::min(minDec, maxDec);
    }
    QString text = QString::number(value, 'f', maxDec);
    if (maxDec > minDec) {
        int end = int(text.size());
        const int point = int(text.indexOf(QLatin1Char('.')));
        while (end > point + 1 + minDec && text.at(end - 1) == QLatin1Char('0'))
            --end;
        // No decimals are left, so the point goes too: "2.00" under "0.##" becomes "2".
        if (end == point + 1)
            --end;
        text.truncate(end);
    }
    // The sign is set aside so that padding counts digits only: -5 under "000" gives "-005".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    int point = int(text.indexOf(QLatin1Char('.')));
    if (point < 0)
        point = int(text.size());
    // Without a '0' before the point, 0.5 under "#.##" becomes ".5"; a plain "0" stays.
    if (point == 1 && text.at(0) == QLatin1Char('0') && minInt == 0 && text.size() > 1)
        text.remove(0, 1);
    else if (point < minInt)
        text.prepend(QString(minInt - point, QLatin1Char('0')));
    if (text.isEmpty())
        text = QStringLiteral("0");
    bool allZero = true;
    for (QChar c : text)
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            allZero = false;
    // Decided on the rounded text, so -0.001 with two decimals gives "0.00" without a minus.
    if (negative && !allZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace plot
