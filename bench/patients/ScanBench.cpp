// A drive scan of data files into a large patient database. Whole, as a person starts it from
// the database window (Btn_ScanDrivesClick: the scan's one read of the database, the walk of the
// drive, the hits appended a batch at a time, the count and the lists shown again); and its
// writing alone (the scan's one read, then batches of 50 appended), beside the road before it,
// on which each batch loaded and wrote the whole database.
// Goal: a scan grows with its hits, not with its hits times the rows: 1,000 hits into a
// 100,000-row database cost the scan's one read of it and about ten times what 100 hits cost
// beyond that read; the whole scan of 1,000 files into 100,000 rows under 5 s.
#include "common/FirstRun.h"
#include "patients/BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <memory>

#include "patients/DiskScan.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/ScanHitRegister.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DriveWatch.h"
#include "shell/MainForm.h"
#include "shell/WindowServices.h"

namespace {

constexpr int kBatch = 50;
// The databases this program made, which its fresh processes copy: "<rows>=<path>;...".
constexpr const char *kMadeDatabases = "PELORA_BENCH_SCAN_DATABASES";

// A program with its patient database of `rows` rows, its window open, and drives of data files.
struct Fixture {
    QTemporaryDir dir;
    int rows = 0;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TPeloraPatDBForm> window;
    QByteArray original;

    explicit Fixture(int rowCount) : rows(rowCount)
    {
        platform::AppPaths::setProgramFolder(dir.path());
        main = std::make_unique<TMainForm>(QStringList{});
        const QString db = main->patientDbPath();
        // A fresh process finds the database on disk, as a person's program does.
        const QString made = madeDatabase(rows);
        if (!(bench::isFirstRunChild() && !made.isEmpty() && QFile::copy(made, db))) {
            bench::writeBenchDatabase(db, rows, dir.path());
            noteMade(rows, db);
        }
        QFile f(db);
        f.open(QIODevice::ReadOnly);
        original = f.readAll();
        window = std::make_unique<TPeloraPatDBForm>(shell::uiServices(*main), main->document(), *main->Tabpat(),
                                                    main->themeColours(), main.get());
        window->show();
        QCoreApplication::processEvents();
    }
    ~Fixture()
    {
        window.reset();
        main.reset();
    }

    // The drive of `hits` data files in folders of 50, the scan's only drive.
    QString drive(int hits)
    {
        const QString root = dir.filePath(QStringLiteral("drive%1").arg(hits));
        if (!QDir(root).exists()) {
            for (int i = 0; i < hits; ++i) {
                const QString folder = QStringLiteral("%1/folder%2").arg(root).arg(i / kBatch);
                QDir().mkpath(folder);
                QFile file(QStringLiteral("%1/Hit%2.TDF").arg(folder).arg(i));
                file.open(QIODevice::WriteOnly);
                // Magic, version 3, a header of four words: the last-name tag and the terminator.
                file.write(QByteArray::fromHex("BBBB00030005FFA7EEEE0070"));
            }
        }
        QFile mounts(dir.filePath(QStringLiteral("mounts")));
        mounts.open(QIODevice::WriteOnly);
        mounts.write("/dev/vdz " + QFile::encodeName(root) + " ext4 rw 0 0\n");
        mounts.close();
        platform::DriveWatch::setSystemFiles(mounts.fileName(), dir.filePath(QStringLiteral("sys")));
        return root;
    }
    QStringList hitPaths(int hits)
    {
        const QString root = drive(hits);
        QStringList paths;
        for (int i = 0; i < hits; ++i)
            paths << QStringLiteral("%1/folder%2/Hit%3.TDF").arg(root).arg(i / kBatch).arg(i);
        return paths;
    }
    void restoreDatabase() const
    {
        QFile f(main->patientDbPath());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(original);
    }
    bool holdsHits(int hits) const { return PatientDatabase::countRows(main->patientDbPath()) == rows + hits; }

    static QString madeDatabase(int rows)
    {
        for (const QByteArray &entry : qgetenv(kMadeDatabases).split(';'))
            if (entry.startsWith(QByteArray::number(rows) + '='))
                return QFile::decodeName(entry.mid(entry.indexOf('=') + 1));
        return QString();
    }
    static void noteMade(int rows, const QString &path)
    {
        QByteArray all = qgetenv(kMadeDatabases);
        all += (all.isEmpty() ? "" : ";") + QByteArray::number(rows) + '=' + QFile::encodeName(path);
        qputenv(kMadeDatabases, all);
    }
};

// Held until main ends them: the main window must go before the QApplication does.
std::map<int, std::unique_ptr<Fixture>> g_fixtures;

Fixture &fixture(int rows)
{
    std::unique_ptr<Fixture> &f = g_fixtures[rows];
    if (!f)
        f = std::make_unique<Fixture>(rows);
    return *f;
}

// The scan from the window's command to its message: the progress window waits for the walk's end.
void BM_ScanThroughTheWindow(benchmark::State &state)
{
    const int hits = int(state.range(0));
    Fixture &f = fixture(int(state.range(1)));
    f.drive(hits);
    platform::setModalHandler([](QDialog &d) {
        if (auto *panel = qobject_cast<TDiskScanPanel *>(&d)) {
            QEventLoop loop;
            QObject::connect(panel, &QDialog::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(600000, &loop, &QEventLoop::quit);
            if (!panel->scanEnded())
                loop.exec();
            return panel->result();
        }
        return int(QDialog::Accepted); // the message of the rows found
    });
    for (auto _ : state) {
        f.window->Btn_ScanDrivesClick(f.window->Btn_ScanDrives);
        state.PauseTiming();
        if (!f.holdsHits(hits))
            state.SkipWithError("hits not registered");
        f.restoreDatabase();
        state.ResumeTiming();
    }
    platform::setModalHandler({});
}

// The scan's writing: its one read of the database, then its hits appended in batches of 50.
void BM_ScanWriting(benchmark::State &state)
{
    const int hits = int(state.range(0));
    Fixture &f = fixture(int(state.range(1)));
    const QStringList paths = f.hitPaths(hits);
    for (auto _ : state) {
        ScanHitRegister scan(f.main->patientDbPath());
        scan.open();
        for (qsizetype i = 0; i < paths.size(); i += kBatch)
            scan.add(paths.mid(i, kBatch));
        state.PauseTiming();
        if (!f.holdsHits(hits))
            state.SkipWithError("hits not registered");
        f.restoreDatabase();
        state.ResumeTiming();
    }
}

// The road before: each batch of 50 loads, changes and writes the whole database.
void BM_ScanWritingWholeDatabase(benchmark::State &state)
{
    const int hits = int(state.range(0));
    Fixture &f = fixture(int(state.range(1)));
    const QStringList paths = f.hitPaths(hits);
    for (auto _ : state) {
        for (qsizetype i = 0; i < paths.size(); i += kBatch)
            PatientDatabase::AddTDFFilesToDatabaseOpen(f.main->patientDbPath(), paths.mid(i, kBatch));
        state.PauseTiming();
        if (!f.holdsHits(hits))
            state.SkipWithError("hits not registered");
        f.restoreDatabase();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ScanThroughTheWindow)->ArgNames({"hits", "rows"})->Args({100, 100000})->Args({1000, 100000})->Args({1000, 10000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScanWriting)->ArgNames({"hits", "rows"})->Args({100, 100000})->Args({1000, 100000})->Args({1000, 10000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
// 1,000 hits into 100,000 rows would take half a minute a run on this road.
BENCHMARK(BM_ScanWritingWholeDatabase)->ArgNames({"hits", "rows"})->Args({100, 100000})->Args({1000, 10000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = bench::runWithFirstRuns(argc, argv);
    g_fixtures.clear();
    return result;
}
