// report FILE.tdf OUT.pdf [--all-days]: the PDF report the print command writes for the file,
// with the options as the dialog leaves them when OK is pressed at once: the summary page, the
// other pages as the [REPORT] keys of --ini say, no clip; --all-days ticks every detail and
// breath day the dialog lets the user choose. The pages are the window's, made and shown as the
// window makes and shows them, on a plain widget of the window's size: no main window is built.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "InspectCommands.h"
#include "TextRecords.h"
#include "InspectContext.h"
#include "InspectDocument.h"
#include "InspectProgramFolder.h"
#include "InspectReportRoom.h"
#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "data/core/Patient.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "reports/ReportWriter.h"
#include "reports/core/ReportDays.h"
#include "reports/core/ReportFrame.h"
#include "shell/LanguageFonts.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/PageSet.h"
#include "shell/ReportCommand.h"
#include "shell/ThemeColours.h"
#include "shell/ThemedMessages.h"
#include "shell/WindowServices.h"
#include "shell/core/FontNames.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/ThemeColours.h"

namespace inspect {

namespace {

// A message the program shows ends the command with its text.
QString dialogText(QDialog &dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char(' '));
}

// The [REPORT] keys as the options dialog leaves them after OK with nothing changed.
void dialogDefaults(const QString &iniPath, const data::LoadedDataSet &set)
{
    platform::IniFile ini(iniPath);
    ini.writeString(reports::kReportSection, reports::kSimplifiedReportKey, QStringLiteral("1"));
    ini.writeString(reports::kReportSection, reports::kClipImagesKey, QStringLiteral("0"));
    if (set.breathByteCount <= 0)
        ini.deleteKey(reports::kReportSection, reports::kBreathKey);
    if (set.model().hasK2UsageLog())
        ini.deleteKey(reports::kReportSection, reports::kDetailKey);
}

// Every day of both lists that is long enough to be chosen.
void tickAllDays(data::LoadedDataSet &set, int minTreatmentHours)
{
    const qint64 minimum = qint64(minTreatmentHours) * 3600;
    for (bool breath : {false, true})
        for (int i = 0; i < reports::reportDayCount(set, breath); ++i)
            reports::setReportDaySelected(set, breath, i, reports::reportDay(set, breath, i).seconds >= minimum);
}

// The window's pages over a document, standing where the main window stands them.
struct ReportPages {
    data::Document document;
    analysis::PeriodAnalysis period;
    ConfigState config;
    shell::SettingsStore store;
    TranslatedTexts texts;
    ThemeColours theme;
    ProgramSettings settings;
    ReportFontSet fonts;
    QString country;
    QStringList eventLogFiles;
    QWidget window;
    QPlainTextEdit eventLog{&window};
    shell::ThemedMessages messages{window, theme, texts, config};
    shell::PageSet set{document.dataSet(), period.stats};
    shell::PageParts parts{set, document, messages.services(), settings, theme, country};
    Clips *clips = nullptr;

    explicit ReportPages(const QString &iniPath)
    {
        config.iniPath = iniPath;
        store.open(iniPath);
        config.settings = &store;
        startLanguageAndColour(texts, config, fonts, theme, window);
        window.resize(kReportWindowSize);
        eventLog.hide();

        shell::buildPages({parts, document, period, texts, [this] { return eventLog.toPlainText(); }, eventLogFiles}, &window);
        set.pageControl->setGeometry(kReportPageRoom);
        clips = new Clips(parts.ui, theme, set.clipPages(), &window);
        set.buildControls();
        set.setUpPlots();
        showPagesAtStart(set, document, texts, config, theme, settings, window);
    }

    // The data set read, decoded and shown as the window's open command leaves them.
    void show(InspectDocument &doc)
    {
        config.messagePrefix = doc.messagePrefix;
        document.setPatient(data::Patient::fromHeader(doc.header, texts.languageDateFormat));
        document.dataSet() = std::move(doc.set);
        document.fileRead(doc.path);
        eventLog.setPlainText(doc.eventLog.join(QLatin1Char('\n')));
        if (document.dataSet().detailByteCount > 0 || document.dataSet().breathByteCount > 0)
            country = shell::englishCountryName();
        set.showLoaded(doc.load, texts);
        set.layOut();
        set.patient->layOut();
        set.showLoadedDetail(texts);
        QApplication::processEvents();
    }
};

} // namespace

void cmdReport(InspectContext &context, const QStringList &arguments)
{
    QStringList rest = arguments;
    const bool allDays = rest.removeAll(QStringLiteral("--all-days")) > 0;
    InspectContext::requireArguments(rest, 2, "report", "FILE.tdf OUT.pdf [--all-days]");
    const InspectProgramFolder folder(context);
    // The report goes into the private program folder, whatever the ini names.
    ProgramIni(platform::AppPaths::iniPath()).setLastSave(folder.path());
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

    ReportPages pages(platform::AppPaths::iniPath());
    // The program tells at its start of a stored provider logo it cannot open (its settings
    // window, made at start, shows it); this command makes no settings window and says it here.
    if (const QString logo = ProgramIni(pages.config.iniPath).providerLogo(); !logo.isEmpty() && QImageReader(logo).read().isNull())
        InspectContext::fail(pages.texts.text(txt::not_open_bmp));
    InspectDocument doc = loadTdfDocument(context, rest.at(0));
    pages.show(doc);
    if (!shown.isEmpty())
        InspectContext::fail(shown);
    // The window tells of a memory without sessions or alarms once the load is shown.
    if (pages.document.dataSet().sessionCount == 0 && pages.document.dataSet().alarmCount == 0)
        InspectContext::fail(emptyMemoryText(context, doc));
    dialogDefaults(pages.config.iniPath, pages.document.dataSet());
    if (allDays)
        tickAllDays(pages.document.dataSet(), pages.settings.sessions.minTreatmentHours);
    reports::ReportWriter report(pages.document, pages.parts.ui,
                                 reportProgram(shell::ReportParts{pages.parts, *pages.clips, pages.fonts, pages.period}), pages.set);
    const bool written = report.write();
    if (!shown.isEmpty())
        InspectContext::fail(shown);
    if (!written)
        InspectContext::fail(pages.config.messagePrefix + QLatin1Char(' ') + pages.texts.pdfPrintErrorText);
    if (!report.undrawnTexts().isEmpty())
        context.print(reports::undrawnTextsMessage(pages.parts.ui, report.undrawnTexts()).text);
    QFile file(report.path());
    if (!file.open(QIODevice::ReadOnly))
        InspectContext::fail(QStringLiteral("cannot read %1").arg(report.path()));
    context.writeFile(rest.at(1), file.readAll());
}

} // namespace inspect
