// Full reports of a K5 file with a year of nights for a patient whose name takes four
// scripts, in English, Russian and Japanese: the 27-page report (summary, usage pages, 10 detail
// days with SpO2, the breath statistics, 10 breath days, 3 clips) and the 34-page one (10 clips).
// Each is timed as the first report of a fresh process of this program (the median of three
// such processes) beside the warm median of five more reports in one process, with its size.
//   report_bench [FOLDER]   FOLDER keeps the reports
// Targets: the 34-page report under 1 s and under 5 MB. The file is read before the clock starts.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/Clips.h"
#include "common/ChildProcess.h"
#include "common/MedianWorst.h"
#include "data/core/Document.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "reports/ReportWriter.h"
#include "reports/core/ReportDays.h"
#include "shell/MainForm.h"
#include "shell/ReportCommand.h"
#include "shell/WindowServices.h"
#include "shell/Sett.h"

namespace {

// 365 nights from 1 January 2024; the first ten carry seven hours of detail data each.
QList<recording_fixture::Night> yearOfNights()
{
    QList<recording_fixture::Night> nights;
    for (int d = 0; d < 365; ++d)
        nights << recording_fixture::Night{log_fixture::at(2024, 1, 1, 22) + d, 7, d < 10 ? 7 * 3600 : 0, 7 * 60, d % 3 ? 3 : 2};
    return nights;
}

constexpr int kFreshProcesses = 3;
constexpr int kWarmRuns = 5;

struct ReportRun {
    bool ok = false;
    qint64 ms = 0;
    qint64 bytes = 0;
    int pages = 0;
};

// One report of the loaded window into keep (when given).
ReportRun writeReport(TMainForm &f, const QString &keep)
{
    QElapsedTimer timer;
    timer.start();
    reports::ReportWriter report(f.document(), shell::uiServices(f), reportProgram(f), f.pageSet());
    ReportRun run;
    run.ok = report.write();
    run.ms = timer.elapsed();
    run.bytes = QFileInfo(report.path()).size();
    run.pages = report.pageTotal();
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(report.path(), keep);
    }
    return run;
}

// In a fresh process: the window on the year's file in one language with its days ticked and
// clips taken, then the first report and, when asked, the warm ones; prints "first ms bytes pages"
// and "warm ms..." lines.
int reportInThisProcess(int argc, char **argv, const char *language, int clips, bool warm, const QString &keep)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::AppPaths::setProgramFolder(dir.path());
    platform::IniFile ini(platform::AppPaths::iniPath());
    for (const char *key : {"SimplifiedReportOption", "UsageGraphsOption", "DetailOption", "Breath", "BrGraphs", "ClipImages"})
        ini.writeString("REPORT", QLatin1String(key), "1");
    ini.writeString("Config", "LAN", QLatin1String(language));
    const QString file = dir.filePath(QStringLiteral("bench.tdf"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(recording_fixture::k5File(yearOfNights())) <= 0)
            return 2;
    }
    auto form = std::make_unique<TMainForm>(QStringList{});
    form->setSettingsWindow(new TPeloraK2Set(form.get()));
    TMainForm &f = *form;
    f.resize(1280, 860);
    f.show();
    QApplication::processEvents();
    if (f.ReadTdf(file) != 0)
        return 2;
    // A name of four scripts.
    data::Patient patient = f.document().patient();
    patient.name = QString::fromUtf8("Dvo\u0159\u00E1k \u0418\u0432\u0430\u043D\u043E\u0432\u0430 H\u00E9l\u00E8ne \u738B\u82B3");
    f.document().editPatient(patient);
    QApplication::processEvents();
    for (int c = 0; c < clips; ++c) {
        QImage clip(900, 600, QImage::Format_RGB888);
        clip.fill(QColor(30 * (c % 8), 120, 200));
        const QString path = dir.filePath(QStringLiteral("clip%1.jpg").arg(c));
        clip.save(path, "JPG", 85);
        f.ClipList()->add(path);
    }
    auto tickDays = [&f] {
        for (int d = 0; d < 10; ++d) {
            reports::setReportDaySelected(f.loadedDataSet(), false, d, true);
            reports::setReportDaySelected(f.loadedDataSet(), true, d, true);
        }
    };
    tickDays();
    const ReportRun first = writeReport(f, keep);
    std::printf("first %lld %lld %d %d\n", static_cast<long long>(first.ms), static_cast<long long>(first.bytes), first.pages,
                first.ok ? 1 : 0);
    if (warm) {
        for (int r = 0; r < kWarmRuns; ++r) {
            tickDays(); // a report clears the ticks
            std::printf("warm %lld\n", static_cast<long long>(writeReport(f, QString()).ms));
        }
    }
    std::fflush(stdout);
    platform::AppPaths::setProgramFolder(QString());
    return first.ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A child: report_bench --child LANGUAGE CLIPS WARM [KEEP]
    if (argc >= 5 && std::string(argv[1]) == "--child")
        return reportInThisProcess(1, argv, argv[2], std::atoi(argv[3]), std::string(argv[4]) == "1",
                                   argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString());
    const std::string self = bench::selfPath();
    const std::string keep = argc > 1 ? argv[1] : "";
    std::printf("load %s\n", bench::loadAverage().c_str());
    int worst = 0;
    for (int clips : {3, 10}) {
        for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
            std::vector<double> firsts;
            std::vector<double> warms;
            long long bytes = 0;
            int pages = 0;
            bool ok = true;
            for (int p = 0; p < kFreshProcesses; ++p) {
                std::vector<std::string> args{self, "--child", language, std::to_string(clips), p == 0 ? "1" : "0"};
                if (!keep.empty() && p == 0)
                    args.push_back(keep + "/report-" + language + "-" + std::to_string(clips) + "clips.pdf");
                const bench::ChildRun run = bench::runChild(args);
                ok = ok && run.exitCode == 0;
                for (const QString &line : QString::fromStdString(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    const QStringList f = line.split(QLatin1Char(' '));
                    if (f.value(0) == QLatin1String("first")) {
                        firsts.push_back(f.value(1).toDouble());
                        bytes = f.value(2).toLongLong();
                        pages = f.value(3).toInt();
                        ok = ok && f.value(4) == QLatin1String("1");
                    } else if (f.value(0) == QLatin1String("warm")) {
                        warms.push_back(f.value(1).toDouble());
                    }
                }
            }
            const double first = bench::medianWorst(firsts).median;
            const double warm = bench::medianWorst(warms).median;
            std::printf("report %s, %d pages: %s, first run in a fresh process %.0f ms (median of %d), warm median %.0f ms "
                        "(of %d), %lld bytes (%.2f MB)\n",
                        language, pages, ok ? "written" : "FAILED", first, kFreshProcesses, warm, kWarmRuns, bytes, bytes / 1048576.0);
            if (!ok || (pages >= 34 && (first >= 1000 || bytes >= 5 * 1048576)))
                worst = 1;
        }
    }
    return worst;
}
