// The statistics of K5 recordings of one and two years: every night 8 hours of therapy from
// 22:30 with a ramp, a breath sample every 30 s and an SpO2 sample every second with a fall
// every 20 minutes. Targets: period statistics, Data Summary rebuild and usage-profile fill
// each under 50 ms for a year; the rebuild grows linearly with the days. The statistics of one
// night's window, as the breath view asks for them, and the period statistics of the fullest
// usage log (about seven years of nights) are timed beside them.
#include "analysis/core/DataSummary.h"
#include "analysis/core/StatsService.h"
#include "analysis/core/UsageProfileBars.h"
#include "analysis/core/UsageProfileRows.h"
#include "analysis/core/WindowStats.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/SessionDays.h"
#include "data_core/LogBuilder.h"

#include "common/FirstRun.h"
#include "common/K5Log.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr double kSecond = 1.0 / 86400;
constexpr int kNightSeconds = 8 * 3600;
const QTime kDayStart(12, 0);
const double kNow = log_fixture::at(2026, 12, 14, 8, 30);

data::LoadedDataSet recording(int nights)
{
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK5);
    set.detailDataVersion = 33;
    data::GraphSeries &g = set.graphSeries;
    g.Pres->setCapacity(nights * (kNightSeconds / 30 + 2));
    g.Leak->setCapacity(nights * (kNightSeconds / 30 + 2));
    g.Brea->setCapacity(nights * (kNightSeconds / 30 + 2));
    g.SpO2Line->setCapacity(nights * kNightSeconds);
    for (int n = 0; n < nights; ++n) {
        const double start = log_fixture::at(2024, 1, 1, 22, 30) + n;
        const double end = start + kNightSeconds * kSecond;
        data::SessionRecord s = log_fixture::complianceSession(start, kNightSeconds, {{start, start + 600 * kSecond}});
        s.sessionNumber = n + 1;
        s.mode = 3;
        s.meanPressure = 90 + n % 20;
        s.meanLeak = 10 + n % 7;
        s.ahi = float(n % 12);
        s.maskOffSeconds = 300;
        set.sessionRecords << s;

        data::BreathSession b;
        b.startTime = start;
        b.endTime = end;
        b.durationSeconds = kNightSeconds;
        b.sessionNumber = n + 1;
        b.mode = n % 5 == 0 ? 2 : 3;
        b.ahi = float(n % 12);
        b.cpapPressure = 90;
        b.qmodeMinPressure = 40;
        b.qmodeMaxPressure = 120;
        set.breathSessions << b;
        g.Pres->append(start, -1);
        g.Leak->append(start, 0);
        g.Brea->append(start, -1);
        for (int k = 1; k * 30 < kNightSeconds; ++k) {
            const double t = start + k * 30 * kSecond;
            g.Pres->append(t, 6 + (k % 40) * 0.1);
            g.Leak->append(t, 10 + k % 25);
            g.Brea->append(t, b.mode == 3 ? k % 60 : -1);
        }
        g.Pres->append(end, -1);
        g.Leak->append(end, 0);
        g.Brea->append(end, -1);

        data::DetailSession d;
        d.startTime = start;
        d.endTime = end;
        set.detailSessions << d;
        for (int k = 0; k < kNightSeconds; ++k) {
            const int phase = k % 1200;
            g.SpO2Line->append(start + k * kSecond, phase >= 600 && phase < 640 ? 89 : 96 + k % 3);
        }
    }
    set.sessionCount = nights;
    data::breathDays(set, kDayStart, kNow);
    return set;
}

// One recording per length, built once.
struct Loaded {
    data::LoadedDataSet set;
    analysis::PeriodAnalysis analysis;
    analysis::PeriodDates dates;
};

Loaded &loaded(int nights)
{
    static std::map<int, Loaded> recordings;
    auto it = recordings.find(nights);
    if (it == recordings.end()) {
        Loaded l;
        l.set = recording(nights);
        l.dates = analysis::resetPeriodDates(l.set, kDayStart, kNow);
        analysis::StatsService(l.analysis, l.set, {}, l.dates.start, l.dates.end, kNow);
        it = recordings.emplace(nights, std::move(l)).first;
    }
    return it->second;
}

void periodStatistics(benchmark::State &state)
{
    Loaded &l = loaded(int(state.range(0)));
    for (auto _ : state) {
        analysis::PeriodAnalysis a;
        benchmark::DoNotOptimize(analysis::StatsService(a, l.set, {}, l.dates.start, l.dates.end, kNow));
    }
    state.counters["days"] = double(l.analysis.profile.profileDayCount);
}

void dataSummaryRebuild(benchmark::State &state)
{
    Loaded &l = loaded(int(state.range(0)));
    analysis::DataSummaryInput in;
    in.dayRecords = &l.analysis.dayRecords;
    in.period = &l.analysis.stats;
    in.texts.session = QStringLiteral("Session");
    in.texts.day = QStringLiteral("D");
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::buildDataSummary(l.set, in));
    state.counters["days"] = double(l.set.breathDayCount());
    state.counters["us_per_day"] = benchmark::Counter(double(l.set.breathDayCount()),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What filling and painting every row of the usage-profile grid computes.
void usageProfileFill(benchmark::State &state)
{
    Loaded &l = loaded(int(state.range(0)));
    const analysis::ProfileColumns columns = analysis::ProfileColumns::of(l.set.deviceModel, l.set.capabilityFlags);
    for (auto _ : state) {
        analysis::PeriodAnalysis a;
        analysis::StatsService(a, l.set, {}, l.dates.start, l.dates.end, kNow);
        for (int d = 0; d < a.profile.profileDayCount; ++d) {
            benchmark::DoNotOptimize(analysis::layoutDayBar(l.set, a.profile.profileDayStarts[d], 0, 400));
            benchmark::DoNotOptimize(analysis::profileRowTexts(a.profile, d, columns, QStringLiteral("dd/MM/yyyy")));
        }
    }
}

// The breath view's statistics of one night with histograms and oximetry.
void windowStatsOfANight(benchmark::State &state)
{
    Loaded &l = loaded(int(state.range(0)));
    const data::BreathSession &night = l.set.breathSessions[l.set.breathSessions.size() / 2];
    for (auto _ : state) {
        analysis::WindowHistograms h;
        benchmark::DoNotOptimize(analysis::calcWindowStats(l.set, l.analysis.stats, night.startTime, night.endTime, &h));
    }
}

// The period statistics of the fullest usage log a K5 keeps: a night a day for about seven years.
void periodStatisticsOfAFullUsageLog(benchmark::State &state)
{
    static const data::LoadedDataSet set = [] {
        data::LoadedDataSet s = log_fixture::dataSet(device::DeviceModel::PeloraK5);
        s.loadComplianceWords(bench::k5Log(), true);
        data::ComplianceSettings settings;
        settings.now = kNow;
        s.takeCompliance(data::decodeCompliance(s.complianceWords, s.complianceByteCount, s.deviceModel,
                                                s.capabilityFlags, settings));
        return s;
    }();
    const analysis::PeriodDates dates = analysis::resetPeriodDates(set, kDayStart, kNow);
    for (auto _ : state) {
        data::LoadedDataSet copy = set;
        analysis::PeriodAnalysis a;
        benchmark::DoNotOptimize(analysis::StatsService(a, copy, {}, dates.start, dates.end, kNow));
    }
    state.counters["sessions"] = double(set.sessionCount);
    state.counters["days"] = double(dates.start.daysTo(dates.end) + 1);
}

} // namespace

BENCHMARK(periodStatisticsOfAFullUsageLog)->Unit(benchmark::kMillisecond);
BENCHMARK(windowStatsOfANight)->Arg(365)->Unit(benchmark::kMillisecond);
BENCHMARK(periodStatistics)->Arg(365)->Unit(benchmark::kMillisecond);
BENCHMARK(dataSummaryRebuild)->Arg(365)->Arg(730)->Unit(benchmark::kMillisecond);
BENCHMARK(usageProfileFill)->Arg(365)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runWithFirstRuns(argc, argv);
}
