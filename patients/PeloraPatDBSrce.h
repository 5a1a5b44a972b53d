#pragma once
// The patient database window: every data file the program has seen, as a tree with the
// selected patient's record and as a grid; search, sort, remove, a new patient file, opening
// a file in another program instance and the drive scan.
#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "data/core/Patient.h"
#include "data/core/PatientTyping.h"
#include "patients/core/PatientHeaderField.h"
#include "platform/FieldMark.h"
#include "patients/core/PatientRows.h"
#include "shell/core/Mlb2.h"
#include "shell/core/UiServices.h"

class QCheckBox;
class QComboBox;
class QDate;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTableView;
class ScanHitRegister;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct PatientDbResult;
class PatientGridModel;
class SortArrowHeader;
class PatientPage;
struct ThemeColours;
namespace platform {
class ColorButton;
class TypedDateEdit;
}
namespace data {
class Document;
struct PatientHeader;
}

class TPeloraPatDBForm : public QDialog {
    Q_OBJECT
public:
    // The texts, the language, messages and failed writes come through ui, with the database
    // file and the symbol font of its configuration and the captions the window repeats of the
    // main window's commands. The record chosen becomes the document's patient, as the user's
    // change; the captions, their fonts and the hints of the fields are those of the patient
    // page that shows it; the buttons' face and text colours are read from colours when used.
    TPeloraPatDBForm(const shell::UiServices &ui, data::Document &document, const PatientPage &patientPage,
                     const ThemeColours &colours, QWidget *parent);
    ~TPeloraPatDBForm() override;

    // ---- database operations that need no window ----
    // Each works on the database file dbPath and tells the user of a damaged file through ui.
    // Adds the file's row when no row has its file name and folder; creates the database
    // file when it is missing. True when the database holds the row afterwards.
    static bool AddTDFFileToDatabaseOpen(const shell::UiServices &ui, const QString &dbPath, const QString &path,
                                         const PatientHeaderFields &fields);
    static bool AddTDFFileToDatabaseOpen(const shell::UiServices &ui, const QString &dbPath, const QString &path);
    // The first in two steps, for a caller that lets the add wait on the disk on another thread:
    // the add, the language read now, runs without the services; its result is told with the second,
    // false when the row could not be written to a sound file.
    static std::function<PatientDbResult()> tdfFileAdd(const shell::UiServices &ui, const QString &dbPath,
                                                       const QString &path, const PatientHeaderFields &fields);
    static bool reportTDFFileAdd(const shell::UiServices &ui, const QString &dbPath, const PatientDbResult &added);
    // A drive scan's batch through the scan's register: the rows of the files whose keys are new,
    // in order, appended with one write. A failure to write is the caller's to report.
    static PatientDbResult AddTDFFilesToDatabaseOpen(const shell::UiServices &ui, ScanHitRegister &hits,
                                                     const QStringList &paths);
    // Tells the user, once a run, that the database file cannot be read whole and is left untouched:
    // which line, what is wrong, and that its window lets the user choose what to do.
    static void reportDamage(const shell::UiServices &ui, const QString &dbPath, const PatientDbResult &result);
    // Tells the user of damage and of a change that could not be written (or, loading, of a file
    // that could not be read); false after a failure.
    static bool reportDatabase(const shell::UiServices &ui, const QString &dbPath, const PatientDbResult &result,
                               bool loading = false);
    // The file could not be read or written: the change did not reach it.
    static bool failed(const PatientDbResult &result);

    // The program a version-3 file is opened with: this program, unless a test names a stand-in.
    static QString programPath();
    static inline QString programOverride;

    // ---- window, views and record ----
    void FormCreate(QObject *sender);
    void FormShow(QObject *sender);
    void FormDestroy(QObject *sender);
    void btnCloseClick(QObject *sender);
    void Btn_TabFormClick(QObject *sender);
    void btnFirstClick(QObject *sender);
    void btnPrevClick(QObject *sender);
    void btnNextClick(QObject *sender);
    void btnLastClick(QObject *sender);
    void OpenTdfClick(QObject *sender);
    void FileListTreeViewChange(QObject *sender);
    void FileListTreeViewDblClick(QObject *sender);
    void TDFFilesGridClick(QObject *sender);
    void TDFFilesGridDblClick(QObject *sender);
    void InfoPanelResize(QObject *sender);
    void DatabaseToStringGrid();
    void StringGridToTreeView();
    // Widest text of the column's cells (every column for a negative one) plus 10 pixels. The
    // birth dates, which are formatted to be measured, wait while the grid is hidden: their
    // column is sized when the grid is shown.
    void AutoSizeGridColumns(int column);
    void ShowTab(bool treeShown);
    void clear_edit();
    // The age and the body mass index of the patient shown, by the patient's own rules.
    void Calcage();
    void CalcBMI();
    void LocalizeWindow();
    // DatabaseToStringGrid, StringGridToTreeView, AutoSizeGridColumns over all columns.
    void reloadLists();

    // ---- search ----
    void BtnFindPatClick(QObject *sender);
    void Btn_SearchStopClick(QObject *sender);
    void ALabEditEmpty(QObject *sender);
    void ALabEditEmpty2(QObject *sender);
    void ALabEditEmpty3(QObject *sender);
    void ALabEditEmpty4(QObject *sender);
    // Enter searches once a pattern is typed; true when the key was taken.
    bool LabeledEditKeyPress(QWidget *entry, int key);

    // ---- new patient file ----
    void EditFieldsClick(QObject *sender);
    void btnAddPatClick(QObject *sender);
    // Writes the header-only data file from the edit fields; true once it is written and closed.
    bool WriteTDFHeader(const QString &path);
    bool NameBoxKeyPress(QChar key);
    // What the entries hold is taken as the patient page takes it: a number or date that is no
    // value of its field leaves the others as they were and is refused with a word when the
    // file is saved; the birth date, age and body mass index follow the values taken.
    void AgeKeyUp();
    void HeightEditKeyUp();
    void WeightEditKeyUp();
    void PickerBirthDateChange();
    // The word for the first entry that holds no value of its own; empty when every one does.
    QString refusedEntry() const;
    void SexEditChange();
    bool editMode() const { return m_editMode; }
    // The patient the new file is written from: the values typed, the texts as typed.
    data::Patient newPatient() const;

    // ---- opening a file ----
    void spawn_exec(const QString &path);
    void Timer1Timer(QObject *sender);

    // ---- drive scan ----
    void Btn_ScanDrivesClick(QObject *sender);

    // ---- commands ----
    // A press on the grid's header row, column c.
    void TDFFilesGridMouseDown(int column);
    void BtnDeletPatClick(QObject *sender);
    void BtnDeletPatAllClick(QObject *sender);
    void SelectPatClick(QObject *sender);

    // ---- state ----
    bool searchActive() const;
    bool fileNodeSelected() const;
    bool documentOpen() const;
    // The selected grid row counted from the header (1 the first data row); 0 for none.
    int selectedGridRow() const;
    void selectGridRow(int row);
    bool gridRowVisible(int row) const;
    // The trimmed text of a grid cell (column 0 the row number, column k database position k+1).
    QString gridCell(int row, int column) const;
    int gridRowCount() const;
    // Nodes under the root, in grid order.
    QTreeWidgetItem *fileNode(int index) const;
    // The text of file node index: its file's name without folder and extension.
    QString fileNodeText(int index) const;
    // State image of tree node i (0 the root): 0 no search, 1 match, 2 no match.
    int stateImage(int node) const;
    const QString &databasePath() const { return m_dbPath; }
    int codePage() const;
    QString hint(QWidget *control) const;
    // The database file cannot be read whole: the window shows the rows it gives and writes nothing.
    bool readOnly() const { return m_readOnly; }

    // ---- controls (object names as given) ----
    QToolBar *PeloraPatDBToolbar = nullptr;
    QToolButton *btnClose = nullptr;
    QToolButton *Btn_TabForm = nullptr;
    QToolButton *btnFirst = nullptr;
    QToolButton *btnPrev = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnLast = nullptr;
    QToolButton *BtnFindPat = nullptr;
    QToolButton *Btn_SearchStop = nullptr;
    QToolButton *EditFields = nullptr;
    QToolButton *btnAddPat = nullptr;
    QToolButton *BtnDeletPat = nullptr;
    QToolButton *BtnDeletPatAll = nullptr;
    QToolButton *SelectPat = nullptr;
    QToolButton *OpenTdf = nullptr;
    QToolButton *Btn_ScanDrives = nullptr;
    QCheckBox *FindNetChkBox = nullptr;
    QSplitter *bodySplitter = nullptr;
    QWidget *TreeViewPanel = nullptr;
    QTreeWidget *FileListTreeView = nullptr;
    QWidget *InfoPanel = nullptr;
    QGroupBox *GBoxPatientId = nullptr;
    QGroupBox *GBoxAdminInfo = nullptr;
    QGroupBox *GBoxDevice = nullptr;
    QTableView *TDFFilesGrid = nullptr;
    QTimer *Timer1 = nullptr;

    QLabel *NameBoxLabel = nullptr;
    QLabel *FirstNameBoxLabel = nullptr;
    QLabel *BirthdateLabel = nullptr;
    QLabel *AgeLabel = nullptr;
    QLabel *StreetLabel = nullptr;
    QLabel *CityLabel = nullptr;
    QLabel *Phone1Label = nullptr;
    QLabel *Phone2Label = nullptr;
    QLabel *SSNbLabel = nullptr;
    QLabel *SexLabel = nullptr;
    QLabel *SizeLabel = nullptr;
    QLabel *WeightLabel = nullptr;
    QLabel *IMCLabel = nullptr;
    QLabel *InsuranceLabel = nullptr;
    QLabel *InsNbLabel = nullptr;
    QLabel *EmployerLabel = nullptr;
    QLabel *PhysicianLabel = nullptr;
    QLabel *HospitalLabel = nullptr;
    QLabel *NotesAdmMemoLabel = nullptr;
    QLabel *MaskFieldLabel = nullptr;
    QLabel *FirmwareLabel = nullptr;
    QLabel *SerialNbLabel = nullptr;

    QLineEdit *NameBox = nullptr;
    QLineEdit *FirstNameBox = nullptr;
    QLineEdit *Birthdate = nullptr;
    platform::TypedDateEdit *PickerBirthDate = nullptr;
    QLineEdit *Age = nullptr;
    QLineEdit *Adress = nullptr;
    QLineEdit *City = nullptr;
    QLineEdit *Phone1 = nullptr;
    QLineEdit *Phone2 = nullptr;
    QLineEdit *SSNb = nullptr;
    QLineEdit *Sex = nullptr;
    QComboBox *SexEdit = nullptr;
    QLineEdit *HeightEdit = nullptr;
    QLineEdit *WeightEdit = nullptr;
    QLineEdit *IMCEdit = nullptr;
    QLineEdit *InsCy = nullptr;
    QLineEdit *InsNb = nullptr;
    QLineEdit *Employ = nullptr;
    QLineEdit *Physician = nullptr;
    QLineEdit *Hospital = nullptr;
    QPlainTextEdit *NotesAdmMemo = nullptr;
    QLineEdit *MaskField = nullptr;
    QLineEdit *Firmware = nullptr;
    QLineEdit *SerialNb = nullptr;

    // The search dialog's entries, alive while it is open.
    QLineEdit *searchSerialEdit = nullptr;
    QLineEdit *searchLastNameEdit = nullptr;
    QLineEdit *searchFirstNameEdit = nullptr;
    QLineEdit *searchAllFieldsEdit = nullptr;
    platform::ColorButton *searchFindButton = nullptr;

    // Sort state: the grid column sorted last and its direction; the header arrows.
    int sortColumn = 0;
    bool sortAscending = false;
    QPixmap sortAscBitmap;
    QPixmap sortDescBitmap;
    QString sectionDir = QStringLiteral("Dir");
    QString sectionConfig = QStringLiteral("Config");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class FileNode;
    class FileTree;
    // The file node with the widest text (the widest estimate, see AutoSizeGridColumns); -1 for none.
    int widestFileNode() const;
    void buildToolBar();
    void buildInfoPanel();
    void buildViews();
    void connectHandlers();
    void applySymbolFont();
    void showRecord(int gridRow);
    // The fields that edit mode opens, and back.
    void setFieldsEditable(bool editable);
    void leaveEditMode();
    void setNavigationEnabled(bool enabled);
    // Enables BtnDeletPat and OpenTdf, and SelectPat when a document is open.
    void enableRowCommands(bool enabled);
    void markSearch(const QList<bool> &matches);
    void searchEntryChanged();
    void beginMarking();
    void endMarking();
    // State image of file node i (0 none, 1 match, 2 no match), kept with its picture.
    void setNodeState(int index, int state);
    // After the file changed and the lists were reloaded: a search shown before is cleared.
    void afterFileChange();
    void selectTreeNode(int index);
    void navigateTo(int index);
    int selectedNodeIndex() const;
    double pickerValue() const;
    // The record's fields as a data file's header holds them: all but the sex and the device,
    // which edit mode and the record show in controls of their own.
    data::PatientHeader recordHeader() const;
    // The record shown as the patient a file of it gives; in edit mode the patient being typed.
    data::Patient shownPatient() const;
    // A text typed into a number or date entry, taken into the patient being typed.
    void entryTyped(QWidget *entry, data::PatientTyping::Field field, const QString &text);
    // An entry left: the value taken shows as the patient holds it; the next keys begin another edit.
    void entryLeft(QWidget *entry);
    // The birth date, age and body mass index of the patient being typed, but for the entry typed in.
    void showEntry();
    void setPickerValue(double days);
    QString shortDateFormat() const;
    // The one place this window turns a date into its short text (grid, record).
    QString shortDate(const QDate &date) const;
    void showHandlerError(const QString &text);
    // A damaged database just loaded: the user chooses between a new database of the rows shown
    // and working on read-only, once for each damage; true when a new database took its place.
    bool chooseForDamagedDatabase(const PatientDbResult &loaded);
    // A command that would write the database, refused while it is read-only; true when refused.
    bool refusedReadOnly();
    // What a command of this window did to the database: a damaged file makes the window read-only
    // and is said each time; false when the change did not reach the file.
    bool reportChange(const PatientDbResult &result);

    shell::UiServices m_ui;
    data::Document &m_document;
    const PatientPage &m_patientPage;
    const ThemeColours &m_colours;
    class QAction *m_findNetAction = nullptr;
    QString m_dbPath;
    PatientRows m_snapshot; // the rows shown, as last loaded
    PatientGridModel *m_gridModel = nullptr;
    SortArrowHeader *m_gridHeader = nullptr;
    QTreeWidgetItem *m_root = nullptr;
    int m_widestFileNode = -1; // the file node the tree's column is sized to, beside the root
    bool m_birthDatesWait = false; // the birth date column waits for the grid to be shown
    QList<QIcon> m_fileIcons; // the file picture with state image 0, 1 and 2
    QList<int> m_nodeStates;  // the state image of each file node
    bool m_editMode = false;
    // Edit mode: the patient being typed, the edit under way and the entries refused.
    data::Patient m_entry;
    data::PatientTyping m_typing;
    platform::MarkedFields m_refused;
    bool m_syncing = false;
    bool m_shownOnce = false;
    bool m_loadedOnce = false; // the commands that need rows were set from a load
    bool m_readOnly = false;   // the file cannot be read whole: nothing is written to it
    TMlb2Flaw m_damage;        // where and how, as last found
    TMlb2Flaw m_damageAsked;   // the damage the user last chose for
};

// The window while it exists.
extern TPeloraPatDBForm *PeloraPatDBForm;
