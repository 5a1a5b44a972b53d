// The first open of the largest Pelora K5 file as a user meets it: the main window (offscreen)
// reads the file until every page is filled and painted, timed in fresh processes, beside the
// warm median of opening it again in one process. Goal: the first open under 100 ms quiet (load
// at most 4), under 150 ms at load 8. Then the whole `pelora-inspect trees` process on that file
// against the same on a one-week file, pair by pair; goal: at most twice as long. Then the peak
// resident memory of one open of a 220 MB file in a fresh process; goal: at most 3x the file's
// size above the window's own peak before the open. Prints the machine's load before and after.
//   open_bench [--runs N] [--warm N] [--load N] [--shots DIR]
//       the figures (N fresh processes, default 7); with --load, beside N busy-looping processes
//       this program starts before the first figure and ends after the last
//   open_bench --write DIR                           writes the two files into DIR and ends
//   open_bench --write-huge DIR                      writes the 220 MB file into DIR and ends
//   open_bench --open FILE [--repeat N] [--shots DIR]
//       one window opening FILE N times (default 1), one line per open:
//       "open MS CPU_MS MINOR_FAULTS READ_MS RSS_GROWTH_MIB" (READ_MS: until the file is read and
//       shown, before the pages are painted); with --shots a picture of every page as the last open
//       first shows it (that open's figures then include the pictures);
//       then "peak BASE_KIB PEAK_KIB": the process's peak resident memory before the first open
//       and after the last
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/BusyLoad.h"
#include "common/ChildProcess.h"
#include "common/K5Recording.h"
#include "common/MedianWorst.h"
#include "platform/core/AppPaths.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

namespace {

constexpr int kWeekNights = 7;
const char *const kLargestName = "k5-78-nights.tdf";
const char *const kWeekName = "k5-7-nights.tdf";
const char *const kHugeName = "k5-220mb.tdf";
// Nights of 7 hours with detail data throughout: 403 KB of detail records each.
constexpr int kHugeNights = 545;

std::string argumentAfter(int argc, char **argv, const char *name, const std::string &fallback = {})
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush())
        return true;
    std::fprintf(stderr, "open_bench: cannot write %s: %s\n", qPrintable(path), qPrintable(f.errorString()));
    return false;
}

// The folder is made when it does not exist yet.
bool writeFiles(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "open_bench: cannot make the folder %s\n", qPrintable(folder));
        return false;
    }
    return writeFile(folder + QLatin1Char('/') + QLatin1String(kLargestName),
                     *data::encodeTdf(recording_fixture::k5Header(), bench::k5Recording(bench::kK5Nights)))
        && writeFile(folder + QLatin1Char('/') + QLatin1String(kWeekName),
                     *data::encodeTdf(recording_fixture::k5Header(), bench::k5Recording(kWeekNights)));
}

// Far beyond a device's memory but within what a data file may hold: the size where a load's
// memory shows.
void writeHugeFile(const QString &folder)
{
    constexpr int kSeconds = 7 * 3600;
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < kHugeNights; ++n)
        nights.append({log_fixture::at(2022, 3, 1, 22) + n, 7, kSeconds - 3, 30});
    writeFile(folder + QLatin1Char('/') + QLatin1String(kHugeName),
              *data::encodeTdf(recording_fixture::k5Header(), recording_fixture::k5Recording(nights)));
}

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// A figure in KiB from /proc/self/status: "VmRSS:" now, "VmHWM:" the peak so far.
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

long rssKb()
{
    return statusKb("VmRSS:");
}

// Counts the paint events that reach one page or the widgets on it.
class PagePaints : public QObject {
public:
    QWidget *page = nullptr;
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && page && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == page || page->isAncestorOf(widget))
                ++count;
        }
        return false;
    }
};

// Shows every page the load left visible (both pages of the breath tab), each painted once as a
// click on its tab paints it; with a folder, a picture of each.
void paintEveryPage(TMainForm &f, const QString &shots = {})
{
    int shot = 0;
    PagePaints paints;
    qApp->installEventFilter(&paints);
    const auto paint = [&](QWidget *page) {
        paints.page = page;
        paints.count = 0;
        QApplication::processEvents();
        if (paints.count == 0) // the update has not come yet: paint now, as it would
            page->repaint();
        if (!shots.isEmpty())
            f.grab().save(QStringLiteral("%1/page-%2.png").arg(shots).arg(++shot));
    };
    for (int i = 0; i < f.PageControl1()->count(); ++i) {
        if (!f.PageControl1()->isTabVisible(i))
            continue;
        f.PageControl1()->setCurrentIndex(i);
        if (f.PageControl1()->widget(i) != f.Graphs()) {
            paint(f.PageControl1()->widget(i));
            continue;
        }
        for (int j = 0; j < f.PageControl2()->count(); ++j) {
            f.PageControl2()->setCurrentIndex(j);
            paint(f.PageControl2()->widget(j));
        }
    }
    qApp->removeEventFilter(&paints);
}

int openInWindow(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString file = QString::fromStdString(argumentAfter(argc, argv, "--open"));
    const int repeat = std::max(1, std::atoi(argumentAfter(argc, argv, "--repeat", "1").c_str()));
    const QString shots = QString::fromStdString(argumentAfter(argc, argv, "--shots"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::AppPaths::setProgramFolder(dir.path());
    {
        TMainForm f(QStringList{});
        f.setSettingsWindow(new TPeloraK2Set(&f));
        f.resize(1024, 740);
        f.show();
        QApplication::processEvents();
        const long basePeak = statusKb("VmHWM:");
        for (int r = 0; r < repeat; ++r) {
            const long faults = minorFaults();
            const long rss0 = rssKb();
            const double cpu = cpuMs();
            QElapsedTimer timer;
            timer.start();
            if (f.ReadTdf(file) != 0)
                qFatal("cannot open %s", qPrintable(file));
            const double readMs = double(timer.nsecsElapsed()) / 1e6;
            // The pictures are of each page as it is first shown after the load (their time counts).
            paintEveryPage(f, r + 1 == repeat ? shots : QString());
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            std::printf("open %.3f %.3f %ld %.3f %ld\n", ms, cpuMs() - cpu, minorFaults() - faults, readMs, (rssKb() - rss0) / 1024);
        }
        std::printf("peak %ld %ld\n", basePeak, statusKb("VmHWM:"));
    }
    platform::AppPaths::setProgramFolder(QString());
    return 0;
}

struct Open {
    double ms = 0, cpuMs = 0, readMs = 0;
    long faults = 0, growthMiB = 0;
};

std::vector<Open> opens(const std::string &self, const QString &file, int repeat)
{
    const bench::ChildRun run = bench::runChild({self, "--open", file.toStdString(), "--repeat", std::to_string(repeat)});
    std::vector<Open> out;
    if (run.exitCode != 0)
        qFatal("the window could not open %s", qPrintable(file));
    for (const QByteArray &line : QByteArray::fromStdString(run.out).split('\n')) {
        Open o;
        if (std::sscanf(line.constData(), "open %lf %lf %ld %lf %ld", &o.ms, &o.cpuMs, &o.faults, &o.readMs, &o.growthMiB) == 5)
            out.push_back(o);
    }
    if (out.size() != size_t(repeat))
        qFatal("the window gave %zu of %d opens of %s", out.size(), repeat, qPrintable(file));
    return out;
}

// "median (min..max)" of a set of figures.
std::string spread(std::vector<double> v, const char *format = "%.1f")
{
    if (v.empty())
        return "-";
    std::sort(v.begin(), v.end());
    char median[32], low[32], high[32], out[112];
    std::snprintf(median, sizeof median, format, bench::medianWorst(v).median);
    std::snprintf(low, sizeof low, format, v.front());
    std::snprintf(high, sizeof high, format, v.back());
    std::snprintf(out, sizeof out, "%s (%s..%s)", median, low, high);
    return out;
}

void printOpens(const char *what, const std::vector<Open> &o)
{
    std::vector<double> ms, cpu, faults, read, paint, growth;
    for (const Open &x : o) {
        ms.push_back(x.ms);
        cpu.push_back(x.cpuMs);
        faults.push_back(double(x.faults));
        read.push_back(x.readMs);
        paint.push_back(x.ms - x.readMs);
        growth.push_back(double(x.growthMiB));
    }
    std::printf("%-44s %26s %26s %26s %24s %24s %12s\n", what, spread(ms).c_str(), spread(cpu).c_str(), spread(faults, "%.0f").c_str(),
                spread(read).c_str(), spread(paint).c_str(), spread(growth, "%.0f").c_str());
}

// One open of the 220 MB file in a fresh process, painted as the user sees it.
void printPeak(const std::string &self, const QString &folder)
{
    writeHugeFile(folder);
    const QString huge = QDir(folder).filePath(QLatin1String(kHugeName));
    const double fileMiB = double(QFileInfo(huge).size()) / (1 << 20);
    const bench::ChildRun run = bench::runChild({self, "--open", huge.toStdString()});
    long base = 0, peak = 0;
    for (const QByteArray &line : QByteArray::fromStdString(run.out).split('\n'))
        std::sscanf(line.constData(), "peak %ld %ld", &base, &peak);
    QFile::remove(huge);
    if (run.exitCode != 0 || peak == 0)
        qFatal("the window could not open %s", qPrintable(huge));
    const double baseMiB = double(base) / 1024, peakMiB = double(peak) / 1024, goalMiB = 3 * fileMiB + baseMiB;
    std::printf("\nPeak resident memory of one open of a large file, fresh process (goal: 3x the file + the window's own)\n");
    std::printf("%-44s %12s %12s %12s %12s %12s\n", "", "file MiB", "base MiB", "peak MiB", "goal MiB", "growth/file");
    std::printf("%-44s %12.1f %12.1f %12.1f %12.1f %12.2f\n", "first open, 545 nights of 7 h detail", fileMiB, baseMiB, peakMiB,
                goalMiB, (peakMiB - baseMiB) / fileMiB);
}

int measure(int argc, char **argv)
{
    const int runs = std::max(1, std::atoi(argumentAfter(argc, argv, "--runs", "7").c_str()));
    const int warm = std::max(2, std::atoi(argumentAfter(argc, argv, "--warm", "8").c_str()));
    const std::string shots = argumentAfter(argc, argv, "--shots");
    const int busy = bench::takeLoadOption(argc, argv);
    QTemporaryDir dir;
    if (!writeFiles(dir.path()))
        return 1;
    const QString largest = dir.filePath(QLatin1String(kLargestName)), week = dir.filePath(QLatin1String(kWeekName));
    const std::string self = bench::selfPath();
    // Ends itself after an hour at the latest, and with this process.
    const bench::BusyLoad load(busy, 3600);
    const std::string besides = busy ? "; beside " + std::to_string(busy) + " busy processes of this run" : std::string();
    std::printf("before: %s%s\n", bench::machineLoad().c_str(), besides.c_str());

    std::printf("\nThe window opens a file until every page is filled and painted (median (min..max))\n");
    std::printf("%-44s %26s %26s %26s %24s %24s %12s\n", "", "ms", "CPU ms", "minor page faults", "of which read ms",
                "of which paint ms", "memory MiB");
    std::vector<Open> firstLargest, firstWeek;
    for (int r = 0; r < runs; ++r) {
        firstLargest.push_back(opens(self, largest, 1).front());
        firstWeek.push_back(opens(self, week, 1).front());
    }
    printOpens("first open, 78 nights, fresh (goal 100/150)", firstLargest);
    std::vector<Open> again = opens(self, largest, warm);
    again.erase(again.begin());
    printOpens("warm open, 78 nights, same process", again);
    printOpens("first open, 7 nights, fresh process", firstWeek);

    std::printf("\nThe whole process `pelora-inspect trees FILE`, pair by pair (goal: ratio <= 2)\n");
    std::printf("%-44s %26s %26s %26s\n", "", "wall ms", "CPU ms", "minor page faults");
    std::vector<double> wall[2], cpu[2], faults[2], wallRatio, cpuRatio;
    const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    bench::runChild({PELORA_INSPECT, "trees", week.toStdString()}, env, false); // warm-up, not counted
    for (int r = 0; r < runs; ++r) {
        bench::ChildRun run[2];
        for (int k = 0; k < 2; ++k) {
            run[k] = bench::runChild({PELORA_INSPECT, "trees", (k == 0 ? largest : week).toStdString()}, env, false);
            if (run[k].exitCode != 0)
                qFatal("pelora-inspect trees failed");
            wall[k].push_back(run[k].wallMs);
            cpu[k].push_back(run[k].cpuMs);
            faults[k].push_back(double(run[k].minorFaults));
        }
        wallRatio.push_back(run[0].wallMs / run[1].wallMs);
        cpuRatio.push_back(run[0].cpuMs / run[1].cpuMs);
    }
    for (int k = 0; k < 2; ++k)
        std::printf("%-44s %26s %26s %26s\n", k == 0 ? "78 nights" : "7 nights", spread(wall[k]).c_str(), spread(cpu[k]).c_str(),
                    spread(faults[k], "%.0f").c_str());
    std::printf("%-44s %26s %26s\n", "ratio 78 nights / 7 nights", spread(wallRatio, "%.2f").c_str(),
                spread(cpuRatio, "%.2f").c_str());
    printPeak(self, dir.path());
    std::printf("\nafter: %s%s\n", bench::machineLoad().c_str(), besides.c_str());
    if (!shots.empty())
        bench::runChild({self, "--open", largest.toStdString(), "--shots", shots}, {}, false);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string write = argumentAfter(argc, argv, "--write");
    if (!write.empty())
        return writeFiles(QString::fromStdString(write)) ? 0 : 1;
    const std::string writeHuge = argumentAfter(argc, argv, "--write-huge");
    if (!writeHuge.empty()) {
        writeHugeFile(QString::fromStdString(writeHuge));
        return 0;
    }
    if (!argumentAfter(argc, argv, "--open").empty())
        return openInWindow(argc, argv);
    return measure(argc, argv);
}
