// The report's commands: built from their parts, Print and the report's writing, the patient
// database window's command, the hosts they give the report's writer and the plots drawn for the
// screen again after a report. The e-mail command is in ReportCommandsEmail.cpp.
#include "shell/ReportCommands.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "TextRecords.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "patients/PeloraPatDBSrce.h"
#include "platform/ExecModal.h"
#include "platform/ShellOpen.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWriter.h"
#include "shell/ExclusiveWork.h"
#include "shell/LanguageFonts.h"
#include "shell/ThemeColours.h"
#include "shell/core/ProgramCaption.h"

#include "shell/ReportCommand.h"
#include "shell/core/MenuAccelerators.h"

namespace shell {

ReportCommands::ReportCommands(const ReportCommandParts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
}

reports::ReportProgram ReportCommands::reportProgram() const
{
    return ::reportProgram(m_parts.report);
}

QWidget *ReportCommands::owner() const
{
    return m_parts.owner ? m_parts.owner() : nullptr;
}

QString ReportCommands::commandCaption(const QAction *command) const
{
    return command ? plainCaption(command->text()) : QString();
}

void ReportCommands::endReportDrawing()
{
    m_parts.report.page.pages.reportDrawing = false;
    Q_EMIT reportDrawingEnded();
}

bool ReportCommands::writeReport()
{
    m_parts.reportPath.clear();
    reports::ReportWriter report(m_parts.document, m_parts.ui, reportProgram(), m_parts.report.page.pages);
    const bool written = report.write();
    m_parts.reportPath = report.path();
    if (written && !report.undrawnTexts().isEmpty())
        m_parts.ui.message(reports::undrawnTextsMessage(m_parts.ui, report.undrawnTexts()));
    return written;
}

void ReportCommands::print()
{
    // The report prints the patient's values: a field that holds no value is said first.
    if (PatientPage *page = m_parts.report.page.pages.patient; page && !page->commitEdits())
        return;
    const ExclusiveWork::Hold work(m_parts.work);
    const UiServices &ui = m_parts.ui;
    const QString caption = reports::reportOptionsCaption(ui);
    const QString prompt = reports::reportOptionsPrompt(ui);
    if (reports::ReportOptions(m_parts.document, ui, reportProgram()).exec(caption, prompt, static_cast<int>(std::max(caption.size(), prompt.size()))) != 1)
        return;
    // Painted where the options were, before the report keeps the owner busy; no event runs here.
    if (owner())
        owner()->repaint();
    const reports::ReportSwitches switches = reports::readReportSwitches(ui.settings());
    if (!switches.summary && !switches.brGraphs && !switches.breath && !switches.detail && !switches.usage)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = writeReport();
    QApplication::restoreOverrideCursor();
    const QString title = reports::reportCaption(ui);
    if (written) {
        if (platform::openWithAssociatedProgram(m_parts.reportPath) != platform::ShellOpenResult::Opened)
            reports::noPdfViewerMessage(ui, m_parts.reportPath, title);
    } else {
        const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.translated().pdfPrintErrorText;
        ui.message(notice(text, title, MessageIcon::Information, 30));
    }
    // The report drew some plots in black; the theme's colours come back.
    endReportDrawing();
}

void ReportCommands::openPatientDatabase()
{
    const ExclusiveWork::Hold work(m_parts.work);
    const PatientsParts &parts = m_parts.patients;
    TPeloraPatDBForm form(parts.ui, parts.document, parts.patientPage(), parts.colours, owner());
    if (owner())
        form.setWindowIcon(owner()->windowIcon());
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, parts.colours.windowColour);
    form.setPalette(pal);
    // Titled as the main window's patient database button names it.
    form.setWindowTitle(kProgramCaption + QStringLiteral(": ") + parts.ui.text(txt::windows_explorer));
    ApplyLanguageFont(&form, m_parts.ui.languageId());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    platform::execModal(form);
}

} // namespace shell
