// The report's commands' Print and the report's writing (shell/ReportCommands.h); and what the
// program gives the report, read from the parts as they are when the report is made.
#include "shell/ReportCommand.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

#include "analysis/Clips.h"
#include "shell/core/MenuAccelerators.h"
#include "platform/ShellOpen.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWriter.h"
#include "reports/core/ReportFrame.h"
#include "shell/PageSet.h"
#include "shell/WindowServices.h"
#include "shell/ExclusiveWork.h"
#include "shell/ReportCommands.h"
#include "shell/ThemeColours.h"

reports::ReportProgram reportProgram(const shell::ReportParts &parts)
{
    const shell::PageSet &pages = parts.page.pages;
    return reports::ReportProgram{.owner = pages.pageControl ? pages.pageControl->window() : nullptr,
                                  .colours = parts.page.theme,
                                  .settings = parts.page.settings,
                                  .fonts = parts.fonts,
                                  .settingsCaption = shell::plainCaption(parts.settingsMenu ? parts.settingsMenu->title()
                                                                                            : parts.page.ui.text(txt::SettingsMenu)),
                                  .clips = parts.clips,
                                  .clipsIcon = shell::toolIcon(84)};
}

namespace shell {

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
    if (m_parts.owner)
        m_parts.owner->repaint();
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

} // namespace shell
