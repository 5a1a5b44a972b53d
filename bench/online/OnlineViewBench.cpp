// The remote window's online view against the paced simulator (9600 baud on the wire) with a
// full six-hour history: the interval its 100 ms sampling keeps, and the GUI thread's own time
// per sample (its CPU time from one sample to the next: the sample, the curves, the repaints),
// as median and worst. The device reads wait on the link's worker thread; the window's 20 s
// re-read of the device runs meanwhile, as it does on a clinician's screen, and its own time
// (the ticks it holds up and the repaint after it) is reported apart.
// Run by hand: online_view_bench [--samples N] [--model K6|K7]
#include "DeviceSimulator.h"
#include "common/MedianWorst.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "therapy/RemoteC.h"
#include "device/core/PowerTimeouts.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYLine.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/RemoteShared.h"

using namespace std::chrono;

namespace {

constexpr double kTargetMs = 5.0;
constexpr int kSampleMs = 100;
// Room the curves keep above the six hours before their oldest points go in one block.
constexpr int kCurveTrimBlock = 6000;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}


// Six hours of samples in the history and on the curves, the newest just now; the curves
// a few samples short of dropping their oldest block, so the run meets that drop too.
void fillSixHours(TRemote &r, bool k7, int samplesToRun)
{
    therapy::OnlineHistory &h = r.onlineView->onlineHistory();
    const int n = h.capacity();
    const double now = platform::DateTime::now();
    const double step = 0.1 / 86400.0;
    h.clear();
    for (int i = 0; i < n; ++i)
        h.append(now - (n - i) * step, float(40 * std::sin(i * 0.2)), 10, 20, 400);
    const int curve = n + kCurveTrimBlock - std::max(1, samplesToRun / 2);
    const std::size_t points = std::size_t(curve);
    std::vector<double> x(points), y(points);
    for (int i = 0; i < curve; ++i) {
        x[std::size_t(i)] = now - (curve - i) * step;
        y[std::size_t(i)] = 40 * std::sin(i * 0.2);
    }
    for (Tsp_XYLine *l : {r.onlineView->PressLine, r.onlineView->FlowLine, r.onlineView->LeakLine}) {
        l->clear();
        l->append(x.data(), y.data(), curve);
    }
    if (k7) {
        r.onlineView->VolumeLine->clear();
        r.onlineView->VolumeLine->append(x.data(), y.data(), curve);
    }
}

struct Options {
    int samples = 300;
    bool k7 = true;
};

Options options(int argc, char **argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--samples"))
            o.samples = std::max(10, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--model"))
            o.k7 = std::strcmp(argv[i + 1], "K6") != 0;
    }
    return o;
}

// A running device whose settings the window reads, paced as on the wire.
void prepareSimulator(devsim::DeviceSimulator &sim)
{
    sim.setPacketLogging(false);
    sim.setPacing(true);
    sim.setPoint(86, 1); // running
    sim.setPoint(7, qint32((60u << 24) | (560u << 14) | (40u << 4)));
    sim.setPoint(6, 300);
    sim.setPoint(23, 480);
    sim.setPoint(83, 150);
}

// What a run measured: the GUI thread's time per sample, the intervals between samples and
// the time of the window's re-reads.
struct Measured {
    std::vector<double> cpuMs, intervalMs, rereadMs;
    int historyCount = 0, skipped = 0;
};

void printResults(const Measured &m, bool k7)
{
    const bench::MedianWorst cpu = bench::medianWorst(m.cpuMs), interval = bench::medianWorst(m.intervalMs);
    if (qEnvironmentVariableIsSet("ONLINE_BENCH_TRACE"))
        for (std::size_t i = 0; i < m.cpuMs.size(); ++i)
            std::fprintf(stderr, "%zu %.2f %.1f\n", i, m.cpuMs[i], m.intervalMs[i]);
    std::printf("online view, %s, %zu samples, history %d samples (six hours), link paced at 9600 baud\n",
                k7 ? "Pelora K7" : "Pelora K6", m.cpuMs.size(), m.historyCount);
    std::printf("  interval between samples:   median %6.1f ms, worst %6.1f ms (timer %d ms; %d ticks met another device call)\n",
                interval.median, interval.worst, kSampleMs, m.skipped);
    std::printf("  GUI-thread time per sample: median %6.2f ms, worst %6.2f ms (target < %.0f ms: %s)\n", cpu.median,
                cpu.worst, kTargetMs, cpu.worst < kTargetMs ? "met" : "MISSED");
    double rereadTotal = 0;
    for (double ms : m.rereadMs)
        rereadTotal += ms;
    std::printf("  GUI-thread time of the window's 20 s re-reads of the device meanwhile: %.2f ms in all\n", rereadTotal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    unsetenv("QLX_TIME_SCALE"); // real time-outs
    const Options opt = options(argc, argv);
    const int samples = opt.samples;
    const bool k7 = opt.k7;
    QApplication app(argc, argv);
    QTemporaryDir folder;
    platform::AppPaths::setProgramFolder(folder.path());
    device::setPowerTimeoutsSource([] { return device::PowerTimeouts{}; });

    devsim::DeviceSimulator sim(k7 ? devsim::Model::K7 : devsim::Model::K6);
    prepareSimulator(sim);
    if (!sim.start()) {
        std::perror("online_view_bench: openpty");
        return 1;
    }
    TMainForm form({});
    form.setSettingsWindow(new TPeloraK2Set(&form));
    form.serialPortName() = QString::fromStdString(sim.portPath());

    Measured m;
    std::vector<double> &cpuMs = m.cpuMs, &intervalMs = m.intervalMs, &rereadMs = m.rereadMs;
    int &historyCount = m.historyCount, &skipped = m.skipped;
    bool viewShown = false;
    platform::setModalHandler([&](QDialog &d) {
        auto *r = qobject_cast<TRemote *>(&d);
        if (!r)
            return int(QDialog::Rejected); // a message: the bench stops
        r->show(); // drawn as on screen
        r->onlineView->OnlineBtn->click();
        viewShown = therapy::remoteUnitState().onlineSessionActive;
        if (!viewShown)
            return int(QDialog::Rejected);
        fillSixHours(*r, k7, samples);
        QEventLoop loop;
        const therapy::OnlineHistory &h = r->onlineView->onlineHistory();
        auto newest = [&h] { return h.count() ? h.time(h.count() - 1) : 0.0; };
        int seen = -5; // the first samples settle the view
        double lastCpu = threadCpuMs(), lastTaken = newest();
        auto lastWall = steady_clock::now();
        // Periods that hold the re-read, and the one after it, in which the window repaints
        // what the re-read changed.
        int reread = 0;
        QObject::connect(r->Timer2, &QTimer::timeout, &loop, [&] { reread = 2; });
        // Connected after the window's own handler: runs when each tick has been handled.
        QObject::connect(r->onlineView->OnlineGetValueTimerpelora, &QTimer::timeout, &loop, [&] {
            const double cpu = threadCpuMs();
            const auto wall = steady_clock::now();
            // A tick that met another device call takes no sample: the next one does.
            const bool taken = newest() != lastTaken;
            if (seen >= 0 && seen < samples) {
                // The device's re-read every 20 s is the window's, not the view's: the ticks it
                // holds up take no sample, and their time is counted apart.
                (reread > 0 || !taken ? rereadMs : cpuMs).push_back(cpu - lastCpu);
                if (taken)
                    intervalMs.push_back(duration<double, std::milli>(wall - lastWall).count());
                else
                    ++skipped;
            }
            lastCpu = cpu;
            reread = std::max(0, reread - 1);
            if (taken) {
                lastWall = wall;
                lastTaken = newest();
            }
            if (++seen >= samples)
                loop.quit();
        });
        loop.exec();
        historyCount = r->onlineView->onlineHistory().count();
        r->onlineView->OnlineBtn->click();
        return int(QDialog::Accepted);
    });
    std::fprintf(stderr, "online view of a paced %s, %d samples ...\n", k7 ? "K7" : "K6", samples);
    form.CallRemote(&form);
    sim.stop();
    if (!viewShown || cpuMs.empty()) {
        std::fprintf(stderr, "online_view_bench: the online view did not start\n");
        return 1;
    }
    printResults(m, k7);
    return 0;
}
