// The document road against reading a TDF file. Targets: deciphering a 4 MB .tef takes no
// longer than reading the TDF file it yields (ratio <= 1.0); importing a full card (detail
// 3 MiB, wrapped ring buffers) takes at most 1.5 times reading the TDF file it yields.
// "Reading" and "importing" both end with the compliance decoding the load runs; writing the
// temporary TDF file after an import is measured apart, for information.
#include "data/core/CardImport.h"
#include "data/core/CardVerdict.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "data/core/TdfFormat.h"
#include "data/core/TefFile.h"
#include "device/core/ModelIdentification.h"
#include "platform/core/DateTime.h"
#include "common/FirstRun.h"
#include "common/K5Log.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr qint64 kTefTdfBytes = 4LL * 1024 * 1024;
constexpr int kCardDetailBytes = 3145728;
constexpr int kCardBreathBytes = 524288;
const QByteArray kPassword("benchmark");

const device::ModelIdentification &k5()
{
    static const device::ModelIdentification model = device::getWhichMachine(u"PK5 1.00", false);
    return model;
}

data::ComplianceSettings settings()
{
    data::ComplianceSettings s;
    s.now = platform::DateTime::encode(2026, 12, 14, 8, 30);
    return s;
}

QByteArray pattern(qsizetype size, int seed)
{
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 131 + seed) % 251);
    return b;
}

void writeOrDie(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A card log whose ring buffer wrapped: newer records before the write position, older after.
QByteArray wrappedCrd(const QByteArray &log, qsizetype writePosition)
{
    QByteArray file(data::kCrdHeaderBytes, '\0');
    file.replace(0, 8, "PK5 1.00");
    file.replace(data::kCrdSerialOffset, 7, "K5BENCH");
    qToLittleEndian(quint32(writePosition), file.data() + data::kCrdWritePositionOffset);
    return file + log.right(writePosition) + log.left(log.size() - writePosition);
}

struct Files {
    QTemporaryDir dir;
    QString tdf4MB, tef4MB, card, cardTdf;

    Files()
    {
        data::LoadedDataSet set;
        set.deviceModel = k5().model;
        set.capabilityFlags = k5().capabilityFlags;
        set.loadComplianceWords(bench::k5Log(), true);
        set.breathBytes = pattern(kCardBreathBytes, 2);
        set.breathByteCount = kCardBreathBytes;
        data::PatientHeader header;
        header.patientName = QStringLiteral("Benchmark");
        header.firmware = QStringLiteral("PK5 1.00");
        // Detail data filling the file to 4 MB.
        const qsizetype detail = (kTefTdfBytes - bench::kUsageBytes * 2 - kCardBreathBytes - 4096) / 16 * 16;
        set.detailBytes = pattern(detail, 1);
        set.detailByteCount = qint32(detail);
        tdf4MB = dir.filePath(QStringLiteral("big.tdf"));
        writeOrDie(tdf4MB, *data::encodeTdf(header, set));
        tef4MB = dir.filePath(QStringLiteral("big.tef"));
        if (data::BlowfishFileTransform(true, tdf4MB, tef4MB, kPassword).status != data::CipherStatus::Ok)
            qFatal("cannot encipher");

        // A full card, every buffer wrapped.
        card = dir.filePath(QStringLiteral("card"));
        QDir().mkpath(card);
        QByteArray words(bench::kUsageBytes, '\0');
        const QList<qint32> log = bench::k5Log();
        qToLittleEndian<qint32>(log.constData(), log.size(), words.data());
        writeOrDie(QDir(card).filePath(QStringLiteral("EVENT.CRD")), wrappedCrd(words, 40000));
        writeOrDie(QDir(card).filePath(QStringLiteral("DETAIL.CRD")), wrappedCrd(pattern(kCardDetailBytes, 1), 1000000));
        writeOrDie(QDir(card).filePath(QStringLiteral("BREATH.CRD")), wrappedCrd(pattern(kCardBreathBytes, 2), 100000));
        writeOrDie(QDir(card).filePath(QStringLiteral("SETTINGS.CRD")), QByteArray(64, '\0'));
        data::LoadedDataSet cardSet;
        cardSet.deviceModel = k5().model;
        cardSet.capabilityFlags = k5().capabilityFlags;
        data::moveCardIntoDataSet(data::readCard(card, data::findCardFiles(card)).card, cardSet, true);
        cardTdf = dir.filePath(QStringLiteral("card.tdf"));
        writeOrDie(cardTdf, *data::encodeTdf(header, cardSet));
    }
};

Files &files()
{
    static Files f;
    return f;
}

// What the program does with a TDF file before its views: read it and decode the usage words.
void readTdf(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        data::TdfReadResult r = data::readTdfFile(path, false);
        if (r.status != data::TdfStatus::Ok)
            state.SkipWithError("read failed");
        data::LoadedDataSet set;
        r.moveBodyInto(set);
        const data::ComplianceResult c = data::decodeCompliance(set.complianceWords, set.complianceByteCount,
                                                                k5().model, k5().capabilityFlags, settings());
        benchmark::DoNotOptimize(c.sessionCount);
    }
}

void ReadTdf4MB(benchmark::State &state)
{
    readTdf(state, files().tdf4MB);
}

void DecipherTef4MB(benchmark::State &state)
{
    const QString out = files().dir.filePath(QStringLiteral("~big.TDF"));
    for (auto _ : state) {
        // As when a .tef is first opened: no deciphered file beside it yet.
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        const data::CipherResult r = data::BlowfishFileTransform(false, files().tef4MB, out, kPassword, data::decipheredTdfCheck(false));
        if (r.status != data::CipherStatus::Ok)
            state.SkipWithError("decipher failed");
    }
}

void ReadCardTdf(benchmark::State &state)
{
    readTdf(state, files().cardTdf);
}

// The card import up to the views: the three logs into a data set and the decoding, the
// same steps ReadCardTdf takes for the file; with writeFile also the temporary TDF file.
void importCard(benchmark::State &state, bool writeFile)
{
    const QString out = files().dir.filePath(QStringLiteral("~K5BENCH.TDF"));
    data::PatientHeader header;
    header.patientName = QStringLiteral("Benchmark");
    header.firmware = QStringLiteral("PK5 1.00");
    for (auto _ : state) {
        data::LoadedDataSet set;
        set.deviceModel = k5().model;
        set.capabilityFlags = k5().capabilityFlags;
        data::moveCardIntoDataSet(data::readCard(files().card, data::findCardFiles(files().card)).card, set, true);
        const data::ComplianceResult c = data::decodeCompliance(set.complianceWords, set.complianceByteCount,
                                                                set.deviceModel, set.capabilityFlags, settings());
        benchmark::DoNotOptimize(c.sessionCount);
        if (writeFile && data::writeTdfFile(out, header, set) != data::TdfStatus::Ok)
            state.SkipWithError("write failed");
    }
}

void ImportCard(benchmark::State &state)
{
    importCard(state, false);
}

void ImportCardAndWriteTdf(benchmark::State &state)
{
    importCard(state, true);
}

// The two ratios of the warm medians.
void printRatios(const bench::first_run_detail::WarmReporter &warm)
{
    const auto ratio = [&](const char *measured, const char *reference, double target) {
        const double a = warm.warmMs(measured), b = warm.warmMs(reference);
        if (a <= 0 || b <= 0)
            return;
        if (target > 0)
            std::printf("%s / %s = %.2f (target <= %.1f)\n", measured, reference, a / b, target);
        else
            std::printf("%s / %s = %.2f\n", measured, reference, a / b);
    };
    ratio("DecipherTef4MB", "ReadTdf4MB", 1.0);
    ratio("ImportCard", "ReadCardTdf", 1.5);
    ratio("ImportCardAndWriteTdf", "ReadCardTdf", 0);
}

} // namespace

BENCHMARK(ReadTdf4MB)->Unit(benchmark::kMillisecond);
BENCHMARK(DecipherTef4MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCardTdf)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportCard)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportCardAndWriteTdf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runWithFirstRuns(argc, argv, printRatios);
}
