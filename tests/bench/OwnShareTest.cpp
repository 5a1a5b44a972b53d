// The download bench's verdict on the program's own share: the spread of every ratio against
// every bare line, and whether the goal lies below, above or inside it.
#include "bench/device/OwnShare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ShareCase {
    const char *what;
    std::vector<double> ratios, floors;
    double target;
    double low, high;
    const char *verdict;
};

const ShareCase kCases[] = {
    {"all of the spread within the goal", {1.050, 1.052, 1.051}, {1.045, 1.046}, 0.01, 0.004, 0.007, "met"},
    {"none of the spread within the goal", {1.10, 1.12}, {1.04, 1.05, 1.045}, 0.01, 0.05, 0.08, "MISSED"},
    {"the goal inside the spread", {1.050, 1.060}, {1.045, 1.052}, 0.01, -0.002, 0.015, "cannot tell"},
    {"a bare line that moves more than the goal", {1.050}, {1.010, 1.050}, 0.01, 0.0, 0.04, "cannot tell"},
    {"one bare line only, well within", {1.050}, {1.045}, 0.01, 0.005, 0.005, "cannot tell"},
    {"one bare line only, far beyond", {1.30, 1.32}, {1.02}, 0.01, 0.28, 0.30, "cannot tell"},
    {"no bare line", {1.05}, {}, 0.01, 0, 0, "cannot tell"},
    {"no download", {}, {1.04, 1.05}, 0.01, 0, 0, "cannot tell"},
    // Values a double holds exactly: the goal is "at most".
    {"the highest share on the goal", {1.25, 1.125}, {1.0, 1.125}, 0.25, 0.0, 0.25, "met"},
    {"the lowest share on the goal", {1.25, 1.5}, {1.0, 1.0}, 0.25, 0.25, 0.5, "cannot tell"},
};

TEST(DownloadOwnShare, VerdictOverTheSpreadOfRatiosAndBareLines)
{
    for (const ShareCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const bench::OwnShare share = bench::judgeOwnShare(c.ratios, c.floors, c.target);
        EXPECT_NEAR(share.low, c.low, 1e-9);
        EXPECT_NEAR(share.high, c.high, 1e-9);
        EXPECT_EQ(std::string(share.verdict), c.verdict);
    }
}

} // namespace
