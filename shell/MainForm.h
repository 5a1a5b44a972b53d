#pragma once
// The main window and hub of the program: every other window reaches the one instance; its
// controls are its own, read by others through accessors named as the controls.
#include <QColor>
#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "platform/core/DriveWatch.h"
#include "analysis/core/ClipboardSummary.h"
#include "analysis/core/DataLoad.h"
#include "analysis/core/DataSummary.h"
#include "analysis/core/StatsService.h"
#include "analysis/core/UsageProfileTips.h"
#include "analysis/core/WindowStats.h"
#include "data/core/Document.h"
#include "data/core/DocumentState.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/SessionTree.h"
#include "data/core/TdfCodec.h"
#include "data/core/TdfMessage.h"
#include "device/core/DeviceSession.h"
#include "device/core/DeviceLinkTable.h"
#include "shell/core/ConfigState.h"
#include "shell/core/FontNames.h"
#include "shell/core/Message.h"
#include "shell/core/Mlb2.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/SettingsStore.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/core/TranslatedTextsTable.h"
#include "shell/ExclusiveWork.h"
#include "shell/PageSet.h"
#include "shell/ThemeColours.h"
#include "shell/ThemedMessages.h"
#include "shell/ThemedPrompts.h"

class BreathPage;
class CalendarPage;
class DataSummaryPage;
class DetailPage;
class PatientPage;
class TForm_Splash;
class TPeloraK2Set;
class UsageProfilePage;
class DeviceDownload;
class Clips;
class QAction;
class QTranslator;
class QLabel;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class QDateEdit;
class QTimer;

namespace platform {
class ProgressBoxView;
class ProgressView;
}
namespace shell {
struct DeviceRoomParts;
class CardCommands;
class DeviceCommands;
class DocumentCommands;
class ReportCommands;
}

// The bound functions of the device-link library and its module handle.
using DeviceLinkTable = device::DeviceLinkTable;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Command line as given to the program, without the program name.
    explicit TMainForm(const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    static TMainForm *instance() { return s_instance; }

    // ---- start-up and lifecycle ----
    void FormCreate(QObject *sender);
    void FormShow(QObject *sender);
    void FormCloseQuery(QObject *sender, bool &CanClose);
    void QuitButtonClick(QObject *sender);
    void CallFormReg(QObject *sender);
    void CallPatientSet(QObject *sender);
    void CallRemote(QObject *sender);
    void Apropos1Click(QObject *sender);
    bool RegisterDriveNotify(QWidget *window);
    bool UnregisterDriveNotify();
    // The text of a record of the language table in the interface language.
    QString recordText(txt::Id record) const;

    // The clips of the pages on view, kept for the report until the data close.
    Clips *ClipList() const { return m_state.ClipList; }
    // The "View report" tick of the last report question.
    bool previewReportChecked() const { return m_state.previewReportChecked; }
    void setPreviewReportChecked(bool checked) { m_state.previewReportChecked = checked; }
    // The command line started the control panel.
    bool startedRemoteMode() const { return m_state.startedRemoteMode; }

    const QStringList &commandLine() const { return m_arguments; }
    platform::DriveWatch *driveWatch() const { return m_driveWatch; }

    // The window's controls and windows, by their given names (object names too).
    QPlainTextEdit *eventLogMemo() const { return m_ui.eventLogMemo; }
    QMessageBox *downloadProgressBox() const { return m_ui.downloadProgressBox; }
    // What the transfers, the card import and the long loads show on the progress box and the lock.
    platform::ProgressView *progressView() const;
    QMenu *Fichier1() const { return m_ui.Fichier1; }
    QMenu *Edition1() const { return m_ui.Edition1; }
    QMenu *Aide1() const { return m_ui.Aide1; }
    QMenu *Chooselanguage1() const { return m_ui.Chooselanguage1; }
    QAction *SerPort() const { return m_ui.SerPort; }
    QAction *Open1() const { return m_ui.Open1; }
    QAction *Save1() const { return m_ui.Save1; }
    QAction *SaveAs1() const { return m_ui.SaveAs1; }
    QAction *CloseFile() const { return m_ui.CloseFile; }
    QAction *Download1() const { return m_ui.Download1; }
    QAction *RemoteControl1() const { return m_ui.RemoteControl1; }
    QAction *OpenFlashCard() const { return m_ui.OpenFlashCard; }
    QAction *SavesettingstoCard1() const { return m_ui.SavesettingstoCard1; }
    QAction *SendByEmail1() const { return m_ui.SendByEmail1; }
    QAction *Print1() const { return m_ui.Print1; }
    QAction *Exit1() const { return m_ui.Exit1; }
    QAction *Settings1() const { return m_ui.Settings1; }
    QAction *Index1() const { return m_ui.Index1; }
    QAction *Tutorial1() const { return m_ui.Tutorial1; }
    QAction *Apropos1() const { return m_ui.Apropos1; }
    QAction *mruSeparator() const { return m_ui.mruSeparator; }
    QToolBar *ToolBar1() const { return m_ui.ToolBar1; }
    QToolButton *OpenButton() const { return m_ui.OpenButton; }
    QToolButton *SaveVAD() const { return m_ui.SaveVAD; }
    QToolButton *SaveTDF() const { return m_ui.SaveTDF; }
    QToolButton *CloseFileButt() const { return m_ui.CloseFileButt; }
    QToolButton *DownloadBut() const { return m_ui.DownloadBut; }
    QToolButton *CFOpenButton() const { return m_ui.CFOpenButton; }
    QToolButton *BtnSaveCard() const { return m_ui.BtnSaveCard; }
    QToolButton *SetButton() const { return m_ui.SetButton; }
    QToolButton *SendVAD() const { return m_ui.SendVAD; }
    QToolButton *SendTDF() const { return m_ui.SendTDF; }
    QToolButton *PrintPrevVAD() const { return m_ui.PrintPrevVAD; }
    QToolButton *PrintPrevTDF() const { return m_ui.PrintPrevTDF; }
    QToolButton *BtnCopyClib() const { return m_ui.BtnCopyClib; }
    QToolButton *BtnClip() const { return m_ui.BtnClip; }
    QToolButton *DBPatientButt() const { return m_ui.DBPatientButt; }
    QToolButton *SetBtn() const { return m_ui.SetBtn; }
    QToolButton *QuitButton() const { return m_ui.QuitButton; }
    QWidget *spacer4() const { return m_ui.spacer4; }
    QLabel *Image1() const { return m_ui.Image1; }
    QLabel *Image2() const { return m_ui.Image2; }
    QLabel *SernbLabel() const { return m_ui.SernbLabel; }
    QLabel *Labelpat() const { return m_ui.Labelpat; }
    QTabWidget *PageControl1() const { return m_ui.PageControl1; }
    PatientPage *Tabpat() const { return m_ui.Tabpat; }
    CalendarPage *Tabuse() const { return m_ui.Tabuse; }
    UsageProfilePage *Tabserv() const { return m_ui.Tabserv; }
    DetailPage *DetailMEM() const { return m_ui.DetailMEM; }
    QWidget *Graphs() const { return m_ui.Graphs; }
    QTabWidget *PageControl2() const { return m_ui.PageControl2; }
    BreathPage *DetGraphs() const { return m_ui.DetGraphs; }
    DataSummaryPage *DataSum() const { return m_ui.DataSum; }
    QLabel *HourGlass() const { return m_ui.HourGlass; }
    QLabel *eraselab() const { return m_ui.eraselab; }
    QPushButton *CancelDLD() const { return m_ui.CancelDLD; }
    TPeloraK2Set *settingsWindow() const { return m_ui.settingsWindow; }
    TForm_Splash *splashWindow() const { return m_ui.splashWindow; }
    // The settings and splash windows, made beside the window by whoever starts it.
    void setSettingsWindow(TPeloraK2Set *window) { m_ui.settingsWindow = window; }
    void setSplashWindow(TForm_Splash *window) { m_ui.splashWindow = window; }

    // ---- themed dialogs ----
    // Shows the message in the themed box; the close box answers Cancel.
    shell::MessageAnswer MyMessageBox(const shell::Message &message);
    // Tells the user that `path` was not written (the save-failed text of the interface
    // language) when `written` is false; returns `written`.
    bool reportWrite(bool written, const QString &path);
    // Tells of the files of the older program converted since the last telling, once each.
    void tellConvertedFiles();
    // Yes/No/Cancel (whatever the message's buttons) with a "View report" tick box whose state
    // lands in previewReportChecked().
    shell::MessageAnswer ReportMessageBox(const shell::Message &message);
    // Yes/No/Cancel with the memories to download; Yes clears the byte count of an unticked
    // memory, No clears both. The breath box is offered for a model with a breath memory.
    shell::MessageAnswer AskForConfirmation(const QString &text, const QString &detailBoxText, const QString &breathBoxText,
                                            const QString &caption, shell::MessageIcon icon, int widthChars, bool breathMemory,
                                            qint32 &detailByteCount, qint32 &breathByteCount);
    // The patient name, with the patients of the patient database to choose from; Ok or Cancel.
    shell::MessageAnswer InputQueryCol(QString &name, shell::MessageIcon icon, const QString &caption, const QString &prompt);
    // A notice whose tick box is stored at once as [FW] ShowMessage of the program ini.
    void FwMessageBox(const QString &text, const QString &boxText, const QString &caption, shell::MessageIcon icon,
                      int widthChars);
    // The standard buttons of the other message boxes take the captions of the themed ones.
    void installStandardButtonTexts();

    // ---- language and fonts ----
    // Start-up steps of FormCreate, in this order: the table file beside the program, the
    // language menu, the first translation; the symbol font after the sex selector is filled.
    void WriteLanguageTable();
    void BuildLanguageMenu();
    void XlateStrings();
    void InstallSymbolFont();
    void LingoClick(QObject *Sender);
    void Translation(const QString &columnKey);
    void tellUnreadLanguageTable();
    // The short date of the chosen language on the window's date pickers and in every date text.
    void applyLanguageDateFormat();
    QByteArray GetFontName(const QString &path) const;
    // What the loaded data set adds to a translation (model, capabilities, sex item).
    TranslationContext currentTranslationContext() const;
    // The report's fonts for the interface language.
    const ReportFontSet &reportFontSet() const { return m_state.reportFontSet; }
    // One item per language column, Tag in data().
    const QList<QAction *> &languageMenu() const { return m_ui.languageMenu; }
Q_SIGNALS:
    // After a language change has re-translated the main window: other windows re-label here.
    void languageChanged();
public:

    // ---- layout, theme, settings, recent files ----
    // The plots of the pages; the views fill them.
    using PlotControl = class Tsp_XYPlot;
    // The tool bar's identity strip, every page and the owner-drawn tabs laid out: when the window
    // is made and after a change of language. A page's room that changes size lays out that page
    // alone.
    void FormResize(QObject *sender);
    // The same; with shownPagesOnly (after a load) the pages on view are laid out now and every
    // other page when it is next shown.
    void layOutWindow(bool shownPagesOnly);
    void UpdateFontBck();
    void FontColor();
    void PageControl1DrawTab(QTabWidget *control, int tabIndex, const QRect &rect, bool active, class QPainter &painter);
    void PageControl2DrawTab(QTabWidget *control, int tabIndex, const QRect &rect, bool active, class QPainter &painter);
    void AddMRUmenu(const QString &path);
    // Opens a recent file again; the data-file commands read it as a TDF file.
    void openRecentFile(const QString &path);
    // The program's settings over its ini: the settings window writes them, every window asks
    // them, and the analysis follows their changes (followSettings).
    shell::SettingsStore &settingsStore() { return m_settingsStore; }
    const shell::SettingsStore &settingsStore() const { return m_settingsStore; }
    // The typed settings as the ini holds them ([Sessions], [Provider]); the analysis reads them.
    const ProgramSettings &programSettings() const { return m_settingsStore.settings(); }
    // The analysis of loaded data run again for what a change of the session settings touches.
    void followSettings(const shell::SettingsChange &change);
    // The recent files' items of the File menu.
    const QList<QAction *> &mruItems() const { return m_ui.mruItems; }
    // Shows the splash for its two seconds when `view`, then frees it.
    void showSplash(bool view);
    // The bound device-link library's version text; empty while it is not bound.
    QString deviceLinkVersionText() const;

    // Patient tab: boxes, row panels, labels and fields.
    void buildLayoutControls();
    void installOwnerDrawnTabs();

    // ---- data files and data set ----

    // The document's commands below are documentCommands' (shell/DocumentCommands.h); the
    // window's methods call them.
    // Offers to save what would be lost, then clears the set: true when the caller may go
    // on, false when the user cancelled or the chosen save did not happen.
    bool Clear_Prev_Action();
    void Open1Click(QObject *sender);
    void Save1Click(QObject *sender);
    void SaveAs1Click(QObject *sender);
    void CloseFileClick(QObject *sender);
    void connectFileCommands();
    // 0 when the file was read and decoded, 1 when the read stopped (its message shown).
    int ReadTdf(const QString &path);
    void WriteTDF(const QString &path);
    void ReadTDFService();
    // ReadTDFService; false when the user cancelled it in the progress box, which leaves the
    // data set part-decoded for the caller to clear.
    // announceEmpty: an empty device memory is reported (not when the data are only drawn again).
    bool loadFollowUp(bool announceEmpty = true);
    // True while a load runs behind the progress box; its Cancel asks it to stop.
    bool loadRunning() const;
    void cancelLoad();
    // Drive and media notifications wait while held (the splash, a load behind the progress box).
    void holdDriveNotifications(bool held);
    // Held while an import, download, load or prompt runs: no other one starts inside it, and a
    // drive offer waits until the last has ended, then is made once.
    class ExclusiveWork : public shell::ExclusiveWork::Hold {
    public:
        explicit ExclusiveWork(TMainForm &form) : Hold(form.m_exclusiveWork) {}
    };
    // An import, download, load or the device link's erase wait is under way.
    bool exclusiveWorkRunning() const;
    void clear_edit();
    void clear_prev_info();
    // Removes the document's temporary copies (device data, deciphered file) and forgets them;
    // downloaded data whose device logs were erased are the only copy: kept, and the user told where.
    void discardTemporaryFiles();
    bool HasOximetryData() const { return m_document.dataSet().hasOximetryData(); }

    // Errors of the patient-field rules go to the standard error report, as handler errors do.
    void reportHandlerError(const QString &text);

    // ---- document road: enciphered files, memory cards, load follow-up ----
    // The last removable drive becomes the card folder; false when it could not be stored in the ini.
    bool findCardFolder();
    // Opens a TEF file: asks for the password, deciphers it into the "~" TDF file beside it and
    // reads that file. An empty path stands for the first command-line argument.
    void DecryptTEF(const QString &path);
    // The memory-card commands (the card import, the offer of a card just inserted, the progress
    // box's Cancel and the offline settings window) are cardCommands' (shell/CardCommands.h), over
    // the device room's parts and the document's commands (not the window); these call them.
    void buildCardCommands();
    // "Load data from memory card".
    void OpenFlashCardClick(QObject *sender);
    // Drive and media notifications (32 medium inserted, 256 drive added) with their path.
    void WndProc(int event, const QString &path);

    // ---- statistics and grids ----
public:

    // ---- graph views and clips ----
    // Series, handlers, menus and default axes of the calendar, detail and breath plots; once, at creation.
    void setupGraphViews();

    // Deletes every clip and exported event-log file and empties their lists (data closed, exit).
    void deleteTemporaryViewFiles();

    // ---- device sessions ----
    // The device commands (the download, the remote control window, the serial port chooser and
    // the bound device-link library with its one session) are deviceCommands' (shell/DeviceCommands.h),
    // over the device room's parts (not the window); these call them.
    void buildDeviceCommands();
    // The starters' first step: binds when not bound; false when device functions stay off.
    bool bindDeviceLinkIfNeeded();
    // A device call or the erase wait holds the link.
    bool deviceSessionBusy() const;
    void DownloadButClick(QObject *sender);

    // ---- reports, e-mail, patient database and user guide ----
    // The report commands: Print, the report's writing, Send by e-mail and the patient database
    // window, over the document and the window's parts (not the window); the window's methods
    // below call them.
    void buildReportCommands();
    // The PDF report of the loaded data: 1 when it was written and saved (reportPath names it), else 0.
    int CreateReport();

    // The print command: the report options, then the report.
    void Print1Click(QObject *sender);

    // Binds the print, guide and tutorial commands.
    void connectReportCommands();

    // ---- e-mail ----
    // Saves what needs saving, offers the report and shows the e-mail window with the files.
    void SendByEmail1Click(QObject *sender);
    // false when the e-mail is cancelled; adds the report to the window's attachments when asked.
    bool AskForReport();
    void connectEmailCommand();

    // ---- patient database ----

    // ---- what the window owns, reached through it ----
    // The language, the message prefix, the ini, the card folder and the files the windows read.
    ConfigState &configState() { return m_configState; }
    const ConfigState &configState() const { return m_configState; }
    // The serial port the device is on.
    QString &serialPortName() { return m_serialPortName; }
    const QString &serialPortName() const { return m_serialPortName; }
    // The patient database file and the symbol font's name, as the configuration holds them.
    QString &patientDbPath() { return m_configState.patientDbPath; }
    const QString &patientDbPath() const { return m_configState.patientDbPath; }
    QString &symbolFontName() { return m_configState.symbolFontName; }
    const QString &symbolFontName() const { return m_configState.symbolFontName; }
    // The report written last; empty when none was.
    QString &reportPath() { return m_reportPath; }
    const QString &reportPath() const { return m_reportPath; }
    ThemeColours &themeColours() { return m_themeColours; }
    const ThemeColours &themeColours() const { return m_themeColours; }
    DeviceLinkTable &deviceLinkTable() { return m_deviceLinkTable; }
    // A start-up write of the ini failed; said when the window is first shown.
    bool &startIniUnwritten() { return m_startIniUnwritten; }
    TranslatedTexts &translatedTexts() { return m_translatedTexts; }
    const TranslatedTexts &translatedTexts() const { return m_translatedTexts; }
    // The themed message box and the reports shown in it; pages and commands take them as UiServices.
    shell::ThemedMessages &themedMessages() { return m_themedMessages; }
    const shell::ThemedMessages &themedMessages() const { return m_themedMessages; }
    // The name and log prompts of the download and the card import; a patient chosen fills the document.
    shell::ThemedPrompts &themedPrompts() { return m_themedPrompts; }
    // The open document: the patient, the loaded data set, the file and its state. The pages
    // show it; the file commands, the card import and the download fill and write it.
    data::Document &document() { return m_document; }
    const data::Document &document() const { return m_document; }
    data::LoadedDataSet &loadedDataSet() { return m_document.dataSet(); }
    const data::LoadedDataSet &loadedDataSet() const { return m_document.dataSet(); }
    const data::DocumentState &DocumentState() const { return m_document.state(); }
    // The model of the loaded data lives in the data set; these name it as the hub does.
    device::DeviceModel &deviceModel() { return m_document.dataSet().deviceModel; }
    device::DeviceModel deviceModel() const { return m_document.dataSet().deviceModel; }
    device::CapabilityFlags &capabilityFlags() { return m_document.dataSet().capabilityFlags; }
    const device::CapabilityFlags &capabilityFlags() const { return m_document.dataSet().capabilityFlags; }
    // The holds of the work under way and the checks of the load and the device link; the
    // document's commands hold it while they open and read a file.
    shell::ExclusiveWork &exclusiveWork() { return m_exclusiveWork; }
    // English name of the user's country; "United States" orders month first.
    QString &userCountryName() { return m_userCountryName; }
    const QString &userCountryName() const { return m_userCountryName; }
    // Period statistics (analysis/core): day records, usage-profile tables and period texts; the
    // calendar page runs them for its period.
    analysis::PeriodAnalysis &periodAnalysis() { return m_periodAnalysis; }
    QList<analysis::DayRecord> &dayRecords() { return m_periodAnalysis.dayRecords; }
    const QList<analysis::DayRecord> &dayRecords() const { return m_periodAnalysis.dayRecords; }
    analysis::UsageProfileDays &usageProfileDays() { return m_periodAnalysis.profile; }
    analysis::PeriodStats &periodStats() { return m_periodAnalysis.stats; }
    const analysis::PeriodStats &periodStats() const { return m_periodAnalysis.stats; }
    // The pages as one set: their shared series, window statistics, layout and report look.
    shell::PageSet &pageSet() { return m_pageSet; }
    const shell::PageSet &pageSet() const { return m_pageSet; }
    bool &reportDrawing() { return m_pageSet.reportDrawing; }
    // The event logs written for the text editor.
    QStringList &eventLogFiles() { return m_eventLogFiles; }
    // The commands, each an object of its own over the window's parts (not the window).
    shell::CardCommands *cardCommands() const { return m_cardCommands.get(); }
    shell::DocumentCommands *documentCommands() const { return m_documentCommands.get(); }
    shell::DeviceCommands *deviceCommands() const { return m_deviceCommands.get(); }
    shell::ReportCommands *reportCommands() const { return m_reportCommands.get(); }
    // The device commands' download: its timers, status window and lock-out.
    DeviceDownload *download() const { return m_download; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // What the window owns, in the order it was always made (the themed prompts keep the document
    // made after them; the page set is made over the document and the statistics).
    ConfigState m_configState;
    QString m_serialPortName;
    QString m_reportPath;
    ThemeColours m_themeColours;
    DeviceLinkTable m_deviceLinkTable;
    bool m_startIniUnwritten = false;
    TranslatedTexts m_translatedTexts;
    shell::ThemedMessages m_themedMessages{*this, m_themeColours, m_translatedTexts, m_configState};
    shell::ThemedPrompts m_themedPrompts{*this, m_themeColours, m_translatedTexts, m_configState, m_configState.patientDbPath, m_document};
    shell::SettingsStore m_settingsStore;
    data::Document m_document;
    shell::ExclusiveWork m_exclusiveWork;
    std::unique_ptr<shell::CardCommands> m_cardCommands;
    QString m_userCountryName;
    analysis::PeriodAnalysis m_periodAnalysis;
    shell::PageSet m_pageSet{m_document.dataSet(), m_periodAnalysis.stats};
    QStringList m_eventLogFiles;
    platform::ProgressBoxView *m_progressView = nullptr;
    std::unique_ptr<shell::DocumentCommands> m_documentCommands;
    std::unique_ptr<shell::DeviceCommands> m_deviceCommands;
    DeviceDownload *m_download = nullptr;
    std::unique_ptr<shell::ReportCommands> m_reportCommands;

    // The controls and windows the window builds and places; others reach them through the accessors.
    struct Controls {
        QPlainTextEdit *eventLogMemo = nullptr;
        QMessageBox *downloadProgressBox = nullptr;
        QMenu *Fichier1 = nullptr;
        QMenu *Edition1 = nullptr;
        QMenu *Aide1 = nullptr;
        QMenu *Chooselanguage1 = nullptr;
        QAction *SerPort = nullptr;
        QAction *Open1 = nullptr;
        QAction *Save1 = nullptr;
        QAction *SaveAs1 = nullptr;
        QAction *CloseFile = nullptr;
        QAction *Download1 = nullptr;
        QAction *RemoteControl1 = nullptr;
        QAction *OpenFlashCard = nullptr;
        QAction *SavesettingstoCard1 = nullptr;
        QAction *SendByEmail1 = nullptr;
        QAction *Print1 = nullptr;
        QAction *Exit1 = nullptr;
        QAction *Settings1 = nullptr;
        QAction *Index1 = nullptr;
        QAction *Tutorial1 = nullptr;
        QAction *Apropos1 = nullptr;
        QAction *mruSeparator = nullptr;
        QToolBar *ToolBar1 = nullptr;
        QToolButton *OpenButton = nullptr;
        QToolButton *SaveVAD = nullptr;
        QToolButton *SaveTDF = nullptr;
        QToolButton *CloseFileButt = nullptr;
        QToolButton *DownloadBut = nullptr;
        QToolButton *CFOpenButton = nullptr;
        QToolButton *BtnSaveCard = nullptr;
        QToolButton *SetButton = nullptr;
        QToolButton *SendVAD = nullptr;
        QToolButton *SendTDF = nullptr;
        QToolButton *PrintPrevVAD = nullptr;
        QToolButton *PrintPrevTDF = nullptr;
        QToolButton *BtnCopyClib = nullptr;
        QToolButton *BtnClip = nullptr;
        QToolButton *DBPatientButt = nullptr;
        QToolButton *SetBtn = nullptr;
        QToolButton *QuitButton = nullptr;
        QWidget *spacer4 = nullptr;
        QLabel *Image1 = nullptr;
        QLabel *Image2 = nullptr;
        QLabel *SernbLabel = nullptr;
        QLabel *Labelpat = nullptr;
        QTabWidget *PageControl1 = nullptr;
        PatientPage *Tabpat = nullptr;
        CalendarPage *Tabuse = nullptr;
        UsageProfilePage *Tabserv = nullptr;
        DetailPage *DetailMEM = nullptr;
        QWidget *Graphs = nullptr;
        QTabWidget *PageControl2 = nullptr;
        BreathPage *DetGraphs = nullptr;
        DataSummaryPage *DataSum = nullptr;
        QLabel *HourGlass = nullptr;
        QLabel *eraselab = nullptr;
        QPushButton *CancelDLD = nullptr;
        TPeloraK2Set *settingsWindow = nullptr;
        TForm_Splash *splashWindow = nullptr;
        QList<QAction *> languageMenu;
        QList<QAction *> mruItems;
    };
    Controls m_ui;
    // What the window keeps between its steps.
    struct State {
        Clips *ClipList = nullptr;
        bool previewReportChecked = false;
        // The language table beside the program could not be read, or not whole; said once the window is there.
        bool languageTableUnread = false;
        TMlb2Flaw languageTableDamage;
        bool startedRemoteMode = false;
        QTranslator *standardButtonTexts = nullptr;
        ReportFontSet reportFontSet;
        QString languageTablePath;
        QString symbolFontPath;
        // Every control the passes place, by name.
        QHash<QString, QWidget *> layoutControls;
    };
    State m_state;
    void buildMenus();
    void buildToolBar();
    void followMenuEnabling();
    void buildPages();
    void buildDownloadProgressBox();
    void buildDocumentCommands();
    void handleCommandLine();
    void onDriveEvent(int event, const QString &mountPoint);
    // The drive offers that waited for the work under way, one per drive.
    void offerWaitingDrives();

    static TMainForm *s_instance;
    QStringList m_arguments;
    platform::DriveWatch *m_driveWatch = nullptr;
    bool m_shown = false;
    bool m_closing = false;
    QList<std::pair<int, QString>> m_waitingDriveEvents;
    QTimer *m_driveOfferTimer = nullptr;
};

namespace shell {
// The parts of the program window the device room is built from, read once; its pointers and
// holders stay the window's.
DeviceRoomParts deviceRoomParts(TMainForm &window);
// The caption of a page of either of the window's tab controls.
QString pageCaption(const TMainForm &f, QWidget *page);
} // namespace shell

// What the program gives the report window and the report's writer, from the window's report commands.
reports::ReportProgram reportProgram(TMainForm &f);
