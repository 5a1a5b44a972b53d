// Open, Save, Save As and Close, and the save question before loaded data are replaced.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>

#include "analysis/BreathPage.h"
#include "data/PatientPage.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/ReplacedFile.h"
#include "data/core/TdfCodec.h"
#include "patients/PeloraPatDBSrce.h"
#include "shell/PatientDatabaseCommand.h"
#include "patients/core/PatientDatabase.h"
#include "platform/InterfaceLocale.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileFilter.h"
#include "platform/core/IniFile.h"
#include "shell/DocumentSave.h"
#include "shell/WindowServices.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/CommandLine.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/MenuAccelerators.h"

namespace {

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The file dialog reads double quotes in the typed name as separators of several names; a
// name typed to save under is one name, quotes and all.
class TypedNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString chosenPath() const
    {
        const QLineEdit *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        if (acceptMode() != AcceptSave || !typed.contains(QLatin1Char('"')))
            return selectedFiles().value(0);
        QString path = QFileInfo(typed).isAbsolute() ? typed : directory().filePath(typed);
        if (!defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + defaultSuffix();
        return path;
    }

    void accept() override
    {
        const QLineEdit *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (acceptMode() != AcceptSave || !edit || !edit->text().contains(QLatin1Char('"'))) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo info(chosenPath());
        if (info.isDir())
            return;
        if (info.exists() && !testOption(QFileDialog::DontConfirmOverwrite)) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                            QMessageBox::Yes | QMessageBox::No, this);
            if (platform::execModal(box) != QMessageBox::Yes)
                return;
        }
        QDialog::accept();
    }
};

// The file dialogs run through the modal seam like every other window.
QString runFileDialog(TMainForm &f, QFileDialog::AcceptMode mode, const QString &title, const QString &folder,
                      const QString &proposed, const QString &suffix)
{
    TypedNameFileDialog dialog(&f, title, folder);
    QStringList filters = platform::qtNameFilters(f.translatedTexts.tdfFileFilter);
    // Enciphered data files are opened from the same dialog.
    if (mode == QFileDialog::AcceptOpen)
        filters += platform::qtNameFilters(QStringLiteral("TEF(*.tef)|*.TEF"));
    dialog.setNameFilters(filters);
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog") : QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::showFileDetailsInInterfaceLanguage(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // The program asks itself before a file is replaced, in the user's language.
    if (mode == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (platform::execModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.chosenPath();
}

int interfaceCodePage(const TMainForm &f)
{
    return platform::CodePage::forLanguage(f.configState.uiLanguageId);
}

// The database holds the file's row, or there is no database to hold it.
bool databaseKept(const PatientDbResult &r)
{
    return r.status == PatientDbStatus::Written || r.status == PatientDbStatus::Unchanged
        || r.status == PatientDbStatus::NoDatabase;
}

} // namespace

void TMainForm::connectFileCommands()
{
    connect(Open1, &QAction::triggered, this, [this] { Open1Click(Open1); });
    connect(OpenButton, &QToolButton::clicked, this, [this] { Open1Click(OpenButton); });
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(Save1); });
    connect(SaveTDF, &QToolButton::clicked, this, [this] { Save1Click(SaveTDF); });
    connect(SaveAs1, &QAction::triggered, this, [this] { SaveAs1Click(SaveAs1); });
    connect(CloseFile, &QAction::triggered, this, [this] { CloseFileClick(CloseFile); });
    connect(CloseFileButt, &QToolButton::clicked, this, [this] { CloseFileClick(CloseFileButt); });
}

namespace {

// Yes saves first and goes on only when the save happened; No drops the data; anything
// else cancels. The flag is reset after the clearing, whose field changes would set it.
bool actOnSaveQuestion(TMainForm &f, shell::MessageAnswer answer, bool &unsavedFlag)
{
    if (answer == shell::MessageAnswer::Yes) {
        f.SaveAs1Click(&f);
        if (!f.DocumentState.savedFlag)
            return false;
        f.AddMRUmenu(f.DocumentState.currentFile);
        f.clear_prev_info();
        f.DocumentState.savedFlag = false;
    } else if (answer == shell::MessageAnswer::No) {
        f.AddMRUmenu(f.DocumentState.currentFile);
        f.clear_prev_info();
    } else {
        return false;
    }
    unsavedFlag = false;
    f.DocumentState.currentFile.clear();
    return true;
}

} // namespace

bool TMainForm::Clear_Prev_Action()
{
    bool goOn = true;
    const QString saveCaption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(Save1->text());
    if (!DocumentState.currentFile.isEmpty()) {
        if (DocumentState.modifiedFlag) {
            const shell::MessageAnswer answer = MyMessageBox(shell::unsavedFileQuestion(
                configState.messagePrefix, DocumentState.currentFile, translatedTexts.saveChangesQuestionText, saveCaption));
            goOn = actOnSaveQuestion(*this, answer, DocumentState.modifiedFlag);
        } else {
            // The file closed here is a recent file, whatever command closes it.
            AddMRUmenu(DocumentState.currentFile);
            clear_prev_info();
            DocumentState.modifiedFlag = false;
            DocumentState.currentFile.clear();
        }
    }
    if (DocumentState.unsavedDeviceDataFlag && loadedDataSet.complianceByteCount > minUsageLogBytes) {
        QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::saveBeforeExit);
        // No discards a download only while the device still holds its logs, and says so.
        if (DocumentState.downloadedFromDevice && !DocumentState.deviceLogsErased)
            text += QLatin1Char('\n') + recordText(txt::downloadStillOnDevice);
        const shell::MessageAnswer answer =
            MyMessageBox(shell::question(text, saveCaption, shell::MessageButtons::YesNoCancel, 40));
        goOn = actOnSaveQuestion(*this, answer, DocumentState.unsavedDeviceDataFlag) && goOn;
    }
    // Whatever comes next starts from an empty header: a patient picked or typed for data that
    // never came must not pass into the next patient's file.
    if (goOn) {
        clear_prev_info();
        DocumentState.unsavedDeviceDataFlag = false;
        DocumentState.modifiedFlag = false;
    }
    return goOn;
}

void TMainForm::Open1Click(QObject *)
{
    if (exclusiveWorkRunning())
        return;
    const ExclusiveWork work(*this);
    if (!DocumentState.currentFile.isEmpty())
        AddMRUmenu(DocumentState.currentFile);
    ProgramIni ini(configState.iniPath);
    const QString folder = ini.lastOpen(withSeparator(platform::AppPaths::documentsFolder()));
    const QString path = runFileDialog(*this, QFileDialog::AcceptOpen, kProgramCaption, folder, QString(), QStringLiteral("tdf"));
    if (!path.isEmpty())
        reportWrite(ini.setLastOpen(withSeparator(QFileInfo(path).absolutePath())), configState.iniPath);
    if (!path.isEmpty() && Clear_Prev_Action()) {
        if (QFileInfo::exists(path)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            PageControl2->setCurrentWidget(DetGraphs);
            PageControl1->setCurrentWidget(Tabpat);
            const CommandLineRequest::FileKind kind = CommandLineRequest::kindOf(path);
            if (kind == CommandLineRequest::TdfFile) {
                ReadTdf(path);
            } else if (kind == CommandLineRequest::TefFile) {
                DecryptTEF(path);
            } else {
                const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::TDF_file);
                QApplication::restoreOverrideCursor();
                MyMessageBox(shell::notice(text, kProgramCaption, shell::MessageIcon::Error, 40));
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            QApplication::restoreOverrideCursor();
        } else {
            const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::file_not_ound);
            MyMessageBox(shell::notice(text, kProgramCaption, shell::MessageIcon::Error, 30));
        }
    }
    PageControl1->setCurrentWidget(Tabpat);
}

bool shell::writeDocument(data::Document &document, const UiServices &ui, const data::TdfMessageTexts &texts,
                          QWidget *window, const QString &path, bool *savedElsewhere)
{
    if (savedElsewhere)
        *savedElsewhere = false;
    const QDate today = platform::Clock::now().date();
    data::Document::SaveStatus status = document.save(path, today);
    if (status == data::Document::SaveStatus::ChangedOnDisk || status == data::Document::SaveStatus::OpenElsewhere) {
        // Another program or window wrote the file since, or may write it: its data are not overwritten unasked.
        const QString caption = kProgramCaption + QStringLiteral(": ") + texts.save1Caption;
        const txt::Id question = status == data::Document::SaveStatus::ChangedOnDisk ? txt::fileChangedOnDisk
                                                                                    : txt::fileOpenElsewhereSave;
        Message ask = unsavedFileQuestion(ui.messagePrefix(), QDir::toNativeSeparators(path), ui.text(question), caption);
        // Enter saves under another name: overwriting the other's data is never the key pressed unread.
        ask.defaultButton = DefaultButton::Second;
        const MessageAnswer answer = ui.message(ask);
        if (answer == MessageAnswer::No && savedElsewhere)
            *savedElsewhere = true;
        if (answer != MessageAnswer::Yes)
            return false;
        status = document.save(path, today, true);
    }
    const bool written = status == data::Document::SaveStatus::Written;
    ui.message(data::tdfMessage(written ? data::TdfStatus::Ok : data::TdfStatus::WriteFailed, true, path, texts));
    if (window)
        window->activateWindow();
    return written;
}

bool TMainForm::writeTdfReporting(const QString &path, bool *savedElsewhere)
{
    return shell::writeDocument(document, shell::uiServices(*this), tdfMessageTexts(), this, path, savedElsewhere);
}

void TMainForm::WriteTDF(const QString &path)
{
    writeTdfReporting(path);
}

void TMainForm::Save1Click(QObject *)
{
    // A typed value that is no value of its field is said, and nothing is written.
    if (!Tabpat->commitEdits())
        return;
    // Temporary copies are saved under a name the user chooses.
    if (DocumentState.currentFile.isEmpty() || !DocumentState.deviceDataFile.isEmpty()
        || DocumentState.currentFile == DocumentState.decipheredFile) {
        SaveAs1Click(this);
        return;
    }
    bool elsewhere = false;
    if (!writeTdfReporting(DocumentState.currentFile, &elsewhere)) {
        if (elsewhere)
            SaveAs1Click(this);
        return; // the data stay unsaved when the file could not be written
    }
    const PatientDbResult added = PatientDatabase::AddTDFFileToDatabase(patientDbPath, DocumentState.currentFile,
                                                                        interfaceCodePage(*this));
    TPeloraPatDBForm::reportDamage(patientsHost(*this), patientDbPath, added);
    reportWrite(databaseKept(added), patientDbPath);
    reportWrite(ProgramIni(configState.iniPath).setAppliclose(true), configState.iniPath);
    DocumentState.modifiedFlag = false;
    DocumentState.unsavedDeviceDataFlag = false;
    DocumentState.savedFlag = true;
}

void TMainForm::SaveAs1Click(QObject *)
{
    DocumentState.savedFlag = false;
    if (!Tabpat->commitEdits())
        return;
    const QString patients = platform::AppPaths::patientsFolder();
    if (!QDir().mkpath(patients)) {
        reportHandlerError(recordText(txt::CreateDefDir) + QLatin1Char(':') + patients);
        return;
    }
    QString saveAsCaption = shell::plainCaption(SaveAs1->text());
    saveAsCaption.remove(QLatin1Char('&'));
    const data::Patient &patient = document.patient();
    if (patient.name.isEmpty()) {
        const QString text = recordText(txt::value) + QStringLiteral("\n\t") + Tabpat->nameLabel()->text();
        MyMessageBox(shell::notice(text, saveAsCaption, shell::MessageIcon::Information, 50));
        return;
    }
    ProgramIni ini(configState.iniPath);
    const QString folder = ini.lastSave(platform::AppPaths::documentsFolder());
    const QString proposed = !DocumentState.currentFile.isEmpty() && DocumentState.currentFile != DocumentState.decipheredFile
        ? DocumentState.currentFile
        : QDir(folder).filePath(data::saveAsProposedName(patient.name, patient.serialNumber));
    QString path = proposed;
    bool folderKept = true;
    for (bool elsewhere = true; elsewhere;) {
        do
            path = runFileDialog(*this, QFileDialog::AcceptSave, configState.messagePrefix + QLatin1Char(' ') + saveAsCaption,
                                 folder, path, QStringLiteral("TDF"));
        while (!path.isEmpty() && !mayReplace(path));
        if (path.isEmpty())
            return;
        folderKept = ini.setLastSave(withSeparator(QFileInfo(path).absolutePath()));
        // A failed write keeps the device data and their unsaved state; "another name" asks again.
        if (!writeTdfReporting(path, &elsewhere) && !elsewhere)
            return;
    }

    DocumentState.currentFile = path;
    setWindowTitle(kProgramCaption + QStringLiteral(": ") + path);
    Labelpat->setText(document.patient().name);
    setApplicationTitle(path);
    DocumentState.modifiedFlag = false;
    DocumentState.unsavedDeviceDataFlag = false;
    const int codePage = interfaceCodePage(*this);
    const PatientDbResult added = PatientDatabase::AddTDFFileToDatabase(patientDbPath, path, codePage);
    TPeloraPatDBForm::reportDamage(patientsHost(*this), patientDbPath, added);
    reportWrite(databaseKept(added), patientDbPath);

    const QString deviceFile = DocumentState.deviceDataFile;
    // Saved onto the temporary file itself: it is the saved file now and stays.
    if (!deviceFile.isEmpty() && QFileInfo::exists(deviceFile) && QFileInfo(deviceFile) != QFileInfo(path)) {
        QFile::remove(deviceFile);
        platform::IniFile errors(configState.errorIniPath, codePage);
        if (errors.readString(QStringLiteral("DateTimeProblem"), QStringLiteral("The File: "), QString()) == deviceFile)
            errors.writeString(QStringLiteral("DateTimeProblem"), QStringLiteral("The File: "), path);
        if (QFileInfo::exists(patientDbPath))
            reportWrite(databaseKept(RemoveTDFFileFromDatabase(patientDbPath, deviceFile, codePage)), patientDbPath);
    }

    // A file saved as "<name>_<serial>" replaces the one saved before as "<name>_Not Given"
    // in the same folder; only a name of that form is looked at, and only a new patient's
    // file that holds nothing but its header is removed.
    const QFileInfo saved(path);
    const QString base = saved.completeBaseName();
    const QString serial = data::serialForFileName(document.patient().serialNumber);
    if (base.endsWith(QLatin1Char('_') + serial)) {
        const QString placeholderName = base.left(base.size() - serial.size()) + recordText(txt::NotGiven);
        const QString placeholder = saved.dir().filePath(placeholderName + QLatin1Char('.') + saved.suffix());
        if (placeholder != path && data::isHeaderOnlyTdfFile(placeholder) && QFile::remove(placeholder)) {
            if (QFileInfo::exists(patientDbPath))
                reportWrite(databaseKept(RemoveTDFFileFromDatabase(patientDbPath, placeholder, codePage)), patientDbPath);
            // The user made that file: its going is said.
            const QString text = configState.messagePrefix + QLatin1Char(' ') + QDir::toNativeSeparators(placeholder)
                + QLatin1Char(' ') + recordText(txt::RemovedFileBD);
            const QString caption = kProgramCaption + QStringLiteral(": ") + saveAsCaption;
            MyMessageBox(shell::notice(text, caption, shell::MessageIcon::Information, 40));
        }
    }
    // A deciphered copy has done its work once its data are saved under another name.
    const QString deciphered = DocumentState.decipheredFile;
    if (!deciphered.isEmpty() && QFileInfo(deciphered) != QFileInfo(path))
        QFile::remove(deciphered);
    DocumentState.decipheredFile.clear();
    // The data are a file now: a later Save writes it without asking for a name.
    DocumentState.deviceDataFile.clear();
    // Another instance's database window reloads only once the file and its row are there.
    // The folder and the back channel in one message when the ini cannot be written.
    reportWrite(ini.setAppliclose(true) && folderKept, configState.iniPath);
    DocumentState.savedFlag = true;
}

bool TMainForm::mayReplace(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    // The document's own file (opened, or its temporary copy) takes the same data again.
    for (const QString *own : {&DocumentState.currentFile, &DocumentState.deviceDataFile, &DocumentState.decipheredFile})
        if (!own->isEmpty() && QFileInfo(*own) == QFileInfo(path))
            return true;
    QString caption = shell::plainCaption(SaveAs1->text());
    caption.remove(QLatin1Char('&'));
    caption = kProgramCaption + QStringLiteral(": ") + caption;
    return MyMessageBox(data::replaceQuestion(configState.messagePrefix, path, data::replaceLosses(path, loadedDataSet), caption,
                                              translatedTexts))
        == shell::MessageAnswer::Yes;
}

void TMainForm::CloseFileClick(QObject *)
{
    if (!DocumentState.currentFile.isEmpty())
        AddMRUmenu(DocumentState.currentFile);
    Clear_Prev_Action();
}

void TMainForm::reportHandlerError(const QString &text)
{
    themedMessages.reportError(text);
}
