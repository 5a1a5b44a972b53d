// report FILE.tdf OUT.pdf [--all-days]: the PDF report the print command writes for the file,
// with the options as the dialog leaves them when OK is pressed at once: the summary page, the
// other pages as the [REPORT] keys of --ini say, no clip; --all-days ticks every detail and
// breath day the dialog lets the user choose.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>

#include "InspectCommands.h"
#include "InspectContext.h"
#include "InspectMainWindow.h"
#include "platform/ExecModal.h"
#include "platform/core/IniFile.h"
#include "reports/core/ReportDays.h"
#include "reports/core/ReportFrame.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramIni.h"

namespace inspect {

namespace {

// A message the window shows ends the command with its text.
QString dialogText(QDialog &dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char(' '));
}

// The [REPORT] keys as the options dialog leaves them after OK with nothing changed.
void dialogDefaults(TMainForm &f)
{
    platform::IniFile ini(f.configState.iniPath);
    ini.writeString(reports::kReportSection, reports::kSimplifiedReportKey, QStringLiteral("1"));
    ini.writeString(reports::kReportSection, reports::kClipImagesKey, QStringLiteral("0"));
    if (f.loadedDataSet.breathByteCount <= 0)
        ini.deleteKey(reports::kReportSection, reports::kBreathKey);
    if (f.loadedDataSet.model().hasK2UsageLog())
        ini.deleteKey(reports::kReportSection, reports::kDetailKey);
}

// Every day of both lists that is long enough to be chosen.
void tickAllDays(TMainForm &f)
{
    const qint64 minimum = qint64(f.statsSettings().minTreatmentHours) * 3600;
    for (bool breath : {false, true})
        for (int i = 0; i < reports::reportDayCount(f.loadedDataSet, breath); ++i)
            reports::setReportDaySelected(f.loadedDataSet, breath, i, reports::reportDay(f.loadedDataSet, breath, i).seconds >= minimum);
}

} // namespace

void cmdReport(InspectContext &context, const QStringList &arguments)
{
    QStringList rest = arguments;
    const bool allDays = rest.removeAll(QStringLiteral("--all-days")) > 0;
    InspectContext::requireArguments(rest, 2, "report", "FILE.tdf OUT.pdf [--all-days]");
    InspectMainWindow window(context);
    TMainForm &f = window.form();
    // The report goes into the private program folder, whatever the ini names.
    ProgramIni(f.configState.iniPath).setLastSave(window.folder());
    QString shown;
    const platform::ModalHandler previous = platform::setModalHandler([&shown](QDialog &dialog) {
        if (shown.isEmpty())
            shown = dialogText(dialog);
        return 1;
    });
    struct Restore {
        platform::ModalHandler handler;
        ~Restore() { platform::setModalHandler(handler); }
    } restore{previous};

    // The window laid out at a usual size, so that the plots are drawn as a user sees them.
    f.resize(1280, 860);
    f.show();
    QApplication::processEvents();
    if (f.ReadTdf(rest.at(0)) != 0)
        InspectContext::fail(shown.isEmpty() ? QStringLiteral("cannot read %1").arg(rest.at(0)) : shown);
    f.DocumentState.currentFile = rest.at(0);
    QApplication::processEvents();
    dialogDefaults(f);
    if (allDays)
        tickAllDays(f);
    const int result = f.CreateReport();
    if (!shown.isEmpty())
        InspectContext::fail(shown);
    if (result != 1)
        InspectContext::fail(f.configState.messagePrefix + QLatin1Char(' ') + f.translatedTexts.pdfPrintErrorText);
    QFile file(f.reportPath);
    if (!file.open(QIODevice::ReadOnly))
        InspectContext::fail(QStringLiteral("cannot read %1").arg(f.reportPath));
    context.writeFile(rest.at(1), file.readAll());
}

} // namespace inspect
