#pragma once
// Median and worst of a run of timings.
#include <algorithm>
#include <vector>

namespace bench {

struct MedianWorst {
    double median = 0, worst = 0;
};

inline MedianWorst medianWorst(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

} // namespace bench
