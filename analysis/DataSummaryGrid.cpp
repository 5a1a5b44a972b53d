// The Data Summary grid StringGrid1 of a K5 breath log: day rows, the selected days' and all
// days' statistics rows, the column boxes kept in [DataSummary], and the click to the breath tree.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

#include "analysis/core/DataSummary.h"
#include "data/core/DetailBreathLoad.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/LanguageFonts.h"
#include "shell/core/FontNames.h"
#include "shell/core/ProgramIni.h"

using platform::DateTime;

namespace {

// How the settings file stores a data summary box.
QString boxStateText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

constexpr int kHeaderRowHeight = 16;
constexpr int kDayRowHeight = 20;
const QString kSection = QStringLiteral("DataSummary");

// Paints on top of the standard cell: the base class draws first, then StringGrid1DrawCell covers
// the header and statistics rows with their own colours and leaves the day rows as they are.
class DataSummaryDelegate : public QStyledItemDelegate {
public:
    DataSummaryDelegate(TMainForm &form, QObject *parent)
        : QStyledItemDelegate(parent), m_form(form)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        m_form.StringGrid1DrawCell(m_form.StringGrid1, index.column(), index.row(), option.rect, *painter);
    }

private:
    TMainForm &m_form;
};

// Reuses the item of a cell that has one; a new item becomes the property of the grid.
void setCell(QTableWidget *grid, int row, int col, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, col))
        item->setText(text);
    else
        grid->setItem(row, col, new QTableWidgetItem(text));
}

QString cellText(const QTableWidget *grid, int row, int col)
{
    const QTableWidgetItem *item = grid->item(row, col);
    return item ? item->text() : QString();
}

// Writes the cells a row gives; a null text leaves the cell as it was.
void writeRow(QTableWidget *grid, int row, const QStringList &cells)
{
    // A row shorter than the grid leaves the remaining columns alone, and cells beyond the last
    // column are dropped.
    for (int c = 0; c < cells.size() && c < grid->columnCount(); ++c)
        if (!cells[c].isNull())
            setCell(grid, row, c, cells[c]);
}

} // namespace

// The order is binding: setupDataSummaryGrid gives the box at position i the column 8 + i, so RChk
// governs column 8 and AHIChk column 15.
QList<QCheckBox *> TMainForm::dataSummaryBoxes() const
{
    return {RChk, LChk, P95Chk, P90Chk, P85Chk, P80Chk, ARDIChk, AHIChk};
}

// Runs its body once per grid. The dynamic property marks it as done, since a second pass would
// connect the boxes and the click twice.
void TMainForm::setupDataSummaryGrid()
{
    if (StringGrid1->property("dataSummaryReady").toBool())
        return;
    StringGrid1->setProperty("dataSummaryReady", true);
    StringGrid1->setItemDelegate(new DataSummaryDelegate(*this, StringGrid1));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // Without a minimum of 0 the style's smallest section size would keep a hidden day, or a
    // column whose box is off, from shrinking to nothing.
    StringGrid1->verticalHeader()->setMinimumSectionSize(0);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kHeaderRowHeight);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(0);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setWordWrap(false);
    const int columns[] = {8, 9, 10, 11, 12, 13, 14, 15};
    const QList<QCheckBox *> boxes = dataSummaryBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        boxes[i]->setProperty("Tag", columns[i]);
        // The clicked signal comes from the user's click and not from setChecked, so filling the
        // boxes from the settings file does not write them back one by one.
        connect(boxes[i], &QCheckBox::clicked, this, [this, box = boxes[i]] { ShowHideColumns(box); });
    }
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { StringGrid1Click(StringGrid1); });
    // A new language brings new headers.
    connect(this, &TMainForm::languageChanged, this, [this] {
        if (data::breathLogToRead(loadedDataSet))
            Titration2Grid();
    });
}

// Gathers what the summary builder needs. The records and the statistics are passed as pointers to
// this form's members, so the result is for use at once and not for keeping.
analysis::DataSummaryInput TMainForm::dataSummaryInput() const
{
    analysis::DataSummaryInput in;
    in.dayRecords = &dayRecords;
    in.period = &periodStats;
    in.minSessionMinutes = statsSettings().minSessionMinutes;
    analysis::DataSummaryTexts &t = in.texts;
    t.dateFormat = shortDateFormat();
    t.date = recordText(txt::date);
    // The label's own caption is preferred; without the label the translated word gets the colon
    // the caption would have.
    t.maskCaption = MaskLabel ? MaskLabel->text() : recordText(txt::mask) + QLatin1Char(':');
    t.pmax = recordText(txt::PMax);
    t.pmin = recordText(txt::PMin);
    t.abnormalResp = recordText(txt::response);
    t.leakage = recordText(txt::leakage);
    t.ahi = recordText(txt::index);
    t.session = recordText(txt::sessions);
    t.day = recordText(txt::day_abbreviation);
    t.codePage932 = CodePageOfLocale(configState.uiLanguageId) == 932;
    return in;
}

// Rebuilds the whole grid. Row 0 is the header, row i + 1 is day i, row n + 1 the selected days
// and row n + 2 all days: five days make eight rows, with the statistics in rows 6 and 7.
void TMainForm::Titration2Grid()
{
    setupDataSummaryGrid();
    const analysis::DataSummaryTable table = analysis::buildDataSummary(loadedDataSet, dataSummaryInput());
    const int n = int(table.days.size());
    // Cutting the grid to n + 1 rows first throws away the statistics rows of the previous fill,
    // so the ones added further down start empty.
    StringGrid1->setRowCount(n + 1);
    StringGrid1->setColumnCount(analysis::kDataSummaryColumns);
    // The grid stays disabled when there are no days; with at least one it is enabled again after
    // the statistics rows are in.
    StringGrid1->setEnabled(false);
    for (int i = 0; i < n; ++i) {
        const analysis::DataSummaryDayRow &row = table.days[i];
        // A hidden day keeps whatever its cells held.
        StringGrid1->setRowHeight(i + 1, row.shown ? kDayRowHeight : 0);
        if (row.shown)
            writeRow(StringGrid1, i + 1, row.cells);
    }
    StringGrid1->setToolTip(recordText(txt::Main_hint_317));
    writeRow(StringGrid1, 0, table.header);
    StringGrid1->setRowHeight(0, kHeaderRowHeight);
    RChk->setText(table.header[8]);
    LChk->setText(table.header[9]);
    AHIChk->setText(recordText(txt::index));
    if (StringGrid1->rowCount() > 1 && n > 0) {
        StringGrid1->setRowCount(n + 3);
        for (int r : {n + 1, n + 2})
            StringGrid1->setRowHeight(r, kHeaderRowHeight);
        writeRow(StringGrid1, n + 2, table.allDays);
        StringGrid1->setEnabled(true);
    }
    // Every column is fitted once all rows are written, because the widest text may stand in a
    // statistics row; the loop over the boxes then closes the columns that are off.
    AdjustColWidths(StringGrid1, -1);

    ProgramIni ini(configState.iniPath);
    QList<QPair<QString, QString>> changed;
    const auto boxes = dataSummaryBoxes();
    QStringList names;
    for (QCheckBox *box : boxes)
        names << box->objectName();
    // One read of the file for every box: each load comes here.
    const QStringList storedStates = ini.file().readStrings(kSection, names, QString());
    for (qsizetype b = 0; b < boxes.size(); ++b) {
        QCheckBox *box = boxes[b];
        const QString &stored = storedStates[b];
        // A missing or unreadable entry counts as 1, so the column shows.
        int value = 1;
        if (!platform::IniFile::parseInteger(stored, &value))
            value = 1;
        // Column 8 starts hidden after every rebuild.
        box->setChecked(box != RChk && value != 0);
        // Setting the check mark does not emit clicked, so the column has to be brought into line
        // by hand.
        showColumnOfBox(box);
        // Every load stores the boxes; one whose state is stored already leaves the file alone.
        if (stored != boxStateText(box))
            changed.append({box->objectName(), boxStateText(box)});
    }
    reportWrite(ini.file().writeStrings(kSection, changed), configState.iniPath);
}

// Fits one column, or every column for -1, to its widest text plus 10 pixels: a widest text of 42
// gives 52, and a column without text gets 1 + 10 = 11.
void TMainForm::AdjustColWidths(QTableWidget *grid, int column)
{
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (column != -1 && c != column)
            continue;
        int w = 1;
        for (int r = 0; r < grid->rowCount(); ++r)
            w = std::max(w, metrics.horizontalAdvance(cellText(grid, r, c)));
        grid->setColumnWidth(c, w + 10);
    }
}

// The user's click on a box: the column follows and the state is stored at once under the box's
// object name, the same key Titration2Grid reads.
void TMainForm::ShowHideColumns(QObject *sender)
{
    auto *box = qobject_cast<QCheckBox *>(sender);
    if (!box)
        return;
    showColumnOfBox(box);
    reportWrite(ProgramIni(configState.iniPath).file().writeString(kSection, box->objectName(), boxStateText(box)), configState.iniPath);
}

// The column number comes from the Tag property set in setupDataSummaryGrid. A column is hidden by
// width 0, so showing it again means measuring its texts anew.
void TMainForm::showColumnOfBox(QCheckBox *box)
{
    const int c = box->property("Tag").toInt();
    if (c >= 0 && box->isChecked())
        AdjustColWidths(StringGrid1, c);
    else
        StringGrid1->setColumnWidth(c, 0);
}

// Draws the last two rows, red for all days and cyan for the selected ones, and the header in the
// theme's colours. The row count must exceed 3 for that: one day already makes four rows, while a
// grid without days has just its header.
void TMainForm::StringGrid1DrawCell(QObject *, int col, int row, const QRect &rect, QPainter &painter)
{
    const int rows = StringGrid1->rowCount();
    const QString text = cellText(StringGrid1, row, col);
    if (rows > 3 && row >= rows - 2) {
        painter.fillRect(rect, row == rows - 1 ? QColor(Qt::red) : QColor(Qt::cyan));
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    } else if (row == 0) {
        const QColor fixed = themeColours.shadeColour.isValid() ? themeColours.shadeColour : QColor(Qt::lightGray);
        painter.fillRect(rect, fixed);
        painter.setPen(themeColours.textColour.isValid() ? themeColours.textColour : QColor(Qt::black));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

// Turns the clicked row into a selection in the breath tree and lets the tree's own handler move
// the breath view, so both ways of choosing days take the same path.
void TMainForm::StringGrid1Click(QObject *)
{
    const QList<QTableWidgetSelectionRange> ranges = StringGrid1->selectedRanges();
    if (ranges.isEmpty())
        return;
    // Row 0 is the header, so a day's index is its row less one. With five days the limit below is
    // 8 - 3 = 5: day 4 passes, and the selected days' row, which counts as 5, is turned away.
    const int first = ranges.first().topRow() - 1, last = ranges.first().bottomRow() - 1;
    // A selection that reaches a statistics row changes nothing.
    if (last >= StringGrid1->rowCount() - 3)
        return;
    // The tree stays silent while its nodes change one by one; a single itemSelectionChanged at
    // the end stands for them all.
    const bool blocked = TreeView1->blockSignals(true);
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        items << *it;
    // Every node, the last one too: a node left selected would widen the breath view's range.
    for (QTreeWidgetItem *item : std::as_const(items)) {
        item->setSelected(false);
        // The node's user data is an index into breathTreeLines; a line of level 1 with data of 0
        // or more carries the day's index.
        const int line = item->data(0, Qt::UserRole).toInt();
        if (line >= 0 && line < breathTreeLines.size() && breathTreeLines[line].level == 1 && breathTreeLines[line].data >= 0) {
            const int day = breathTreeLines[line].data;
            item->setSelected(first <= day && day <= last);
            item->setExpanded(false);
        }
    }
    TreeView1->blockSignals(blocked);
    // The header row comes out as day -1 and goes no further.
    if (first < 0 || last >= loadedDataSet.breathDayCount())
        return;
    // The plot already spans exactly these days, so the view need not be drawn again.
    if (PresPlot && DateTime::equal(PresPlot->bottomAxis().min(), loadedDataSet.breathDays[first].dayStart)
        && DateTime::equal(PresPlot->bottomAxis().max(), loadedDataSet.breathDays[last].dayEnd))
        return;
    // The selected days' row sits just above the last one; it takes over the clicked day's cells
    // before the breath view reacts.
    const int selectedRow = StringGrid1->rowCount() - 2;
    for (int c = 0; c < analysis::kDataSummaryColumns; ++c)
        setCell(StringGrid1, selectedRow, c, cellText(StringGrid1, last + 1, c));
    // The breath view takes the days from the tree's new selection (its handler calls showDataSummarySelection).
    emit TreeView1->itemSelectionChanged();
}

// The way back from the breath view: marks the given days in the grid and refreshes the selected
// days' row. The row count must be n + 3, which tells that the grid was filled for this data.
void TMainForm::showDataSummarySelection(int firstDay, int lastDay, bool wholeRecording)
{
    const int n = loadedDataSet.breathDayCount();
    if (StringGrid1->rowCount() != n + 3 || firstDay < 0 || lastDay < firstDay || lastDay >= n)
        return;
    // Signals are held back while the rows are marked from code. The selection mode is widened for
    // the range and then returned to single, so a user's click still picks one row.
    const bool blocked = StringGrid1->blockSignals(true);
    StringGrid1->clearSelection();
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setRangeSelected(QTableWidgetSelectionRange(firstDay + 1, 0, lastDay + 1, analysis::kDataSummaryColumns - 1), true);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->blockSignals(blocked);
    const int selectedRow = n + 1;
    // setCell writes even a null text, so this truly empties the row, which writeRow with null
    // cells would not. For the whole recording it stays empty.
    for (int c = 0; c < analysis::kDataSummaryColumns; ++c)
        setCell(StringGrid1, selectedRow, c, QString());
    if (!wholeRecording)
        StrinGrid1StatRow();
}

// Computes the selected days' row from the rows marked in the grid, so the selection has to be in
// place before the call.
void TMainForm::StrinGrid1StatRow()
{
    const QList<QTableWidgetSelectionRange> ranges = StringGrid1->selectedRanges();
    if (ranges.isEmpty())
        return;
    const int first = ranges.first().topRow() - 1, last = ranges.last().bottomRow() - 1;
    // The grid is enabled again only if selectedDaysRow sets the flag; otherwise it stays closed
    // to clicks.
    StringGrid1->setEnabled(false);
    bool enable = false;
    const QStringList cells = analysis::selectedDaysRow(loadedDataSet, dataSummaryInput(), first, last, enable);
    writeRow(StringGrid1, StringGrid1->rowCount() - 2, cells);
    if (enable)
        StringGrid1->setEnabled(true);
}
