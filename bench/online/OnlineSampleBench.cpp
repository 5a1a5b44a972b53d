// Time of one online-view sample with the history full (six hours), as median and worst:
// the reads over the link to the paced simulator (9600 baud on the wire), and the core's
// own work (decoding, history, autoscale over ten minutes) apart.
// Run by hand: online_sample_bench [--samples N] [--model K6|K7] [--unpaced]
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DeviceSimulator.h"
#include "common/MedianWorst.h"
#include "therapy_core/LinkedQlxFunctions.h"
#include "therapy/core/OnlineAxes.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/OnlineSample.h"

using namespace std::chrono;
using namespace therapy;

namespace {


} // namespace

// Measures the online sampling path end to end against a simulated device. The simulator gets its
// values and starts first, then the link opens on its port, and the history is filled before the
// timed loop. Each pass reads one sample, appends it and autoscales the flow, with clock readings
// between the stages giving two separate series. The link closes before the simulator stops, and
// the exit code is 1 if setup or a sample failed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int samples = 300;
    bool k7 = true, paced = true;
    for (int i = 1; i < argc; ++i) {
        // A count below 1, or text that atoi reads as 0, becomes 1. A model name other than K6
        // selects the K7.
        if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--model") && i + 1 < argc)
            k7 = std::strcmp(argv[++i], "K6") != 0;
        else if (!std::strcmp(argv[i], "--unpaced"))
            paced = false;
    }
    const DeviceModel model = k7 ? DeviceModel::PeloraK7 : DeviceModel::PeloraK6;
    devsim::DeviceSimulator sim(k7 ? devsim::Model::K7 : devsim::Model::K6);
    sim.setPacketLogging(false);
    sim.setPacing(paced);
    // Three values packed in one word without overlap: 40 << 4 is 640, below bit 14, and 560 << 14
    // stays below bit 24.
    sim.setPoint(7, qint32((60u << 24) | (560u << 14) | (40u << 4)));
    sim.setPoint(6, 300);
    sim.setPoint(23, 480);
    sim.setPoint(83, 150);
    if (!sim.start()) {
        std::fprintf(stderr, "no simulator\n");
        return 1;
    }
    therapy::testing::LinkedDeviceSession device;
    therapy::SettingsLink &link = device.link();
    if (!link.open(QString::fromStdString(sim.portPath()))) {
        std::fprintf(stderr, "link not opened\n");
        return 1;
    }

    OnlineHistory history;
    // Filled to capacity first, so that the timed appends meet a full history. Times are in days,
    // 864000 tenths of a second to the day, and the flow cycles from -100 to 99.
    for (int i = 0; i < history.capacity(); ++i)
        history.append(i / 864000.0, float(i % 200 - 100), 10, 20, 300);

    std::vector<double> readMs, coreMs;
    int failed = 0;
    for (int i = 0; i < samples; ++i) {
        const auto t0 = steady_clock::now();
        const std::optional<OnlineSample> s = readOnlineSample(link, model);
        const auto t1 = steady_clock::now();
        if (!s) {
            // A failed read leaves no time in either series, so the medians cover only the samples
            // that were read.
            ++failed;
            continue;
        }
        history.append(i / 864000.0, s->flow, s->pressure, s->leak, float(s->volume));
        const int n = history.count();
        const auto range = flowAutoscale([&](int k) { return history.flow(k); }, n, autoscaleSamples(TimeWindow::Min10, n));
        const auto t2 = steady_clock::now();
        // A missing range counts as a failure, yet both times of this sample are still kept.
        if (!range)
            ++failed;
        // Stored after the last clock reading, so growth of the vectors is not measured.
        readMs.push_back(duration<double, std::milli>(t1 - t0).count());
        coreMs.push_back(duration<double, std::milli>(t2 - t1).count());
    }
    link.close();
    sim.stop();
    const bench::MedianWorst reads = bench::medianWorst(readMs), core = bench::medianWorst(coreMs);
    std::printf("online sample, %s, %d samples, history %d (six hours), link %s\n", k7 ? "Pelora K7" : "Pelora K6",
                samples, history.count(), paced ? "paced at 9600 baud" : "unpaced");
    std::printf("  device reads:            median %.3f ms, worst %.3f ms\n", reads.median, reads.worst);
    std::printf("  decoding, history, scale: median %.3f ms, worst %.3f ms\n", core.median, core.worst);
    std::printf("  failed samples: %d\n", failed);
    return failed ? 1 : 0;
}
