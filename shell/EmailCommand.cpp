// The main window's e-mail command: save what needs saving, offer the report, then the
// e-mail window with the data file and the report as its attachments; and the window's
// answers to the e-mail window.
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
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/ReportCommand.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

namespace {

// Yes saves (and the command goes on only when a file was written), No goes on, anything
// else cancels.
bool answerSaveQuestion(TMainForm &f, shell::MessageAnswer answer, bool &flagToClear)
{
    if (answer == shell::MessageAnswer::No)
        return true;
    if (answer != shell::MessageAnswer::Yes)
        return false;
    f.SaveAs1Click(&f);
    if (!f.DocumentState.savedFlag)
        return false;
    flagToClear = false;
    f.DocumentState.savedFlag = false;
    return true;
}

} // namespace

EmailHost emailHost(TMainForm &f)
{
    EmailHost host;
    host.text = [&f](txt::Id record) { return f.recordText(record); };
    host.languageId = [&f] { return f.configState.uiLanguageId; };
    host.iniPath = [&f] { return f.configState.iniPath; };
    host.message = [&f](const shell::Message &message) { return f.MyMessageBox(message); };
    host.reportWrite = [&f](bool written, const QString &path) { return f.reportWrite(written, path); };
    host.windowColour = [&f] { return f.themeColours.windowColour; };
    host.buttonFace = [&f] { return f.themeColours.shadeColour; };
    host.notesCaption = [&f] { return f.Tabpat->notesBox() ? f.Tabpat->notesBox()->title() : QString(); };
    host.closeCaption = [&f] { return f.CloseFile->text(); };
    host.settingsCaption = [&f] { return f.Edition1->title(); };
    host.patientFileName = [&f](const QString &path) {
        if (path.isEmpty())
            return QString();
        if (path == f.DocumentState.decipheredFile)
            return data::decipheredPatientFileName(path);
        // Device or card data not saved travel under the name Save As would give them.
        if (path == f.DocumentState.deviceDataFile)
            return data::saveAsProposedName(f.document.patient().name, f.document.patient().serialNumber) + QStringLiteral(".TDF");
        return QString();
    };
    host.textInEveryLanguage = [&f](txt::Id record) {
        LanguageTable table;
        QStringList texts;
        if (!table.load(f.languageTablePath, false))
            return texts;
        for (const int id : table.languageIds())
            texts << table.text(record, table.columnOf(LanguageTable::columnKeyOf(id)));
        return texts;
    };
    return host;
}

void TMainForm::connectEmailCommand()
{
    SendByEmail1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    SendTDF->setToolTip(shell::plainCaption(SendByEmail1->text()));
    connect(SendByEmail1, &QAction::changed, this, [this] { SendTDF->setToolTip(shell::plainCaption(SendByEmail1->text())); });
    connect(SendByEmail1, &QAction::triggered, this, [this] { SendByEmail1Click(SendByEmail1); });
    connect(SendTDF, &QToolButton::clicked, this, [this] { SendByEmail1Click(SendTDF); });
}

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
        goOn = answerSaveQuestion(*this, answer, DocumentState.modifiedFlag);
    }
    // Unsaved device data are offered for saving even after a Cancel above.
    if (DocumentState.unsavedDeviceDataFlag) {
        reportPath.clear();
        const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::saveFileBeforeEmail);
        const QString caption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(SendByEmail1->text());
        const shell::MessageAnswer answer =
            MyMessageBox(shell::question(text, caption, shell::MessageButtons::YesNoCancel, 30));
        goOn = answerSaveQuestion(*this, answer, DocumentState.unsavedDeviceDataFlag) && goOn;
    }
    if (!goOn)
        return;

    TPeloraSMTPForm form(emailHost(*this), this);
    PeloraSMTPForm = &form;
    form.setWindowIcon(windowIcon());
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, themeColours.windowColour);
    form.setPalette(pal);
    form.setAutoFillBackground(true);
    QString caption = kProgramCaption + QLatin1Char('.') + SendTDF->toolTip() + QLatin1Char(':');
    if (!DocumentState.currentFile.isEmpty())
        caption += QFileInfo(DocumentState.currentFile).fileName();
    form.setWindowTitle(caption);
    form.sentLogPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPSent.log"));
    form.emailDirPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPMDir.log"));
    form.Memo_Attachment->setPlainText(!DocumentState.currentFile.isEmpty() ? DocumentState.currentFile : DocumentState.deviceDataFile);
    if (AskForReport()) {
        ApplyLanguageFont(&form, configState.uiLanguageId);
        form.showModal();
    }
    PeloraSMTPForm = nullptr;
}

bool TMainForm::AskForReport()
{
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
    try {
        created = CreateReport();
    } catch (...) {
        created = 0;
    }
    QApplication::restoreOverrideCursor();
    reportDrawing = false;
    FontColor();

    const QString reportCaption = reports::reportCaption(ui);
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
    if (answer == shell::MessageAnswer::Yes && PeloraSMTPForm) {
        const QString attachments = PeloraSMTPForm->Memo_Attachment->toPlainText();
        PeloraSMTPForm->Memo_Attachment->setPlainText(attachments + QLatin1Char('\n') + reportPath);
    }
    return true;
}
