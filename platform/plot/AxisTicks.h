#pragma once
#include <vector>

namespace plot {

// Where an axis puts its ticks: spread evenly from minimum to maximum, or on round values.
struct AxisTicks {
    static constexpr int kMaxTicks = 1000;

    // Tick values for the range; `count` is clamped to 1..kMaxTicks. Even spreading puts tick 0
    // on the minimum and the last tick on the maximum; adjusted ticks sit on multiples of a
    // round step no finer than (max - min) / (count - 1).
    static std::vector<double> values(double min, double max, int count, bool adjusted);

    // The round step for a raw step: steps whose leading digits are a whole or half number stay,
    // others go up to 1, 2, 2.5, 5 or 10 times a power of ten.
    static double niceStep(double rawStep);

    // Fewest decimals (0..6) that write every value without visible rounding.
    static int decimalsFor(const std::vector<double> &values);
};

} // namespace plot
