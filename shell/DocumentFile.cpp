// The document commands' Open, Save, Save As and the question before Save As replaces a file; the
// save with its question about a file changed on disk.
#include "shell/DocumentCommands.h"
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
#include "patients/core/PatientDatabase.h"
#include "platform/InterfaceLocale.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileFilter.h"
#include "platform/core/FileName.h"
#include "shell/DocumentSave.h"
#include "shell/ExclusiveWork.h"
#include "shell/PageSet.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/CommandLine.h"
#include "shell/core/ProgramCaption.h"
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
QString runFileDialog(QWidget *owner, const shell::UiServices &ui, QFileDialog::AcceptMode mode, const QString &title,
                      const QString &folder, const QString &proposed, const QString &suffix)
{
    TypedNameFileDialog dialog(owner, title, folder);
    QStringList filters = platform::qtNameFilters(ui.translated().tdfFileFilter);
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

// What a change of the patient database came to: a damaged file, left untouched, is said once a
// run; a change that did not reach a sound file, each time.
void tellDatabase(const shell::UiServices &ui, const QString &database, const PatientDbResult &r)
{
    ui.reportDamagedTable(database, r.damage, ui.text(txt::patientDbChoose));
    ui.reportWrite(r.status == PatientDbStatus::Written || r.status == PatientDbStatus::Unchanged
                       || r.status == PatientDbStatus::NoDatabase || r.status == PatientDbStatus::DatabaseDamaged,
                   database);
}

// The caption of Save As without its key mark.
QString saveAsCaptionOf(const QAction *saveAs)
{
    QString caption = saveAs ? shell::plainCaption(saveAs->text()) : QString();
    caption.remove(QLatin1Char('&'));
    return caption;
}

} // namespace




namespace shell {

void DocumentCommands::open()
{
    if (workRunning())
        return;
    const ExclusiveWork::Hold work(*m_parts.work);
    const UiServices &ui = m_parts.ui;
    const data::DocumentState &state = m_parts.document.state();
    if (!state.currentFile.isEmpty())
        addRecentFile(state.currentFile);
    SettingsStore &settings = ui.settings();
    const QString folder = settings.lastOpen(withSeparator(platform::AppPaths::documentsFolder()));
    const QString path =
        runFileDialog(owner(), ui, QFileDialog::AcceptOpen, kProgramCaption, folder, QString(), QStringLiteral("tdf"));
    if (!path.isEmpty())
        ui.reportWrite(settings.setLastOpen(withSeparator(QFileInfo(path).absolutePath())), settings.path());
    if (!path.isEmpty() && mayClear()) {
        if (platform::pathExists(path)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_parts.pages.graphsControl->setCurrentWidget(m_parts.pages.breath);
            m_parts.pages.pageControl->setCurrentWidget(m_parts.pages.patient);
            if (CommandLineRequest::kindOf(path) == CommandLineRequest::NoFile) {
                QApplication::restoreOverrideCursor();
                ui.message(notice(ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::TDF_file), kProgramCaption,
                                  MessageIcon::Error, 40));
                QApplication::setOverrideCursor(Qt::WaitCursor);
            } else {
                openFile(path);
            }
            QApplication::restoreOverrideCursor();
        } else {
            ui.message(notice(ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::file_not_ound), kProgramCaption,
                              MessageIcon::Error, 30));
        }
    }
    m_parts.pages.pageControl->setCurrentWidget(m_parts.pages.patient);
}

} // namespace shell

bool shell::writeDocument(data::Document &document, const UiServices &ui, const data::TdfMessageTexts &texts,
                          QWidget *window, const QString &path, bool *savedElsewhere, WrittenNote note)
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
    if (written && note == WrittenNote::DeviceDataKept) {
        const QString command = document.state().downloadedFromDevice ? ui.text(txt::readFromCPAP)
                                                                       : plainCaption(ui.text(txt::loaddatafromcard));
        ui.message(data::deviceDataKeptMessage(QDir::toNativeSeparators(path), command, texts));
    } else {
        data::TdfMessageTexts told = texts;
        if (!written)
            told.cause = data::tdfWriteCause(path, ui.records(), ui.languageId());
        ui.message(data::tdfMessage(written ? data::TdfStatus::Ok : data::TdfStatus::WriteFailed, true, path, told));
    }
    if (window)
        window->activateWindow();
    return written;
}

bool shell::writeDeviceDataFile(data::Document &document, const UiServices &ui, const data::TdfMessageTexts &texts,
                                QWidget *window, const QString &path)
{
    return writeDocument(document, ui, texts, window, path, nullptr, WrittenNote::DeviceDataKept);
}

namespace shell {

bool DocumentCommands::write(const QString &path, bool *savedElsewhere)
{
    return writeDocument(m_parts.document, m_parts.ui, tdfMessageTexts(), owner(), path, savedElsewhere);
}

void DocumentCommands::registerSaved(const QString &path, int codePage)
{
    tellDatabase(m_parts.ui, m_parts.patientDbPath, PatientDatabase::AddTDFFileToDatabase(m_parts.patientDbPath, path, codePage));
}

void DocumentCommands::save()
{
    const data::DocumentState &state = m_parts.document.state();
    // A typed value that is no value of its field is said, and nothing is written.
    if (!m_parts.pages.patient->commitEdits())
        return;
    // Temporary copies are saved under a name the user chooses.
    if (state.currentFile.isEmpty() || !state.deviceDataFile.isEmpty() || state.currentFile == state.decipheredFile) {
        saveAs();
        return;
    }
    bool elsewhere = false;
    if (!write(state.currentFile, &elsewhere)) {
        if (elsewhere)
            saveAs();
        return; // the data stay unsaved when the file could not be written
    }
    registerSaved(state.currentFile, platform::CodePage::forLanguage(m_parts.ui.languageId()));
    SettingsStore &settings = m_parts.ui.settings();
    m_parts.ui.reportWrite(settings.setAppliclose(true), settings.path());
    m_parts.document.saved(state.currentFile);
}

void DocumentCommands::saveAs()
{
    data::Document &document = m_parts.document;
    const data::DocumentState &state = document.state();
    const UiServices &ui = m_parts.ui;
    document.saveStarted();
    if (!m_parts.pages.patient->commitEdits())
        return;
    const QString patients = platform::AppPaths::patientsFolder();
    if (!QDir().mkpath(patients)) {
        ui.reportError(ui.text(txt::CreateDefDir) + QLatin1Char(':') + patients);
        return;
    }
    const QString saveAsCaption = saveAsCaptionOf(m_parts.saveAsCommand);
    const data::Patient &patient = document.patient();
    if (patient.name.isEmpty()) {
        const QString text = ui.text(txt::value) + QStringLiteral("\n\t") + m_parts.pages.patient->captionText(PatientPage::Field::Name);
        ui.message(notice(text, saveAsCaption, MessageIcon::Information, 50));
        return;
    }
    SettingsStore &settings = ui.settings();
    const QString folder = settings.lastSave(platform::AppPaths::documentsFolder());
    const QString proposed = !state.currentFile.isEmpty() && state.currentFile != state.decipheredFile
        ? state.currentFile
        : QDir(folder).filePath(data::saveAsProposedName(patient.name, patient.serialNumber));
    QString path = proposed;
    bool folderKept = true;
    for (bool elsewhere = true; elsewhere;) {
        do
            path = runFileDialog(owner(), ui, QFileDialog::AcceptSave, ui.messagePrefix() + QLatin1Char(' ') + saveAsCaption,
                                 folder, path, QStringLiteral("TDF"));
        while (!path.isEmpty() && !mayReplace(path));
        if (path.isEmpty())
            return;
        folderKept = settings.setLastSave(withSeparator(QFileInfo(path).absolutePath()));
        // A failed write keeps the device data and their unsaved state; "another name" asks again.
        if (!write(path, &elsewhere) && !elsewhere)
            return;
    }

    const QString deviceFile = state.deviceDataFile;
    const QString deciphered = state.decipheredFile;
    // The data are a file now: a later Save writes it without asking for a name.
    document.saved(path);
    Q_EMIT captionChanged(data::documentWindowTitle(m_parts.document.state()));
    setApplicationTitle(path);
    const int codePage = platform::CodePage::forLanguage(ui.languageId());
    registerSaved(path, codePage);
    forgetSavedDeviceFile(deviceFile, path, codePage);
    replacePlaceholderFile(path, saveAsCaption, codePage);
    // A deciphered copy has done its work once its data are saved under another name.
    if (!deciphered.isEmpty() && QFileInfo(deciphered) != QFileInfo(path))
        QFile::remove(deciphered);
    // Another instance's database window reloads only once the file and its row are there.
    // The folder and the back channel in one message when the ini cannot be written.
    ui.reportWrite(settings.setAppliclose(true) && folderKept, settings.path());
}

bool DocumentCommands::saveAsBeforeGoingOn()
{
    saveAs();
    return m_parts.document.takeSaved();
}

void DocumentCommands::forgetSavedDeviceFile(const QString &deviceFile, const QString &path, int codePage)
{
    const QString &database = m_parts.patientDbPath;
    // Saved onto the temporary file itself: it is the saved file now and stays.
    if (!deviceFile.isEmpty() && QFileInfo::exists(deviceFile) && QFileInfo(deviceFile) != QFileInfo(path)) {
        QFile::remove(deviceFile);
        noteFileMoved(m_parts.config, codePage, deviceFile, path);
        if (QFileInfo::exists(database))
            tellDatabase(m_parts.ui, database, RemoveTDFFileFromDatabase(database, deviceFile, codePage));
    }
}

void DocumentCommands::replacePlaceholderFile(const QString &path, const QString &saveAsCaption, int codePage)
{
    const UiServices &ui = m_parts.ui;
    // A file saved as "<name>_<serial>" replaces the new patient's file saved before as
    // "<name>_unknown" (as a file without serial is named), or "<name>_Not Given" by older
    // versions, in the same folder; only a file that holds nothing but its header is removed.
    const QFileInfo saved(path);
    const QString base = saved.completeBaseName();
    const QString serial = data::serialForFileName(m_parts.document.patient().serialNumber);
    if (!base.endsWith(QLatin1Char('_') + serial))
        return;
    for (const QString &noSerial : {data::serialForFileName(QString()), ui.text(txt::NotGiven)}) {
        const QString placeholderName = base.left(base.size() - serial.size()) + noSerial;
        removePlaceholder(saved.dir().filePath(placeholderName + QLatin1Char('.') + saved.suffix()), path,
                          saveAsCaption, codePage);
    }
}

void DocumentCommands::removePlaceholder(const QString &placeholder, const QString &path, const QString &saveAsCaption,
                                         int codePage)
{
    const UiServices &ui = m_parts.ui;
    const QString &database = m_parts.patientDbPath;
    if (placeholder != path && data::isHeaderOnlyTdfFile(placeholder) && QFile::remove(placeholder)) {
        if (QFileInfo::exists(database))
            tellDatabase(ui, database, RemoveTDFFileFromDatabase(database, placeholder, codePage));
        // The user made that file: its going is said.
        const QString text = ui.messagePrefix() + QLatin1Char(' ') + QDir::toNativeSeparators(placeholder)
            + QLatin1Char(' ') + ui.text(txt::RemovedFileBD);
        const QString caption = kProgramCaption + QStringLiteral(": ") + saveAsCaption;
        ui.message(notice(text, caption, MessageIcon::Information, 40));
    }
}

bool DocumentCommands::mayReplace(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    const data::DocumentState &state = m_parts.document.state();
    // The document's own file (opened, or its temporary copy) takes the same data again.
    for (const QString *own : {&state.currentFile, &state.deviceDataFile, &state.decipheredFile})
        if (!own->isEmpty() && QFileInfo(*own) == QFileInfo(path))
            return true;
    const QString caption = kProgramCaption + QStringLiteral(": ") + saveAsCaptionOf(m_parts.saveAsCommand);
    return m_parts.ui.message(data::replaceQuestion(m_parts.ui.messagePrefix(), path,
                                                    data::replaceLosses(path, m_parts.document.dataSet()), caption,
                                                    m_parts.ui.translated()))
        == MessageAnswer::Yes;
}

} // namespace shell





