#pragma once
// The document's commands as an object of their own: the save offer before new data replace the
// document, the save and the save under another name, the clearing of the pages and the
// document, the load's follow-up behind the progress box and the recent files. It is built from
// the parts it reads (the document, the page set, the face, the settings, the progress box, the
// commands it enables and the widget that owns it for its title and input), never from the
// program window, so that the download, the card import and a test run it without one.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>

#include "analysis/core/DataLoad.h"
#include "shell/core/UiServices.h"

class Clips;
class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;
struct ProgramSettings;
namespace analysis {
struct PeriodAnalysis;
}
namespace data {
class Document;
struct TdfMessageTexts;
}

namespace shell {

class PageSet;

struct DocumentParts {
    data::Document &document;
    // The pages that show the document and the period statistics of the calendar page.
    PageSet &pages;
    analysis::PeriodAnalysis &period;
    // The texts, the language, the prefix and the messages.
    UiServices ui;
    // The prefix a clearing sets back, the ini and the service staff's ini.
    ConfigState &config;
    const ProgramSettings &settings;
    const QString &patientDbPath;
    // The least usage log worth a save offer for the model loaded.
    const int &minUsageLogBytes;
    // The report written for the document, forgotten with it.
    QString &reportPath;
    // The user's country, read once a log with time axes is loaded.
    QString &userCountryName;
    // The clips and the event logs written for the text editor, deleted with the data.
    Clips *clips = nullptr;
    QStringList &eventLogFiles;
    QPlainTextEdit *eventLog = nullptr;

    // The progress box of the transfers and long loads.
    QMessageBox *progressBox = nullptr;
    QLabel *hourGlass = nullptr;
    QLabel *progressText = nullptr;
    QPushButton *progressCancel = nullptr;

    // The commands whose captions the questions repeat.
    QAction *saveCommand = nullptr;
    QAction *saveAsCommand = nullptr;
    // The tool bar's names of the device and the patient.
    QLabel *serialLabel = nullptr;
    QLabel *patientLabel = nullptr;
    // The commands and tool bar items of loaded data: enabled and shown only while data are loaded.
    QList<QAction *> loadedDataCommands;
    QList<QWidget *> loadedDataWidgets;
    // The File menu and its recent files' items.
    QMenu *fileMenu = nullptr;
    QList<QAction *> *recentItems = nullptr;

    // The widget the dialogs stand over, whose title names the file and which takes no input
    // while a load runs behind the progress box.
    QWidget *owner = nullptr;
};

class DocumentCommands : public QObject {
    Q_OBJECT
public:
    explicit DocumentCommands(const DocumentParts &parts, QObject *parent = nullptr);

    // Offers to save what would be lost, then clears the document and the pages: true when the
    // caller may go on, false when the user cancelled or the chosen save did not happen.
    bool mayClear();
    // The pages, the tool bar's names and the document's data emptied.
    void clear();
    // The patient emptied and the tool bar's names with it.
    void clearPatient();
    // Removes the document's temporary copies (device data, deciphered file) and forgets them;
    // downloaded data whose device logs were erased are the only copy: kept, and the user told where.
    void discardTemporaryFiles();
    // Deletes every clip and exported event-log file and empties their lists.
    void deleteTemporaryViewFiles();
    // The commands and tool bar items of loaded data: enabled and shown, or disabled and hidden.
    void showDocumentCommands(bool shown);

    // Save and Save As of the document (a temporary copy is saved under a name the user chooses).
    void save();
    void saveAs();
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
    bool loadRunning() const { return m_loadCancelled != nullptr; }
    void cancelLoad();

    // The texts of the reader's and writer's messages, with the captions of Save and Save As.
    data::TdfMessageTexts tdfMessageTexts() const;

Q_SIGNALS:
    // A load runs behind the progress box (held) or has ended: drive notifications wait meanwhile.
    void loadHolds(bool held);
    // Loaded data on the pages: the owner lays out its frame for them.
    void layOutRequested(QObject *sender);

private:
    // The decoded data on the pages: the load's statistics, then each log it read.
    void showLoadedData(analysis::DataLoadResult &load, bool announceEmpty);
    // Shows the loading text for a page in the progress box.
    void setLoadProgressText(QWidget *page);
    analysis::DataLoadResult runLoadBehindProgressBox(const analysis::DataLoadInput &input);
    QWidget *pageOfStep(analysis::DataLoadStep step) const;
    // Yes saves first and goes on only when the save happened; No drops the data; anything
    // else cancels.
    bool actOnSaveQuestion(MessageAnswer answer, bool &unsavedFlag);
    void forgetSavedDeviceFile(const QString &path, int codePage);
    void replacePlaceholderFile(const QString &path, const QString &saveAsCaption, int codePage);
    void registerSaved(const QString &path, int codePage);

    DocumentParts m_parts;
    QPointer<QMessageBox> m_progressBox;
    // The load behind the progress box's cancel flag, while it runs.
    std::atomic<bool> *m_loadCancelled = nullptr;
};

} // namespace shell
