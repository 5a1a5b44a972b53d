// The report commands' e-mail command (shell/ReportCommands.h): save what needs saving, offer the
// report, then the e-mail window with the data file and the report as its attachments.
#include "shell/ReportCommands.h"

#include <QAction>
#include "TextRecords.h"
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "platform/core/AppPaths.h"
#include "platform/core/DesktopApps.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "reports/PeloraSMTP.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWriter.h"
#include "shell/DocumentCommands.h"
#include "shell/LanguageFonts.h"
#include "shell/ExclusiveWork.h"
#include "shell/ThemeColours.h"
#include "shell/ThemedMessages.h"
#include "shell/ReportCommand.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

namespace shell {

// Turns the answer to a save question into whether the command goes on; both questions of
// sendByEmail use it. Any answer but Yes or No gives false at the left of the &&, so the save is
// not started then.
bool ReportCommands::answerSaveQuestion(MessageAnswer answer)
{
    if (answer == MessageAnswer::No)
        return true;
    // A save leaves nothing unsaved behind it.
    return answer == MessageAnswer::Yes && m_parts.documentCommands.saveAsBeforeGoingOn();
}

// Runs in a fixed order: the patient's edits, up to two save questions, the attachment text, the
// report question and last the e-mail window. Each step before the window can end the command, and
// then nothing is shown.
void ReportCommands::sendByEmail()
{
    // What is sent holds the patient's values: a field that holds no value is said first.
    if (PatientPage *page = m_parts.report.page.pages.patient; page && !page->commitEdits())
        return;
    // Held until the function returns, so it covers the questions, the report and the e-mail
    // window alike.
    const ExclusiveWork::Hold work(m_parts.work);
    const UiServices &ui = m_parts.ui;
    const data::DocumentState &state = m_parts.document.state();
    const QString sendCaption = kProgramCaption + QStringLiteral(": ") + commandCaption(m_parts.sendCommand);
    bool goOn = true;
    // Asked only for an open file with changes; device data not yet in a file have their own
    // question below.
    if (!state.currentFile.isEmpty() && state.modifiedFlag) {
        m_parts.reportPath.clear();
        const QString caption = kProgramCaption + QStringLiteral(": ") + commandCaption(m_parts.saveCommand);
        const MessageAnswer answer = ui.message(unsavedFileQuestion(
            ui.messagePrefix(), state.currentFile, ui.text(txt::save_changed_document_question), caption));
        goOn = answerSaveQuestion(answer);
    }
    // Unsaved device data are offered for saving even after a Cancel above.
    if (state.unsavedDeviceDataFlag) {
        m_parts.reportPath.clear();
        const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::saveFileBeforeEmail);
        const MessageAnswer answer = ui.message(question(text, sendCaption, MessageButtons::YesNoCancel, 30));
        // The answer is handled at the left of the &&, so a Yes here saves even when goOn is
        // already false. After a Cancel above and a saved Yes here the result is still false, and
        // the command ends with the data saved.
        goOn = answerSaveQuestion(answer) && goOn;
    }
    if (!goOn)
        return;

    // The form lives on the stack, so the pointer given to askForReport holds only during this
    // call.
    TPeloraSMTPForm form(m_parts.email.ui, m_parts.email.document, m_parts.email.colours, owner());
    if (owner())
        form.setWindowIcon(owner()->windowIcon());
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, m_parts.email.colours.windowColour);
    form.setPalette(pal);
    form.setAutoFillBackground(true);
    // The file's name without its folder follows the colon; with no file open the title ends at
    // the colon.
    QString caption = kProgramCaption + QLatin1Char('.') + commandCaption(m_parts.sendCommand) + QLatin1Char(':');
    if (!state.currentFile.isEmpty())
        caption += QFileInfo(state.currentFile).fileName();
    form.setWindowTitle(caption);
    form.sentLogPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPSent.log"));
    form.emailDirPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPMDir.log"));
    // The attachments are text with one path to a line. The data file is the first: the open file,
    // or the device data file when none is open.
    form.Memo_Attachment->setPlainText(!state.currentFile.isEmpty() ? state.currentFile : state.deviceDataFile);
    // Asked before the window is shown, so the report's path is already in the attachments when it
    // opens. On false the form is dropped unseen.
    if (askForReport(&form)) {
        ApplyLanguageFont(&form, ui.languageId());
        form.showModal();
    }
}

// The answer and the tick are independent. Yes attaches the report, the tick opens it, and No with
// the tick writes and opens a report that is not attached. False ends the e-mail, true lets it go
// on, with or without a report.
bool ReportCommands::askForReport(TPeloraSMTPForm *emailWindow)
{
    const UiServices &ui = m_parts.ui;
    const QString caption = kProgramCaption + QStringLiteral(": ") + commandCaption(m_parts.sendCommand);
    bool viewReport = false;
    const MessageAnswer answer = m_parts.messages.askWithReportView(
        question(ui.text(txt::AttachReport), caption, MessageButtons::YesNoCancel, 60), viewReport);
    if (answer != MessageAnswer::Yes && answer != MessageAnswer::No)
        return false;
    if (answer == MessageAnswer::No && !viewReport)
        return true;

    const QString optionsCaption = reports::reportOptionsCaption(ui);
    const QString optionsPrompt = reports::reportOptionsPrompt(ui);
    // Leaving the options with any result but 1 cancels the e-mail too, not just the report.
    if (reports::ReportOptions(m_parts.document, ui, reportProgram()).exec(optionsCaption, optionsPrompt, longerLength(optionsCaption, optionsPrompt)) != 1)
        return false;
    const shell::SettingsStore &settings = ui.settings();
    bool anyContent = false;
    for (const char *key : {"SimplifiedReportOption", "BrGraphs", "Breath", "DetailOption", "UsageGraphsOption"})
        if (settings.reportSwitch(QLatin1String(key))) {
            anyContent = true;
            break;
        }
    // With every switch off there is nothing to write: the e-mail goes on without a report, even
    // after a Yes.
    if (!anyContent)
        return true;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    // An exception counts as a report not written, so the wait cursor is taken off and the plots
    // go back to screen drawing on this path too.
    try {
        written = writeReport();
    } catch (...) {
        written = false;
    }
    QApplication::restoreOverrideCursor();
    // Done before any message and also after a failed report, as some plots may already have been
    // set for the report.
    endReportDrawing();

    const QString reportCaption = reports::reportCaption(ui);
    if (!written) {
        const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::print_error);
        ui.message(notice(text, reportCaption, MessageIcon::Information, 30));
        return false;
    }
    const QString &reportPath = m_parts.reportPath;
    if (viewReport) {
        // Without a viewer the report is still attached and the e-mail goes on.
        if (platform::defaultApplicationForFile(reportPath).isEmpty() || !platform::openWithDefaultApplication(reportPath))
            reports::noPdfViewerMessage(ui, reportPath, reportCaption);
    }
    // emailWindow is null when the caller has no window; the report is then written, and shown if
    // ticked, but attached nowhere. Otherwise its path becomes a new line below the data file.
    if (answer == MessageAnswer::Yes && emailWindow) {
        const QString attachments = emailWindow->Memo_Attachment->toPlainText();
        emailWindow->Memo_Attachment->setPlainText(attachments + QLatin1Char('\n') + reportPath);
    }
    return true;
}

} // namespace shell
