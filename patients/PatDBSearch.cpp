// The patient search: a dialog of four patterns, matched over the rows shown; rows that do not
// match are hidden in the grid and marked in the tree.
#include <QDialog>
#include "TextRecords.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientSearch.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "shell/LanguageFonts.h"
#include "shell/ThemeColours.h"
#include "shell/core/ProgramCaption.h"

namespace {

constexpr int kDialogWidth = 400;
// The four entries start at 40, 65, 90 and 115 pixels from the top.
constexpr int kEntryTop = 40;
constexpr int kEntryStep = 25;
constexpr int kButtonHeight = 25;
constexpr int kDialogPoints = 9;
// The modal results of the two buttons.
constexpr int kFindResult = QDialog::Accepted;
// Differs from both Accepted (1) and Rejected (0), the result of closing the window. Only
// kFindResult starts a search, so cancelling and closing come to the same.
constexpr int kAbortResult = 3;

void setPoints(QWidget *w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

} // namespace

// Runs the search dialog and marks the rows that match. The dialog lives on the stack, while the
// form's search members point to its children so that other handlers can reach them. Those
// pointers are valid only while the dialog is open.
void TPeloraPatDBForm::BtnFindPatClick(QObject *)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("searchDialog"));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(kProgramCaption + QLatin1Char(' ') + hint(BtnFindPat));
    dialog.setPalette(palette());
    dialog.setAutoFillBackground(true);
    const int W = kDialogWidth;

    auto *icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("searchIcon"));
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &dialog).pixmap(extent, extent));
    icon->setGeometry(10, 10, extent, extent);
    auto *prompt = new QLabel(m_ui.text(txt::SearCriteriaBD), &dialog);
    prompt->setObjectName(QStringLiteral("searchPrompt"));
    setPoints(prompt, kDialogPoints);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt->setGeometry(50, 15, W - 50, 60);

    QPalette black = dialog.palette();
    black.setColor(QPalette::Text, Qt::black);
    // Creates one entry with its label. The pointer is taken by reference because the form's own
    // member has to be set. With a width of 400 the label spans 5 to 195 and the entry 200 to 390.
    // The event filter lets the form see the entry's keys.
    auto entry = [&](QLineEdit *&member, const char *name, const QString &caption, int top) {
        member = new QLineEdit(&dialog);
        member->setObjectName(QLatin1String(name));
        member->setPalette(black);
        member->setGeometry(W / 2, top, W / 2 - 10, member->sizeHint().height());
        auto *label = new QLabel(caption, &dialog);
        label->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(5, top, W / 2 - 10, member->height());
        label->setBuddy(member);
        member->installEventFilter(this);
    };
    entry(searchSerialEdit, "searchSerialEdit", SerialNbLabel->text(), kEntryTop);
    entry(searchLastNameEdit, "searchLastNameEdit", NameBoxLabel->text(), kEntryTop + kEntryStep);
    entry(searchFirstNameEdit, "searchFirstNameEdit", FirstNameBoxLabel->text(), kEntryTop + 2 * kEntryStep);
    entry(searchAllFieldsEdit, "searchAllFieldsEdit", m_ui.text(txt::ALlFieldsBD) + QLatin1Char(':'),
          kEntryTop + 3 * kEntryStep);
    // The find button does not exist yet at this point; searchEntryChanged() returns early while
    // its pointer is null.
    connect(searchSerialEdit, &QLineEdit::textChanged, this, [this] { ALabEditEmpty(searchSerialEdit); });
    connect(searchLastNameEdit, &QLineEdit::textChanged, this, [this] { ALabEditEmpty2(searchLastNameEdit); });
    connect(searchFirstNameEdit, &QLineEdit::textChanged, this, [this] { ALabEditEmpty3(searchFirstNameEdit); });
    connect(searchAllFieldsEdit, &QLineEdit::textChanged, this, [this] { ALabEditEmpty4(searchAllFieldsEdit); });

    // QRect::bottom() lies one pixel above the real lower edge, hence the 1; the 10 is the gap. An
    // entry at 115 that is 22 high has its bottom at 136, so the buttons start at 147.
    const int buttonTop = searchAllFieldsEdit->geometry().bottom() + 1 + 10;
    auto button = [&](const QString &caption, const char *name, int left, int result) {
        auto *b = new platform::ColorButton(caption, &dialog);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, buttonTop, W / 2 - 10, kButtonHeight);
        setPoints(b, kDialogPoints);
        b->setFaceColour(m_colours.shadeColour);
        b->setTextColour(m_colours.textColour);
        // Push buttons in a dialog are auto-default otherwise, and Enter would press whichever has
        // the focus. Only the find button is made the default.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
        return b;
    };
    searchFindButton = button(m_ui.text(txt::find_files), "searchFindButton", 5, kFindResult);
    // No pattern has been typed yet; searchEntryChanged() enables it with the first text.
    searchFindButton->setEnabled(false);
    searchFindButton->setDefault(true);
    platform::ColorButton *cancel = button(m_ui.text(txt::cancel), "searchCancelButton", W / 2, kAbortResult);
    dialog.setFixedSize(W, buttonTop + kButtonHeight + 40);
    QWidget::setTabOrder(searchSerialEdit, searchLastNameEdit);
    QWidget::setTabOrder(searchLastNameEdit, searchFirstNameEdit);
    QWidget::setTabOrder(searchFirstNameEdit, searchAllFieldsEdit);
    QWidget::setTabOrder(searchAllFieldsEdit, searchFindButton);
    QWidget::setTabOrder(searchFindButton, cancel);
    searchSerialEdit->setFocus();
    ApplyLanguageFont(&dialog, m_ui.languageId());

    const int result = platform::execModal(dialog);
    // Read before the pointers are cleared: the entries still exist, since the dialog is destroyed
    // only when this function ends.
    const PatientSearchPatterns patterns{searchSerialEdit->text(), searchLastNameEdit->text(),
                                         searchFirstNameEdit->text(), searchAllFieldsEdit->text()};
    // The entries die with the dialog. Left set, these pointers would dangle in
    // searchEntryChanged() and LabeledEditKeyPress(), which both test them.
    searchSerialEdit = searchLastNameEdit = searchFirstNameEdit = searchAllFieldsEdit = nullptr;
    searchFindButton = nullptr;
    if (result != kFindResult)
        return;
    markSearch(searchPatientRows(m_snapshot, patterns));
}

// Shows a search result: matches.at(0) belongs to grid row 1, which is view row 0. Node state 1
// marks a match and 2 a miss; Btn_SearchStopClick() sets 0 again.
void TPeloraPatDBForm::markSearch(const QList<bool> &matches)
{
    beginMarking();
    const int rows = gridRowCount();
    for (int r = 1; r <= rows; ++r) {
        // Rows the search did not read (added since) count as not matching.
        const bool match = r - 1 < matches.size() && matches.at(r - 1);
        // Rows are only hidden here, never shown again. That works because Find stays disabled
        // until Stop has brought all rows back.
        if (!match)
            TDFFilesGrid->setRowHidden(r - 1, true);
        setNodeState(r - 1, match ? 1 : 2);
    }
    endMarking();
    BtnFindPat->setEnabled(false);
    Btn_SearchStop->setEnabled(true);
    // The selected row may just have been hidden in the grid, and the row commands must not act on
    // a record the user cannot see. In the tree, misses are marked but not hidden, so the
    // selection stays usable.
    if (!TDFFilesGrid->isHidden() && !gridRowVisible(selectedGridRow())) {
        setNavigationEnabled(false);
        enableRowCommands(false);
    }
}

// Each call needs its endMarking(), or the views stay frozen. Between the two, only change the
// marks and visibility of existing rows: with the tree model's signals blocked, the view would not
// learn of rows added or removed.
void TPeloraPatDBForm::beginMarking()
{
    // Thousands of rows change at once: the views are told once, at the end.
    TDFFilesGrid->setUpdatesEnabled(false);
    TDFFilesGrid->verticalHeader()->setUpdatesEnabled(false);
    FileListTreeView->setUpdatesEnabled(false);
    FileListTreeView->model()->blockSignals(true);
}

void TPeloraPatDBForm::endMarking()
{
    FileListTreeView->model()->blockSignals(false);
    FileListTreeView->setUpdatesEnabled(true);
    // Signals blocked in the meantime are lost, not queued, so the tree has to be told to repaint.
    FileListTreeView->viewport()->update();
    TDFFilesGrid->verticalHeader()->setUpdatesEnabled(true);
    TDFFilesGrid->setUpdatesEnabled(true);
}

// Ends the search: every row is shown, every mark removed, and Find and Stop swap back.
void TPeloraPatDBForm::Btn_SearchStopClick(QObject *)
{
    beginMarking();
    const int rows = gridRowCount();
    for (int r = 0; r < rows; ++r) {
        TDFFilesGrid->setRowHidden(r, false);
        setNodeState(r, 0);
    }
    endMarking();
    Btn_SearchStop->setEnabled(false);
    BtnFindPat->setEnabled(true);
    setNavigationEnabled(true);
    // Without a selected file there is nothing for the row commands to act on, so they are left as
    // they are.
    if (fileNodeSelected())
        enableRowCommands(true);
}

// Like the three handlers after it, this ignores its sender, since all four entries are looked at
// together.
void TPeloraPatDBForm::ALabEditEmpty(QObject *)
{
    searchEntryChanged();
}

void TPeloraPatDBForm::ALabEditEmpty2(QObject *)
{
    searchEntryChanged();
}

void TPeloraPatDBForm::ALabEditEmpty3(QObject *)
{
    searchEntryChanged();
}

void TPeloraPatDBForm::ALabEditEmpty4(QObject *)
{
    searchEntryChanged();
}

// One filled entry is enough to allow a search. The text is not trimmed, so a single blank counts
// as a pattern.
void TPeloraPatDBForm::searchEntryChanged()
{
    if (!searchFindButton)
        return;
    bool any = false;
    for (const QLineEdit *e : {searchSerialEdit, searchLastNameEdit, searchFirstNameEdit, searchAllFieldsEdit})
        any = any || (e && !e->text().isEmpty());
    searchFindButton->setEnabled(any);
}

// Returns true when the key has been dealt with. That includes Enter with no pattern typed, so the
// key does not travel on to the dialog.
bool TPeloraPatDBForm::LabeledEditKeyPress(QWidget *entry, int key)
{
    // The test for a null entry is needed because the search members are null while no dialog is
    // open, and null would equal null.
    const bool searchEntry = entry && (entry == searchSerialEdit || entry == searchLastNameEdit
                                       || entry == searchFirstNameEdit || entry == searchAllFieldsEdit);
    if (!searchEntry || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    // Enter searches, as the find button does once a pattern is typed; with none it stays.
    if (searchFindButton && searchFindButton->isEnabled())
        searchFindButton->click();
    return true;
}
