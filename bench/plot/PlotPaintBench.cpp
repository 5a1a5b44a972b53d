// Paints eight hours of ten-a-second flow (288,000 points) into an 800x200 plot
// picture, the size the report uses, next to a 2,000-point series for comparison.
#include "common/FirstRun.h"

#include <benchmark/benchmark.h>

#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct Scene {
    Tsp_XYPlot plot;
    Tsp_XYLine line;

    explicit Scene(int points)
    {
        plot.resize(800, 200);
        const double start = 45352.5; // a date-time in days
        const double span = 8.0 / 24.0;
        line.setCapacity(points);
        for (int i = 0; i < points; ++i) {
            const double t = double(i) / points;
            line.append(start + span * t, 25 + 60 * std::sin(i * 0.07) + 10 * std::sin(i * 0.0013));
        }
        line.setColor(Qt::blue);
        line.setPlot(&plot);
        plot.bottomAxis().setMinMax(start, start + span);
        plot.bottomAxis().setTickCount(6);
        plot.bottomAxis().setTicksAdjusted(false);
        plot.leftAxis().setMinMax(-100, 150);
    }
};

void paintSeries(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        QImage image = scene.plot.renderToImage(QSize(800, 200));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = double(state.range(0));
}
BENCHMARK(paintSeries)->Arg(2000)->Arg(288000)->Unit(benchmark::kMillisecond);

// A plain figure as well, for runs without the benchmark's own report.
void printFigure(int points)
{
    Scene scene(points);
    scene.plot.renderToImage(QSize(800, 200)); // warm caches and fonts
    constexpr int kRounds = 50;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRounds; ++i)
        scene.plot.renderToImage(QSize(800, 200));
    const double ms = double(timer.nsecsElapsed()) / 1e6 / kRounds;
    std::printf("%d points into 800x200: %.3f ms per picture (target < 10 ms)\n", points, ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::isFirstRunChild()) {
        printFigure(2000);
        printFigure(288000);
    }
    return bench::runWithFirstRuns(argc, argv);
}
