#pragma once
// A benchmark program's main: the benchmarks run as usual, repeated in this process (the warm
// median), then each one again alone in fresh processes of this program for a single
// iteration: the first run a user meets when a file is opened once. Both are printed side by
// side with the machine's load.
//   --first_runs=N   fresh processes per benchmark (default 5; 0 skips them)
//   --load N         N busy-looping processes beside the warm and the fresh runs, started and
//                    ended by this program (common/BusyLoad.h)
// The usual --benchmark_... flags apply to the warm runs (default 5 repetitions).
#include "common/BusyLoad.h"
#include "common/ChildProcess.h"
#include "common/MedianWorst.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

namespace first_run_detail {

inline constexpr const char *kChildVariable = "PELORA_BENCH_FIRST_RUN";

// Milliseconds of a time in a benchmark's unit.
inline double toMs(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return value / 1e6;
    case benchmark::kMicrosecond: return value / 1e3;
    case benchmark::kMillisecond: return value;
    case benchmark::kSecond: return value * 1e3;
    }
    return value;
}

inline double unitToMs(const QString &unit, double value)
{
    if (unit == QLatin1String("ns"))
        return value / 1e6;
    if (unit == QLatin1String("us"))
        return value / 1e3;
    if (unit == QLatin1String("s"))
        return value * 1e3;
    return value;
}

// Keeps the warm median of every benchmark while the console shows the usual table.
class WarmReporter : public benchmark::ConsoleReporter {
public:
    WarmReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianMs[name] = toMs(r.GetAdjustedRealTime(), r.time_unit);
            else if (r.run_type == Run::RT_Iteration)
                singleMs[name].push_back(toMs(r.GetAdjustedRealTime(), r.time_unit));
            else
                continue;
            if (std::find(order.begin(), order.end(), name) == order.end())
                order.push_back(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double warmMs(const std::string &name) const
    {
        const auto m = medianMs.find(name);
        if (m != medianMs.end())
            return m->second;
        const auto s = singleMs.find(name);
        return s == singleMs.end() ? 0 : medianWorst(s->second).median;
    }

    std::vector<std::string> order;

private:
    std::map<std::string, double> medianMs;
    std::map<std::string, std::vector<double>> singleMs;
};

inline std::string regexEscaped(const std::string &name)
{
    std::string out;
    for (char c : name) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return out;
}

// One iteration of the benchmark in a fresh process: its time in ms, or a negative value.
inline double firstRunMs(const std::string &self, const std::string &name)
{
    const ChildRun run = runChild({self, "--benchmark_filter=^" + regexEscaped(name) + "$", "--benchmark_min_time=0",
                                   "--benchmark_repetitions=1", "--benchmark_format=json"},
                                  {std::string(kChildVariable) + "=1"});
    if (run.exitCode != 0)
        return -1;
    const QJsonArray benchmarks = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object().value("benchmarks").toArray();
    for (const QJsonValue &v : benchmarks) {
        const QJsonObject b = v.toObject();
        // min_time 0 stops after the first iteration; anything else is not a first run.
        if (b.value("name").toString().toStdString() == name && b.value("iterations").toInteger() == 1)
            return unitToMs(b.value("time_unit").toString(), b.value("real_time").toDouble());
    }
    return -1;
}

} // namespace first_run_detail

// Whether this process is one of the fresh processes that time a single first run (it then
// prints nothing but the benchmark's own figures).
inline bool isFirstRunChild()
{
    return std::getenv(first_run_detail::kChildVariable) != nullptr;
}

// afterWarm, when given, prints figures of its own from the warm medians (reporter.warmMs).
inline int runWithFirstRuns(int argc, char **argv,
                            const std::function<void(const first_run_detail::WarmReporter &)> &afterWarm = {})
{
    using namespace first_run_detail;
    if (isFirstRunChild()) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    int freshRuns = 5;
    const int busy = takeLoadOption(argc, argv);
    std::vector<char *> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_display_aggregates_only=true";
    args.push_back(repetitions.data());
    args.push_back(aggregates.data());
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--first_runs=", 13) == 0)
            freshRuns = std::max(0, std::atoi(argv[i] + 13));
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    // Ends itself after an hour at the latest, and with this process.
    const BusyLoad load(busy, 3600);
    const std::string besides = busy ? "; beside " + std::to_string(busy) + " busy processes of this run" : std::string();
    const std::string loadBefore = machineLoad() + besides;
    benchmark::Initialize(&count, args.data());
    WarmReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (afterWarm)
        afterWarm(reporter);
    std::fflush(stdout);
    if (freshRuns == 0 || reporter.order.empty())
        return 0;

    const std::string self = selfPath();
    std::printf("\nFirst run in a fresh process (median of %d processes, min..max) beside the warm median\n", freshRuns);
    std::printf("before: %s\n", loadBefore.c_str());
    std::printf("%-36s %28s %14s %11s\n", "benchmark", "first run", "warm median", "first/warm");
    for (const std::string &name : reporter.order) {
        std::vector<double> firsts;
        for (int i = 0; i < freshRuns; ++i) {
            const double ms = firstRunMs(self, name);
            if (ms >= 0)
                firsts.push_back(ms);
        }
        const double warm = reporter.warmMs(name);
        if (firsts.empty()) {
            std::printf("%-36s %28s %11.3f ms\n", name.c_str(), "(no first run)", warm);
            continue;
        }
        std::sort(firsts.begin(), firsts.end());
        char first[64];
        std::snprintf(first, sizeof first, "%.3f ms (%.3f..%.3f)", medianWorst(firsts).median, firsts.front(), firsts.back());
        std::printf("%-36s %28s %11.3f ms %11.2f\n", name.c_str(), first, warm, warm > 0 ? medianWorst(firsts).median / warm : 0.0);
    }
    std::printf("after: %s%s\n", machineLoad().c_str(), besides.c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace bench
