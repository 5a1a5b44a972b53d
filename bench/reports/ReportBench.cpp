// A full report of a K5 file with a year of days (every page kind, 10 detail days, 10 breath
// days, 3 clips), in English and in Japanese: prints the time of each report and its size.
//   report_bench [FOLDER]   FOLDER keeps the two reports
// Targets: under 1 s and under 5 MB each.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "platform/ShellOpen.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DateTime.h"
#include "platform/core/IniFile.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::AppPaths::setProgramFolder(dir.path());
    platform::IniFile ini(platform::AppPaths::iniPath());
    for (const char *key : {"SimplifiedReportOption", "UsageGraphsOption", "DetailOption", "Breath", "BrGraphs", "ClipImages"})
        ini.writeString("REPORT", QLatin1String(key), "1");
    int worst = 0;
    for (const char *language : {"0x0009", "0x0011"}) {
        ini.writeString("Config", "LAN", QLatin1String(language));
        auto form = std::make_unique<TMainForm>(QStringList{});
        form->settingsWindow = new TPeloraK2Set(form.get());
        TMainForm &f = *form;
        f.machineModelFlags.isPeloraK5 = true;
        f.capabilityFlags = device::CapabilityFlags::derive(f.machineModelFlags, 0);
        f.loadedDataSet.detailByteCount = 1 << 20;
        f.loadedDataSet.breathByteCount = 1 << 20;
        f.reportDetailSessions = 400;
        const double first = platform::DateTime::encode(2008, 1, 1, 12);
        for (int d = 0; d < 365; ++d) {
            data::SessionRecord s;
            s.startTime = first + d + 10.0 / 24;
            s.durationSeconds = 7 * 3600;
            s.rampStartTimes = {s.startTime};
            s.mode = 3;
            f.loadedDataSet.sessionRecords << s;
            f.reportUsageDays << TMainForm::ReportUsageDay{first + d, 7 * 3600, 9.5f, 22.0f, 4.5f};
            f.reportDetailDays << TMainForm::ReportDay{first + d, first + d + 1, 7 * 3600, d < 10};
            f.reportBreathDays << TMainForm::ReportDay{first + d, first + d + 1, 7 * 3600, d < 10};
        }
        f.NameEdit->setText(QStringLiteral("Bench"));
        f.SerialNbEdit->setText(QStringLiteral("K5"));
        for (int c = 0; c < 3; ++c) {
            QImage clip(900, 600, QImage::Format_RGB888);
            clip.fill(QColor(30 * c, 120, 200));
            const QString path = dir.filePath(QStringLiteral("clip%1.jpg").arg(c));
            clip.save(path, "JPG", 85);
            f.ClipList << path;
        }
        QElapsedTimer timer;
        timer.start();
        const int result = f.CreateReport();
        const qint64 ms = timer.elapsed();
        const qint64 bytes = QFileInfo(f.reportPath).size();
        std::printf("report %s: result %d, %lld ms, %lld bytes (%.2f MB), %d pages\n", language, result,
                    static_cast<long long>(ms), static_cast<long long>(bytes), bytes / 1048576.0, f.reportPageTotal);
        // A folder given on the command line keeps the reports for a look at their pages.
        if (argc > 1)
            QFile::copy(f.reportPath, QStringLiteral("%1/report-%2.pdf").arg(QString::fromLocal8Bit(argv[1]), QLatin1String(language)));
        if (result != 1 || ms >= 1000 || bytes >= 5 * 1048576)
            worst = 1;
    }
    platform::AppPaths::setProgramFolder(QString());
    return worst;
}
