// The reads of a start on a large ini: 200 keys of a 10 MB ini whose one line is 10 MB long, and
// of one of 100,000 short lines, beside a single key of each (target: the 200 keys within twice
// the time of one, the first run of a fresh process included: the reading grows with the file's
// size, not with its keys times its size; a 10 MB ini read in well under a second).
#include "common/FirstRun.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QThread>

#include "platform/core/IniFile.h"

namespace {

constexpr int kStartKeys = 200;

enum Kind { OneLongLine, ShortLines };

QString writeIni(const QTemporaryDir &dir, Kind kind)
{
    QByteArray bytes = "[Config]\nLAN=0x0007\nCOM=COM1\n";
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

} // namespace

BENCHMARK(BM_StartReads)->ArgNames({"shortLines", "keys"})->Args({0, 1})->Args({0, kStartKeys})->Args({1, 1})->Args({1, kStartKeys})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runWithFirstRuns(argc, argv);
}
