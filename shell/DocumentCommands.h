#pragma once
// The document's commands as an object of their own: the opening of a data file (a TDF file, or
// an enciphered one after its password) and its reading into the document, the save offer before
// new data replace the document, the save and the save under another name, the clearing of the
// pages and the document, the load's follow-up behind the progress box and the recent files. It
// is built from the parts it reads (the document, the page set, the face, the settings, the
// program's exclusive work, the window's progress view, the commands it enables and the widget the
// dialogs stand over, as a function), never from the program window, so that the download, the
// card import and a test run it without one; what the window shows of it is told by signals.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "analysis/core/DataLoad.h"
#include "platform/core/ProgressView.h"
#include "shell/core/DocumentSteps.h"
#include "shell/core/UiServices.h"

class Clips;
class QAction;
class QFont;
class QTextDocument;
class QWidget;
struct ProgramSettings;
namespace analysis {
struct PeriodAnalysis;
}
namespace data {
class Document;
struct PatientHeader;
struct TdfMessageTexts;
}

namespace shell {

class ExclusiveWork;
class PageSet;

struct DocumentParts {
    data::Document &document;
    // The pages that show the document and the period statistics of the calendar page.
    PageSet &pages;
    analysis::PeriodAnalysis &period;
    // The texts, the language, the prefix and the messages.
    UiServices ui;
    // The prefix a clearing sets back, the least usage log worth a save offer and the run's note of
    // an erase (the model a read file names sets them), the ini and the service staff's ini.
    ConfigState &config;
    const ProgramSettings &settings;
    const QString &patientDbPath;
    // The report written for the document, forgotten with it.
    QString &reportPath;
    // The user's country, read once a log with time axes is loaded.
    QString &userCountryName;
    // The clips and the event logs written for the text editor, deleted with the data.
    Clips *clips = nullptr;
    QStringList &eventLogFiles;
    // The font of the event log's text; none: no event log is made (`eventLogMade`).
    std::function<QFont()> eventLogFont;

    // The window's progress box of the transfers and long loads, and the lock of its menus, tool
    // bar and pages while a load runs behind it.
    platform::ProgressView *progress = nullptr;

    // The commands whose captions the questions repeat.
    QAction *saveCommand = nullptr;
    QAction *saveAsCommand = nullptr;
    // The commands of loaded data: enabled only while data are loaded.
    QList<QAction *> loadedDataCommands;

    // The widget the dialogs stand over (its title is told by captionChanged); none: they stand alone.
    std::function<QWidget *()> owner;

    // The program's exclusive work: an open starts only when none runs, and holds it while the
    // file is read. None given: the commands' own, which only they hold.
    ExclusiveWork *work = nullptr;
};

class DocumentCommands : public QObject, public DocumentSteps {
    Q_OBJECT
public:
    explicit DocumentCommands(const DocumentParts &parts, QObject *parent = nullptr);
    ~DocumentCommands() override;

    // The Open command: the file dialog in the folder opened last, the save offer, then the file
    // read (a TDF file) or deciphered and read (a TEF file); nothing while other work runs.
    void open();
    // A TDF or TEF file opened as the Open command opens it once chosen (a recent file).
    void openFile(const QString &path);
    // The TDF file read into the document, its header on the patient page, its logs decoded onto
    // the pages and its row added to the patient database: 0, or 1 when the read stopped (its
    // message shown).
    int read(const QString &path);
    // The enciphered file deciphered after its password into the "~" TDF file beside it, which
    // is read as the document's temporary copy.
    void openEnciphered(const QString &tefPath);
    // The recent files' items after the last command of the File menu (none when the menu ends
    // otherwise); an item opens its file after the save offer.
    // The file listed at `place` (1 the newest) of the recent files opened, as the File menu's
    // item of that place opens it.
    void openRecentPlace(int place);

    // Offers to save what would be lost, then clears the document and the pages: true when the
    // caller may go on, false when the user cancelled or the chosen save did not happen.
    bool mayClear() override;
    // The pages, the tool bar's names and the document's data emptied.
    void clear() override;
    // The patient emptied and the tool bar's names with it.
    void clearPatient();
    // The document's temporary copies (device data, deciphered file) go as the document decides:
    // a download its device may no longer hold is the only copy, kept, and the user told where.
    void discardTemporaryFiles();
    // At start: the downloads an earlier run left unsaved beside the program, named in one
    // question with their patient, device and date, those whose device was sent an erase apart:
    // Yes opens the newest, No deletes the others and asks about each of those by name, Cancel
    // keeps them.
    void offerLeftOverDownloads();
    // Deletes every clip and exported event-log file and empties their lists.
    void deleteTemporaryViewFiles();
    // The commands of loaded data enabled or disabled, and told by dataShown.
    void showDocumentCommands(bool shown);

    // Save and Save As of the document (a temporary copy is saved under a name the user chooses).
    void save();
    void saveAs();
    // Save As asked for by a question ("save first?"): true when the file was written. The saved
    // state is taken back at once, so the next question starts from none.
    bool saveAsBeforeGoingOn();
    // Asks before Save As replaces an existing file, naming what that file holds beyond the data.
    bool mayReplace(const QString &path);
    // The document written to path with its question and messages; true when written.
    bool write(const QString &path, bool *savedElsewhere = nullptr);
    // The document closed after the save offer; the file goes among the recent ones.
    void close();
    // The file goes first among the recent files of the ini and the File menu's items.
    void addRecentFile(const QString &path);

    // The data set decoded onto the pages; false when the user cancelled it in the progress box,
    // which leaves the data set part-decoded for the caller to clear. announceEmpty: an empty
    // device memory is reported (not when the data are only drawn again).
    bool loadFollowUp(bool announceEmpty = true);
    // The data shown drawn again in the texts the pages have now (a new interface language): the
    // period chosen, the page on view and whether the document was changed stay. Nothing while
    // no data are shown or a load runs.
    void reshowLoaded();
    bool loadRunning() const { return m_loadCancelled != nullptr; }
    void cancelLoad();

    // The texts of the reader's and writer's messages, with the captions of Save and Save As.
    data::TdfMessageTexts tdfMessageTexts() const;

    // The steps the download and the card import run (shell/DocumentDeviceSteps.cpp): the model
    // the device names, the load's follow-up, the note of invalid dates and the write to path.
    int identifyModel(const QString &identification) override;
    bool decodeOntoPages() override;
    void noteInvalidDatesFound() override;
    bool writeDeviceData(const QString &path) override;
    void deviceDataFileRenamed(const QString &from, const QString &to) override;

Q_SIGNALS:
    // A load runs behind the progress box (held) or has ended: drive notifications wait meanwhile.
    void loadHolds(bool held);
    // Loaded data on the pages: the owner lays out its frame and the pages on view for them (the
    // window: each other page when it is next shown).
    void layOutRequested(QObject *sender);
    // The window's caption for the document: the program's name, then the file's once it is one.
    void captionChanged(const QString &caption);
    // The tool bar's device: the serial number the data name, empty once the patient is cleared
    // (the tool bar's patient follows the document's).
    void deviceShown(const QString &serialNumber);
    // Data are loaded on the pages, or no longer: the owner shows or hides its items of loaded data.
    void dataShown(bool shown);
    // The recent files as the ini now lists them: the File menu's items are captioned anew.
    void recentFilesChanged(const QStringList &places);
    // The event log's text of the data loaded, made in the font asked of `eventLogFont`: the
    // receiver takes it (the window's memo, which the calendar page exports).
    void eventLogMade(QTextDocument *text);

private:
    // The widget the dialogs stand over, when there is one.
    QWidget *owner() const { return m_parts.owner ? m_parts.owner() : nullptr; }
    // An open may start: no other work runs.
    bool workRunning() const;
    // A read file's header on the patient page, the model it names and the tool bar's patient and device.
    void showHeader(const data::PatientHeader &header);
    // The decoded data on the pages: the load's statistics, then each log it read.
    void showLoadedData(analysis::DataLoadResult &load, bool announceEmpty);
    // Shows the loading text for a page in the progress box.
    void setLoadProgressText(QWidget *page);
    // The load on a thread of its own while the window's events run; `started` runs once it has
    // started (or is due first thing in the loop), before any event: the caller locks there.
    analysis::DataLoadResult runLoadBehindProgressBox(const analysis::DataLoadInput &input, const std::function<void()> &started);
    QWidget *pageOfStep(analysis::DataLoadStep step) const;
    // Yes saves first and goes on only when the save happened; No drops the data; anything
    // else cancels.
    bool actOnSaveQuestion(MessageAnswer answer);
    // The temporary file of device data saved as path goes, with its notes and database rows.
    void forgetSavedDeviceFile(const QString &deviceFile, const QString &path, int codePage);
    void replacePlaceholderFile(const QString &path, const QString &saveAsCaption, int codePage);
    // A new patient's header-only file, not path itself, removed with its database rows, and said.
    void removePlaceholder(const QString &placeholder, const QString &path, const QString &saveAsCaption, int codePage);
    void registerSaved(const QString &path, int codePage);

    DocumentParts m_parts;
    // The exclusive work when none was given.
    std::unique_ptr<ExclusiveWork> m_ownWork;
    // The load behind the progress box's cancel flag, while it runs.
    std::atomic<bool> *m_loadCancelled = nullptr;
    bool m_dataShown = false; // a load's data are on the pages, until they are cleared
};

} // namespace shell
