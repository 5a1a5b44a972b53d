#pragma once
// The program's own share of a download's time, judged over the spread of what was measured:
// every ratio (wall over wire) of a condition against every bare line measured beside them.
#include <algorithm>
#include <vector>

namespace bench {

struct OwnShare {
    double low = 0, high = 0; // lowest ratio minus highest bare line, highest ratio minus lowest
    const char *verdict = "cannot tell";
};

// "met" when all of the spread is within the target, "MISSED" when none of it is, "cannot tell"
// when the target lies inside it, and when fewer than two bare lines were measured: one bare
// line shows no spread.
inline OwnShare judgeOwnShare(const std::vector<double> &ratios, const std::vector<double> &floors, double target)
{
    OwnShare share;
    if (ratios.empty() || floors.empty())
        return share;
    share.low = *std::min_element(ratios.begin(), ratios.end()) - *std::max_element(floors.begin(), floors.end());
    share.high = *std::max_element(ratios.begin(), ratios.end()) - *std::min_element(floors.begin(), floors.end());
    if (floors.size() < 2)
        return share;
    if (share.high <= target)
        share.verdict = "met";
    else if (share.low > target)
        share.verdict = "MISSED";
    return share;
}

} // namespace bench
