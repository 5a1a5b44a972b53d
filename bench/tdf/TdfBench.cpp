// Codec and compliance decoding on the largest Pelora K5 file: 131,072 usage bytes,
// 3,145,728 detail bytes and 524,288 breath bytes. Target: under 50 ms for both together.
#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "device/core/ModelIdentification.h"
#include "platform/core/DateTime.h"
#include "common/K5Log.h"

#include "common/FirstRun.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kDetailBytes = 3145728;
constexpr int kBreathBytes = 524288;

// The input the benchmarks share, written by the constructor into a temporary folder. The folder
// is removed with the object, so path is good only while the object lives.
struct K5File {
    QTemporaryDir dir;
    QString path;
    device::ModelIdentification model = device::getWhichMachine(u"PK5 1.00", false);

    K5File()
    {
        data::LoadedDataSet set;
        set.deviceModel = model.model;
        set.capabilityFlags = model.capabilityFlags;
        set.complianceWordsAsRead = bench::k5Log();
        set.complianceByteCount = bench::kUsageBytes;
        // One index entry for every four usage bytes, counting up from 0: 131,072 bytes give
        // 32,768 entries, the last being 32,767.
        QList<quint32> index;
        for (int i = 0; i < bench::kUsageBytes / 4; ++i)
            index << quint32(i);
        set.eventIndexValues = index;
        // The detail and breath blocks each repeat one byte: they bring the file to its full size,
        // and decodeCompliance is handed neither of them.
        set.detailBytes = QByteArray(kDetailBytes, '\x42');
        set.detailByteCount = kDetailBytes;
        set.breathBytes = QByteArray(kBreathBytes, '\x24');
        set.breathByteCount = kBreathBytes;
        data::PatientHeader header;
        header.patientName = QStringLiteral("Benchmark");
        header.firmware = QStringLiteral("PK5 1.00");
        path = dir.filePath(QStringLiteral("k5.tdf"));
        // Without the file there is nothing to time, so qFatal ends the process here.
        if (data::writeTdfFile(path, header, set) != data::TdfStatus::Ok)
            qFatal("cannot write the benchmark file");
    }
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// loops, so building the file stays out of the timed passes.
K5File &k5File()
{
    static K5File file;
    return file;
}

data::ComplianceSettings settings()
{
    data::ComplianceSettings s;
    // A fixed present time, so the decode gets the same settings whatever day the benchmark runs.
    s.now = platform::DateTime::encode(2026, 12, 14, 8, 30);
    return s;
}

void readAndDecode(benchmark::State &state)
{
    K5File &f = k5File();
    for (auto _ : state) {
        data::TdfReadResult r = data::readTdfFile(f.path, false);
        if (r.status != data::TdfStatus::Ok)
            state.SkipWithError("read failed");
        data::ComplianceResult c = data::decodeCompliance(r.complianceWords, r.complianceByteCount,
                                                          f.model.model, f.model.capabilityFlags, settings());
        // Using the result keeps the optimiser from dropping the decode.
        benchmark::DoNotOptimize(c.sessionCount);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.path).size());
}

void readOnly(benchmark::State &state)
{
    K5File &f = k5File();
    for (auto _ : state) {
        data::TdfReadResult r = data::readTdfFile(f.path, false);
        benchmark::DoNotOptimize(r.detailByteCount);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.path).size());
}

void decodeOnly(benchmark::State &state)
{
    K5File &f = k5File();
    // Read once ahead of the loop, so the passes time the decode alone.
    const data::TdfReadResult r = data::readTdfFile(f.path, false);
    for (auto _ : state) {
        data::ComplianceResult c = data::decodeCompliance(r.complianceWords, r.complianceByteCount,
                                                          f.model.model, f.model.capabilityFlags, settings());
        benchmark::DoNotOptimize(c.sessionCount);
    }
    // The loop reads no file, so the rate counts the usage bytes and not the file size.
    state.SetBytesProcessed(state.iterations() * bench::kUsageBytes);
}

void writeOnly(benchmark::State &state)
{
    K5File &f = k5File();
    data::TdfReadResult r = data::readTdfFile(f.path, false);
    data::LoadedDataSet set;
    set.deviceModel = f.model.model;
    set.capabilityFlags = f.model.capabilityFlags;
    const data::PatientHeader header = r.header;
    r.moveBodyInto(set);
    // A name apart from k5.tdf, so that writing leaves the other benchmarks' input as it was; each
    // pass writes this same path again.
    const QString out = f.dir.filePath(QStringLiteral("out.tdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(data::writeTdfFile(out, header, set));
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.path).size());
}

} // namespace

BENCHMARK(readAndDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(readOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(writeOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runWithFirstRuns(argc, argv);
}
