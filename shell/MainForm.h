#pragma once
// The main window and hub of the program: every other window reaches the one instance
// and reads or writes its member groups directly.
#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include "platform/core/DriveWatch.h"
#include "shell/core/ConfigState.h"

class QAction;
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

// Colours of the window and the shades derived from it.
struct ThemeColours {
    QColor windowColour;
    QColor textColour;
    QColor shadeColour;
};

// The bound functions of the device-link library and its module handle.
struct DeviceLinkTable {
    void *module = nullptr;
    bool deviceLinkReady = false;
};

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
    QString recordText(int record) const;

    // Member groups.
    ConfigState configState;
    QString serialPortName;
    QString patientDbPath;
    QString reportPath;
    ThemeColours themeColours;
    DeviceLinkTable deviceLinkTable;
    QStringList ClipList;
    QPlainTextEdit *eventLogMemo = nullptr;
    QMessageBox *downloadProgressBox = nullptr;
    bool previewReportChecked = false;
    bool logsErasedThisRun = false;
    bool reportDrawing = false;
    bool startedRemoteMode = false;
    bool unsavedDeviceDataFlag = false;
    QString currentFile;

    const QStringList &commandLine() const { return m_arguments; }
    platform::DriveWatch *driveWatch() const { return m_driveWatch; }

    // Controls of the stored layout, by their given names (object names too).
    QMenu *Fichier1 = nullptr;
    QMenu *Edition1 = nullptr;
    QMenu *Aide1 = nullptr;
    QMenu *Chooselanguage1 = nullptr;
    QMenu *SerPort = nullptr;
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
    QWidget *Tabpat = nullptr;
    QWidget *PatientPanel = nullptr;
    QWidget *Tabuse = nullptr;
    QWidget *Tabserv = nullptr;
    QWidget *DetailMEM = nullptr;
    QWidget *Graphs = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *DetGraphs = nullptr;
    QWidget *DataSum = nullptr;
    QDateEdit *CompDateStart = nullptr;
    QDateEdit *CompDateEnd = nullptr;
    QLabel *LabelRed = nullptr;
    QLabel *LabelOrange = nullptr;
    QLabel *LabelGreen = nullptr;
    QLabel *HourGlass = nullptr;
    QLabel *eraselab = nullptr;
    QPushButton *CancelDLD = nullptr;

    // ---- themed dialogs ----
    // Icons: 0 none, 1 warning, 2 information, 3 question, 4 error. Button sets: 0 OK,
    // 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel.
    // Returns the modal result: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
    int MyMessageBox(const QString &text, const QString &caption, int icon, int buttons, int widthChars, int extraHeight);

    // ---- language and fonts ----

    // ---- layout, theme, settings, recent files ----

    // ---- data files and data set ----
    // Offers to save unsaved data before they are cleared; false when the user cancels.
    bool Clear_Prev_Action();

    // ---- analysis and views ----

    // ---- device sessions ----

    // ---- patient database ----

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildPages();
    void buildDownloadProgressBox();
    void findCardFolder();
    void handleCommandLine();
    void onDriveEvent(int event, const QString &mountPoint);

    static TMainForm *s_instance;
    QStringList m_arguments;
    platform::DriveWatch *m_driveWatch = nullptr;
    bool m_shown = false;
    bool m_closing = false;
};
