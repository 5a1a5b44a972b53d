/*
 * Chooses tick values for an axis range and the number of decimals needed to write them. values()
 * first normalises the range, then either steps through multiples of the step from niceStep(), or
 * spreads the ticks evenly, which is also the fallback when rounding yields nothing usable.
 */
#include "platform/plot/AxisTicks.h"

#include "platform/plot/AxisScale.h"

#include <algorithm>
#include <cmath>

namespace plot {

double AxisTicks::niceStep(double rawStep)
{
    if (!(rawStep > 0.0) || !std::isfinite(rawStep))
        return rawStep;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rawStep)));
    const double leading = rawStep / magnitude;
    const double twice = leading * 2.0;
    // Whole and half leading numbers stay: 35 has leading 3.5 and is kept, while 33 goes up to 50.
    if (std::fabs(twice - std::round(twice)) < 1e-6)
        return std::round(twice) / 2.0 * magnitude;
    for (double candidate : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (candidate >= leading)
            return candidate * magnitude;
    return 10.0 * magnitude;
}

std::vector<double> AxisTicks::values(double min, double max, int count, bool adjusted)
{
    AxisScale::normalizeRange(min, max);
    count = std::clamp(count, 1, kMaxTicks);
    std::vector<double> ticks;
    if (count == 1) {
        ticks.push_back(min);
        return ticks;
    }
    const double span = max - min;
    const double raw = span / (count - 1);
    if (adjusted) {
        const double step = niceStep(raw);
        // The small slack keeps a tick on the minimum when the division lands a hair above a whole
        // number. For 1 to 10 with count 4 the step is 3 and the ticks are 3, 6 and 9, fewer than
        // asked.
        const double first = std::ceil(min / step - 1e-9) * step;
        // A step lost in the mantissa of the limits cannot be counted on; spread evenly instead.
        if (std::isfinite(first) && step > 0.0 && first + step != first) {
            ticks.reserve(static_cast<size_t>(count));
            for (int k = 0; k < kMaxTicks; ++k) {
                double v = first + k * step;
                if (v > max + step * 1e-9)
                    break;
                if (std::fabs(v) < step * 1e-9)
                    v = 0.0;
                ticks.push_back(v);
            }
            if (!ticks.empty())
                return ticks;
        }
    }
    ticks.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count - 1; ++i)
        ticks.push_back(min + raw * i);
    // Pushed as it is, so that rounding in raw * i cannot move the last tick off the maximum.
    ticks.push_back(max);
    return ticks;
}

int AxisTicks::decimalsFor(const std::vector<double> &values)
{
    for (int d = 0; d < 6; ++d) {
        const double scale = std::pow(10.0, d);
        bool exact = true;
        for (double v : values) {
            if (!std::isfinite(v))
                continue;
            const double scaled = v * scale;
            // The tolerance grows with the scaled value. For 0.25 the scaled values 0.25 and 2.5
            // fail and 25 passes, giving 2 decimals.
            if (std::fabs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, std::fabs(scaled))) {
                exact = false;
                break;
            }
        }
        if (exact)
            return d;
    }
    return 6;
}

} // namespace plot
