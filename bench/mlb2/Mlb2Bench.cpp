// Load, full LIKE search and save of a 20,000-row, 24-column flat table (target: load and search < 0.2 s).
#include "common/FirstRun.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "shell/core/Mlb2.h"

namespace {

// Times three operations on one generated CSV table with Google Benchmark. The file is built once,
// by the first benchmark that asks for its path, and this happens before that benchmark's timed
// loop. The load pass fills a new table each time, while search and save load theirs beforehand
// and time only their own work.
constexpr int kRows = 20000;
constexpr int kFields = 24;

const QString &tablePath()
{
    // Static, so the folder and its file outlive the first call; declared before the path, whose
    // initializer writes into it.
    static QTemporaryDir dir;
    static const QString path = [] {
        TMlb2 table;
        for (int i = 0; i < kFields; ++i)
            addField(table, "PI_FIELD_" + QByteArray::number(i));
        const char *names[] = {"Muller", "Schmidt", "Dupont; Jr", "Van Den Berg", "Nakamura", "O'Brien\\x"};
        for (int r = 0; r < kRows; ++r) {
            addRow(table);
            goLast(table);
            for (int i = 1; i <= kFields; ++i) {
                // Field indexes start at 1. Row 0, field 1 gets names[1] and 0 * 31 + 1: "Schmidt
                // 1".
                QByteArray cell = names[(r + i) % 6];
                cell += ' ' + QByteArray::number(r * 31 + i);
                // Every tenth row holds a line break inside field 20, so a record may span two
                // lines of the file.
                if (i == 20 && r % 10 == 0)
                    cell += "\nsecond line";
                setDataByIndex(table, i, cell);
            }
        }
        const QString p = dir.filePath("bench.csv");
        saveToFile(table, p);
        return p;
    }();
    return path;
}

void BM_Load(benchmark::State &state)
{
    const QString path = tablePath();
    for (auto _ : state) {
        TMlb2 table;
        if (!loadFromFile(table, path) || rowCount(table) != kRows)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(table);
    }
}

void BM_LikeSearchAllCells(benchmark::State &state)
{
    TMlb2 table;
    loadFromFile(table, tablePath());
    table.concordances.caseSignificant = false;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the hits of one search over all columns, not
        // their sum over the iterations.
        int hits = 0;
        for (int i = 1; i <= fieldCount(table); ++i) {
            const QByteArray name = fieldName(table, i);
            goFirst(table);
            setSearchDirection(table, 1);
            while (seek(table, name, "LIKE", "*ll*1#"))
                ++hits;
            endSearch(table);
        }
        state.counters["hits"] = hits;
    }
}

void BM_Save(benchmark::State &state)
{
    TMlb2 table;
    loadFromFile(table, tablePath());
    QTemporaryDir dir;
    const QString out = dir.filePath("out.csv");
    for (auto _ : state)
        if (!saveToFile(table, out))
            state.SkipWithError("save failed");
}

} // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeSearchAllCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runWithFirstRuns(argc, argv);
}
