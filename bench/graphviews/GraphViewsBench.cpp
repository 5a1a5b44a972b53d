// Repaint time of the detail view on an eight-hour night of a Pelora K5: the four plots drawn
// afresh after each pan of the pressure plot (the others follow it), and the whole recording.
// Prints the median and the worst frame of each run, and beside them the first open of the
// file and the first frame of the run in this fresh process, with the machine's load. The
// frames follow a second of the event loop after the open, as a person's first zoom does.
// Beside the worst frame stands the processor time this thread spent on it: a worst frame far
// above its processor time waited for a core, which no drawing avoids.
//   graph_views_bench [--load N]   N busy-looping processes beside the run, started and ended here
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/BusyLoad.h"
#include "common/ChildProcess.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/AppPaths.h"
#include "platform/plot/PointSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "analysis/DetailPage.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

namespace {

constexpr int kFrames = 100;

struct Frame {
    double ms = 0;    // wall time
    double cpuMs = 0; // this thread's processor time
};

struct Figures {
    double first = 0;
    double median = 0;
    Frame worst;
};

Figures figures(std::vector<Frame> frames)
{
    const double first = frames.front().ms;
    std::sort(frames.begin(), frames.end(), [](const Frame &a, const Frame &b) { return a.ms < b.ms; });
    return {first, frames[frames.size() / 2].ms, frames.back()};
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A plot of the Detail page by its object name, as the window shows it.
Tsp_XYPlot *detailPlot(const TMainForm &f, const char *name)
{
    Tsp_XYPlot *plot = f.DetailMEM()->findChild<Tsp_XYPlot *>(QLatin1String(name));
    if (!plot)
        qFatal("the Detail page has no plot %s", name);
    return plot;
}

// Draws the four plots afresh now, the pressure plot first as the view does.
Frame repaintDetail(TMainForm &f)
{
    QList<Tsp_XYPlot *> plots;
    for (const char *name : {"RealTimePresPlot", "RealTimeFlowPlot", "RealTimeLeakPlot", "RealTimeSpO2Plot"})
        plots << detailPlot(f, name);
    QElapsedTimer timer;
    const double cpu = threadCpuMs();
    timer.start();
    for (Tsp_XYPlot *p : std::as_const(plots))
        p->repaint();
    return {double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpu};
}

// Pans a window of `seconds` across the night in kFrames steps.
Figures pan(TMainForm &f, double start, double end, double seconds)
{
    const double width = seconds / 86400.0;
    const double step = (end - start - width) / kFrames;
    std::vector<Frame> frames;
    for (int i = 0; i < kFrames; ++i) {
        detailPlot(f, "RealTimePresPlot")->bottomAxis().setMinMax(start + i * step, start + i * step + width);
        frames.push_back(repaintDetail(f));
    }
    return figures(frames);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Started before the window's threads; ends itself after ten minutes at the latest.
    const int busy = bench::takeLoadOption(argc, argv);
    const bench::BusyLoad load(busy, 600);
    const std::string besides = busy ? "; beside " + std::to_string(busy) + " busy processes of this run" : std::string();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::AppPaths::setProgramFolder(dir.path());

    const double night = log_fixture::at(2024, 3, 1, 22);
    const QString path = dir.filePath(QStringLiteral("night.tdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(recording_fixture::k5File({{night, 8, 8 * 3600, 8 * 60}})) <= 0)
        qFatal("cannot write the recording");
    file.close();

    TMainForm f(QStringList{});
    f.setSettingsWindow(new TPeloraK2Set(&f));
    f.resize(1600, 1000);
    f.show();
    app.processEvents();
    std::printf("before: %s%s\n", bench::machineLoad().c_str(), besides.c_str());
    QElapsedTimer open;
    open.start();
    if (f.ReadTdf(path) != 0)
        qFatal("cannot read the recording");
    f.PageControl1()->setCurrentWidget(f.DetailMEM());
    app.processEvents();
    f.repaint();
    std::printf("first open of the night, detail page painted (fresh process): %.2f ms\n", double(open.nsecsElapsed()) / 1e6);
    // The night's session, as a click on it chooses it.
    int sessionLine = 0;
    while (sessionLine < f.DetailMEM()->treeLines().size() && f.DetailMEM()->treeLines()[sessionLine].level != 2)
        ++sessionLine;
    f.DetailMEM()->applyTreeSelection(data::detailTreeSelection(f.loadedDataSet(), f.DetailMEM()->treeLines(), sessionLine, sessionLine));
    app.processEvents();
    const double start = f.loadedDataSet().recordingStart, end = f.loadedDataSet().recordingEnd;
    // A person looks at the night before choosing a shorter window: the window's event loop runs
    // meanwhile, as it would, for a second.
    QElapsedTimer look;
    look.start();
    while (look.elapsed() < 1000)
        app.processEvents(QEventLoop::AllEvents, 50);
    std::printf("full-rate flow points made before the first short window: %s\n",
                f.loadedDataSet().graphSeries.FlowLine->isDeferred() ? "no" : "yes");

    std::vector<Frame> whole;
    for (int i = 0; i < 20; ++i) {
        detailPlot(f, "RealTimePresPlot")->bottomAxis().setMinMax(start, end + (i % 2) / 86400.0);
        whole.push_back(repaintDetail(f));
    }
    const Figures w = figures(whole);
    std::printf("whole recording painted: first %.2f ms, median %.2f ms, worst %.2f ms (%.2f ms processor) (target 50 ms)\n",
                w.first, w.median, w.worst.ms, w.worst.cpuMs);

    for (const double seconds : {4.0 * 3600, 3600.0, 240.0}) {
        // The first frames of a window under five minutes make the full-rate flow points.
        const Figures p = pan(f, start, end, seconds);
        std::printf("pan of a %.0f s window over the night: first %.2f ms, median %.2f ms, worst %.2f ms (%.2f ms processor) of "
                    "%d frames (target 16 ms)\n",
                    seconds, p.first, p.median, p.worst.ms, p.worst.cpuMs, kFrames);
    }
    std::printf("flow points: %d at ten a second, %d at one a second; plots %dx%d\n",
                f.loadedDataSet().graphSeries.FlowLine->count(), f.loadedDataSet().graphSeries.FlowLine2->count(),
                detailPlot(f, "RealTimePresPlot")->width(), detailPlot(f, "RealTimePresPlot")->height());
    std::printf("after: %s%s\n", bench::machineLoad().c_str(), besides.c_str());
    return 0;
}
