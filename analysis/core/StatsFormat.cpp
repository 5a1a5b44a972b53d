#include "analysis/core/StatsFormat.h"

#include <charconv>
#include <cmath>
#include <string>

namespace analysis {

namespace {

// Rounds the plain decimal text `digits` (no sign, optional '.') to `decimals` places, half up.
std::string roundDecimalText(const std::string &digits, int decimals)
{
    const size_t dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    const bool up = fraction.size() > size_t(decimals) && fraction[size_t(decimals)] >= '5';
    fraction.resize(size_t(decimals), '0');
    std::string all = whole + fraction;
    if (up) {
        int i = int(all.size()) - 1;
        while (i >= 0 && all[size_t(i)] == '9')
            all[size_t(i--)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[size_t(i)];
    }
    const size_t wholeLength = all.size() - size_t(decimals);
    std::string out = all.substr(0, wholeLength);
    if (out.empty())
        out = "0";
    if (decimals > 0)
        out += '.' + all.substr(wholeLength);
    return out;
}

template <typename T>
QString formatFixedImpl(T value, int width, int decimals)
{
    QString text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? QStringLiteral("nan") : (value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
    } else {
        // The shortest round-trip text of the smallest double needs some 330 characters.
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
        const std::string rounded = roundDecimalText(std::string(buffer, result.ptr), decimals);
        const bool zero = rounded.find_first_not_of("0.") == std::string::npos;
        text = QString::fromLatin1((value < 0 && !zero) ? "-" + rounded : rounded);
    }
    return text.rightJustified(width, QLatin1Char(' '));
}

} // namespace

QString formatFixed(double value, int width, int decimals)
{
    return formatFixedImpl(value, width, decimals);
}

QString formatFixed(float value, int width, int decimals)
{
    return formatFixedImpl(value, width, decimals);
}

QString formatTwoDigits(qint64 value)
{
    if (value < 0)
        return QLatin1Char('-') + formatTwoDigits(-value);
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString formatUseTime(qint64 seconds)
{
    qint64 hours = seconds / 3600;
    qint64 minutes = (seconds % 3600 + 30) / 60;
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    return formatTwoDigits(hours) + QLatin1Char(':') + formatTwoDigits(minutes);
}

QString formatHoursMinutes(qint64 seconds)
{
    return formatTwoDigits(seconds / 3600) + QLatin1Char(':') + formatTwoDigits((seconds % 3600) / 60);
}

QString ahiText(float ahi, int width)
{
    if (ahi == 255.0f)
        return QStringLiteral("--");
    if (ahi > 30)
        return QStringLiteral(">30");
    return formatFixed(ahi, width, 1);
}

QString shortestText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace analysis
