// Timed download of a Pelora K5 through the main window's download command, against the
// simulator paced at the line's rates, compared with the time its bytes need on the wire.
// Run by hand:
//   device_download_bench            the short run and the full memories, each quiet and beside
//                                    a busy load, each in a fresh process (about an hour)
//   device_download_bench --run short|full [--load quiet|busy] [--runs N] [--busy-procs N]
//   device_download_bench --usage N --detail N --breath N [--load ...] [--runs N]
// The short run holds 16 KiB of usage log, 256 KiB of detail log and 64 KiB of breath log; the
// full memories 131,072, 3,145,728 and 524,288 bytes. The busy load is one busy-looping process
// per core this process may use (fewer under taskset) for the length of each run. Beside each
// ratio stands the bare line's (the same exchanges over a pseudo-terminal and nothing else,
// measured in the same run, with the rate changes the protocol makes and the link library's
// settling after each) and the program's own share: the ratio minus the bare line. The bare line
// moves from one measurement to the next by more than the share's goal, so it is measured after
// every download of the condition (twice when there is one download) and the share is judged over
// its spread: between the lowest ratio minus the highest bare line and the highest ratio minus the
// lowest bare line. A goal inside that spread is "cannot tell", not "met" or "missed".
#include "DeviceSimulator.h"
#include "bench/common/BusyLoad.h"
#include "LogFixtures.h"
#include "OwnShare.h"
#include "PtyFloor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "device/core/PowerTimeouts.h"
#include "devicelink/LinkTiming.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

using namespace std::chrono;

namespace {

constexpr double kQuietTarget = 1.05;
constexpr double kBusyTarget = 1.10;
// The program's own share of the ratio, over the bare line's.
constexpr double kOwnShareTarget = 0.01;

struct Sizes {
    std::size_t usage, detail, breath;
};
constexpr Sizes kShortRun{16384, 262144, 65536};
constexpr Sizes kFullMemories{131072, 3145728, 524288};

// A usage log of exactly bytes: whole sessions of the fixture, then empty words.
std::vector<uint8_t> usageLog(std::size_t bytes)
{
    std::vector<uint8_t> log = devsim::complianceLogFixture(int((bytes - 16) / 28));
    log.resize(bytes, 0);
    return log;
}

// The dialogs of the download answered as a clinician would: a name, both logs, keep the logs.
int answer(QDialog &d)
{
    auto click = [&d](const char *name) {
        if (auto *b = d.findChild<QPushButton *>(QLatin1String(name)))
            b->click();
        return d.result();
    };
    if (d.objectName() == QLatin1String("InputQueryCol")) {
        d.findChild<QComboBox *>("nameList")->setEditText(QStringLiteral("Bench"));
        return 1;
    }
    if (d.objectName() == QLatin1String("AskForConfirmation")) {
        for (const char *box : {"confirmDetailBox", "confirmBreathBox"})
            if (auto *b = d.findChild<QCheckBox *>(QLatin1String(box)))
                b->setChecked(true);
        return click("confirmYesButton");
    }
    if (d.objectName() == QLatin1String("TickConfirmation"))
        return click("NoButton");
    return 1;
}

int cores()
{
    return int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

// The cores this process may run on (fewer under taskset).
int allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : cores();
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Busy and total jiffies of all cores together, for the share of the machine busy in a span.
struct CpuTimes {
    unsigned long long busy = 0, total = 0;
};

CpuTimes cpuTimes()
{
    std::ifstream in("/proc/stat");
    std::string label;
    in >> label;
    CpuTimes t;
    for (int i = 0; i < 10; ++i) {
        unsigned long long v = 0;
        if (!(in >> v))
            break;
        t.total += v;
        if (i != 3 && i != 4) // idle, iowait
            t.busy += v;
    }
    return t;
}

struct RunResult {
    bool ok = false;
    double wire = 0, wall = 0;
    // The bare line's wall / wire in the same conditions, measured right after the download, in
    // order; empty when nothing could be measured.
    std::vector<double> floors;
};

// Seconds of wire time the bare line is measured for: enough exchanges for a steady figure,
// without doubling the run.
constexpr double kFloorWireSeconds = 15.0;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

using LineStats = devsim::DeviceSimulator::LineStats;

// A simulator holding logs of the given sizes, paced at the line's rates.
std::unique_ptr<devsim::DeviceSimulator> pacedSimulator(const Sizes &sizes)
{
    devsim::DeviceProfile profile = devsim::makeProfile(devsim::Model::K5, sizes.detail, sizes.breath);
    profile.genericLogs[3].bytes = usageLog(sizes.usage);
    auto sim = std::make_unique<devsim::DeviceSimulator>(profile);
    sim->setPacketLogging(false);
    sim->setPacing(true);
    return sim;
}

// A main window whose download command reaches the simulator.
std::unique_ptr<TMainForm> downloadWindow(const devsim::DeviceSimulator &sim)
{
    auto form = std::make_unique<TMainForm>(QStringList{});
    form->setSettingsWindow(new TPeloraK2Set(form.get()));
    form->serialPortName() = QString::fromStdString(sim.portPath());
    return form;
}

// When the download command started and ended.
struct Span {
    steady_clock::time_point start, end;
    double seconds() const { return duration<double>(end - start).count(); }
};

// The main window's download command, timed, with its progress on stderr once a minute.
Span timedDownload(TMainForm &form, devsim::DeviceSimulator &sim, const Sizes &sizes)
{
    const uint64_t total = sizes.usage + sizes.detail + sizes.breath;
    const auto start = steady_clock::now();
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::fprintf(stderr, "  %3d%% after %.0f s\n", int(sim.bytesSent() * 100 / std::max<uint64_t>(total, 1)),
                     duration<double>(steady_clock::now() - start).count());
    });
    report.start(60000);
    sim.resetByteCounters();
    Span span;
    span.start = steady_clock::now();
    form.DownloadButClick(&form);
    span.end = steady_clock::now();
    report.stop();
    return span;
}

// Whether the window holds the three logs exactly as the simulator had them.
bool sameLogs(const data::LoadedDataSet &set, devsim::DeviceSimulator &sim)
{
    auto same = [](const QByteArray &a, const std::vector<uint8_t> &b) {
        return std::size_t(a.size()) == b.size() && std::memcmp(a.constData(), b.data(), b.size()) == 0;
    };
    QByteArray words(reinterpret_cast<const char *>(set.complianceWords.constData()), set.complianceWords.size() * 4);
    return same(words, sim.genericLog(3)) && same(set.detailBytes, sim.genericLog(2)) && same(set.breathBytes, sim.genericLog(1));
}

// The machine around a run: its load average before and after, and the share of the CPU busy.
struct Machine {
    std::string loadBefore, loadAfter;
    double cpuBusy = 0;
};

double busyPercent(const CpuTimes &before, const CpuTimes &after)
{
    return after.total > before.total ? 100.0 * double(after.busy - before.busy) / double(after.total - before.total) : 0;
}

// The same exchanges as the run's on a bare line: how many were repeated, with how many rate
// changes, and the line's wall / wire time (0 when nothing went over the wire).
struct BareLine {
    double floor = 0;
    std::uint64_t exchanges = 0, measured = 0, rateChanges = 0;
};

BareLine measureBareLine(const devsim::DeviceSimulator &sim, const LineStats &line, double wire)
{
    BareLine bare;
    bare.exchanges = line.turnarounds + line.pauses + 1;
    const std::uint64_t wireBytes = sim.bytesSent() + sim.bytesReceived();
    if (wire <= 0 || wireBytes == 0)
        return bare;
    const double baud = double(wireBytes) * 10.0 / wire;
    bare.measured = std::min<std::uint64_t>(
        bare.exchanges, std::max<std::uint64_t>(100, std::uint64_t(double(bare.exchanges) * kFloorWireSeconds / wire)));
    // The protocol's rate changes and their settling belong to the line: in the same share.
    bare.rateChanges = std::uint64_t(std::llround(double(line.rateChanges) * double(bare.measured) / double(bare.exchanges)));
    bare.floor = bench::ptyPingPongFloor(bare.measured, std::max<std::size_t>(1, sim.bytesReceived() / bare.exchanges),
                                         std::max<std::size_t>(1, sim.bytesSent() / bare.exchanges), baud, bare.rateChanges,
                                         qlx::kBaudSettleMs);
    return bare;
}

// Where the wall time beyond the wire went: turnarounds, pauses and settling, late replies, and
// the time before the first request and after the last reply.
void printBeyondTheWire(const LineStats &line, const Span &span)
{
    auto seconds = [](nanoseconds ns) { return duration<double>(ns).count(); };
    const double before = line.firstRequest > span.start ? duration<double>(line.firstRequest - span.start).count() : 0;
    const double after = span.end > line.lastReply ? duration<double>(span.end - line.lastReply).count() : 0;
    std::printf("    beyond the wire  turnarounds %.2f s (%llu, %.0f us each), pauses %.2f s (%llu), of them after the %llu rate\n"
                "                     changes %.2f s (%llu, %.1f ms each) and the others (sessions, dialogs, late turnarounds)\n"
                "                     %.2f s (%llu); replies late %.2f s, before the first request %.2f s, after the last reply %.2f s\n",
                seconds(line.turnaroundTime), static_cast<unsigned long long>(line.turnarounds),
                line.turnarounds ? seconds(line.turnaroundTime) * 1e6 / double(line.turnarounds) : 0.0,
                seconds(line.pauseTime), static_cast<unsigned long long>(line.pauses),
                static_cast<unsigned long long>(line.rateChanges), seconds(line.settleTime),
                static_cast<unsigned long long>(line.settles),
                line.settles ? seconds(line.settleTime) * 1e3 / double(line.settles) : 0.0,
                seconds(line.pauseTime - line.settleTime), static_cast<unsigned long long>(line.pauses - line.settles),
                seconds(line.lateTime), before, after);
}

// One run's report: the result, the machine, the wire, the ratio beside the bare line's, and
// where the time beyond the wire went.
void printRun(int index, int runs, bool busy, const RunResult &r, const Machine &machine, std::uint64_t wireBytes,
              const BareLine &bare, const LineStats &line, const Span &span)
{
    const double ratio = r.wall / r.wire;
    const double target = busy ? kBusyTarget : kQuietTarget;
    std::printf("  run %d of %d%s  %s\n", index, runs, index == 1 ? " (first in this process)" : "",
                r.ok ? "data identical" : "DOWNLOAD FAILED");
    std::printf("    machine          %d cores (this process on %d); load %s at the start, %s at the end; %.0f%% of the "
                "CPU busy\n",
                cores(), allowedCores(), machine.loadBefore.c_str(), machine.loadAfter.c_str(), machine.cpuBusy);
    std::printf("    wire bytes       %llu (usage log at 9600 baud, detail and breath logs at 38400)\n",
                static_cast<unsigned long long>(wireBytes));
    std::printf("    wire time        %9.2f s\n", r.wire);
    std::printf("    wall time        %9.2f s\n", r.wall);
    std::printf("    ratio            %9.3f   (target <= %.2f: %s)\n", ratio, target, ratio <= target ? "met" : "MISSED");
    if (!r.floors.empty()) {
        std::printf("    bare line       ");
        for (double floor : r.floors)
            std::printf(" %9.3f", floor);
        std::printf("   (%s%llu of the %llu exchanges, their mean sizes, %llu of them changing\n"
                    "                                the rate and settling %d ms, over a pseudo-terminal and nothing else)\n",
                    r.floors.size() > 1 ? "each " : "", static_cast<unsigned long long>(bare.measured),
                    static_cast<unsigned long long>(bare.exchanges), static_cast<unsigned long long>(bare.rateChanges),
                    qlx::kBaudSettleMs);
        std::printf("    program's own   ");
        for (double floor : r.floors)
            std::printf(" %9.3f", ratio - floor);
        std::printf("   (ratio minus the bare line)\n");
    } else {
        std::printf("    bare line        not measured\n");
    }
    printBeyondTheWire(line, span);
    std::fflush(stdout);
}

// One download of the condition, then `bareLines` measurements of the bare line in a row.
RunResult runOnce(const Sizes &sizes, bool busy, int busyProcs, int index, int runs, int bareLines)
{
    const std::unique_ptr<devsim::DeviceSimulator> sim = pacedSimulator(sizes);
    if (!sim->start()) {
        std::perror("device_download_bench: openpty");
        return {};
    }
    const std::unique_ptr<TMainForm> form = downloadWindow(*sim);

    // Bounded by four times the time the bytes need at 9600 baud, and ten minutes more.
    const unsigned limit = unsigned((sizes.usage + sizes.detail + sizes.breath) * 10 * 4 / 9600 + 600);
    std::unique_ptr<bench::BusyLoad> load;
    if (busy) {
        load = std::make_unique<bench::BusyLoad>(busyProcs, limit);
        std::this_thread::sleep_for(milliseconds(500)); // every core taken before the clock starts
    }
    Machine machine;
    machine.loadBefore = loadAverage();
    const CpuTimes cpuBefore = cpuTimes();
    const Span span = timedDownload(*form, *sim, sizes);
    machine.cpuBusy = busyPercent(cpuBefore, cpuTimes());
    machine.loadAfter = loadAverage();

    RunResult r;
    r.ok = sameLogs(form->loadedDataSet(), *sim);
    r.wall = span.seconds();
    r.wire = duration<double>(sim->wireTime()).count();
    const LineStats line = sim->lineStats();
    sim->stop();
    // The same exchanges on a bare line, the same load still running: what the line alone costs.
    BareLine bare;
    for (int i = 0; i < bareLines; ++i) {
        bare = measureBareLine(*sim, line, r.wire);
        if (bare.floor > 0)
            r.floors.push_back(bare.floor);
    }
    load.reset();
    printRun(index, runs, busy, r, machine, sim->bytesSent() + sim->bytesReceived(), bare, line, span);
    return r;
}

// One condition in this process: the first run, then the warm ones, each followed by the bare line.
int runCondition(const char *name, const Sizes &sizes, bool busy, int busyProcs, int runs)
{
    const std::string condition = busy ? "beside " + std::to_string(busyProcs) + " busy processes" : "quiet";
    std::printf("Pelora K5 download, %s: usage %zu, detail %zu, breath %zu bytes, %s\n", name, sizes.usage, sizes.detail,
                sizes.breath, condition.c_str());
    std::fflush(stdout);
    std::vector<double> ratios, floors;
    bool ok = true;
    const std::string loadAtStart = loadAverage();
    // One download alone gives the bare line no spread: then it is measured twice.
    const int bareLines = runs > 1 ? 1 : 2;
    for (int i = 1; i <= runs; ++i) {
        std::fprintf(stderr, "%s, %s: run %d of %d ...\n", name, busy ? "busy" : "quiet", i, runs);
        const RunResult r = runOnce(sizes, busy, busyProcs, i, runs, bareLines);
        ok = ok && r.ok;
        ratios.push_back(r.wire > 0 ? r.wall / r.wire : 0);
        floors.insert(floors.end(), r.floors.begin(), r.floors.end());
    }
    const double target = busy ? kBusyTarget : kQuietTarget;
    const double warm = ratios.size() > 1 ? median(std::vector<double>(ratios.begin() + 1, ratios.end())) : 0;
    const double judged = std::max(ratios.front(), warm);
    char ownText[192];
    if (floors.empty()) {
        std::snprintf(ownText, sizeof ownText, "bare line not measured; program's own share: cannot tell");
    } else {
        const bench::OwnShare own = bench::judgeOwnShare(ratios, floors, kOwnShareTarget);
        std::snprintf(ownText, sizeof ownText,
                      "bare line %.3f to %.3f (spread %.3f); program's own %+.3f to %+.3f, target <= %.2f: %s",
                      *std::min_element(floors.begin(), floors.end()), *std::max_element(floors.begin(), floors.end()),
                      *std::max_element(floors.begin(), floors.end()) - *std::min_element(floors.begin(), floors.end()),
                      own.low, own.high, kOwnShareTarget, own.verdict);
    }
    char line[512];
    if (ratios.size() > 1)
        std::snprintf(line, sizeof line, "= %-10s %-5s first %.3f, warm median %.3f of %zu  load %s  %d of %d cores  target <= %.2f: %s\n"
                      "  %s",
                      name, busy ? "busy" : "quiet", ratios.front(), warm, ratios.size() - 1, loadAtStart.c_str(),
                      allowedCores(), cores(), target, ok && judged <= target ? "met" : "MISSED", ownText);
    else
        std::snprintf(line, sizeof line, "= %-10s %-5s first %.3f  load %s  %d of %d cores  target <= %.2f: %s\n  %s",
                      name, busy ? "busy" : "quiet", ratios.front(), loadAtStart.c_str(), allowedCores(), cores(), target,
                      ok && judged <= target ? "met" : "MISSED", ownText);
    std::printf("%s\n\n", line);
    std::fflush(stdout);
    return ok ? 0 : 1;
}

// Runs this program again for one condition, passing its output through; keeps its summary lines.
int runChild(const std::vector<std::string> &args, std::vector<std::string> &summary)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char *> argv;
        static char self[] = "/proc/self/exe";
        argv.push_back(self);
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(self, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return 1;
    }
    FILE *in = fdopen(pipeFds[0], "r");
    char buffer[1024];
    bool summaryLine = false; // the summary is the line starting with '=' and the one below it
    while (in && std::fgets(buffer, sizeof buffer, in)) {
        std::fputs(buffer, stdout);
        std::fflush(stdout);
        if (buffer[0] == '=' || summaryLine)
            summary.emplace_back(buffer);
        summaryLine = buffer[0] == '=';
    }
    if (in)
        std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::string run, loadName;
    Sizes sizes{0, 0, 0};
    int runs = 0;
    int busyProcs = allowedCores();
    for (int i = 1; i + 1 < argc; i += 2) {
        const char *value = argv[i + 1];
        if (!std::strcmp(argv[i], "--run"))
            run = value;
        else if (!std::strcmp(argv[i], "--load"))
            loadName = value;
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(value));
        else if (!std::strcmp(argv[i], "--busy-procs"))
            busyProcs = std::max(1, std::atoi(value));
        else if (!std::strcmp(argv[i], "--usage"))
            sizes.usage = std::strtoul(value, nullptr, 10);
        else if (!std::strcmp(argv[i], "--detail"))
            sizes.detail = std::strtoul(value, nullptr, 10);
        else if (!std::strcmp(argv[i], "--breath"))
            sizes.breath = std::strtoul(value, nullptr, 10);
        else {
            std::fprintf(stderr, "device_download_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    const bool custom = sizes.usage || sizes.detail || sizes.breath;
    if (run.empty() && !custom) {
        // Every condition in a process of its own, so each first run is a fresh process's.
        std::vector<std::string> summary;
        int failed = 0;
        for (const char *preset : {"short", "full"})
            for (const char *load : {"quiet", "busy"})
                failed |= runChild({"--run", preset, "--load", load, "--busy-procs", std::to_string(busyProcs)}, summary);
        std::printf("Summary (wall / wire time of the whole download command)\n");
        for (const std::string &line : summary)
            std::fputs(line.c_str(), stdout);
        return failed ? 1 : 0;
    }
    if (!custom && run != "short" && run != "full") {
        std::fprintf(stderr, "device_download_bench: --run takes short or full\n");
        return 2;
    }
    if (custom && sizes.usage < 16) {
        std::fprintf(stderr, "device_download_bench: --usage takes at least 16 bytes\n");
        return 2;
    }
    const Sizes chosen = custom ? sizes : run == "short" ? kShortRun : kFullMemories;
    if (runs == 0)
        runs = custom || run == "full" ? 1 : 3;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    unsetenv("QLX_TIME_SCALE"); // real time-outs
    QApplication app(argc, argv);
    QTemporaryDir folder;
    platform::AppPaths::setProgramFolder(folder.path());
    device::setPowerTimeoutsSource([] { return device::PowerTimeouts{}; });
    platform::setModalHandler(answer);

    std::vector<std::string> loads;
    if (loadName.empty())
        loads = {"quiet", "busy"};
    else if (loadName == "quiet" || loadName == "busy")
        loads = {loadName};
    else {
        std::fprintf(stderr, "device_download_bench: --load takes quiet or busy\n");
        return 2;
    }
    int failed = 0;
    for (const std::string &load : loads)
        failed |= runCondition(custom ? "custom run" : run == "short" ? "short run" : "full memories", chosen,
                               load == "busy", busyProcs, runs);
    return failed;
}
