// A full report of a K5 file with a year of nights (every page kind: summary, usage pages,
// 10 detail days with SpO2, the breath statistics, 10 breath days, 3 clips) for a patient whose
// name takes four scripts, in English, Russian and Japanese: prints the time of each report and its size.
//   report_bench [FOLDER]   FOLDER keeps the three reports
// Targets: under 1 s and under 5 MB each. The file is read before the clock starts.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "analysis/Clips.h"
#include "data/PatientPage.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "reports/ReportWriter.h"
#include "reports/core/ReportDays.h"
#include "shell/MainForm.h"
#include "shell/ReportCommand.h"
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::AppPaths::setProgramFolder(dir.path());
    platform::IniFile ini(platform::AppPaths::iniPath());
    for (const char *key : {"SimplifiedReportOption", "UsageGraphsOption", "DetailOption", "Breath", "BrGraphs", "ClipImages"})
        ini.writeString("REPORT", QLatin1String(key), "1");
    const QString file = dir.filePath(QStringLiteral("bench.tdf"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(recording_fixture::k5File(yearOfNights())) <= 0)
            return 2;
    }
    int worst = 0;
    for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
        ini.writeString("Config", "LAN", QLatin1String(language));
        auto form = std::make_unique<TMainForm>(QStringList{});
        form->settingsWindow = new TPeloraK2Set(form.get());
        TMainForm &f = *form;
        f.resize(1280, 860);
        f.show();
        QApplication::processEvents();
        if (f.ReadTdf(file) != 0)
            return 2;
        f.DocumentState.currentFile = file;
        // A name of four scripts: every font the report embeds for letters its own fonts lack.
        f.Tabpat->nameEdit()->setText(QString::fromUtf8("Dvo\u0159\u00E1k \u0418\u0432\u0430\u043D\u043E\u0432\u0430 H\u00E9l\u00E8ne \u738B\u82B3"));
        QApplication::processEvents();
        for (int d = 0; d < 10; ++d) {
            reports::setReportDaySelected(f.loadedDataSet, false, d, true);
            reports::setReportDaySelected(f.loadedDataSet, true, d, true);
        }
        for (int c = 0; c < 3; ++c) {
            QImage clip(900, 600, QImage::Format_RGB888);
            clip.fill(QColor(30 * c, 120, 200));
            const QString path = dir.filePath(QStringLiteral("clip%1.jpg").arg(c));
            clip.save(path, "JPG", 85);
            f.ClipList->add(path);
        }
        QElapsedTimer timer;
        timer.start();
        reports::ReportWriter report(reportHost(f));
        const int result = report.write() ? 1 : 0;
        const qint64 ms = timer.elapsed();
        f.reportPath = report.path();
        const qint64 bytes = QFileInfo(f.reportPath).size();
        std::printf("report %s: result %d, %lld ms, %lld bytes (%.2f MB), %d pages (%d detail days, %d breath days)\n", language,
                    result, static_cast<long long>(ms), static_cast<long long>(bytes), bytes / 1048576.0, report.pageTotal(),
                    int(f.loadedDataSet.detailDays.size()), int(f.loadedDataSet.breathDays.size()));
        // A folder given on the command line keeps the reports for a look at their pages.
        if (argc > 1)
            QFile::copy(f.reportPath, QStringLiteral("%1/report-%2.pdf").arg(QString::fromLocal8Bit(argv[1]), QLatin1String(language)));
        if (result != 1 || ms >= 1000 || bytes >= 5 * 1048576)
            worst = 1;
    }
    platform::AppPaths::setProgramFolder(QString());
    return worst;
}
