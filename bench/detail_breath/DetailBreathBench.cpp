// The detail and breath steps of a load on the largest K5 logs: 78 nights, 3 MiB of detail
// records (one a second for the first 42 minutes of each night) and 512 KiB of breath records
// (one every 30 s for 7 hours). Target: under 100 ms for decoding, days and tree lines together.
// The full-rate flow points, made when a view first shows them, and the TDF read of the same
// file are timed beside it.
#include "common/FirstRun.h"
#include "common/K5Recording.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/SessionTree.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

struct Recording {
    QTemporaryDir dir;
    QString path;
    data::LoadedDataSet set = bench::k5Recording();

    Recording()
    {
        path = dir.filePath(QStringLiteral("k5.tdf"));
        if (data::writeTdfFile(path, recording_fixture::k5Header(), set) != data::TdfStatus::Ok)
            qFatal("cannot write the benchmark file");
    }
};

Recording &recording()
{
    static Recording r;
    return r;
}

const double kNow = log_fixture::at(2026, 12, 14, 8, 30);

// The recording as read from its file, its compliance words decoded.
data::LoadedDataSet decodedRecording()
{
    Recording &r = recording();
    const data::TdfReadResult read = data::readTdfFile(r.path, false);
    data::LoadedDataSet set = r.set;
    data::ComplianceSettings settings;
    settings.now = kNow;
    set.takeCompliance(data::decodeCompliance(read.complianceWords, read.complianceByteCount, set.deviceModel,
                                              set.capabilityFlags, settings));
    return set;
}

void decodeDaysAndTrees(benchmark::State &state)
{
    data::LoadedDataSet set = decodedRecording();
    data::TreeTexts texts;
    texts.record = [](txt::Id record) { return QString::number(txt::position(record)); };
    qsizetype lines = 0;
    for (auto _ : state) {
        data::decodeDetailAndBreath(set, QTime(12, 0), kNow);
        lines = data::detailTreeLines(set, texts).size() + data::breathTreeLines(set, texts).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["detail sessions"] = double(set.detailSessions.size());
    state.counters["breath sessions"] = double(set.breathSessions.size());
    state.counters["tree lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * (set.detailByteCount + set.breathByteCount));
}

// The full-rate flow points, which the decoding leaves to the first view that shows them.
void fullRateFlow(benchmark::State &state)
{
    data::LoadedDataSet set = decodedRecording();
    for (auto _ : state) {
        state.PauseTiming();
        data::decodeDetailAndBreath(set, QTime(12, 0), kNow);
        state.ResumeTiming();
        benchmark::DoNotOptimize(set.graphSeries.FlowLine->count());
    }
    state.counters["flow points"] = double(set.graphSeries.FlowLine->count());
}

void tdfRead(benchmark::State &state)
{
    Recording &r = recording();
    for (auto _ : state) {
        data::TdfReadResult read = data::readTdfFile(r.path, false);
        benchmark::DoNotOptimize(read.detailByteCount);
    }
}

} // namespace

BENCHMARK(decodeDaysAndTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRateFlow)->Unit(benchmark::kMillisecond);
BENCHMARK(tdfRead)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runWithFirstRuns(argc, argv);
}
