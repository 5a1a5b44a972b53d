/*
 * Writes the statistics' numbers as text. Fixed-point figures are rounded as decimal digits of
 * their magnitude, then get their minus, the interface's decimal sign and the padding, in that
 * order. Times are worked out from whole seconds in integer arithmetic. The shortest float text
 * bypasses the interface's decimal sign and keeps a point.
 */
#include "analysis/core/StatsFormat.h"
#include "platform/core/InterfaceNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace analysis {

namespace {

// Adds one unit in the last place of a plain decimal text ("9.99" gives "10.00").
std::string roundUpLastDigit(std::string digits)
{
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[size_t(i)] == '.')
            continue;
        if (digits[size_t(i)] != '9') {
            ++digits[size_t(i)];
            return digits;
        }
        digits[size_t(i)] = '0';
    }
    // Reached once each digit was a 9 and has become 0, so the text grows by one place: 99 gives
    // 100.
    return '1' + digits;
}

} // namespace

QString formatFixed(double value, int width, int decimals)
{
    QString text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? QStringLiteral("nan") : (value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
        return text.rightJustified(width, QLatin1Char(' '));
    }
    // Bounding the decimals keeps even the largest double, with 309 digits before the point,
    // within the 400-character buffers.
    decimals = std::clamp(decimals, 0, 20);
    const double magnitude = std::fabs(value);
    // Correctly rounded; only a value exactly halfway needs another look (printf takes the even side).
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals);
    std::string rounded(buffer, result.ptr);
    // Exactly halfway needs d + 1 binary places at most, and then d + 1 decimals show it whole.
    const double scaled = std::ldexp(magnitude, decimals + 1);
    char longer[400];
    const auto more = std::to_chars(longer, longer + sizeof longer, magnitude, std::chars_format::fixed, decimals + 1);
    // A whole scaled value means the longer text is exact, and a last digit 5 then marks a tie.
    // For 0.125 at two places scaled is 1, and the longer text 0.125 is cut to 0.12 and raised to
    // 0.13.
    if (scaled == std::trunc(scaled) && more.ptr[-1] == '5') {
        std::string down(longer, more.ptr - 1);
        if (!down.empty() && down.back() == '.')
            down.pop_back();
        rounded = roundUpLastDigit(down);
    }
    // Tested on the rounded digits, so -0.04 at one place gives 0.0 without a minus.
    const bool zero = rounded.find_first_not_of("0.") == std::string::npos;
    text = platform::InterfaceNumbers::shown(QString::fromLatin1(((value < 0 && !zero) ? "-" : "") + rounded));
    return text.rightJustified(width, QLatin1Char(' '));
}

QString formatTwoDigits(qint64 value)
{
    if (value < 0)
        return QLatin1Char('-') + formatTwoDigits(-value);
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

void roundedHoursMinutes(qint64 seconds, qint64 &hours, qint64 &minutes)
{
    hours = seconds / 3600;
    // For 7185 s the remainder 3585 plus 30 gives 60 minutes, so the carry below turns 1 hour into
    // 2.
    minutes = (seconds % 3600 + 30) / 60;
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
}

QString formatUseTime(qint64 seconds)
{
    qint64 hours = 0, minutes = 0;
    roundedHoursMinutes(seconds, hours, minutes);
    return formatTwoDigits(hours) + QLatin1Char(':') + formatTwoDigits(minutes);
}

QString formatHoursMinutes(qint64 seconds)
{
    return formatTwoDigits(seconds / 3600) + QLatin1Char(':') + formatTwoDigits((seconds % 3600) / 60);
}

data::AhiNumber ahiNumber(int width)
{
    return [width](float ahi) { return formatFixed(ahi, width, 1); };
}

QString shortestText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace analysis
