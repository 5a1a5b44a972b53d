// The Data Summary page of a K5 breath log: day rows, the selected days' and all days'
// statistics rows, the column boxes kept in [DataSummary], and the click that chooses days.
#include "analysis/DataSummaryPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QTableWidget>

#include <future>

#include "TextRecords.h"
#include "analysis/core/DataLoad.h"
#include "analysis/core/DataSummaryLayout.h"
#include "data/PatientPage.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/IniFile.h"
#include "platform/ControlColours.h"
#include "platform/PageScroll.h"
#include "platform/StyledTextCells.h"
#include "platform/TextInk.h"
#include "shell/ThemeColours.h"
#include "shell/core/FontNames.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"

namespace {

// How the settings file stores a data summary box.
QString stateText(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

QString boxStateText(const QCheckBox *box)
{
    return stateText(box->isChecked());
}

constexpr int kHeaderRowHeight = 16;
constexpr int kDayRowHeight = 20;
// Room beside a cell's text, and the least of it when the grid is narrow.
constexpr int kCellPadding = 10;
constexpr int kLeastCellPadding = 8;

// Changes the text of an existing item, or hands the grid a new one, which it then owns.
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
    // Stops at the shorter of the two, the row's cells or the grid's columns.
    for (int c = 0; c < cells.size() && c < grid->columnCount(); ++c)
        if (!cells[c].isNull())
            setCell(grid, row, c, cells[c]);
}

// A box's state after a fill from what the ini holds: column 8 starts hidden after every
// rebuild, the others as stored (shown when nothing is).
bool filledBoxState(qsizetype box, const QString &stored)
{
    // For the second box a stored "0" gives off, "1" gives on and an unreadable text gives on; the
    // first box comes out off whatever is stored.
    int value = 1;
    if (!platform::IniFile::parseInteger(stored, &value))
        value = 1;
    return box != 0 && value != 0;
}

} // namespace

// The day rows' figures as the style paints them, each distinct text laid out once.
class DataSummaryPage::Delegate : public platform::StyledTextCells {
public:
    Delegate(const DataSummaryPage &page, QObject *parent) : StyledTextCells(parent), m_page(page) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A column whose box is off, or a hidden day, has no room: nothing of its cells shows.
        if (option.rect.width() <= 0 || option.rect.height() <= 0)
            return;
        // The style's item (its text laid out and drawn) would be painted over.
        if (!m_page.coversCell(index.row()))
            StyledTextCells::paint(painter, option, index);
        // Runs for every visible cell, after the style's painting or in place of it; for a day row
        // it draws nothing.
        m_page.drawCell(index.column(), index.row(), option.rect, *painter);
    }

private:
    const DataSummaryPage &m_page;
};

namespace analysis {

// The input points into the analysis instead of copying it, so the analysis must stay alive and
// unchanged while the input is in use.
DataSummaryInput dataSummaryInput(const PeriodAnalysis &analysis, const StatsSettings &settings,
                                            const TranslatedTexts &texts, const PatientPage &patientPage)
{
    DataSummaryInput in;
    in.dayRecords = &analysis.dayRecords;
    in.period = &analysis.stats;
    in.chosen = &analysis.period;
    in.minSessionMinutes = settings.minSessionMinutes;
    const std::optional<PatientPage::Caption> mask = patientPage.caption(PatientPage::Field::Mask);
    // The caption shown on the patient page wins; if the page has none, the translated word gets a
    // colon.
    in.texts = dataSummaryTexts(texts, mask ? mask->text : texts.text(txt::mask) + QLatin1Char(':'));
    return in;
}

} // namespace analysis

// Stores references to the analysis, settings, patient page and theme, which must all outlive the
// page. No control exists yet; buildControls makes them, and layOut, clear and shownRows check for
// the grid because of that.
DataSummaryPage::DataSummaryPage(const data::Document &document, shell::UiServices ui, const analysis::PeriodAnalysis &analysis,
                                 const ProgramSettings &settings, const PatientPage &patientPage, const ThemeColours &theme,
                                 QWidget *parent)
    : QWidget(parent), m_set(document.dataSet()), m_ui(std::move(ui)), m_analysis(analysis), m_settings(settings),
      m_patientPage(patientPage), m_theme(theme)
{
    setObjectName(QStringLiteral("DataSum"));
}

void DataSummaryPage::buildControls()
{
    m_content = platform::PageScroll::contentOf(this);
    m_grid = new QTableWidget(m_content);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The object names are also the keys of the stored states, and a box's position decides its
    // column: box i belongs to column kFirstOptionalColumn + i. A change in order here shifts
    // columns and texts.
    const char *names[] = {"RChk", "LChk", "P95Chk", "P90Chk", "P85Chk", "P80Chk", "ARDIChk", "AHIChk"};
    const char *texts[] = {"R", "L", "P95", "P90", "P85", "P80", "ARDI", "AHI"};
    for (int i = 0; i < 8; ++i) {
        auto *box = new QCheckBox(m_content);
        box->setObjectName(QLatin1String(names[i]));
        box->setText(QLatin1String(texts[i]));
        box->setChecked(true);
        m_boxes << box;
    }
    // The page lays itself out again when the room for its controls changes.
    m_content->installEventFilter(this);
}

// The event is passed on and not swallowed, so the content widget still handles its own resize.
bool DataSummaryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        layOut();
    return QWidget::eventFilter(watched, event);
}

void DataSummaryPage::layOut()
{
    if (!m_grid)
        return;
    QList<QSize> sizes;
    for (QCheckBox *box : std::as_const(m_boxes))
        sizes << box->sizeHint();
    // The places are computed from the room and the boxes' preferred sizes, and have to come back
    // in the order of m_boxes.
    const analysis::DataSummaryPlaces places =
        analysis::dataSummaryPlaces(platform::PageScroll::laidOut(this)->contentsRect().size(), sizes);
    // Leaving a control alone when its place is unchanged spares it a needless layout and repaint.
    auto place = [](QWidget *w, const QRect &r) {
        if (w->geometry() != r)
            w->setGeometry(r);
    };
    place(m_grid, places.grid);
    for (int i = 0; i < m_boxes.size(); ++i)
        place(m_boxes[i], places.boxes[i]);
    // The padding of the columns follows the grid's width.
    if (m_ready)
        fitShownColumns();
}

// A column without a box gives null, since value() returns a default for an index outside the
// list; columnShown relies on this.
QCheckBox *DataSummaryPage::box(int column) const
{
    return m_boxes.value(column - kFirstOptionalColumn);
}

// Columns before the first optional one have no box and always show.
bool DataSummaryPage::columnShown(int column) const
{
    if (column < kFirstOptionalColumn)
        return true;
    const QCheckBox *b = box(column);
    return b && b->isChecked();
}

void DataSummaryPage::showTextColour(const QColor &text)
{
    for (QCheckBox *b : std::as_const(m_boxes))
        platform::setTextColour(b, text);
}

// Copies the grid's texts for a reader outside the page, statistics rows included, with a flag for
// each row telling whether it is on view. Before the controls are built the result is empty.
analysis::DataSummaryRows DataSummaryPage::shownRows() const
{
    analysis::DataSummaryRows rows;
    if (!m_grid)
        return rows;
    const QTableWidget *grid = m_grid;
    // Row 0 is the header, whether the grid keeps it as a row or as its header items.
    bool headerItems = false;
    for (int c = 0; c < grid->columnCount() && !headerItems; ++c)
        headerItems = grid->horizontalHeaderItem(c) != nullptr;
    const int first = headerItems ? 0 : 1;
    // A cell without an item becomes an empty text, so each row has as many entries as the grid
    // has columns.
    auto cells = [](auto item, int columns) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem *i = item(c);
            row << (i ? i->text() : QString());
        }
        return row;
    };
    const int columns = grid->columnCount();
    rows.header = headerItems ? cells([grid](int c) { return grid->horizontalHeaderItem(c); }, columns)
                              : cells([grid](int c) { return grid->item(0, c); }, columns);
    for (int r = first; r < grid->rowCount(); ++r) {
        rows.cells << cells([grid, r](int c) { return grid->item(r, c); }, columns);
        // A hidden day is a row of height 0, not one hidden through the view, so both have to be
        // checked.
        rows.shown << (grid->rowHeight(r) > 0 && !grid->isRowHidden(r));
    }
    return rows;
}

// Runs once, at the first fill. m_ready keeps the signals from being connected twice and tells
// layOut and retranslate that there are columns to work on.
void DataSummaryPage::setUpGrid()
{
    if (m_ready)
        return;
    m_ready = true;
    m_delegate = new Delegate(*this, m_grid);
    m_grid->setItemDelegate(m_delegate);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The default minimum of the style would stop rows and columns from shrinking to 0, which is
    // how they are hidden here.
    m_grid->verticalHeader()->setMinimumSectionSize(0);
    m_grid->verticalHeader()->setDefaultSectionSize(kHeaderRowHeight);
    m_grid->horizontalHeader()->setMinimumSectionSize(0);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    // clicked is not emitted by setChecked, so filling the boxes does not pass through boxClicked
    // and its write.
    for (QCheckBox *b : std::as_const(m_boxes))
        connect(b, &QCheckBox::clicked, this, [this, b] { boxClicked(b); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { takeClickedRows(); });
}

void DataSummaryPage::retranslate(const TranslatedTexts &, const TranslationContext &)
{
    // A new language brings new headers.
    if (m_ready && data::breathLogToRead(m_set))
        fill();
}

void DataSummaryPage::fill()
{
    showRows(analysis::buildDataSummary(m_set, input()));
}

void DataSummaryPage::fill(const analysis::DataSummaryTable &table)
{
    showRows(table);
}

// Takes the table the load has already built, if there is one, and otherwise builds it here. A
// load that read no breath data leaves the page as it is.
void DataSummaryPage::showLoad(const analysis::PageLoad &load)
{
    if (!load.result.breathRead)
        return;
    if (load.result.dataSummary)
        fill(*load.result.dataSummary);
    else
        fill();
}

analysis::DataSummaryInput DataSummaryPage::input() const
{
    return analysis::dataSummaryInput(m_analysis, m_settings.sessions, m_ui.translated(), m_patientPage);
}

// Works out the states the boxes will have after a fill and stores those that differ. It may run
// on a worker thread, so it gets names and not widgets. The names must be in the order of the
// boxes: a stored "1" for the first is rewritten as "0", a stored "0" for the second is left
// alone.
DataSummaryPage::StoredBoxes DataSummaryPage::storeFilledBoxStates(shell::SettingsStore *settings, const QStringList &names)
{
    StoredBoxes boxes;
    boxes.stored = settings->summaryBoxStates(names);
    QList<QPair<QString, QString>> changed;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString state = stateText(filledBoxState(i, boxes.stored[i]));
        if (boxes.stored[i] != state)
            changed.append({names[i], state});
    }
    // The values read before the write are returned too, because showRows derives the check marks
    // from them.
    boxes.written = settings->setSummaryBoxStates(changed);
    return boxes;
}

// Starts the store on another thread while a load runs; showRows collects the result later. The
// names are read from the boxes here, on the calling thread, since widgets may not be touched from
// the worker.
void DataSummaryPage::storeBoxesAhead()
{
    if (m_boxes.isEmpty())
        return;
    takeStoreAhead(); // one store at a time, in the order they were asked for
    QStringList names;
    for (QCheckBox *b : std::as_const(m_boxes))
        names << b->objectName();
    // The store in use is remembered, so showRows can tell whether the result belongs to the
    // settings now in force.
    m_storingStore = &m_ui.settings();
    m_storing = std::async(std::launch::async, storeFilledBoxStates, m_storingStore, names);
}

// Waits for a running store to end and hands out its result once: get() leaves the future invalid,
// so the next call returns nothing until another store is started.
std::optional<DataSummaryPage::StoredBoxes> DataSummaryPage::takeStoreAhead()
{
    if (!m_storing.valid())
        return std::nullopt;
    return m_storing.get();
}

// Fills the grid: row 0 the header, row i + 1 day i, then the selected days and all days. Three
// days make six rows, with the statistics in rows 4 and 5.
void DataSummaryPage::showRows(const analysis::DataSummaryTable &table)
{
    m_textWidths.clear(); // the texts of the load before need no room
    setUpGrid();
    m_delegate->forgetTexts(); // nor their layouts
    const analysis::DataSummaryInput input = DataSummaryPage::input();
    const int n = int(table.days.size());
    // This also drops the statistics rows of the fill before, so the new ones start out empty.
    m_grid->setRowCount(n + 1);
    m_grid->setColumnCount(analysis::kDataSummaryColumns);
    // Without days the grid stays disabled, as nothing in it can be chosen.
    m_grid->setEnabled(false);
    {
        // The view learns of the rows' texts once, when they are all written.
        const QSignalBlocker quiet(m_grid->model());
        for (int i = 0; i < n; ++i) {
            const analysis::DataSummaryDayRow &row = table.days[i];
            // A hidden day keeps whatever its cells held.
            m_grid->setRowHeight(i + 1, row.shown ? kDayRowHeight : 0);
            if (row.shown)
                writeRow(m_grid, i + 1, row.cells);
        }
        writeRow(m_grid, 0, table.header);
    }
    QAbstractItemModel *model = m_grid->model();
    // The blocker swallowed the model's own notices, so the view has to be told here that the
    // whole block of header and day rows changed.
    Q_EMIT model->dataChanged(model->index(0, 0), model->index(n, analysis::kDataSummaryColumns - 1));
    m_grid->setToolTip(m_ui.text(txt::Main_hint_317));
    box(kFirstOptionalColumn)->setText(table.header[kFirstOptionalColumn]);
    box(kFirstOptionalColumn + 1)->setText(table.header[kFirstOptionalColumn + 1]);
    box(kAhiColumn)->setText(input.texts.ahi);
    if (m_grid->rowCount() > 1 && n > 0) {
        m_grid->setRowCount(n + 3);
        for (int r : {n + 1, n + 2})
            m_grid->setRowHeight(r, kHeaderRowHeight);
        writeRow(m_grid, n + 2, table.allDays);
        m_grid->setEnabled(true);
    }
    // The remembered widths must be dropped before the fit, or the columns would be sized for the
    // texts of the previous fill.
    cellsWritten();
    fitColumns(-1);

    // The states were stored while the load ran when it started the store; else here.
    shell::SettingsStore &settings = m_ui.settings();
    std::optional<StoredBoxes> boxes = takeStoreAhead();
    // A result obtained for another settings store says nothing about the present one, so the
    // states are then read and stored again.
    if (!boxes || m_storingStore != &settings) {
        QStringList names;
        for (QCheckBox *b : std::as_const(m_boxes))
            names << b->objectName();
        boxes = storeFilledBoxStates(&settings, names);
    }
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        QCheckBox *b = m_boxes[i];
        b->setChecked(filledBoxState(i, boxes->stored[i]));
        // The widths were set by the fit above; "true" keeps each box from starting another one,
        // and just the columns that are off are closed.
        showColumnOfBox(b, true);
    }
    m_ui.reportWrite(boxes->written, settings.path());
}

// Empties the texts but keeps rows, heights and items; the next fill sets the row count anew.
void DataSummaryPage::clear()
{
    if (!m_grid)
        return;
    cellsWritten();
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (QTableWidgetItem *item = m_grid->item(r, c))
                item->setText(QString());
}

// Remembers the width of each distinct text, as many cells repeat the same one. The widths hold
// for m_widthsFont, so textNeeds has to bring the font up to date before it calls this.
int DataSummaryPage::textWidth(const QString &text)
{
    const auto known = m_textWidths.constFind(text);
    if (known != m_textWidths.constEnd())
        return *known;
    const int width = QFontMetrics(m_widthsFont).horizontalAdvance(text);
    m_textWidths.insert(text, width);
    return width;
}

// Returns the widest text of each column, at least 1. Widths are kept per row, so after a change
// to one row just that row is measured again and the maxima are taken over all rows. cellsWritten
// has to be called after a text changes, or old widths are used.
const QList<int> &DataSummaryPage::textNeeds()
{
    if (m_grid->font() != m_widthsFont) {
        m_widthsFont = m_grid->font();
        m_textWidths.clear();
        cellsWritten();
    }
    const int rows = m_grid->rowCount(), columns = m_grid->columnCount();
    // The sizes serve as the validity mark: cellsWritten empties m_textNeeds, which then no longer
    // matches the column count.
    if (m_textNeeds.size() == columns && m_rowWidths.size() == rows)
        return m_textNeeds;
    m_rowWidths.resize(rows);
    m_textNeeds = QList<int>(columns, 1);
    for (int r = 0; r < rows; ++r) {
        QList<int> &widths = m_rowWidths[r];
        if (widths.size() != columns) {
            widths.resize(columns);
            for (int c = 0; c < columns; ++c)
                widths[c] = textWidth(cellText(m_grid, r, c));
        }
        for (int c = 0; c < columns; ++c)
            m_textNeeds[c] = std::max(m_textNeeds[c], widths[c]);
    }
    // The height depends on the header texts and the font, so it is renewed together with the
    // widths.
    m_headerHeight = headerRowHeight();
    return m_textNeeds;
}

// Finds a height that cuts off no ink of the header texts. The overhang counts twice because the
// text is centred: room added on one side alone would shift it. A font height of 15 with an
// overhang of 1 and a grid line gives 15 + 2 + 1 = 18; a small font still gets 16.
int DataSummaryPage::headerRowHeight() const
{
    int overhang = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        overhang = std::max(overhang, platform::inkOverhang(m_widthsFont, cellText(m_grid, 0, c)));
    const int gridLine = m_grid->showGrid() ? 1 : 0;
    return std::max(kHeaderRowHeight, QFontMetrics(m_widthsFont).height() + 2 * overhang + gridLine);
}

// Marks the measured widths as out of date, for one row or, with a negative number, for all rows.
// The column maxima go in either case, since the changed row may have held the widest text.
void DataSummaryPage::cellsWritten(int row)
{
    m_textNeeds.clear();
    if (row < 0)
        m_rowWidths.clear();
    else if (row < m_rowWidths.size())
        m_rowWidths[row].clear();
}

// Sets one column, or all for -1, to its text width plus padding. With shownOnly, columns whose
// box is off keep their width of 0.
void DataSummaryPage::fitColumns(int column, bool shownOnly)
{
    const QList<int> need = textNeeds();
    int total = 0, shown = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        if (columnShown(c)) {
            total += need[c] + kCellPadding;
            ++shown;
        }
    }
    // Columns wider than the grid would hide the last ones (AHI) and the rows under the scroll
    // bar: they first give up part of their padding.
    const int excess = total - m_grid->viewport()->width();
    // The shortage is shared among the shown columns, rounded up. With 16 columns and 10 pixels
    // too many, each gives (10 + 15) / 16 = 1 and keeps 9; with 20 too many each gives 2 and keeps
    // 8. Beyond that the padding stays at 8 and the grid scrolls.
    const int padding = excess > 0 && shown > 0 ? std::max(kLeastCellPadding, kCellPadding - (excess + shown - 1) / shown) : kCellPadding;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if ((column == -1 || c == column) && (!shownOnly || columnShown(c)))
            m_grid->setColumnWidth(c, need[c] + padding);
    // The header height was renewed by textNeeds above; the comparison avoids a needless change of
    // the row.
    if (m_grid->rowCount() > 0 && m_grid->rowHeight(0) != m_headerHeight)
        m_grid->setRowHeight(0, m_headerHeight);
}

void DataSummaryPage::boxClicked(QCheckBox *b)
{
    // The user's choice is stored after the load's store, and at once.
    takeStoreAhead();
    showColumnOfBox(b);
    shell::SettingsStore &settings = m_ui.settings();
    m_ui.reportWrite(settings.setSummaryBoxStates({{b->objectName(), boxStateText(b)}}), settings.path());
}

// Closes the column of a box that is off, or fits the column of one that is on unless the caller
// has already done so. The column follows from the box's position in the list.
void DataSummaryPage::showColumnOfBox(QCheckBox *b, bool fitted)
{
    const int c = kFirstOptionalColumn + int(m_boxes.indexOf(b));
    if (!b->isChecked())
        m_grid->setColumnWidth(c, 0);
    else if (!fitted)
        fitColumns(c);
}

// Paints the statistics rows and the header over the whole cell; day rows are left to the style.
// coversCell repeats these row conditions, so the two have to change together.
void DataSummaryPage::drawCell(int col, int row, const QRect &rect, QPainter &painter) const
{
    const int rows = m_grid->rowCount();
    const QString text = cellText(m_grid, row, col);
    // One day already makes four rows, so a count of 3 or less means there are no statistics rows.
    if (rows > 3 && row >= rows - 2) {
        painter.fillRect(rect, row == rows - 1 ? QColor(Qt::red) : QColor(Qt::cyan));
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    } else if (row == 0) {
        const QColor &shade = m_theme.shadeColour;
        const QColor &textColour = m_theme.textColour;
        painter.fillRect(rect, shade.isValid() ? shade : QColor(Qt::lightGray));
        painter.setPen(textColour.isValid() ? textColour : QColor(Qt::black));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

// Tells the delegate that drawCell will hide everything beneath it, so the style's painting can be
// skipped. A half-transparent header shade lets the style's cell show through and needs it
// painted; an invalid shade is replaced by opaque light grey.
bool DataSummaryPage::coversCell(int row) const
{
    const int rows = m_grid->rowCount();
    if (rows > 3 && row >= rows - 2)
        return true;
    if (row != 0)
        return false;
    const QColor shade = m_theme.shadeColour;
    return !shade.isValid() || shade.alpha() == 255;
}

// Reports the clicked days to whoever listens and changes nothing on the page itself.
void DataSummaryPage::takeClickedRows()
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (ranges.isEmpty())
        return;
    // Day indexes are rows less one. With three days there are six rows and the limit is 3: row 3,
    // day 2, passes, while row 4, the selected days' row, is refused.
    const int first = ranges.first().topRow() - 1, last = ranges.first().bottomRow() - 1;
    // A selection that reaches a statistics row changes nothing.
    if (last >= m_grid->rowCount() - 3)
        return;
    emit daysChosen(first, last);
}

// Shows a single day's figures as those of the selection without computing them again. The
// statistics rows must exist, since the target is the last row but one.
void DataSummaryPage::copyDayToSelectedRow(int day)
{
    const int selectedRow = m_grid->rowCount() - 2;
    for (int c = 0; c < analysis::kDataSummaryColumns; ++c)
        setCell(m_grid, selectedRow, c, cellText(m_grid, day + 1, c));
    cellsWritten(selectedRow);
    fitShownColumns();
}

// Marks the given days and renews the selected days' row. A row count other than n + 3 means the
// grid was not filled for the present data, and the call then does nothing.
void DataSummaryPage::showSelection(int firstDay, int lastDay, bool wholeRecording)
{
    const int n = m_set.breathDayCount();
    if (m_grid->rowCount() != n + 3 || firstDay < 0 || lastDay < firstDay || lastDay >= n)
        return;
    // With signals held back, marking rows from code is not announced as a choice of the user. The
    // mode allows a range just for this step, and afterwards a click again picks one row.
    const bool blocked = m_grid->blockSignals(true);
    m_grid->clearSelection();
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setRangeSelected(QTableWidgetSelectionRange(firstDay + 1, 0, lastDay + 1, analysis::kDataSummaryColumns - 1), true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->blockSignals(blocked);
    const int selectedRow = n + 1;
    // The old figures go first: writeRow skips null cells, so they would otherwise stay beside the
    // new ones. For the whole recording the row is left empty.
    for (int c = 0; c < analysis::kDataSummaryColumns; ++c)
        setCell(m_grid, selectedRow, c, QString());
    cellsWritten(selectedRow);
    if (!wholeRecording)
        fillSelectedRow();
}

// Reads the days back from the grid's selection, so showSelection has to mark them before it calls
// this.
void DataSummaryPage::fillSelectedRow()
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (ranges.isEmpty())
        return;
    const int first = ranges.first().topRow() - 1, last = ranges.last().bottomRow() - 1;
    // Days the grid hides give no figures, and leave the days it shows open to a click.
    bool figures = false;
    const QStringList cells = analysis::selectedDaysRow(m_set, input(), first, last, figures);
    writeRow(m_grid, m_grid->rowCount() - 2, cells);
    // The new figures may be wider than the old, so the row is marked for measuring before the
    // columns are fitted.
    cellsWritten(m_grid->rowCount() - 2);
    fitShownColumns();
}

// The selected days' row writes its own figures ("0,00%"): the columns on view widen for them.
void DataSummaryPage::fitShownColumns()
{
    fitColumns(-1, true);
}
