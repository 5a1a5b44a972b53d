// The start of pelora-inspect against the machine's floor: `pelora-inspect --help` and a bare Qt
// Core program, each started as a fresh process, taken in turn so that both see the same load.
// Prints the first run of each, the median and the worst, the ratio of the medians against its
// goal and the machine's load before and after.
//   inspect_start_bench [--runs N]      (default 30 of each)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/MedianWorst.h"

namespace {

constexpr double kGoal = 1.5; // pelora-inspect --help within 1.5 times the bare Qt Core program

struct Series {
    const char *name;
    std::vector<std::string> command;
    std::vector<double> ms;
    bool failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    int runs = 30;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: inspect_start_bench [--runs N]\n");
            return 2;
        }
    }
    Series bare{"bare Qt Core program", {BARE_QT_CORE}, {}};
    Series inspect{"pelora-inspect --help", {PELORA_INSPECT, "--help"}, {}};
    const std::string before = bench::machineLoad();
    for (int i = 0; i < runs; ++i) {
        for (Series *s : {&bare, &inspect}) {
            const bench::ChildRun run = bench::runChild(s->command, {}, false);
            s->failed = s->failed || run.exitCode != 0;
            s->ms.push_back(run.wallMs);
        }
    }
    const std::string after = bench::machineLoad();
    std::printf("Start of a fresh process, %d runs each, taken in turn\n", runs);
    for (const Series *s : {&bare, &inspect}) {
        const bench::MedianWorst mw = bench::medianWorst(s->ms);
        std::printf("  %-24s first %6.2f ms  median %6.2f ms  worst %6.2f ms%s\n", s->name, s->ms.front(), mw.median,
                    mw.worst, s->failed ? "  (A RUN FAILED)" : "");
    }
    const double ratio = bench::medianWorst(inspect.ms).median / bench::medianWorst(bare.ms).median;
    std::printf("  ratio of the medians     %.2f  (goal <= %.1f: %s)\n", ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
    std::printf("  before: %s\n  after:  %s\n", before.c_str(), after.c_str());
    return bare.failed || inspect.failed ? 1 : 0;
}
