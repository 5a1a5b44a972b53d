// Timed download of a Pelora K5 through the main window's download command, against the
// simulator paced at the line's rates, compared with the time its bytes need on the wire.
// Run by hand: device_download_bench [--usage N] [--detail N] [--breath N]
// (defaults: full memories of 131,072, 3,145,728 and 524,288 bytes).
#include "DeviceSimulator.h"
#include "LogFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/core/PowerTimeouts.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

using namespace std::chrono;

namespace {

constexpr double kTargetRatio = 1.15;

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    unsetenv("QLX_TIME_SCALE"); // real time-outs
    std::size_t usage = 131072, detail = 3145728, breath = 524288;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::size_t v = std::strtoul(argv[i + 1], nullptr, 10);
        if (!std::strcmp(argv[i], "--usage"))
            usage = v;
        else if (!std::strcmp(argv[i], "--detail"))
            detail = v;
        else if (!std::strcmp(argv[i], "--breath"))
            breath = v;
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    platform::AppPaths::setProgramFolder(folder.path());
    device::setPowerTimeoutsSource([] { return device::PowerTimeouts{}; });
    platform::setModalHandler(answer);

    devsim::DeviceProfile profile = devsim::makeProfile(devsim::Model::K5, detail, breath);
    profile.genericLogs[3].bytes = usageLog(usage);
    devsim::DeviceSimulator sim(profile);
    sim.setPacketLogging(false);
    sim.setPacing(true);
    if (!sim.start()) {
        std::perror("device_download_bench: openpty");
        return 1;
    }
    TMainForm form({});
    form.settingsWindow = new TPeloraK2Set(&form);
    form.serialPortName = QString::fromStdString(sim.portPath());

    std::fprintf(stderr, "downloading %zu + %zu + %zu bytes from a paced K5 ...\n", usage, detail, breath);
    const uint64_t total = usage + detail + breath;
    const auto start = steady_clock::now();
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::fprintf(stderr, "  %3d%% after %.0f s\n", int(sim.bytesSent() * 100 / std::max<uint64_t>(total, 1)),
                     duration<double>(steady_clock::now() - start).count());
    });
    report.start(30000);
    sim.resetByteCounters();
    const auto t0 = steady_clock::now();
    form.DownloadButClick(&form);
    const double wall = duration<double>(steady_clock::now() - t0).count();
    report.stop();

    const data::LoadedDataSet &set = form.loadedDataSet;
    auto same = [](const QByteArray &a, const std::vector<uint8_t> &b) {
        return std::size_t(a.size()) == b.size() && std::memcmp(a.constData(), b.data(), b.size()) == 0;
    };
    QByteArray words(reinterpret_cast<const char *>(set.complianceWords.constData()), set.complianceWords.size() * 4);
    const bool ok = same(words, sim.genericLog(3)) && same(set.detailBytes, sim.genericLog(2))
        && same(set.breathBytes, sim.genericLog(1));
    const uint64_t wireBytes = sim.bytesSent() + sim.bytesReceived();
    const double wire = duration<double>(sim.wireTime()).count();
    const double ratio = wall / wire;
    std::printf("Pelora K5 download: usage %zu, detail %zu, breath %zu bytes  %s\n", usage, detail, breath,
                ok ? "data identical" : "DOWNLOAD FAILED");
    std::printf("        usage log at 9600 baud, detail and breath logs at 38400\n");
    std::printf("        wire bytes (both directions)        %12llu\n", static_cast<unsigned long long>(wireBytes));
    std::printf("        wire time at the rates in force     %9.2f s\n", wire);
    std::printf("        wall time of the download command   %9.2f s\n", wall);
    std::printf("        ratio wall / wire time              %9.3f  (target <= %.2f: %s)\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "MISSED");
    sim.stop();
    return ok ? 0 : 1;
}
