// The patient database window on a 20,000-row database: opening it (lists, tree, column widths),
// a search with all four patterns, from the find button to the marked lists, sorting the file by
// the last names as German orders them, and registering a drive scan's hits (one batch, against
// one write per file before).
// Targets: opening under 300 ms, the search under 100 ms, the sort (load, order, write) under
// 300 ms, a batch of 50 hits (the GUI thread's longest pause during a scan, and what Cancel waits
// for) under 300 ms.
// `--shots DIR` runs no benchmark: it opens the window on the same database, made in DIR/work
// so that every run shows the same paths, and saves the window as it looks in each step a
// person takes (first open, a patient, the root again, the last patient, the tree's end, the
// grid, its end, a search) as DIR/NN-step.png, to compare two builds picture by picture.
#include "common/FirstRun.h"
#include "patients/BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>
#include <QFile>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryDir>

#include <memory>

#include <sys/resource.h>

#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientSearch.h"
#include "patients/core/ScanHitRegister.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "shell/MainForm.h"
#include "shell/PatientDatabaseCommand.h"
#include "shell/WindowServices.h"
#include "shell/core/Mlb2.h"

namespace {

constexpr int kRows = 20000;
// The database this program made, which its fresh processes copy.
constexpr const char *kMadeDatabase = "PELORA_BENCH_PATIENT_DATABASE";

// The folder the shots are made in, when they are.
QString g_shotsFolder;

struct Fixture {
    QTemporaryDir temporary;
    QDir dir{g_shotsFolder.isEmpty() ? temporary.path() : g_shotsFolder};
    std::unique_ptr<TMainForm> main;

    Fixture()
    {
        platform::AppPaths::setProgramFolder(dir.path());
        main = std::make_unique<TMainForm>(QStringList{});
        // A fresh process finds the database on disk, as a person's program does: built in this
        // process, the 400,000 cells freed again would leave it a heap no program starts with.
        const QByteArray made = qgetenv(kMadeDatabase);
        if (bench::isFirstRunChild() && !made.isEmpty() && QFile::copy(QFile::decodeName(made), main->patientDbPath()))
            return;
        bench::writeBenchDatabase(main->patientDbPath(), kRows, dir.path());
        qputenv(kMadeDatabase, QFile::encodeName(main->patientDbPath()));
    }
};

// Held until main ends it: the main window must go before the QApplication does.
std::unique_ptr<Fixture> g_fixture;

Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_OpenWindow(benchmark::State &state)
{
    Fixture &f = fixture();
    long faults = 0;
    for (auto _ : state) {
        const long before = minorFaults();
        TPeloraPatDBForm window(shell::uiServices(*f.main), f.main->document(), *f.main->Tabpat(), f.main->themeColours(), f.main.get());
        window.show();
        // Laid out and painted once, as a person would first see it.
        QCoreApplication::processEvents();
        state.PauseTiming();
        // Fresh pages the open took (each costs the machine's page price on a first open).
        faults += minorFaults() - before;
        if (window.gridRowCount() != kRows)
            state.SkipWithError("lists not filled");
        window.hide();
        state.ResumeTiming();
    }
    state.counters["minor faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

void BM_FourPatternSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    TPeloraPatDBForm window(shell::uiServices(*f.main), f.main->document(), *f.main->Tabpat(), f.main->themeColours(), f.main.get());
    window.show();
    platform::setModalHandler([](QDialog &d) {
        d.findChild<QLineEdit *>("searchSerialEdit")->setText("A1#####");
        d.findChild<QLineEdit *>("searchLastNameEdit")->setText("*m*");
        d.findChild<QLineEdit *>("searchFirstNameEdit")->setText("[a-e]*");
        d.findChild<QLineEdit *>("searchAllFieldsEdit")->setText("*Lyon*");
        return int(QDialog::Accepted);
    });
    int shown = 0;
    for (auto _ : state) {
        window.BtnFindPatClick(window.BtnFindPat);
        QCoreApplication::processEvents();
        state.PauseTiming();
        shown = 0;
        for (int r = 1; r <= window.gridRowCount(); ++r)
            shown += window.gridRowVisible(r) ? 1 : 0;
        window.Btn_SearchStopClick(window.Btn_SearchStop);
        state.ResumeTiming();
    }
    platform::setModalHandler({});
    state.counters["shown"] = shown;
}

void BM_SearchOnly(benchmark::State &state)
{
    Fixture &f = fixture();
    TMlb2 t;
    loadFromFile(t, f.main->patientDbPath());
    const PatientSearchPatterns patterns{"A1#####", "*m*", "[a-e]*", "*Lyon*"};
    for (auto _ : state)
        benchmark::DoNotOptimize(searchPatientRows(t, patterns));
}

void BM_SortByLastName(benchmark::State &state)
{
    Fixture &f = fixture();
    const QLocale german(QLocale::German, QLocale::Germany);
    bool ascending = true;
    for (auto _ : state) {
        // Each run finds the file in the other order, as two presses on one header would.
        if (PatientDatabase::sortByPosition(f.main->patientDbPath(), 3, ascending, german).status != PatientDbStatus::Written)
            state.SkipWithError("not sorted");
        ascending = !ascending;
    }
}

// Fifty data files a scan finds, none of them in the database yet.
QStringList scanHits(Fixture &f)
{
    static QStringList hits;
    if (hits.isEmpty()) {
        QDir(f.dir.path()).mkpath(QStringLiteral("drive"));
        for (int i = 0; i < 50; ++i) {
            const QString path = f.dir.filePath(QStringLiteral("drive/Hit%1.TDF").arg(i));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            // Magic, version 3, a header of four words: the last-name tag and the terminator.
            file.write(QByteArray::fromHex("BBBB00030005FFA7EEEE0070"));
            hits << path;
        }
    }
    return hits;
}

template <typename Register>
void registerHits(benchmark::State &state, Register registerAll)
{
    Fixture &f = fixture();
    const QStringList hits = scanHits(f);
    QFile db(f.main->patientDbPath());
    db.open(QIODevice::ReadOnly);
    const QByteArray original = db.readAll();
    db.close();
    for (auto _ : state) {
        registerAll(f.main->patientDbPath(), hits);
        state.PauseTiming();
        if (PatientDatabase::countRows(f.main->patientDbPath()) != kRows + int(hits.size()))
            state.SkipWithError("hits not registered");
        QFile restore(f.main->patientDbPath());
        restore.open(QIODevice::WriteOnly | QIODevice::Truncate);
        restore.write(original);
        restore.close();
        state.ResumeTiming();
    }
}

// A batch as a scan registers it: appended after the scan's one read of the database.
void BM_ScanHitsOneBatch(benchmark::State &state)
{
    registerHits(state, [&state](const QString &db, const QStringList &hits) {
        state.PauseTiming();
        ScanHitRegister scan(db);
        scan.open();
        state.ResumeTiming();
        scan.add(hits);
    });
}

void BM_ScanHitsOneByOne(benchmark::State &state)
{
    registerHits(state, [](const QString &db, const QStringList &hits) {
        for (const QString &hit : hits)
            PatientDatabase::AddTDFFileToDatabaseOpen(db, hit);
    });
}

// The window in each step, saved into folder; false when a picture could not be written.
bool saveShots(const QString &folder)
{
    QDir(folder + QStringLiteral("/work")).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/work"));
    g_shotsFolder = QDir(folder + QStringLiteral("/work")).absolutePath();
    Fixture &f = fixture();
    TPeloraPatDBForm window(shell::uiServices(*f.main), f.main->document(), *f.main->Tabpat(), f.main->themeColours(), f.main.get());
    window.show();
    int step = 0;
    bool saved = true;
    const auto shot = [&](const char *name) {
        QCoreApplication::processEvents();
        const QString path = QStringLiteral("%1/%2-%3.png").arg(folder).arg(++step, 2, 10, QLatin1Char('0')).arg(QLatin1String(name));
        saved = window.grab().save(path) && saved;
    };
    shot("open");
    window.btnFirstClick(window.btnFirst);
    shot("patient");
    window.FileListTreeView->setCurrentItem(window.FileListTreeView->topLevelItem(0));
    shot("root");
    window.btnLastClick(window.btnLast);
    shot("last");
    window.FileListTreeView->setCurrentItem(window.FileListTreeView->topLevelItem(0));
    window.FileListTreeView->verticalScrollBar()->setValue(window.FileListTreeView->verticalScrollBar()->maximum());
    shot("tree-end");
    window.Btn_TabFormClick(window.Btn_TabForm);
    shot("grid");
    window.TDFFilesGrid->verticalScrollBar()->setValue(window.TDFFilesGrid->verticalScrollBar()->maximum());
    window.TDFFilesGrid->horizontalScrollBar()->setValue(window.TDFFilesGrid->horizontalScrollBar()->maximum());
    shot("grid-end");
    window.TDFFilesGrid->horizontalScrollBar()->setValue(0);
    platform::setModalHandler([](QDialog &d) {
        d.findChild<QLineEdit *>("searchLastNameEdit")->setText("*m*");
        d.findChild<QLineEdit *>("searchAllFieldsEdit")->setText("*Lyon*");
        return int(QDialog::Accepted);
    });
    window.BtnFindPatClick(window.BtnFindPat);
    platform::setModalHandler({});
    shot("search-grid");
    window.Btn_TabFormClick(window.Btn_TabForm);
    shot("search-tree");
    window.btnLastClick(window.btnLast);
    shot("search-last");
    return saved;
}

} // namespace

BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourPatternSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByLastName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanHitsOneBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanHitsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--shots") == 0) {
        const bool saved = saveShots(QFile::decodeName(argv[2]));
        g_fixture.reset();
        return saved ? 0 : 1;
    }
    const int result = bench::runWithFirstRuns(argc, argv);
    g_fixture.reset();
    return result;
}
