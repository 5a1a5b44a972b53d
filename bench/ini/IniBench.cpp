// The reads of a start on a large ini: 200 keys of a 10 MB ini whose one line is 10 MB long, and
// of one of 100,000 short lines, beside a single key of each (target: the 200 keys within twice
// the time of one, the first run of a fresh process included: the reading grows with the file's
// size, not with its keys times its size; a 10 MB ini read in well under a second). Then the
// reading of such a file itself, the file changed before each run so that nothing made of it
// before stands, and the ini work of a whole start on it (every key the start reads, the keys it
// writes already holding their values), each in processor time (target: well under 0.3 s, the
// first run of a fresh process included: the parse costs near what reading the bytes costs).
#include "common/FirstRun.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>

#include "platform/core/IniFile.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/RecentFiles.h"

namespace {

constexpr int kStartKeys = 200;

enum Kind { OneLongLine, ShortLines };

QString writeIni(const QTemporaryDir &dir, Kind kind)
{
    // The keys a start writes already hold what it writes, as after an earlier run.
    QByteArray bytes = "[Config]\nLAN=0x0007\nCOM=COM1\nAppliclose=0\n[Dir]\nExeDir=/opt/pelora/\nFlashCard=\n";
    if (kind == OneLongLine) {
        bytes += "[Notes]\nText=" + QByteArray(10 * 1000 * 1000, 'n') + "\n";
    } else {
        bytes += "[History]\n";
        for (int i = 0; bytes.size() < 10 * 1000 * 1000 && i < 100000; ++i)
            bytes += "Entry" + QByteArray::number(i) + "=" + QByteArray(90, 'h') + "\n";
    }
    for (int k = 0; k < kStartKeys; ++k)
        bytes += "[S" + QByteArray::number(k) + "]\nKey=" + QByteArray::number(k) + "\n";
    const QString path = dir.filePath(kind == OneLongLine ? "long-line.ini" : "short-lines.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Written before the benchmark runs and left a moment, as a program's ini is when it starts.
const QString &iniPath(Kind kind)
{
    static QTemporaryDir dir;
    static const QString paths[2] = {writeIni(dir, OneLongLine), writeIni(dir, ShortLines)};
    static const bool settled = (QThread::msleep(200), true);
    Q_UNUSED(settled);
    return paths[kind];
}

void BM_StartReads(benchmark::State &state)
{
    const Kind kind = Kind(state.range(0));
    const int keys = int(state.range(1));
    const QString path = iniPath(kind);
    for (auto _ : state) {
        const platform::IniFile ini(path);
        int sum = 0;
        for (int k = 0; k < keys; ++k)
            sum += ini.readInteger(QStringLiteral("S%1").arg(k), QStringLiteral("Key"), -1);
        if (sum != keys * (keys - 1) / 2)
            state.SkipWithError("keys not read");
    }
}

// The processor time of this process (every thread), in seconds: the figures below are processor
// time, not time on the clock, which a busy machine stretches.
double processorSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Each run finds the file changed (its one counter line), as a start after another program wrote it.
void BM_ParseChanged(benchmark::State &state)
{
    const QString path = iniPath(Kind(state.range(0)));
    QByteArray bytes;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("ini not written");
            return;
        }
        bytes = f.readAll();
    }
    int run = 0;
    const auto write = [&path](const QByteArray &b) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    };
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray changed = bytes;
        changed.replace("COM=COM1", QByteArray("COM=COM") + QByteArray::number(run++ % 10));
        if (!write(changed))
            state.SkipWithError("ini not written");
        state.ResumeTiming();
        const double start = processorSeconds();
        const platform::IniFile ini(path);
        benchmark::DoNotOptimize(ini.readString(QStringLiteral("Config"), QStringLiteral("COM"), QString()));
        state.SetIterationTime(processorSeconds() - start);
    }
    write(bytes);
}

// What the program's start asks of its ini (the language, the start block, the colour, the port,
// the card folder, the settings, the database folder, the recent files, the instance flags), the
// values it writes already there.
void BM_StartIniWork(benchmark::State &state)
{
    const QString path = iniPath(Kind(state.range(0)));
    int sum = 0;
    for (auto _ : state) {
        const double start = processorSeconds();
        ProgramIni ini(path);
        sum += ini.languageId();
        platform::IniWriteBlock block(ini.file());
        block.writeString(QStringLiteral("Dir"), QStringLiteral("ExeDir"), QStringLiteral("/opt/pelora/"));
        sum += block.readInteger(QStringLiteral("Organization"), QStringLiteral("BckColor"), ProgramIni::kDefaultColour);
        block.writeBool(QStringLiteral("Config"), QStringLiteral("Appliclose"), false);
        sum += ini.comPort().size();
        sum += block.readString(QStringLiteral("Dir"), QStringLiteral("FlashCard"), QString()).size();
        sum += ini.setFlashCard(QString());
        sum += ini.readSettings().sessions.minTreatmentHours;
        sum += ini.patDBPath(QStringLiteral("/opt/pelora")).size();
        sum += int(RecentFiles::read(ini).size());
        sum += ini.openFromDB() + ini.viewSplashScreen();
        if (!block.ok())
            state.SkipWithError("the start's writes failed");
        state.SetIterationTime(processorSeconds() - start);
    }
    benchmark::DoNotOptimize(sum);
}

} // namespace

BENCHMARK(BM_ParseChanged)->ArgName("shortLines")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartIniWork)->ArgName("shortLines")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartReads)->ArgNames({"shortLines", "keys"})->Args({0, 1})->Args({0, kStartKeys})->Args({1, 1})->Args({1, kStartKeys})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runWithFirstRuns(argc, argv);
}
