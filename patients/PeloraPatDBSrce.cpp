/*
 * Runs the patient database window: it loads the file into one snapshot and shows it as a tree of
 * files beside a record panel, or as a grid. The grid model is filled first, since the tree's
 * nodes and the column widths are read from it. Selection meets in the tree: a grid click picks a
 * node, and the node's change selects the grid row and fills the record. While m_syncing is set,
 * the selection handlers ignore changes the code makes itself. Grid rows count from 1, with 0 for
 * none; nodes count from 0, with -1 for the root, so a row is its node plus 1.
 */
#include "patients/PeloraPatDBSrce.h"
#include "TextRecords.h"
#include "platform/core/FileAccess.h"
#include "shell/core/FileFailureText.h"
#include "platform/core/InterfaceNumbers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "data/core/Patient.h"
#include "data/core/PatientRules.h"
#include "patients/PatientGrid.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/ScanHitRegister.h"
#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientKey.h"
#include "patients/core/ScanRoots.h"
#include "platform/ExecModal.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "shell/LanguageFonts.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ThemeColours.h"
#include "shell/core/MenuAccelerators.h"

// Set by the constructor and cleared by the destructor, so it is null while no window exists.
TPeloraPatDBForm *PeloraPatDBForm = nullptr;

namespace {

using platform::DateTime;

constexpr QSize kStartSize(780, 500);
constexpr QSize kMinimumSize(750, 450);
constexpr int kTreePanelWidth = 185;
constexpr int kTreePanelMaxWidth = 270;
// The icons are drawn 6 pixels smaller than the button, 20 in 26, which leaves a 3 pixel rim on
// each side.
constexpr int kToolButtonSize = 26;
constexpr int kArrowSize = 10;
constexpr int kLabelPoints = 8;
constexpr int kSexEditPoints = 12;
constexpr int kColumnPadding = 10;
constexpr int kRowGap = 4;
// A field never narrower than this beside a long label.
constexpr int kLeastFieldWidth = 40;

// An empty folder gives the bare name, and a folder that already ends in a slash gets no second
// one: "C:/" and "a.tdf" make "C:/a.tdf", "C:/x" and "a.tdf" make "C:/x/a.tdf".
QString folderJoined(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The sort arrows of the header, drawn on transparent 10 by 10 pictures.
QPixmap arrowPixmap(bool up)
{
    QPixmap p(kArrowSize, kArrowSize);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    // The corners keep at least half a pixel from the sides of the 10 pixel square, so that
    // antialiasing doesn't cut the edges off.
    const QPolygonF triangle = up ? QPolygonF({QPointF(5, 1), QPointF(9.5, 8.5), QPointF(0.5, 8.5)})
                                  : QPolygonF({QPointF(0.5, 1.5), QPointF(9.5, 1.5), QPointF(5, 9)});
    painter.drawPolygon(triangle);
    return p;
}

// A tree node's picture with its state image (none, match, no match) to its left.
QIcon nodeIcon(const QIcon &image, int state)
{
    // The picture is 2 * 16 + 2 = 34 wide and 16 high, the icon size buildViews gives the tree;
    // change both together or the view scales the picture. State 0 draws nothing on the left but
    // keeps its room, so names stay in line whatever their state.
    constexpr int kSide = 16;
    QPixmap p(kSide * 2 + 2, kSide);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    if (state == 1) {
        painter.setPen(QPen(QColor(0, 128, 0), 2.5));
        painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (state == 2) {
        painter.setPen(QPen(QColor(192, 0, 0), 2.5));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    painter.drawPixmap(kSide + 2, 0, image.pixmap(kSide, kSide));
    return QIcon(p);
}


// Widths of cell texts in one font. Plain ASCII is measured from a table of character widths:
// exact measuring of every cell of a large database would take seconds; other texts are
// measured exactly, each once (names and places repeat down a database).
class TextWidths {
public:
    explicit TextWidths(const QFont &font) : m_metrics(font)
    {
        // The widths are taken once here, so that measuring a cell afterwards costs one table
        // look-up per character.
        for (int c = 0; c < 128; ++c)
            m_advance[c] = m_metrics.horizontalAdvance(QChar(c));
    }

    // The width of plain ASCII bytes; -1 for any other.
    int ascii(QByteArrayView bytes) const
    {
        // The sum leaves out kerning and is therefore an estimate. It is good enough to find the
        // widest text; AutoSizeGridColumns measures that one again as a whole.
        int width = 0;
        for (char ch : bytes) {
            // char may be signed, so the cast comes before both the comparison and the table
            // look-up: byte 0xE9 must read as 233, not as a negative index.
            if (uchar(ch) >= 0x80)
                return -1;
            width += m_advance[uchar(ch)];
        }
        return width;
    }

    int exact(const QString &text)
    {
        const auto known = m_measured.constFind(text);
        // insert returns an iterator to the new entry, so a first look-up and a repeated one both
        // end in the stored width.
        return known != m_measured.constEnd() ? *known : *m_measured.insert(text, m_metrics.horizontalAdvance(text));
    }

    const QFontMetrics &metrics() const { return m_metrics; }

private:
    QFontMetrics m_metrics;
    int m_advance[128];
    QHash<QString, int> m_measured;
};

bool holdsRow(const PatientDbResult &r)
{
    // Unchanged counts as success too: the database already held the row as it was to be written.
    return r.status == PatientDbStatus::Written || r.status == PatientDbStatus::Unchanged;
}

int interfaceCodePage(const shell::UiServices &ui)
{
    return platform::CodePage::forLanguage(ui.languageId());
}

// The result after the user was told of a damaged file.
PatientDbResult reported(const shell::UiServices &ui, const QString &dbPath, const PatientDbResult &r)
{
    // The result is passed through as it came, so a call can be wrapped in this one and still be
    // tested for its status.
    TPeloraPatDBForm::reportDamage(ui, dbPath, r);
    return r;
}

} // namespace

// ---- database operations that need no window ----

bool TPeloraPatDBForm::AddTDFFileToDatabaseOpen(const shell::UiServices &ui, const QString &dbPath, const QString &path,
                                                const PatientHeaderFields &fields)
{
    // The function made by tdfFileAdd is run at once, so the immediate add and the one run later
    // share one road to the database.
    return holdsRow(reported(ui, dbPath, tdfFileAdd(ui, dbPath, path, fields)()));
}

std::function<PatientDbResult()> TPeloraPatDBForm::tdfFileAdd(const shell::UiServices &ui, const QString &dbPath,
                                                              const QString &path, const PatientHeaderFields &fields)
{
    // Everything is captured by value, and the code page is read now rather than when the function
    // runs. It therefore holds no reference to ui or to the caller's arguments and may run after
    // they are gone; its result then goes to reportTDFFileAdd.
    return [dbPath, path, fields, codePage = interfaceCodePage(ui)] {
        return PatientDatabase::AddTDFFileToDatabaseOpen(dbPath, path, fields, codePage);
    };
}

bool TPeloraPatDBForm::reportTDFFileAdd(const shell::UiServices &ui, const QString &dbPath, const PatientDbResult &added)
{
    const PatientDbResult r = reported(ui, dbPath, added);
    // A damaged file was told of as left untouched: no write failed.
    return holdsRow(r) || r.status == PatientDbStatus::DatabaseDamaged;
}

bool TPeloraPatDBForm::AddTDFFileToDatabaseOpen(const shell::UiServices &ui, const QString &dbPath, const QString &path)
{
    return holdsRow(reported(ui, dbPath, PatientDatabase::AddTDFFileToDatabaseOpen(dbPath, path, interfaceCodePage(ui))));
}

PatientDbResult TPeloraPatDBForm::AddTDFFilesToDatabaseOpen(const shell::UiServices &ui, ScanHitRegister &hits,
                                                            const QStringList &paths)
{
    // The path comes from the register, so that a report of damage names the database the register
    // itself works on.
    return reported(ui, hits.databasePath(), hits.add(paths));
}

void TPeloraPatDBForm::reportDamage(const shell::UiServices &ui, const QString &dbPath, const PatientDbResult &result)
{
    // Callers hand over each result without looking at its status first, so the damage passed on
    // here may be that of a sound database.
    ui.reportDamagedTable(dbPath, result.damage, ui.text(txt::patientDbChoose));
}

bool TPeloraPatDBForm::failed(const PatientDbResult &result)
{
    // DatabaseDamaged is left out on purpose: such a file is told of by its own message and stays
    // untouched, so it must not be reported as a failed write as well.
    return result.status == PatientDbStatus::WriteFailed || result.status == PatientDbStatus::LockFailed
        || result.status == PatientDbStatus::DatabaseUnreadable;
}

bool TPeloraPatDBForm::reportDatabase(const shell::UiServices &ui, const QString &dbPath, const PatientDbResult &result,
                                      bool loading)
{
    reportDamage(ui, dbPath, result);
    // While loading, a failed lock or an unreadable file means the database could not be opened,
    // and the message says so with the reason kept for that path. A write that failed during the
    // load goes on to reportWrite below, like a failure in any other operation.
    if (loading && failed(result) && result.status != PatientDbStatus::WriteFailed) {
        ui.message(shell::openFailedMessage(ui.messagePrefix(), dbPath, ui.translated(),
                                            shell::fileFailureText(platform::takeFileFailure(dbPath), ui.records(), ui.languageId())));
        return false;
    }
    // A damaged file was reported above as left untouched.
    return ui.reportWrite(!failed(result), dbPath) && result.status != PatientDbStatus::DatabaseDamaged;
}

QString TPeloraPatDBForm::programPath()
{
    // Without an override this is the path of the running program.
    return programOverride.isEmpty() ? QCoreApplication::applicationFilePath() : programOverride;
}

// A file node of the tree: its name and picture are read from the window's rows and states when
// it is drawn, so that each of a large database's nodes is one small object and none is filled
// before it comes into view.
class TPeloraPatDBForm::FileNode : public QTreeWidgetItem {
public:
    // The index counts from 0 in the order of the grid's rows. The node keeps no text of its own,
    // so it must not outlive the window it refers to.
    FileNode(const TPeloraPatDBForm &window, int index) : m_window(window), m_index(index) {}

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::DisplayRole)
            return m_window.fileNodeText(m_index);
        // The state, 0 to 2, picks one of the three pictures StringGridToTreeView prepares. An
        // index beyond the list of states reads as 0, the picture without a mark.
        if (column == 0 && role == Qt::DecorationRole)
            return m_window.m_fileIcons.value(m_window.m_nodeStates.value(m_index));
        return QTreeWidgetItem::data(column, role);
    }

    // The state image changed: the view draws the node again. While the tree's signals are held
    // (a search marks every node) the view is redrawn once at the end instead.
    void stateChanged()
    {
        // A node has no tree until its root joins one, and then there is no view to tell.
        if (treeWidget() && !treeWidget()->model()->signalsBlocked())
            emitDataChanged();
    }

private:
    const TPeloraPatDBForm &m_window;
    int m_index;
};

// The tree sizes its column to the root and its widest file node: Qt's own measure of a column
// sized to its contents lays out the texts of a thousand nodes through the delegate each time
// the tree is laid out, and leaves out the rest of a large database.
class TPeloraPatDBForm::FileTree : public QTreeWidget {
public:
    FileTree(const TPeloraPatDBForm &window, QWidget *parent) : QTreeWidget(parent), m_window(window) {}

    int sizeHintForColumn(int column) const override
    {
        // The measure below holds for one root with the files beneath it. An empty tree or another
        // column falls back on Qt's own.
        const QTreeWidgetItem *root = topLevelItemCount() == 1 ? topLevelItem(0) : nullptr;
        if (column != 0 || !root)
            return QTreeWidget::sizeHintForColumn(column);
        // The style may still change the font on first use, and a width measured before that would
        // be for the wrong one.
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // As the view measures a node: the delegate's width and the node's indentation.
        const auto width = [&](const QTreeWidgetItem *item, int level) {
            const QModelIndex index = indexFromItem(item);
            // With a decorated root the indentation counts once for the root and twice for a file;
            // without the decoration it is none and one.
            return itemDelegateForIndex(index)->sizeHint(option, index).width()
                   + (level + (rootIsDecorated() ? 1 : 0)) * indentation();
        };
        int widest = width(root, 0);
        // The node is -1 when the database has no rows, hence the range check before it is used. A
        // collapsed root hides its files, so then its own text decides the width.
        const int node = m_window.m_widestFileNode;
        if (root->isExpanded() && node >= 0 && node < root->childCount())
            widest = std::max(widest, width(root->child(node), 1));
        return widest;
    }

private:
    const TPeloraPatDBForm &m_window;
};

// ---- construction ----

TPeloraPatDBForm::TPeloraPatDBForm(const shell::UiServices &ui, data::Document &document, const PatientPage &patientPage,
                                   const ThemeColours &colours, QWidget *parent)
    : QDialog(parent), m_ui(ui), m_document(document), m_patientPage(patientPage), m_colours(colours)
{
    // Set before anything is built, so code reached during construction already finds the window
    // through the global pointer.
    PeloraPatDBForm = this;
    setObjectName(QStringLiteral("PeloraPatDBForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(kStartSize);
    setMinimumSize(kMinimumSize);
    // The path is read once here; without a program state it is empty, and a later change of the
    // state's path doesn't reach this window.
    m_dbPath = m_ui.state ? m_ui.state->patientDbPath : QString();
    buildToolBar();
    buildViews();
    buildInfoPanel();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PeloraPatDBToolbar);
    // Splitter and grid both stretch to fill the window below the tool bar. ShowTab keeps one of
    // them hidden, so the other gets all the room.
    layout->addWidget(bodySplitter, 1);
    layout->addWidget(TDFFilesGrid, 1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connectHandlers();
    // Comes last: it works on the controls, the grid header and the layout of the record panel,
    // which the steps above create.
    FormCreate(this);
}

TPeloraPatDBForm::~TPeloraPatDBForm()
{
    // The file nodes read this window's rows and states: they go while both are still here.
    FileListTreeView->clear();
    // clear has deleted the root along with its files. With a null pointer here, fileNode answers
    // null instead of reaching into a deleted node.
    m_root = nullptr;
    FormDestroy(this);
    // A second window made before this one went has taken the pointer over, and must keep it.
    if (PeloraPatDBForm == this)
        PeloraPatDBForm = nullptr;
}

void TPeloraPatDBForm::buildToolBar()
{
    PeloraPatDBToolbar = new QToolBar(this);
    PeloraPatDBToolbar->setObjectName(QStringLiteral("PeloraPatDBToolbar"));
    PeloraPatDBToolbar->setIconSize(QSize(kToolButtonSize - 6, kToolButtonSize - 6));
    // The member is taken by reference, so the button created here is the one the other methods
    // use. The object name repeats the member's name.
    auto button = [this](QToolButton *&member, const char *name, QStyle::StandardPixmap glyph) {
        member = new QToolButton(PeloraPatDBToolbar);
        member->setObjectName(QLatin1String(name));
        member->setIcon(style()->standardIcon(glyph));
        member->setFixedSize(kToolButtonSize, kToolButtonSize);
        member->setAutoRaise(true);
        PeloraPatDBToolbar->addWidget(member);
    };
    using S = QStyle;
    button(btnClose, "btnClose", S::SP_DialogCloseButton);
    button(Btn_TabForm, "Btn_TabForm", S::SP_FileDialogDetailedView);
    PeloraPatDBToolbar->addSeparator();
    button(btnFirst, "btnFirst", S::SP_MediaSkipBackward);
    button(btnPrev, "btnPrev", S::SP_MediaSeekBackward);
    button(btnNext, "btnNext", S::SP_MediaSeekForward);
    button(btnLast, "btnLast", S::SP_MediaSkipForward);
    PeloraPatDBToolbar->addSeparator();
    button(BtnFindPat, "BtnFindPat", S::SP_FileDialogContentsView);
    button(Btn_SearchStop, "Btn_SearchStop", S::SP_DialogResetButton);
    PeloraPatDBToolbar->addSeparator();
    button(EditFields, "EditFields", S::SP_FileDialogNewFolder);
    button(btnAddPat, "btnAddPat", S::SP_DialogSaveButton);
    PeloraPatDBToolbar->addSeparator();
    button(BtnDeletPat, "BtnDeletPat", S::SP_TrashIcon);
    button(BtnDeletPatAll, "BtnDeletPatAll", S::SP_DialogDiscardButton);
    PeloraPatDBToolbar->addSeparator();
    button(SelectPat, "SelectPat", S::SP_ArrowRight);
    button(OpenTdf, "OpenTdf", S::SP_DialogOpenButton);
    PeloraPatDBToolbar->addSeparator();
    button(Btn_ScanDrives, "Btn_ScanDrives", S::SP_DriveHDIcon);
    FindNetChkBox = new QCheckBox(PeloraPatDBToolbar);
    FindNetChkBox->setObjectName(QStringLiteral("FindNetChkBox"));
    // A widget on a tool bar shows and hides through its action.
    m_findNetAction = PeloraPatDBToolbar->addWidget(FindNetChkBox);
    // searchActive reads the search state from two buttons: find disabled and stop enabled means a
    // search is shown. Stop must therefore start disabled.
    Btn_SearchStop->setEnabled(false);
    btnAddPat->setEnabled(false);
    SelectPat->setEnabled(false);
}

void TPeloraPatDBForm::buildViews()
{
    bodySplitter = new QSplitter(Qt::Horizontal, this);
    bodySplitter->setObjectName(QStringLiteral("bodySplitter"));
    bodySplitter->setChildrenCollapsible(false);
    TreeViewPanel = new QWidget(bodySplitter);
    TreeViewPanel->setObjectName(QStringLiteral("TreeViewPanel"));
    // Dragging the splitter widens the tree to 270 at most. Longer names are reached by scrolling
    // sideways.
    TreeViewPanel->setMaximumWidth(kTreePanelMaxWidth);
    auto *treeLayout = new QVBoxLayout(TreeViewPanel);
    treeLayout->setContentsMargins(2, 2, 2, 2);
    // A FileTree rather than a plain QTreeWidget, because the header below asks the tree for the
    // width of its contents.
    FileListTreeView = new FileTree(*this, TreeViewPanel);
    FileListTreeView->setObjectName(QStringLiteral("FileListTreeView"));
    FileListTreeView->setHeaderHidden(true);
    // Lets the view take one row's height for all, instead of asking each node of a large
    // database.
    FileListTreeView->setUniformRowHeights(true);
    // The database's path and the patients' names whole: the tree scrolls sideways to a long one.
    FileListTreeView->header()->setStretchLastSection(false);
    FileListTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FileListTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileListTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileListTreeView->setIconSize(QSize(34, 16));
    treeLayout->addWidget(FileListTreeView);
    InfoPanel = new QWidget(bodySplitter);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    bodySplitter->addWidget(TreeViewPanel);
    bodySplitter->addWidget(InfoPanel);
    bodySplitter->setStretchFactor(1, 1);
    // The starting width is shared as 185 for the tree and 780 - 185 = 595 for the record. When
    // the window grows, the record panel takes the gain through its stretch factor.
    bodySplitter->setSizes({kTreePanelWidth, kStartSize.width() - kTreePanelWidth});

    TDFFilesGrid = new QTableView(this);
    TDFFilesGrid->setObjectName(QStringLiteral("TDFFilesGrid"));
    m_gridModel = new PatientGridModel(TDFFilesGrid);
    m_gridHeader = new SortArrowHeader(TDFFilesGrid);
    // The header and the model are put in place here, before connectHandlers runs: setModel gives
    // the grid a new selection model, and a handler connected to an earlier one would hear
    // nothing.
    TDFFilesGrid->setHorizontalHeader(m_gridHeader);
    TDFFilesGrid->setModel(m_gridModel);
    TDFFilesGrid->verticalHeader()->hide();
    TDFFilesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time matches the tree, which has one current node; selectedGridRow also looks
    // at just the current row.
    TDFFilesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TDFFilesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDFFilesGrid->setWordWrap(false);
    // The hidden grid is what makes the first load open on the tree, since DatabaseToStringGrid
    // passes TDFFilesGrid->isHidden() to ShowTab.
    TDFFilesGrid->hide();
}

void TPeloraPatDBForm::buildInfoPanel()
{
    auto box = [this](QGroupBox *&member, const char *name) {
        member = new QGroupBox(InfoPanel);
        member->setObjectName(QLatin1String(name));
    };
    box(GBoxPatientId, "GBoxPatientId");
    box(GBoxAdminInfo, "GBoxAdminInfo");
    box(GBoxDevice, "GBoxDevice");
    auto label = [](QLabel *&member, QWidget *owner, const char *name) {
        member = new QLabel(owner);
        member->setObjectName(QLatin1String(name));
        member->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    auto edit = [](QLineEdit *&member, QWidget *owner, const char *name) {
        member = new QLineEdit(owner);
        member->setObjectName(QLatin1String(name));
    };
    label(NameBoxLabel, GBoxPatientId, "NameBoxLabel");
    edit(NameBox, GBoxPatientId, "NameBox");
    label(FirstNameBoxLabel, GBoxPatientId, "FirstNameBoxLabel");
    edit(FirstNameBox, GBoxPatientId, "FirstNameBox");
    label(BirthdateLabel, GBoxPatientId, "BirthdateLabel");
    edit(Birthdate, GBoxPatientId, "Birthdate");
    // The picker and the Birthdate field stand for the same value, and InfoPanelResize gives both
    // the same place. The same goes for the SexEdit choice and the Sex field.
    PickerBirthDate = new platform::TypedDateEdit(GBoxPatientId);
    PickerBirthDate->setObjectName(QStringLiteral("PickerBirthDate"));
    PatientPage::makeBirthDateField(*PickerBirthDate);
    label(AgeLabel, GBoxPatientId, "AgeLabel");
    edit(Age, GBoxPatientId, "Age");
    label(StreetLabel, GBoxPatientId, "StreetLabel");
    edit(Adress, GBoxPatientId, "Adress");
    label(CityLabel, GBoxPatientId, "CityLabel");
    edit(City, GBoxPatientId, "City");
    label(Phone1Label, GBoxPatientId, "Phone1Label");
    edit(Phone1, GBoxPatientId, "Phone1");
    label(Phone2Label, GBoxPatientId, "Phone2Label");
    edit(Phone2, GBoxPatientId, "Phone2");
    label(SizeLabel, GBoxPatientId, "SizeLabel");
    edit(HeightEdit, GBoxPatientId, "HeightEdit");
    label(WeightLabel, GBoxPatientId, "WeightLabel");
    edit(WeightEdit, GBoxPatientId, "WeightEdit");
    label(IMCLabel, GBoxPatientId, "IMCLabel");
    edit(IMCEdit, GBoxPatientId, "IMCEdit");
    label(SSNbLabel, GBoxPatientId, "SSNbLabel");
    edit(SSNb, GBoxPatientId, "SSNb");
    label(SexLabel, GBoxPatientId, "SexLabel");
    edit(Sex, GBoxPatientId, "Sex");
    SexEdit = new QComboBox(GBoxPatientId);
    SexEdit->setObjectName(QStringLiteral("SexEdit"));

    label(InsuranceLabel, GBoxAdminInfo, "InsuranceLabel");
    edit(InsCy, GBoxAdminInfo, "InsCy");
    label(InsNbLabel, GBoxAdminInfo, "InsNbLabel");
    edit(InsNb, GBoxAdminInfo, "InsNb");
    label(EmployerLabel, GBoxAdminInfo, "EmployerLabel");
    edit(Employ, GBoxAdminInfo, "Employ");
    label(PhysicianLabel, GBoxAdminInfo, "PhysicianLabel");
    edit(Physician, GBoxAdminInfo, "Physician");
    label(HospitalLabel, GBoxAdminInfo, "HospitalLabel");
    edit(Hospital, GBoxAdminInfo, "Hospital");
    label(NotesAdmMemoLabel, GBoxAdminInfo, "NotesAdmMemoLabel");
    NotesAdmMemo = new QPlainTextEdit(GBoxAdminInfo);
    NotesAdmMemo->setObjectName(QStringLiteral("NotesAdmMemo"));
    // The Tab key moves on to the next field, as in the one-line fields, instead of entering a tab
    // in the notes.
    NotesAdmMemo->setTabChangesFocus(true);

    label(MaskFieldLabel, GBoxDevice, "MaskFieldLabel");
    edit(MaskField, GBoxDevice, "MaskField");
    label(FirmwareLabel, GBoxDevice, "FirmwareLabel");
    edit(Firmware, GBoxDevice, "Firmware");
    label(SerialNbLabel, GBoxDevice, "SerialNbLabel");
    edit(SerialNb, GBoxDevice, "SerialNb");
    // The body mass index is worked out by CalcBMI and not typed.
    IMCEdit->setReadOnly(true);
    // The filter turns each resize of the panel into a call of InfoPanelResize, since its boxes
    // and fields are placed by hand and not by a layout.
    InfoPanel->installEventFilter(this);
}

void TPeloraPatDBForm::connectHandlers()
{
    connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(btnClose); });
    connect(Btn_TabForm, &QToolButton::clicked, this, [this] { Btn_TabFormClick(Btn_TabForm); });
    connect(btnFirst, &QToolButton::clicked, this, [this] { btnFirstClick(btnFirst); });
    connect(btnPrev, &QToolButton::clicked, this, [this] { btnPrevClick(btnPrev); });
    connect(btnNext, &QToolButton::clicked, this, [this] { btnNextClick(btnNext); });
    connect(btnLast, &QToolButton::clicked, this, [this] { btnLastClick(btnLast); });
    connect(BtnFindPat, &QToolButton::clicked, this, [this] { BtnFindPatClick(BtnFindPat); });
    connect(Btn_SearchStop, &QToolButton::clicked, this, [this] { Btn_SearchStopClick(Btn_SearchStop); });
    connect(EditFields, &QToolButton::clicked, this, [this] { EditFieldsClick(EditFields); });
    connect(btnAddPat, &QToolButton::clicked, this, [this] { btnAddPatClick(btnAddPat); });
    connect(BtnDeletPat, &QToolButton::clicked, this, [this] { BtnDeletPatClick(BtnDeletPat); });
    connect(BtnDeletPatAll, &QToolButton::clicked, this, [this] { BtnDeletPatAllClick(BtnDeletPatAll); });
    connect(SelectPat, &QToolButton::clicked, this, [this] { SelectPatClick(SelectPat); });
    connect(OpenTdf, &QToolButton::clicked, this, [this] { OpenTdfClick(OpenTdf); });
    connect(Btn_ScanDrives, &QToolButton::clicked, this, [this] { Btn_ScanDrivesClick(Btn_ScanDrives); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    // Rebuilding the tree also changes the current item. With m_syncing set that is ignored, and
    // StringGridToTreeView calls the handler itself once the tree is complete.
    connect(FileListTreeView, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_syncing)
            FileListTreeViewChange(FileListTreeView);
    });
    connect(FileListTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { FileListTreeViewDblClick(FileListTreeView); });
    // A mouse press makes the row current before it selects it: the row is read once selected.
    connect(TDFFilesGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_syncing)
            TDFFilesGridClick(TDFFilesGrid);
    });
    connect(TDFFilesGrid, &QTableView::doubleClicked, this, [this] { TDFFilesGridDblClick(TDFFilesGrid); });
    connect(m_gridHeader, &QHeaderView::sectionPressed, this, [this](int column) { TDFFilesGridMouseDown(column); });
    // activated comes from the user's choice alone, so the setCurrentIndex calls in FormCreate and
    // clear_edit don't reach the handler.
    connect(SexEdit, &QComboBox::activated, this, [this] { SexEditChange(); });
    connect(PickerBirthDate, &platform::TypedDateEdit::edited, this, [this] { PickerBirthDateChange(); });
    connect(PickerBirthDate, &platform::TypedDateEdit::dateEntered, this, [this] { PickerBirthDateChange(); });
    connect(PickerBirthDate, &platform::TypedDateEdit::left, this, [this] { entryLeft(PickerBirthDate); });
    // textEdited is sent for typing but not for setText, so filling the fields from a record
    // doesn't run these handlers.
    connect(Age, &QLineEdit::textEdited, this, [this] { AgeKeyUp(); });
    connect(HeightEdit, &QLineEdit::textEdited, this, [this] { HeightEditKeyUp(); });
    connect(WeightEdit, &QLineEdit::textEdited, this, [this] { WeightEditKeyUp(); });
    // The filter serves the Enter key in all five, the characters typed into the name, and the
    // loss of focus of age, height and weight. The picker reports being left through its own
    // signal, connected above.
    for (QWidget *w : std::initializer_list<QWidget *>{NameBox, Age, HeightEdit, WeightEdit, PickerBirthDate})
        w->installEventFilter(this);
    // Pasted text passes no key filter: the last name loses path characters as it changes.
    connect(NameBox, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString clean = data::withoutFileNameCharacters(text);
        // The text is set again just when a character was dropped, since setText moves the cursor
        // to the end. It sends no textEdited, so this can't call itself.
        if (clean != text)
            NameBox->setText(clean);
    });
}

// ---- window events ----

void TPeloraPatDBForm::FormCreate(QObject *)
{
    sortAscBitmap = arrowPixmap(true);
    sortDescBitmap = arrowPixmap(false);
    sortColumn = 0;
    sortAscending = false;
    // The arrow has to agree with sortColumn and sortAscending set above: descending shows the
    // arrow that points down.
    m_gridHeader->setArrow(sortColumn, sortDescBitmap);

    // Labels and group boxes read as those of the main window's patient panel.
    const PatientPage *page = &m_patientPage;
    using F = PatientPage::Field;
    using B = PatientPage::Box;
    const QList<std::pair<QGroupBox *, B>> boxes = {
        {GBoxPatientId, B::PatientId}, {GBoxAdminInfo, B::AdminInfo}, {GBoxDevice, B::Device}};
    for (const auto &[own, box] : boxes) {
        // A box the page has no caption for keeps its empty title and its own font.
        if (const std::optional<PatientPage::Caption> theirs = page->caption(box)) {
            own->setTitle(theirs->text);
            own->setFont(theirs->font);
        }
    }
    // These texts are needed before the first load as well: DatabaseToStringGrid takes the grid's
    // column captions from the labels.
    const QList<std::pair<QLabel *, F>> labels = {
        {NameBoxLabel, F::Name},           {FirstNameBoxLabel, F::FirstName}, {StreetLabel, F::Address},
        {Phone1Label, F::Phone1},          {Phone2Label, F::Phone2},          {BirthdateLabel, F::BirthDate},
        {CityLabel, F::City},              {SSNbLabel, F::SocialSecurityNumber}, {SizeLabel, F::Height},
        {WeightLabel, F::Weight},          {IMCLabel, F::BodyMassIndex},      {AgeLabel, F::Age},
        {SexLabel, F::Sex},                {InsuranceLabel, F::Insurance},    {PhysicianLabel, F::Physician},
        {EmployerLabel, F::Employer},      {InsNbLabel, F::InsuranceNumber},  {HospitalLabel, F::Hospital},
        {NotesAdmMemoLabel, F::AdminNotes}, {MaskFieldLabel, F::Mask},        {FirmwareLabel, F::Firmware},
        {SerialNbLabel, F::SerialNumber},
    };
    for (const auto &[own, field] : labels) {
        if (const std::optional<PatientPage::Caption> theirs = page->caption(field)) {
            own->setText(theirs->text);
            // The label keeps the page's font family and style and changes just its size.
            QFont f = theirs->font;
            f.setPointSize(kLabelPoints);
            own->setFont(f);
        }
    }
    // The fields show their texts as the main window's fields do, not in their box's caption size.
    const std::optional<QFont> fieldFace = page->fieldFont(F::Name);
    QList<QWidget *> fields{NotesAdmMemo, PickerBirthDate};
    // Direct children only, so that a line edit that is part of another control in the box isn't
    // changed on its own.
    for (QLineEdit *e : GBoxPatientId->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)
                            + GBoxAdminInfo->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)
                            + GBoxDevice->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        fields << e;
    for (QWidget *e : fields) {
        // When the page gives no field font, each field keeps its own, with bold taken off.
        QFont f = fieldFace.value_or(e->font());
        f.setBold(false);
        e->setFont(f);
    }

    // Runs after the fonts are set, because row height and label widths are measured from the
    // controls as they now look.
    InfoPanelResize(InfoPanel);
    // The choice to search network drives is offered only if a network drive is mounted at this
    // moment.
    m_findNetAction->setVisible(ScanRoots::anyNetwork(platform::DriveWatch::currentMounts()));
    LocalizeWindow();

    SexEdit->clear();
    // Index 0 is the empty choice for an unknown sex, 1 is M and 2 is F. clear_edit relies on
    // index 0 being the empty one.
    SexEdit->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
    SexEdit->setCurrentIndex(0);
    SexEdit->setToolTip(QStringLiteral("default"));
    applySymbolFont();

    setPickerValue(data::kNoBirthDate);

    // The commands that need rows are set by the first load, which finds the rows the window shows.
    InfoPanel->setEnabled(false);
    FileListTreeView->setEnabled(true);
    setFieldsEditable(false);
}

void TPeloraPatDBForm::applySymbolFont()
{
    // The symbol font draws "M" and "F" as the signs of the sexes.
    QFont symbol = SexEdit->font();
    // Without a state or an installed symbol font the family stays as it is, and the fields show
    // plain letters.
    if (const QString family = m_ui.state ? m_ui.state->symbolFontName : QString(); !family.isEmpty())
        symbol.setFamilies({family});
    symbol.setPointSize(kSexEditPoints);
    SexEdit->setFont(symbol);
    // SexEdit already has its 12 points, so this size reaches just the Sex field. pointSize is -1
    // for a font sized in pixels, which setPointSize doesn't accept, hence the lower bound of 1.
    if (const std::optional<QFont> pageSex = m_patientPage.sexChoiceFont())
        symbol.setPointSize(std::max(1, pageSex->pointSize()));
    Sex->setFont(symbol);
}

void TPeloraPatDBForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Hiding and showing the window again must not load the database anew or ask about damage a
    // second time, so FormShow runs once.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow(this);
    }
}

void TPeloraPatDBForm::FormShow(QObject *)
{
    const QColor window = palette().color(QPalette::Window);
    // The text colour follows the background the palette really has: black on a light window,
    // white on a dark one.
    const bool light = theme::isLight(theme::colourValue(window.red(), window.green(), window.blue()));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, light ? Qt::black : Qt::white);
    setPalette(pal);
    // The tree and the grid keep the colours of their own kind.
    for (QWidget *view : std::initializer_list<QWidget *>{FileListTreeView, TDFFilesGrid})
        view->setPalette(QApplication::palette(view));
    // The record stays readable while the panel is disabled outside edit mode.
    QPalette fields = InfoPanel->palette();
    // The disabled colours are made equal to the active ones for text and background alike, so the
    // disabled panel doesn't turn grey.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Base})
        fields.setColor(QPalette::Disabled, role, fields.color(QPalette::Active, role));
    InfoPanel->setPalette(fields);
    // The fonts of the interface language reached every control; the sex fields take their symbols back.
    applySymbolFont();
    // The load waits for the first show, so that its messages come with the window and its final
    // fonts are the ones measured.
    reloadLists();
}

void TPeloraPatDBForm::FormDestroy(QObject *)
{
    sortAscBitmap = QPixmap();
    sortDescBitmap = QPixmap();
}

void TPeloraPatDBForm::btnCloseClick(QObject *)
{
    reject();
}

bool TPeloraPatDBForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InfoPanel && event->type() == QEvent::Resize) {
        // The event isn't used up here: it goes on to the base class at the end, so the panel
        // still handles its own resize.
        InfoPanelResize(InfoPanel);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // If LabeledEditKeyPress takes the Enter key, the event ends here and doesn't reach the
        // dialog, which could answer it by pressing a default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto *w = qobject_cast<QWidget *>(watched); w && LabeledEditKeyPress(w, key->key()))
                return true;
        }
        // Backspace is given the character 8 by hand, whatever text the key event carries, so that
        // the name filter sees one value for it.
        QChar c = key->text().isEmpty() ? QChar() : key->text().at(0);
        if (key->key() == Qt::Key_Backspace)
            c = QChar(8);
        // Keys without a printable character, such as arrows and Tab, skip the filter and do their
        // usual work. Just NameBox has a filter on what is typed.
        if ((!c.isNull() && c.isPrint()) || c == QChar(8)) {
            bool pass = true;
            if (watched == NameBox)
                pass = NameBoxKeyPress(c);
            if (!pass)
                return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == Age || watched == HeightEdit || watched == WeightEdit)) {
        // Not each loss of focus ends an entry: movedOn judges the event, and the entry counts as
        // finished only when it agrees.
        if (platform::movedOn(*static_cast<QFocusEvent *>(event)))
            entryLeft(static_cast<QWidget *>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

void TPeloraPatDBForm::InfoPanelResize(QObject *)
{
    const int W = InfoPanel->width();
    const int H = InfoPanel->height();
    // The boxes take a half, a quarter and what is left. Integer division loses pixels, so the
    // last height is a difference: with H = 501 they are 250, 125 and 126, and no gap stays at the
    // bottom.
    GBoxPatientId->setGeometry(0, 0, W, H / 2);
    GBoxAdminInfo->setGeometry(0, H / 2, W, H / 4);
    GBoxDevice->setGeometry(0, H / 2 + H / 4, W, H - H / 2 - H / 4);

    const int rowHeight = NameBox->sizeHint().height();
    // The first row starts below the title of the group box. The patient box's font sets this
    // distance for all three boxes.
    const int top = QFontMetrics(GBoxPatientId->font()).height() + kRowGap;
    // Label and field in pairs: a label column as wide as its longest text needs, its fields
    // giving up the room it takes beyond its cell (down to a least width).
    using Column = QList<QLabel *>;
    auto labelWidths = [](int cellWidth, std::initializer_list<Column> columns) {
        QList<int> widths;
        for (const Column &labels : columns) {
            // The cell width is where each label column starts out; a longer text widens it. With
            // a cell of 114, a label that needs 150 gets 150 and leaves 2 * 114 - 150 = 78 to its
            // field. One that needs 300 is held at 228 - 40 = 188, so the field keeps 40.
            int need = cellWidth;
            for (const QLabel *l : labels)
                need = std::max(need, l->sizeHint().width());
            widths << std::min(need, 2 * cellWidth - kLeastFieldWidth);
        }
        return widths;
    };
    auto place = [&](const QList<QWidget *> &cells, int row, int cellWidth, const QList<int> &labels = {}) {
        int x = 5;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Cells alternate label and field, so i / 2 is the number of the pair. A pair without
            // a given label width splits evenly.
            const int label = labels.value(i / 2, cellWidth);
            // Label and field together take two cells whatever the label needs. The next pair thus
            // starts at the same place in each row: with cells of 114 the second begins at 5 + 228
            // + 10 = 243.
            const int width = i % 2 == 0 ? label : 2 * cellWidth - label;
            if (cells[i])
                cells[i]->setGeometry(x, top + row * (rowHeight + kRowGap), width, rowHeight);
            // An empty cell is skipped but still moves x on, so the cells after it keep their
            // columns.
            x += width + 5;
        }
    };
    // Patient: label and field columns of a fifth each; the lower rows a seventh per cell.
    const int fifth = W / 5 - 5;
    const QList<int> patientLabels = labelWidths(fifth, {{NameBoxLabel, BirthdateLabel, StreetLabel, Phone1Label},
                                                         {FirstNameBoxLabel, AgeLabel, CityLabel, Phone2Label}});
    place({NameBoxLabel, NameBox, FirstNameBoxLabel, FirstNameBox}, 0, fifth, patientLabels);
    place({BirthdateLabel, Birthdate, AgeLabel, Age}, 1, fifth, patientLabels);
    // The picker lies exactly over the text field and must follow it each time the row is placed.
    PickerBirthDate->setGeometry(Birthdate->geometry());
    place({StreetLabel, Adress, CityLabel, City}, 2, fifth, patientLabels);
    place({Phone1Label, Phone1, Phone2Label, Phone2}, 3, fifth, patientLabels);
    const int seventh = W / 7 - 5;
    // One width is shared by the labels that stand above each other. The index label is alone in
    // the third column, because the row below has just two pairs.
    const QList<int> bodyLabels = labelWidths(seventh, {{SizeLabel, SSNbLabel}, {WeightLabel, SexLabel}, {IMCLabel}});
    place({SizeLabel, HeightEdit, WeightLabel, WeightEdit, IMCLabel, IMCEdit}, 4, seventh, bodyLabels);
    place({SSNbLabel, SSNb, SexLabel, Sex}, 5, seventh, bodyLabels);
    SexEdit->setGeometry(Sex->geometry());
    // Administration: columns of a fifth; the notes take the rest of the last row.
    const int adminCell = W / 5;
    const QList<int> adminLabels = labelWidths(adminCell, {{InsuranceLabel, EmployerLabel, HospitalLabel},
                                                           {InsNbLabel, PhysicianLabel, NotesAdmMemoLabel}});
    place({InsuranceLabel, InsCy, InsNbLabel, InsNb}, 0, adminCell, adminLabels);
    place({EmployerLabel, Employ, PhysicianLabel, Physician}, 1, adminCell, adminLabels);
    place({HospitalLabel, Hospital, NotesAdmMemoLabel, NotesAdmMemo}, 2, adminCell, adminLabels);
    const int adminHeight = GBoxAdminInfo->height();
    // place gave the notes one field cell; here they grow to 10 pixels from the right edge and 6
    // from the bottom of the box, and never become lower than one row.
    NotesAdmMemo->setGeometry(NotesAdmMemo->x(), NotesAdmMemo->y(), W - NotesAdmMemo->x() - 10,
                              std::max(rowHeight, adminHeight - NotesAdmMemo->y() - 6));
    // Device: columns of a third.
    const int third = W / 3 - 8;
    // Here the labels stand above their fields, so all cells have equal width and no label widths
    // are passed.
    place({MaskFieldLabel, FirmwareLabel, SerialNbLabel}, 0, third);
    place({MaskField, Firmware, SerialNb}, 1, third);
}

void TPeloraPatDBForm::LocalizeWindow()
{
    const auto text = [this](txt::Id record) { return m_ui.text(record); };
    const PatientPage *page = &m_patientPage;
    // Fields shared with the patient page repeat its hints, so both places explain them in the
    // same words.
    const auto pageHint = [page](PatientPage::Field field) { return page->hint(field); };
    const QList<std::pair<QWidget *, QString>> hints = {
        {btnClose, text(txt::quit)},
        {Btn_TabForm, text(txt::items_in_list)},
        {btnFirst, text(txt::FirstpeloraBD)},
        {btnPrev, text(txt::previous)},
        {btnNext, text(txt::next)},
        {btnLast, text(txt::LastPeloraBD)},
        {BtnFindPat, text(txt::serach_assistant)},
        {Btn_SearchStop, text(txt::clear_current_search)},
        {EditFields, text(txt::CreateTDFfileDB)},
        {btnAddPat, text(txt::Savethefilefromdb)},
        {BtnDeletPat, text(txt::remove_item)},
        {BtnDeletPatAll, text(txt::DeleteAllPatients)},
        {SelectPat, text(txt::btnAddPathint)},
        {OpenTdf, text(txt::open_item)},
        {Btn_ScanDrives, text(txt::find_files)},
        {Age, pageHint(PatientPage::Field::Age)},
        {PickerBirthDate, pageHint(PatientPage::Field::BirthDate)},
        {IMCEdit, pageHint(PatientPage::Field::BodyMassIndex)},
        {MaskField, pageHint(PatientPage::Field::Mask)},
        {Firmware, pageHint(PatientPage::Field::Firmware)},
        {SerialNb, pageHint(PatientPage::Field::SerialNumber)},
    };
    for (const auto &[control, hint] : hints) {
        control->setToolTip(hint);
        // A button carries its hint as its text as well; the fields in the list have no such text
        // and get just the tool tip.
        if (auto *b = qobject_cast<QToolButton *>(control))
            b->setText(hint);
    }
    // The leading space serves twice: it sets the caption off from the check box, and it parts the
    // two texts joined in the tool tip.
    const QString network = QLatin1Char(' ') + text(txt::NetWorkBD);
    FindNetChkBox->setText(network);
    FindNetChkBox->setToolTip(text(txt::browse) + network);
}

QString TPeloraPatDBForm::hint(QWidget *control) const
{
    return control ? control->toolTip() : QString();
}

int TPeloraPatDBForm::codePage() const
{
    return interfaceCodePage(m_ui);
}

void TPeloraPatDBForm::showHandlerError(const QString &text)
{
    m_ui.reportError(text);
}

// ---- lists ----

void TPeloraPatDBForm::reloadLists()
{
    DatabaseToStringGrid();
    StringGridToTreeView();
    // -1 asks for all columns; ShowTab passes a single column when only the birth dates are left
    // to measure.
    AutoSizeGridColumns(-1);
}

void TPeloraPatDBForm::DatabaseToStringGrid()
{
    // An unreadable database reads as an empty one, a damaged one as the rows it gives; neither is overwritten.
    const PatientDbResult loaded = PatientDatabase::loadForWindow(m_dbPath, m_snapshot, codePage());
    m_readOnly = loaded.status == PatientDbStatus::DatabaseDamaged;
    m_damage = loaded.damage;
    // A load without damage forgets what was asked before, so the same damage turning up again
    // later brings the question back.
    if (!m_readOnly)
        m_damageAsked = {};
    // True means a new database now stands in place of the damaged one, so the load starts over.
    // Damage already asked about gives false at once, which keeps this from going round on the
    // same file.
    if (m_readOnly && chooseForDamagedDatabase(loaded))
        return DatabaseToStringGrid();
    if (!m_readOnly)
        reportDatabase(m_ui, m_dbPath, loaded, true);
    // Done for the first load alone. Afterwards these buttons follow the selection and the search,
    // and a reload must not switch them back on.
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        const bool rows = m_snapshot.rowCount() > 0;
        for (QWidget *w : std::initializer_list<QWidget *>{Btn_TabForm, btnFirst, btnLast, btnNext, btnPrev, BtnFindPat,
                                                           BtnDeletPat, EditFields, BtnDeletPatAll, OpenTdf})
            w->setEnabled(rows);
    }
    // The file column is headed as the main window's File menu.
    QStringList captions{QStringLiteral("#"), shell::plainMenuCaption(m_ui.text(txt::FileMenu))};
    // The order of the labels is the order of the columns. Two captions stand before them and one
    // after, 2 + 21 + 1 = 24: the name is column 2, the birth date 4, the notes 19, the serial
    // number 22 and the folder 23. showRecord and the open commands use these numbers.
    for (QLabel *l : {NameBoxLabel, FirstNameBoxLabel, BirthdateLabel, SSNbLabel, StreetLabel, CityLabel, Phone1Label,
                      Phone2Label, AgeLabel, SexLabel, SizeLabel, WeightLabel, InsuranceLabel, InsNbLabel, EmployerLabel,
                      PhysicianLabel, HospitalLabel, NotesAdmMemoLabel, FirmwareLabel, MaskFieldLabel, SerialNbLabel})
        captions << l->text();
    captions << m_ui.text(txt::folder);
    // A change of selection while the model is being replaced is not a click, and must not move
    // the tree, whose nodes still belong to the old rows.
    m_syncing = true;
    m_gridModel->reset(&m_snapshot, codePage(), captions, [this](const QDate &date) { return shortDate(date); });
    // Twice the point size, so 9 points make rows of 18 pixels. A font sized in pixels reports -1,
    // and the lower bound keeps the height positive.
    const int rowHeight = 2 * std::max(1, TDFFilesGrid->font().pointSize());
    // A section can't be lower than the header's minimum, which comes from the style, so the
    // minimum is lowered before the row height is set.
    TDFFilesGrid->verticalHeader()->setMinimumSectionSize(1);
    TDFFilesGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_gridHeader->setFixedHeight(rowHeight + 2);
    m_syncing = false;
    // The user is told of an empty database, and the search is switched off because there is
    // nothing to find.
    if (m_snapshot.rowCount() == 0) {
        m_ui.message(shell::notice(m_ui.text(txt::empty_folder), windowTitle(), shell::MessageIcon::Information, 30));
        BtnFindPat->setEnabled(false);
    } else {
        // The tree is rebuilt next and chooses its own node.
        m_syncing = true;
        selectGridRow(1);
        m_syncing = false;
    }
    // A hidden grid means the tree is showing, so this keeps the view the user is in and just
    // brings its commands up to date.
    ShowTab(TDFFilesGrid->isHidden());
}

bool TPeloraPatDBForm::chooseForDamagedDatabase(const PatientDbResult &loaded)
{
    // The question comes once for the same damage. Later loads answer false here and the window
    // goes on showing the rows it could read, read-only.
    if (loaded.damage == m_damageAsked)
        return false;
    m_damageAsked = loaded.damage;
    // The question names the damage: the other roads need not tell it again.
    m_ui.firstTellingOf(m_dbPath, loaded.damage);
    // The user sees how many rows could still be read and under which free name the damaged file
    // would be kept before choosing.
    const QString choice = substitutePlaceholders(
        m_ui.text(txt::patientDbDamagedChoice),
        {QString::number(m_snapshot.rowCount()), QDir::toNativeSeparators(freeDamagedName(m_dbPath))});
    shell::Message ask = shell::damagedTableMessage(m_ui.messagePrefix(), m_dbPath, loaded.damage, m_ui.translated(),
                                                    QLatin1Char('\n') + choice);
    ask.caption = windowTitle();
    ask.icon = shell::MessageIcon::Question;
    ask.buttons = shell::MessageButtons::YesNo;
    // Reading on is the answer that changes nothing.
    ask.defaultButton = shell::DefaultButton::Second;
    ask.widthChars = 110;
    ask.extraHeight = 150;
    if (m_ui.message(ask) != shell::MessageAnswer::Yes)
        return false;
    const PatientDbResult started = PatientDatabase::startNewFromDamaged(m_dbPath, codePage());
    // If the new file can't be started, the failure is reported and the window stays with the rows
    // already read.
    if (!reportDatabase(m_ui, m_dbPath, started))
        return false;
    if (!started.keptCopy.isEmpty())
        m_ui.message(shell::notice(
            m_ui.messagePrefix() + QLatin1Char(' ')
                + substitutePlaceholders(m_ui.text(txt::patientDbNewStarted),
                                                {QDir::toNativeSeparators(m_dbPath), QString::number(started.rowsAdded),
                                                 QDir::toNativeSeparators(started.keptCopy)}),
            windowTitle(), shell::MessageIcon::Information, 60));
    // Tells DatabaseToStringGrid that the file has changed and that m_snapshot no longer matches
    // it.
    return true;
}

bool TPeloraPatDBForm::refusedReadOnly()
{
    // In the normal case there is no message and the caller goes on. True means the change must be
    // dropped, and the user has already been told why.
    if (!m_readOnly)
        return false;
    shell::Message told = shell::damagedTableMessage(m_ui.messagePrefix(), m_dbPath, m_damage, m_ui.translated(),
                                                     m_ui.text(txt::patientDbReadOnly));
    told.caption = windowTitle();
    m_ui.message(told);
    return true;
}

bool TPeloraPatDBForm::reportChange(const PatientDbResult &result)
{
    if (result.status != PatientDbStatus::DatabaseDamaged)
        return reportDatabase(m_ui, m_dbPath, result);
    // The file was sound when it was loaded, but the change found it damaged. From here on the
    // window is read-only, just as if the load had found the damage.
    m_readOnly = true;
    m_damage = result.damage;
    m_ui.firstTellingOf(m_dbPath, result.damage);
    // m_readOnly was set just above, so this shows its message; the return value adds nothing
    // here. The telling is recorded first, so that other roads don't report the same damage again.
    refusedReadOnly();
    return false;
}

void TPeloraPatDBForm::StringGridToTreeView()
{
    const QIcon rootImage = style()->standardIcon(QStyle::SP_DriveHDIcon);
    // The three pictures are made once and kept for later reloads. Their place in the list is the
    // node state: 0 none, 1 match, 2 no match.
    if (m_fileIcons.isEmpty())
        for (int state = 0; state <= 2; ++state)
            m_fileIcons << nodeIcon(style()->standardIcon(QStyle::SP_FileIcon), state);
    m_syncing = true;
    FileListTreeView->setUpdatesEnabled(false);
    // The old nodes go before m_nodeStates is replaced, so none of them can be drawn with the
    // states of the new rows.
    FileListTreeView->clear();
    m_root = new QTreeWidgetItem(QStringList{m_dbPath});
    m_root->setIcon(0, nodeIcon(rootImage, 0));
    QList<QTreeWidgetItem *> children;
    const int rows = gridRowCount();
    children.reserve(rows);
    // One state per row, all without a mark: a reload forgets the marks of an earlier search.
    m_nodeStates = QList<int>(rows, 0);
    for (int r = 1; r <= rows; ++r)
        children << new FileNode(*this, r - 1);
    // Worked out before the nodes join the tree, since the header may ask for the column's width
    // as soon as they do, and FileTree answers from this index.
    m_widestFileNode = widestFileNode();
    // The files are added to the root while it still stands alone, so the tree takes in one
    // finished branch instead of thousands of single rows.
    m_root->addChildren(children);
    FileListTreeView->addTopLevelItem(m_root);
    m_root->setExpanded(true);
    FileListTreeView->setUpdatesEnabled(true);
    FileListTreeView->setCurrentItem(m_root);
    m_syncing = false;
    // The signal for the new current item was held back, so the handler is called here. With the
    // root current it empties the record and takes back the row DatabaseToStringGrid had selected.
    FileListTreeViewChange(FileListTreeView);
}

QString TPeloraPatDBForm::fileNodeText(int index) const
{
    // Only the last extension goes: "Ann.v2.tdf" shows as "Ann.v2".
    return QFileInfo(gridCell(index + 1, 1)).completeBaseName();
}

int TPeloraPatDBForm::widestFileNode() const
{
    TextWidths widths(FileListTreeView->font());
    int widest = -1;
    int widestIndex = -1;
    for (int i = 0; i < gridRowCount(); ++i) {
        // The name as the node shows it: the file's name without its folder and its last extension.
        QByteArrayView name = trimmedCellView(m_gridModel->cellBytes(i, 1));
        // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole name stays.
        // These steps on the raw bytes must give the same name as fileNodeText, or the wrong node
        // is taken for the widest.
        name = name.sliced(name.lastIndexOf('/') + 1);
        if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
            name = name.first(dot);
        int width = widths.ascii(name);
        // Names beyond ASCII can't be summed from the table; they are decoded by fileNodeText and
        // measured whole.
        if (width < 0)
            width = widths.exact(fileNodeText(i));
        // The start value of -1 lets even an empty name win over no name, so -1 is returned only
        // for a database without rows. Among equal widths the first one stays.
        if (width > widest) {
            widest = width;
            widestIndex = i;
        }
    }
    return widestIndex;
}

void TPeloraPatDBForm::AutoSizeGridColumns(int column)
{
    TextWidths widths(TDFFilesGrid->font());
    const QFontMetrics &cells = widths.metrics();
    const QFontMetrics header(m_gridHeader->font());
    // The birth dates are formatted to be measured: while the grid is hidden their column waits
    // until ShowTab shows it.
    const bool datesWait = TDFFilesGrid->isHidden();
    const int rows = gridRowCount();
    const int columns = m_gridModel->columnCount();
    const int first = column >= 0 ? column : 0;
    // A single column is first and last at once; if it lies beyond the model's columns, the loops
    // have nothing to do.
    const int last = column >= 0 ? std::min(column, columns - 1) : columns - 1;
    QList<int> widestEstimate(columns, 0);
    const auto measured = [&](int c) { return c != PatientGridModel::kBirthDateColumn || !datesWait; };
    // Column 0 holds the row numbers: the last is the widest.
    QList<int> widestRow(columns, -1);
    if (columns > 0)
        widestRow[0] = rows - 1;
    // Row by row: each row's cells lie together in memory.
    for (int r = 0; r < rows; ++r) {
        // Column 0 is skipped because its widest row is already known: with 1200 rows that is the
        // row numbered 1200.
        for (int c = std::max(first, 1); c <= last; ++c) {
            if (!measured(c))
                continue;
            // The birth date is drawn as a date, not as its stored day number.
            QByteArray birthDate;
            // Turned into bytes so that the formatted date can take the quick ASCII road like the
            // other cells.
            if (c == PatientGridModel::kBirthDateColumn)
                birthDate = m_gridModel->displayText(r, c).toUtf8();
            const QByteArrayView bytes = c == PatientGridModel::kBirthDateColumn ? QByteArrayView(birthDate)
                                                                                 : m_gridModel->cellBytes(r, c);
            int estimate = widths.ascii(bytes);
            if (estimate < 0)
                estimate = widths.exact(m_gridModel->displayText(r, c));
            // An empty cell has width 0 and doesn't beat the start value. A column with nothing
            // but empty cells keeps row -1, and its caption alone decides the width.
            if (estimate > widestEstimate[c]) {
                widestEstimate[c] = estimate;
                widestRow[c] = r;
            }
        }
    }
    for (int c = first; c <= last; ++c) {
        if (!measured(c)) {
            // ShowTab looks at this flag when it shows the grid, and then calls back for this one
            // column.
            m_birthDatesWait = true;
            continue;
        }
        if (c == PatientGridModel::kBirthDateColumn)
            m_birthDatesWait = false;
        int widest = header.horizontalAdvance(m_gridModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        // Just the widest row of each column is measured exactly. The larger of estimate and exact
        // width counts, so the text fits even where the sum of single characters came out smaller.
        if (widestRow[c] >= 0)
            widest = std::max({widest, widestEstimate[c], cells.horizontalAdvance(m_gridModel->displayText(widestRow[c], c))});
        TDFFilesGrid->setColumnWidth(c, std::max(widest, 1) + kColumnPadding);
    }
}

// ---- views ----

void TPeloraPatDBForm::ShowTab(bool treeShown)
{
    bodySplitter->setVisible(treeShown);
    TreeViewPanel->setVisible(treeShown);
    InfoPanel->setVisible(treeShown);
    TDFFilesGrid->setVisible(!treeShown);
    // This has to come after setVisible: AutoSizeGridColumns passes over the birth dates for as
    // long as the grid is hidden.
    if (!treeShown && m_birthDatesWait)
        AutoSizeGridColumns(PatientGridModel::kBirthDateColumn);
    // Editing works on the record panel, which is shown with the tree only.
    EditFields->setEnabled(treeShown);
    Btn_TabForm->setToolTip(m_ui.text(treeShown ? txt::items_in_list : txt::list_windows));
    Btn_TabForm->setText(Btn_TabForm->toolTip());
    // Outside a search no row is hidden, and the selection handlers have already set the commands.
    if (!searchActive())
        return;
    setNavigationEnabled(true);
    // The row commands start switched off and come back only if the view now shown has a usable
    // selection. In the grid, a selected row that the search hides counts as none and switches
    // navigation off too.
    enableRowCommands(false);
    if (!treeShown) {
        const int row = selectedGridRow();
        if (row >= 1 && gridRowVisible(row))
            enableRowCommands(true);
        else
            setNavigationEnabled(false);
    } else if (fileNodeSelected()) {
        enableRowCommands(true);
    }
}

void TPeloraPatDBForm::Btn_TabFormClick(QObject *)
{
    // Passes the opposite of the present state: a visible grid gives true, which brings the tree
    // back.
    ShowTab(!TDFFilesGrid->isHidden());
}

// ---- record ----

void TPeloraPatDBForm::FileListTreeViewChange(QObject *)
{
    const bool file = fileNodeSelected();
    OpenTdf->setEnabled(file);
    BtnDeletPat->setEnabled(file);
    // Without an open document the button is left as it is, disabled since buildToolBar, because
    // there is no patient page to take the record.
    if (documentOpen())
        SelectPat->setEnabled(file);
    // The root, or no node at all, stands for no file, so the fields are emptied and row 0 clears
    // the grid's selection.
    if (!file) {
        clear_edit();
        m_syncing = true;
        selectGridRow(0);
        m_syncing = false;
        return;
    }
    const int row = selectedNodeIndex() + 1;
    // Without this the grid's selection signal would call TDFFilesGridClick, which would select
    // the tree node in turn.
    m_syncing = true;
    selectGridRow(row);
    m_syncing = false;
    showRecord(row);
}

void TPeloraPatDBForm::showRecord(int row)
{
    // The numbers are the grid columns in the order of the captions. Birth date, sex and notes are
    // handled below, and the age in column 10 is not copied because Calcage works it out.
    const QList<std::pair<QLineEdit *, int>> cells = {
        {NameBox, 2},  {FirstNameBox, 3}, {SSNb, 5},       {Adress, 6},    {City, 7},      {Phone1, 8},
        {Phone2, 9},   {HeightEdit, 12},  {WeightEdit, 13}, {InsCy, 14},    {InsNb, 15},    {Employ, 16},
        {Physician, 17}, {Hospital, 18},  {Firmware, 20},  {MaskField, 21}, {SerialNb, 22},
    };
    // A text longer than its field shows from its first character, as it reads.
    for (const auto &[edit, column] : cells) {
        edit->setText(gridCell(row, column));
        edit->setCursorPosition(0);
    }
    NotesAdmMemo->setPlainText(gridCell(row, 19));

    const QString birth = gridCell(row, PatientGridModel::kBirthDateColumn);
    // A stored birth date comes in three forms: empty, a whole number of days, or text. "21500" is
    // taken as a day number and shown as a date, while "12/05/1960" isn't a whole number and goes
    // to the last branch.
    bool whole = false;
    const int day = birth.toInt(&whole);
    if (birth.isEmpty()) {
        Birthdate->clear();
        setPickerValue(data::kNoBirthDate);
    } else if (whole) {
        Birthdate->setText(birthDateShown(birth, [this](const QDate &date) { return shortDate(date); }));
        setPickerValue(day);
    } else {
        // Shown as it stands; the picker holds the date only when the text is one.
        Birthdate->setText(birth);
        // Text that can't be read as a date leaves the picker empty, while the field still shows
        // what the database holds.
        setPickerValue(data::birthDateFromHeaderText(birth, shortDateFormat()).value_or(data::kNoBirthDate));
    }
    const QString sex = gridCell(row, 11);
    // A text that starts with one of these letters is cut to that letter, so "Male" becomes "M",
    // which the symbol font draws as a sign. Other text is shown whole.
    const bool sign = !sex.isEmpty() && QStringLiteral("MmFf").contains(sex.at(0));
    Sex->setText(sign ? QString(sex.at(0)) : sex);

    // The age is never left from the patient shown before.
    Age->clear();
    // Both calculations read the record through shownPatient, so they come after the fields are
    // filled. Without a birth date the age stays empty.
    CalcBMI();
    if (!Birthdate->text().isEmpty())
        Calcage();
}

void TPeloraPatDBForm::clear_edit()
{
    for (QLineEdit *e : {NameBox, FirstNameBox, Birthdate, Age, Adress, City, Phone1, Phone2, SSNb, Sex, HeightEdit,
                         WeightEdit, IMCEdit, InsCy, InsNb, Employ, Physician, Hospital, MaskField, Firmware, SerialNb})
        e->clear();
    NotesAdmMemo->clear();
    // Sets the choice back to its empty entry; this sends no activated signal, so SexEditChange
    // isn't run.
    SexEdit->setCurrentIndex(0);
    setPickerValue(data::kNoBirthDate);
}

QString TPeloraPatDBForm::shortDateFormat() const
{
    return m_ui.dateFormat();
}

QString TPeloraPatDBForm::shortDate(const QDate &date) const
{
    return date.toString(shortDateFormat());
}

double TPeloraPatDBForm::pickerValue() const
{
    const std::optional<QDate> date = PickerBirthDate->date();
    // An empty picker and a date before the first one allowed both give kNoBirthDate, so callers
    // have just one value to test for.
    return date && *date >= data::kFirstBirthDate ? DateTime::fromDate(*date) : data::kNoBirthDate;
}

void TPeloraPatDBForm::setPickerValue(double days)
{
    // The format is set each time, so a date format changed in the meantime is used for the date
    // shown next.
    PickerBirthDate->setDateFormat(shortDateFormat());
    const QDate date = DateTime::toDate(days);
    // The value for no date and days before the first birth date allowed both show an empty
    // picker, the same limit pickerValue applies when reading.
    PickerBirthDate->showDate(!DateTime::equal(days, data::kNoBirthDate) && date >= data::kFirstBirthDate
                                  ? std::optional<QDate>(date)
                                  : std::nullopt);
}

data::Patient TPeloraPatDBForm::shownPatient() const
{
    // During editing the values typed so far are kept in m_entry, and that one counts rather than
    // the record.
    if (m_editMode)
        return m_entry;
    data::PatientHeader h = recordHeader();
    // The sex is taken from the field as shown, where showRecord has already cut it down to its
    // letter.
    h.sex = Sex->text();
    return data::Patient::fromHeader(h, shortDateFormat());
}

void TPeloraPatDBForm::Calcage()
{
    // The age a birth date gives: a record shows no age of its own.
    const data::Patient p = shownPatient();
    // Without a birth date the Age field is left alone. showRecord empties it beforehand, so no
    // earlier patient's age remains.
    if (p.birthDate)
        Age->setText(p.ageText(platform::Clock::now().date()));
}

void TPeloraPatDBForm::CalcBMI()
{
    const std::optional<double> bmi = shownPatient().bodyMassIndex();
    // When no index can be worked out the field is emptied, so it can't keep the value of the
    // record shown before.
    IMCEdit->setText(bmi ? data::bodyMassIndexText(*bmi, platform::InterfaceNumbers::locale()) : QString());
}

// ---- navigation and selection ----

QTreeWidgetItem *TPeloraPatDBForm::fileNode(int index) const
{
    // Null before the first load and for an index outside the files, so callers can test the node
    // instead of the range.
    return m_root && index >= 0 && index < m_root->childCount() ? m_root->child(index) : nullptr;
}

int TPeloraPatDBForm::selectedNodeIndex() const
{
    const QTreeWidgetItem *item = FileListTreeView->currentItem();
    // The root has no parent and therefore gives -1, as does a tree without a current item. The
    // cast is needed because indexOfChild takes a plain pointer; the node isn't changed.
    return item && item->parent() == m_root ? m_root->indexOfChild(const_cast<QTreeWidgetItem *>(item)) : -1;
}

void TPeloraPatDBForm::selectTreeNode(int index)
{
    // Any negative index means the root. An index past the last file changes nothing.
    if (index < 0) {
        if (m_root)
            FileListTreeView->setCurrentItem(m_root);
    } else if (QTreeWidgetItem *node = fileNode(index)) {
        FileListTreeView->setCurrentItem(node);
    }
}

bool TPeloraPatDBForm::fileNodeSelected() const
{
    return selectedNodeIndex() >= 0;
}

bool TPeloraPatDBForm::searchActive() const
{
    // There is no separate flag for a search: the two buttons are the state, so code that enables
    // or disables either of them also changes this answer.
    return !BtnFindPat->isEnabled() && Btn_SearchStop->isEnabled();
}

bool TPeloraPatDBForm::documentOpen() const
{
    return m_document.isOpen();
}

int TPeloraPatDBForm::selectedGridRow() const
{
    const QModelIndex current = TDFFilesGrid->selectionModel()->currentIndex();
    // A row can be current without being selected, for instance in the middle of a mouse press.
    // Only a row that is both counts, otherwise the answer is 0.
    if (!current.isValid() || !TDFFilesGrid->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return 0;
    return current.row() + 1;
}

void TPeloraPatDBForm::selectGridRow(int row)
{
    QItemSelectionModel *selection = TDFFilesGrid->selectionModel();
    // Row 0 is the usual way to ask for no selection. clear drops the current row as well, so
    // selectedGridRow then gives 0.
    if (row < 1 || row > gridRowCount()) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(m_gridModel->index(row - 1, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TPeloraPatDBForm::gridRowVisible(int row) const
{
    // The range is tested first, so row 0 counts as not visible. A row that is hidden in the grid
    // still exists and keeps its number.
    return row >= 1 && row <= gridRowCount() && !TDFFilesGrid->isRowHidden(row - 1);
}

QString TPeloraPatDBForm::gridCell(int row, int column) const
{
    // Callers count rows from 1, the model from 0.
    return m_gridModel->cellText(row - 1, column);
}

int TPeloraPatDBForm::gridRowCount() const
{
    return m_gridModel->rowCount();
}

int TPeloraPatDBForm::stateImage(int node) const
{
    // Here node 0 is the root, which carries no mark, and file nodes count from 1.
    return node > 0 ? m_nodeStates.value(node - 1) : 0;
}

void TPeloraPatDBForm::setNodeState(int index, int state)
{
    QTreeWidgetItem *node = fileNode(index);
    // An unchanged state ends here, so marking the same result again doesn't make the view redraw
    // its nodes.
    if (!node || index >= m_nodeStates.size() || m_nodeStates.at(index) == state)
        return;
    m_nodeStates[index] = state;
    // The cast holds because StringGridToTreeView puts nothing but FileNode objects under the
    // root.
    static_cast<FileNode *>(node)->stateChanged();
}

void TPeloraPatDBForm::setNavigationEnabled(bool enabled)
{
    for (QToolButton *b : {btnFirst, btnLast, btnNext, btnPrev})
        b->setEnabled(enabled);
}

void TPeloraPatDBForm::enableRowCommands(bool enabled)
{
    BtnDeletPat->setEnabled(enabled);
    OpenTdf->setEnabled(enabled);
    // Taking a record over needs an open document besides a selected row.
    SelectPat->setEnabled(enabled && documentOpen());
}

void TPeloraPatDBForm::TDFFilesGridClick(QObject *)
{
    // With no row selected this passes 0 - 1 = -1 and so goes to the root. The tree's change
    // handler then fills or clears the record, which is why nothing is shown from here directly.
    if (FileListTreeView->currentItem())
        selectTreeNode(selectedGridRow() - 1);
    if (!searchActive())
        return;
    // During a search the commands are switched off first and come back only for a selected row
    // that the search left visible.
    setNavigationEnabled(false);
    enableRowCommands(false);
    const int row = selectedGridRow();
    if (row >= 1 && gridRowVisible(row)) {
        setNavigationEnabled(true);
        enableRowCommands(true);
    }
}

void TPeloraPatDBForm::navigateTo(int index)
{
    // Nothing moves without a selected node or a node to move to; index -1 is the root.
    if (!FileListTreeView->currentItem() || (index >= 0 && !fileNode(index)))
        return;
    // Selecting the node runs FileListTreeViewChange, which brings the grid's row along, so
    // selectedGridRow below already speaks of the new row.
    selectTreeNode(index);
    // The steps go through all files, also those the search has hidden from the grid. Landing on a
    // hidden row switches the commands off until a visible row is clicked.
    if (!TDFFilesGrid->isHidden() && searchActive() && !gridRowVisible(selectedGridRow())) {
        setNavigationEnabled(false);
        enableRowCommands(false);
    }
}

void TPeloraPatDBForm::btnFirstClick(QObject *)
{
    navigateTo(0);
}

void TPeloraPatDBForm::btnLastClick(QObject *)
{
    // Without files the last index would be -1, which navigateTo takes for the root.
    if (m_root && m_root->childCount() > 0)
        navigateTo(m_root->childCount() - 1);
}

void TPeloraPatDBForm::btnNextClick(QObject *)
{
    // From the last file nothing moves: with 3 files the selected index is 2, node 3 doesn't
    // exist, and navigateTo returns.
    navigateTo(FileListTreeView->currentItem() == m_root ? 0 : selectedNodeIndex() + 1);
}

void TPeloraPatDBForm::btnPrevClick(QObject *)
{
    // Before the first file comes the root; before the root nothing.
    if (FileListTreeView->currentItem() != m_root)
        navigateTo(selectedNodeIndex() - 1);
}

// ---- opening the selected file ----

void TPeloraPatDBForm::FileListTreeViewDblClick(QObject *)
{
    if (!fileNodeSelected())
        return;
    const int row = selectedNodeIndex() + 1;
    // Column 23 holds the folder and column 1 the file's name.
    spawn_exec(folderJoined(gridCell(row, 23), gridCell(row, 1)));
}

void TPeloraPatDBForm::TDFFilesGridDblClick(QObject *)
{
    const int row = selectedGridRow();
    // A double click without a selected row, or with a selected row the search has hidden, opens
    // nothing.
    if (row < 1 || !gridRowVisible(row))
        return;
    spawn_exec(folderJoined(gridCell(row, 23), gridCell(row, 1)));
}

void TPeloraPatDBForm::OpenTdfClick(QObject *)
{
    // The grid's row serves the tree view too, since FileListTreeViewChange selects the matching
    // row even while the grid is hidden.
    const int row = selectedGridRow();
    if (row < 1)
        return;
    spawn_exec(folderJoined(gridCell(row, 23), gridCell(row, 1)));
}
