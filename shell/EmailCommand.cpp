// The main window's e-mail command: save what needs saving, offer the report, then the
// e-mail window with the data file and the report as its attachments; and the e-mail window's
// answers, built from the parts of the program it reads.
#include "shell/EmailCommand.h"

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
#include "platform/core/IniFile.h"
#include "data/PatientPage.h"
#include "data/core/DocumentFileNames.h"
#include "reports/PeloraSMTP.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWriter.h"
#include "shell/DocumentCommands.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/ReportCommand.h"
#include "shell/WindowServices.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

namespace {

// Yes saves (and the command goes on only when a file was written), No goes on, anything
// else cancels.
bool answerSaveQuestion(shell::DocumentCommands &commands, data::DocumentState &state, shell::MessageAnswer answer,
                        bool &flagToClear)
{
    // No goes on with the data unsaved: flagToClear stays set, since nothing was written.
    if (answer == shell::MessageAnswer::No)
        return true;
    if (answer != shell::MessageAnswer::Yes)
        return false;
    // The call gives no result here, so savedFlag tells whether a file was written; a Save As that
    // leaves it false ends the e-mail command.
    commands.saveAs();
    if (!state.savedFlag)
        return false;
    // Both flags drop only after a write. savedFlag is used up here, so that a second question in
    // the same command cannot take the first save for its own.
    flagToClear = false;
    state.savedFlag = false;
    return true;
}

} // namespace

// Turns the parts into callbacks, so captions, colours and file names are looked up at each call
// and follow a change of language or document. The document and the colours are held by reference
// and must outlive the returned host.
EmailHost emailHost(const EmailParts &parts)
{
    const shell::UiServices ui = parts.ui;
    EmailHost host;
    host.text = [ui](txt::Id record) { return ui.text(record); };
    host.languageId = [ui] { return ui.languageId(); };
    host.iniPath = [ui] { return ui.iniPath(); };
    host.message = ui.message;
    host.reportWrite = ui.reportWrite;
    // The capture binds to the ThemeColours object itself, not to parts, so it stays valid once
    // the EmailParts temporary has gone.
    host.windowColour = [&colours = parts.colours] { return colours.windowColour; };
    host.buttonFace = [&colours = parts.colours] { return colours.shadeColour; };
    host.notesCaption = [&page = parts.patientPage] { return page.notesBox() ? page.notesBox()->title() : QString(); };
    host.closeCaption = [close = parts.closeCommand] { return close ? close->text() : QString(); };
    host.settingsCaption = [menu = parts.settingsMenu] { return menu ? menu->title() : QString(); };
    host.patientFileName = [&document = parts.document](const QString &path) {
        // Without this test an empty path would match a decipheredFile or deviceDataFile that is
        // empty too.
        if (path.isEmpty())
            return QString();
        if (path == document.state().decipheredFile)
            return data::decipheredPatientFileName(path);
        // Device or card data not saved travel under the name Save As would give them.
        if (path == document.state().deviceDataFile)
            return data::saveAsProposedName(document.patient().name, document.patient().serialNumber) + QStringLiteral(".TDF");
        // An empty answer means no substitute name: the path is neither the deciphered copy nor
        // the device data.
        return QString();
    };
    host.textInEveryLanguage = [&tablePath = parts.languageTablePath](txt::Id record) {
        LanguageTable table;
        QStringList texts;
        // The table is loaded afresh at each call; when that fails the list stays empty.
        if (!table.load(tablePath, false))
            return texts;
        // One entry per language id, in the order languageIds() gives; a text that is the same in
        // two languages appears twice.
        for (const int id : table.languageIds())
            texts << table.text(record, table.columnOf(LanguageTable::columnKeyOf(id)));
        return texts;
    };
    return host;
}

EmailHost emailHost(TMainForm &f)
{
    // The host keeps references into f, so it must not outlive the window; SendByEmail1Click gives
    // it to a form on its own stack.
    return emailHost(EmailParts{.document = f.document,
                                .ui = shell::uiServices(f),
                                .patientPage = *f.Tabpat,
                                .colours = f.themeColours,
                                .closeCommand = f.CloseFile,
                                .settingsMenu = f.Edition1,
                                .languageTablePath = f.languageTablePath});
}

void TMainForm::connectEmailCommand()
{
    SendByEmail1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    SendTDF->setToolTip(shell::plainCaption(SendByEmail1->text()));
    // The signal also comes when the item gets a translated text, which keeps the button's hint in
    // step; SendByEmail1Click builds the window title from that hint.
    connect(SendByEmail1, &QAction::changed, this, [this] { SendTDF->setToolTip(shell::plainCaption(SendByEmail1->text())); });
    connect(SendByEmail1, &QAction::triggered, this, [this] { SendByEmail1Click(SendByEmail1); });
    connect(SendTDF, &QToolButton::clicked, this, [this] { SendByEmail1Click(SendTDF); });
}

// The order matters: edits are committed before the save questions, so a save includes them, and
// the form exists before AskForReport(), which appends the report to the form's attachment list.
void TMainForm::SendByEmail1Click(QObject *)
{
    // What is sent holds the patient's values: a field that holds no value is said first.
    if (!Tabpat->commitEdits())
        return;
    bool goOn = true;
    if (!DocumentState.currentFile.isEmpty() && DocumentState.modifiedFlag) {
        reportPath.clear();
        const QString caption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(Save1->text());
        const shell::MessageAnswer answer = MyMessageBox(shell::unsavedFileQuestion(
            configState.messagePrefix, DocumentState.currentFile, recordText(txt::save_changed_document_question), caption));
        // modifiedFlag goes in by reference and is cleared only when Save As wrote a file; after
        // No it stays set.
        goOn = answerSaveQuestion(*documentCommands, DocumentState, answer, DocumentState.modifiedFlag);
    }
    // Unsaved device data are offered for saving even after a Cancel above.
    if (DocumentState.unsavedDeviceDataFlag) {
        reportPath.clear();
        const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::saveFileBeforeEmail);
        const QString caption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(SendByEmail1->text());
        const shell::MessageAnswer answer =
            MyMessageBox(shell::question(text, caption, shell::MessageButtons::YesNoCancel, 30));
        // The question's result stands left of && so that the save still happens when goOn is
        // already false; an earlier Cancel then still stops the e-mail.
        goOn = answerSaveQuestion(*documentCommands, DocumentState, answer, DocumentState.unsavedDeviceDataFlag) && goOn;
    }
    if (!goOn)
        return;

    TPeloraSMTPForm form(emailHost(*this), this);
    // Published for AskForReport(), which reaches the attachment list through this pointer.
    PeloraSMTPForm = &form;
    form.setWindowIcon(windowIcon());
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, themeColours.windowColour);
    form.setPalette(pal);
    form.setAutoFillBackground(true);
    // No spaces are added: with the hint "E-mail file" and the file /data/a.tdf the title is the
    // program caption followed by ".E-mail file:a.tdf".
    QString caption = kProgramCaption + QLatin1Char('.') + SendTDF->toolTip() + QLatin1Char(':');
    if (!DocumentState.currentFile.isEmpty())
        caption += QFileInfo(DocumentState.currentFile).fileName();
    form.setWindowTitle(caption);
    form.sentLogPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPSent.log"));
    form.emailDirPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPMDir.log"));
    // Read after the save questions, so the list starts with the path they left; device data
    // without a current file go by their own file.
    form.Memo_Attachment->setPlainText(!DocumentState.currentFile.isEmpty() ? DocumentState.currentFile : DocumentState.deviceDataFile);
    // On false the form is dropped without ever being shown.
    if (AskForReport()) {
        ApplyLanguageFont(&form, configState.uiLanguageId);
        form.showModal();
    }
    // The form dies with this scope, so the pointer must not keep its address.
    PeloraSMTPForm = nullptr;
}

// False ends the e-mail, true goes on with or without a report. Yes makes and attaches one; No
// with the preview ticked makes and shows one without attaching it; No alone makes none.
bool TMainForm::AskForReport()
{
    // Reset before the box opens, so that a tick from an earlier e-mail does not count for this
    // one.
    previewReportChecked = false;
    const QString caption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(SendByEmail1->text());
    const QString question = recordText(txt::AttachReport);
    const shell::MessageAnswer answer =
        ReportMessageBox(shell::question(question, caption, shell::MessageButtons::YesNoCancel, 60));
    if (answer != shell::MessageAnswer::Yes && answer != shell::MessageAnswer::No)
        return false;
    if (answer == shell::MessageAnswer::No && !previewReportChecked)
        return true;

    const shell::UiServices ui = shell::uiServices(*this);
    const QString optionsCaption = reports::reportOptionsCaption(ui);
    const QString optionsPrompt = reports::reportOptionsPrompt(ui);
    if (reports::ReportOptions(document, ui, reportHost(*this)).exec(optionsCaption, optionsPrompt, shell::longerLength(optionsCaption, optionsPrompt)) != 1)
        return false;
    // Read only after the options dialog was accepted. A missing key counts as 0, and one non-zero
    // key is enough: with only Breath at 1 the loop stops at its third key and the report is made.
    // With all at 0 the e-mail goes on without a report, even after Yes.
    const platform::IniFile ini(configState.iniPath);
    bool anyContent = false;
    for (const char *key : {"SimplifiedReportOption", "BrGraphs", "Breath", "DetailOption", "UsageGraphsOption"})
        if (ini.readInteger(QStringLiteral("REPORT"), QLatin1String(key), 0) != 0) {
            anyContent = true;
            break;
        }
    if (!anyContent)
        return true;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    int created = 0;
    // An exception counts as a failed report, so the wait cursor is still restored and
    // reportDrawing still reset below.
    try {
        created = CreateReport();
    } catch (...) {
        created = 0;
    }
    QApplication::restoreOverrideCursor();
    reportDrawing = false;
    FontColor();

    const QString reportCaption = reports::reportCaption(ui);
    // Any result but 1 abandons the e-mail after the notice, with nothing added to the
    // attachments.
    if (created != 1) {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::print_error);
        MyMessageBox(shell::notice(text, reportCaption, shell::MessageIcon::Information, 30));
        return false;
    }
    if (previewReportChecked) {
        // Without a viewer the report is still attached and the e-mail goes on.
        if (platform::defaultApplicationForFile(reportPath).isEmpty() || !platform::openWithDefaultApplication(reportPath))
            reports::noPdfViewerMessage(ui, reportPath, reportCaption);
    }
    // The list holds one path per line, so the report goes on a new line below the data file. A
    // report made just for the preview is left out.
    if (answer == shell::MessageAnswer::Yes && PeloraSMTPForm) {
        const QString attachments = PeloraSMTPForm->Memo_Attachment->toPlainText();
        PeloraSMTPForm->Memo_Attachment->setPlainText(attachments + QLatin1Char('\n') + reportPath);
    }
    return true;
}
