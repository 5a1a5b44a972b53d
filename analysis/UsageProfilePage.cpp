// The usage profile page: the grid CompGrid with one row a day, its 24-hour bar and value bars,
// the header row, the legend, and the tips of sessions, ramps and alerts.
#include "analysis/UsageProfilePage.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QFontMetrics>
#include <QTableWidget>
#include <QTextEdit>

#include <cmath>

#include "analysis/core/PageContexts.h"
#include "analysis/core/StatsFormat.h"
#include "analysis/core/UsageProfileBars.h"
#include "analysis/core/UsageProfileRows.h"
#include "analysis/core/UsageProfileTips.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "analysis/GraphViewParts.h"
#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"
#include "platform/ControlColours.h"
#include "platform/plot/KeptText.h"
#include "platform/core/LanguageLocale.h"
#include "shell/ThemeColours.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/core/UsageProfileTexts.h"

using platform::DateTime;

namespace {

// Colours of the grid (window-system values 0x00BBGGRR written as red, green, blue).
const QColor kSessionColour(0, 255, 0);
const QColor kRampColour(235, 170, 70);
const QColor kUseColour(51, 153, 102);
const QColor kPressureColour(206, 123, 0);
const QColor kAhiColour(148, 71, 148);
const QColor kDefaultFixedColour(100, 150, 220);
const QColor kRampTipColour(222, 169, 69);
const QColor kSessionTipColour(138, 255, 168);
const QColor kAlertTipColour(255, 236, 236);

// Builds a hidden, read-only popup that the parent owns. With both scroll bars off, longer text
// would be cut, so showTip sets the size before it shows the popup.
QTextEdit *newPopup(QWidget *parent, const char *name)
{
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->resize(100, 50);
    edit->hide();
    return edit;
}

// Fills from the cell's left edge and stops at its right one, so a value beyond full scale stays
// in its column. Zero and negative widths paint nothing.
void fillBar(QPainter &p, const QRect &cell, int width, const QColor &colour)
{
    if (width > 0)
        p.fillRect(QRect(cell.left(), cell.top(), std::min(width, cell.width()), cell.height()), colour);
}

// Area that answers to the pointer, with both end pixels included: left 20 and right 30 make it 11
// wide.
QRect spanRect(const analysis::DayBarLayout::Span &s, const QRect &cell)
{
    return QRect(QPoint(s.left, cell.top()), QPoint(s.right, cell.bottom()));
}

// The fill leaves out the right pixel, while the returned hit rectangle includes it: left 20 and
// right 30 paint 10 pixels and return 11.
QRect fillSpan(QPainter &p, const analysis::DayBarLayout::Span &s, const QRect &cell, const QColor &colour)
{
    p.fillRect(QRect(s.left, cell.top(), s.right - s.left, cell.height()), colour);
    return spanRect(s, cell);
}

} // namespace

// Row 0 of the grid shown as its frozen header, painted as the grid paints row 0.
class UsageProfilePage::Header : public QHeaderView {
public:
    Header(UsageProfilePage &page, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_page(page)
    {
        setFixedHeight(20);
        setSectionsClickable(false);
    }

protected:
    // Passes row 0 to the routine the body cells use, so the head texts come from the items of row
    // 0 and not from this view.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        m_page.drawCell(logicalIndex, 0, rect, *painter);
    }

private:
    UsageProfilePage &m_page;
};

// Replaces the standard cell painting completely: the base paint is not called, so a selected row
// looks like the others.
class UsageProfilePage::Delegate : public QStyledItemDelegate {
public:
    Delegate(UsageProfilePage &page, QObject *parent) : QStyledItemDelegate(parent), m_page(page) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_page.drawCell(index.column(), index.row(), option.rect, *painter);
    }

private:
    UsageProfilePage &m_page;
};

// Makes only the legend labels and leaves them hidden. The grid comes from buildControls and the
// tips from setUp, which must follow in that order because setUp works on the grid.
UsageProfilePage::UsageProfilePage(const data::Document &document, shell::UiServices ui, analysis::UsageProfileDays &days,
                                   const ProgramSettings &settings, const ThemeColours &theme, QWidget *parent)
    : QWidget(parent), m_document(document), m_set(document.dataSet()), m_ui(std::move(ui)), m_days(days), m_settings(settings),
      m_theme(theme)
{
    setObjectName(QStringLiteral("Tabserv"));
    auto legend = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->hide();
        return l;
    };
    // The order ramp, session, alert is fixed: retranslate and showLegendColours match their texts
    // and colours to the labels by index.
    m_legend = {legend("LabelOrange", QStringLiteral("__ Ramp")), legend("LabelGreen", QStringLiteral("__ Session")),
                legend("LabelRed", QStringLiteral("__ Alert"))};
}

// Creates the grid and moves the legend labels into a panel of their own. Methods that can run
// earlier, such as sizeColumns and retranslate, test m_grid first; others, such as clear and
// showRows, need this call to have been made.
void UsageProfilePage::buildControls()
{
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("CompGrid"));
    m_grid->setColumnCount(4);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_legendPanel = new QWidget(this);
    m_legendPanel->setObjectName(QStringLiteral("PanelLegend"));
    for (QLabel *l : std::as_const(m_legend)) {
        // setParent() hides a widget, so the state is read before and put back after. isHidden()
        // is the label's own state, whereas isVisible() would be false for as long as the page
        // itself is not shown.
        const bool visible = !l->isHidden();
        l->setParent(m_legendPanel);
        l->setVisible(visible);
    }
    // The columns follow the grid's client width, also when a scroll bar comes or goes.
    m_grid->viewport()->installEventFilter(this);
}

void UsageProfilePage::showLegend()
{
    for (int i : {2, 0, 1})
        m_legend[i]->show();
}

// Sets the columns by what the device records. Columns 0 to 2 are date, day bar and duration; the
// others are filled from 3 on. Pressure and leak together give 6 columns, a single AHI value gives
// 5 and anything else 4. The first test wins, so a device with both flags gets 6.
void UsageProfilePage::showColumnHeads(const TranslatedTexts &texts)
{
    if (!m_grid)
        return;
    QTableWidget *grid = m_grid;
    grid->setEnabled(false);
    int columns = 4;
    const QString meanPressure = QStringLiteral("P ") + texts.text(txt::mean) + QLatin1Char(' ') + texts.text(txt::unit);
    QStringList extra;
    if (m_set.capabilityFlags.hasPressureAndLeak) {
        columns = 6;
        extra = {meanPressure, texts.text(txt::meanleakage), texts.text(txt::index)};
    } else if (m_set.capabilityFlags.hasAhiSingleValue) {
        columns = 5;
        // Column 3 shows the leak for a device with tidal volume and the pressure for the others.
        extra = m_set.model().hasTidalVolume ? QStringList{texts.text(txt::meanleakage), texts.text(txt::index)}
                                             : QStringList{meanPressure, texts.text(txt::index)};
    } else {
        extra = {m_set.model().recordsNoAhi() ? texts.text(txt::meanleakage) : meanPressure};
    }
    grid->setColumnCount(columns);
    // A second row lets the cell chosen at the end lie below the hidden header row, even when
    // there are no days yet.
    if (grid->rowCount() < 2)
        grid->setRowCount(2);
    grid->setRowHeight(0, 20);
    // Items are made once and reused, so a later call only changes their texts. Column 1 gets no
    // text here, as drawCell writes the times over the day bar itself.
    auto setCell = [grid](int c, const QString &text) {
        if (!grid->item(0, c))
            grid->setItem(0, c, new QTableWidgetItem);
        grid->item(0, c)->setText(text);
        // The header above the grid names the same columns, whatever language it was last set in.
        if (!grid->horizontalHeaderItem(c))
            grid->setHorizontalHeaderItem(c, new QTableWidgetItem);
        grid->horizontalHeaderItem(c)->setText(text);
    };
    setCell(0, texts.text(txt::date));
    setCell(2, texts.text(txt::duration));
    for (int i = 0; i < extra.size(); ++i)
        setCell(3 + i, extra[i]);
    grid->setCurrentCell(grid->rowCount() - 1, 0);
    grid->setEnabled(true);
}

// Can run before buildControls: the legend labels exist from the constructor on, and the heads are
// left out until there is a grid.
void UsageProfilePage::retranslate(const TranslatedTexts &texts, const TranslationContext &context)
{
    const UsageProfileTexts words = usageProfileTexts(texts, context);
    const QString legend[] = {words.ramp, words.session, words.alert};
    for (int i = 0; i < m_legend.size(); ++i)
        m_legend[i]->setText(legend[i]);
    if (!m_grid)
        return;
    m_grid->setColumnCount(words.columns);
    for (int c = 0; c < words.heads.size() && c < m_grid->columnCount(); ++c) {
        // A null head leaves the column's present text alone.
        if (words.heads[c].isNull())
            continue;
        if (QTableWidgetItem *item = m_grid->horizontalHeaderItem(c))
            item->setText(words.heads[c]);
        else
            m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(words.heads[c]));
    }
}

// A repaint also renews the hit rectangles, since paintDayBar records them as it draws.
void UsageProfilePage::repaintRows()
{
    m_grid->viewport()->update();
}

void UsageProfilePage::showShade(const QColor &shade)
{
    for (QHeaderView *header : {m_grid->horizontalHeader(), m_grid->verticalHeader()})
        platform::setFace(header, shade);
}

void UsageProfilePage::showLegendColours()
{
    // Ramp, session, alert.
    const QColor colours[] = {graphviews::winColour(4631275), graphviews::winColour(32768), graphviews::winColour(255)};
    for (int i = 0; i < m_legend.size(); ++i)
        platform::setTextColour(m_legend[i], colours[i]);
}

// Reads the item of row 0, the text drawCell shows. Before the grid exists, or for a column
// without an item, the result is a null string.
QString UsageProfilePage::columnHead(int column) const
{
    const QTableWidgetItem *cell = m_grid ? m_grid->item(0, column) : nullptr;
    return cell ? cell->text() : QString();
}

// Day d sits in row d + 1. showRows makes thin rows 2 pixels high, so anything below 3 counts as
// hidden; a day past the last row does not.
bool UsageProfilePage::dayHidden(int day) const
{
    return day + 1 < m_grid->rowCount() && m_grid->rowHeight(day + 1) < 3;
}

void UsageProfilePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Serves the grid's viewport only. A resize is handled from buildControls on, while the pointer
// branches wait for m_tip, because pointerMoved and hideTips use popups that setUp creates. The
// base filter returns false, so the grid still gets its events.
bool UsageProfilePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_grid && watched == m_grid->viewport())
        sizeColumns();
    else if (event->type() == QEvent::MouseMove && m_tip && watched == m_grid->viewport()) {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        pointerMoved(p.x(), p.y());
    } else if (event->type() == QEvent::Leave && m_tip && watched == m_grid->viewport()) {
        hideTips();
    }
    return QWidget::eventFilter(watched, event);
}

// The grid gets its place first, because sizeColumns derives the column widths from the width the
// grid then has.
void UsageProfilePage::layOut()
{
    if (!m_grid)
        return;
    const QRect grid = MainLayout::usageProfileGrid(size());
    m_grid->setGeometry(grid);
    QFont f = m_grid->font();
    // Set only on a difference, which spares the grid a font change at every resize.
    if (f.pointSize() != MainLayout::kBaseFontSize) {
        f.setPointSize(MainLayout::kBaseFontSize);
        m_grid->setFont(f);
    }
    sizeColumns();
}

// Fits grid, legend and columns to the page. Moving the grid can resize its viewport, which calls
// this method again through eventFilter. Geometry and widths are therefore written only where they
// differ, so the repeated calls come to rest.
void UsageProfilePage::sizeColumns()
{
    if (!m_grid)
        return;
    const MainLayout::Flags flags = analysis::modelLayoutFlags(m_set);
    // A grid not yet shown has not laid out its viewport: its client width then comes from its own.
    int clientWidth = m_grid->viewport()->width();
    if (!m_grid->isVisible() || m_grid->viewport()->testAttribute(Qt::WA_PendingResizeEvent)) {
        clientWidth = m_grid->width() - 2 * m_grid->frameWidth();
        // The width worked out by hand has to leave room for a scroll bar that is always shown.
        if (m_grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            clientWidth -= m_grid->verticalScrollBar()->sizeHint().width();
    }
    const MainLayout::UsageProfile u = MainLayout::usageProfilePage(
        size(), clientWidth, {m_legend[0]->sizeHint(), m_legend[1]->sizeHint(), m_legend[2]->sizeHint()}, flags);
    auto place = [](QWidget *w, const QRect &r) {
        if (w->geometry() != r)
            w->setGeometry(r);
    };
    place(m_grid, u.grid);
    place(m_legendPanel, u.legend);
    for (int i = 0; i < m_legend.size(); ++i)
        place(m_legend[i], u.legendLabels[i]);
    // A head wider than its column ("Gemiddelde lekkage") takes its room from the bar column.
    QList<int> widths = u.columnWidths;
    for (int c = 0; c < widths.size() && c < m_grid->columnCount() && m_grid->rowCount() > 0 && widths.size() > 1; ++c) {
        const QTableWidgetItem *head = m_grid->item(0, c);
        // Column 1 is the one that gives up room, so it is not widened itself.
        if (c == 1 || !head)
            continue;
        QFont font = head->data(Qt::FontRole).isValid() ? head->font() : m_grid->font();
        font.setBold(true); // measured as the widest the head is drawn
        const int needed = QFontMetrics(font).horizontalAdvance(head->text()) + 12;
        // Widens a head only if the bar column stays wider than that head needs. With a column of
        // 60, a need of 100 and a bar column of 300, they become 100 and 260. With a bar column of
        // 120 only 80 would be left, so both stay.
        if (widths[c] < needed && widths[1] - (needed - widths[c]) > needed) {
            widths[1] -= needed - widths[c];
            widths[c] = needed;
        }
    }
    // A negative width counts as 0.
    for (int c = 0; c < widths.size() && c < m_grid->columnCount(); ++c)
        if (m_grid->columnWidth(c) != std::max(0, widths[c]))
            m_grid->setColumnWidth(c, std::max(0, widths[c]));
}

// Needs the grid from buildControls and runs once: m_tip marks the work as done, so the scroll bar
// is not connected twice. Creating m_tip also opens the pointer branches of eventFilter, whose
// filter is already installed.
void UsageProfilePage::setUp()
{
    if (m_tip)
        return;
    m_tip = newPopup(this, "RichEdit1");
    m_secondTip = newPopup(this, "RichEdit2");
    m_grid->setItemDelegate(new Delegate(*this, m_grid));
    m_grid->setHorizontalHeader(new Header(*this, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    // 0 is needed because this is the smallest height the header allows, and showRows gives thin
    // rows just 2 pixels.
    m_grid->verticalHeader()->setMinimumSectionSize(0);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QFont bold = m_grid->font();
    bold.setBold(true);
    m_grid->setFont(bold);
    // The tips follow a pointer with no button held, and such moves are sent only with tracking
    // on.
    m_grid->setMouseTracking(true);
    m_grid->viewport()->setMouseTracking(true);
    // Every visible row records fresh hit rectangles.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_grid->viewport()->update(); });
    if (m_grid->rowCount() < 1)
        m_grid->setRowCount(1);
    // The hidden row stays in the model: its items hold the head texts that Header draws through
    // drawCell.
    m_grid->setRowHidden(0, true);
}

// Lays out the rows once the days have been worked out, and notes which period they belong to.
// Until then drawCell and pointerMoved may find more rows or another period than the tables hold,
// and do nothing.
void UsageProfilePage::showRows()
{
    // Row 0 holds the header, row r day r - 1; days without data are thin.
    m_takenSerial = m_days.periodSerial;
    m_grid->setRowCount(m_days.profileDayCount + 1);
    // value() gives false for a day without an entry, so its row gets the full height.
    for (int d = 0; d < m_days.profileDayCount; ++d)
        m_grid->setRowHeight(d + 1, m_days.profileRowThin.value(d) ? 2 : kRowHeight);
    m_grid->viewport()->update();
}

// Gives an empty table while the rows do not show the current period, so a caller finds no days
// instead of those of another period. It is static because the method returns a reference.
const analysis::UsageProfileDays &UsageProfilePage::days() const
{
    static const analysis::UsageProfileDays none;
    return showsCurrentPeriod() ? m_days : none;
}

void UsageProfilePage::showLoad(const analysis::PageLoad &load)
{
    showColumnHeads(load.texts);
}

// Blanks the texts, the heads in row 0 included, and forgets which tip was shown. The number of
// rows and their heights stay, and showColumnHeads has to write the heads again.
void UsageProfilePage::clear()
{
    m_overItem = m_rampShown = m_alertShown = m_sessionShown = false;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (QTableWidgetItem *item = m_grid->item(r, c))
                item->setText(QString());
}

// Common painter of the header and the body: row 0 is the head, row r the day r - 1. After save()
// every return is preceded by restore(), since the same painter goes on to other cells with its
// font and pen.
void UsageProfilePage::drawCell(int col, int row, const QRect &rect, QPainter &painter)
{
    const analysis::UsageProfileDays &p = m_days;
    // Tables of another grid state, or of a period the rows were not laid out for, are not painted.
    if (p.profileDayCount < m_grid->rowCount() - 1 || (row > 0 && !showsCurrentPeriod()))
        return;
    painter.save();
    const QColor base = m_grid->palette().color(QPalette::Base);
    if (row == 0) {
        const QColor &shade = m_theme.shadeColour;
        const QColor &textColour = m_theme.textColour;
        const QColor fixed = shade.isValid() ? shade : kDefaultFixedColour;
        painter.fillRect(rect, fixed);
        // White is meant for the built-in colour; any other shade takes the theme's text colour.
        painter.setPen(fixed == kDefaultFixedColour ? QColor(Qt::white) : textColour);
        const QTableWidgetItem *item = m_grid->item(0, col);
        plot::drawKeptText(painter, rect, Qt::AlignCenter | Qt::TextSingleLine, item ? item->text() : QString());
        if (col == 1) {
            // Both ends of the day bar are the day start and its middle is 12 hours later. QTime
            // runs over midnight, so a start of 18:00 puts 06:00 in the middle.
            const QTime start = m_settings.sessions.dayStart;
            const QString format = platform::LanguageLocale::longTimeFormat(QLocale());
            plot::drawKeptText(painter, rect, Qt::AlignCenter | Qt::TextSingleLine, start.addSecs(12 * 3600).toString(format));
            // The blank at the end holds the right-hand time off the edge, as the shift of 5
            // pixels does on the left.
            const QString edge = start.toString(format) + QLatin1Char(' ');
            plot::drawKeptText(painter, rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, edge);
            plot::drawKeptText(painter, rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, edge);
        }
        painter.restore();
        return;
    }
    const int d = row - 1;
    if (d < 0 || d >= p.profileDayCount) {
        painter.restore();
        return;
    }
    const bool tall = rect.height() > 2;
    const int w = rect.width();
    // The bars leave part of the cell open, so the background is laid first.
    painter.fillRect(rect, base);
    if (col == 1) {
        paintDayBar(d, rect, painter);
        painter.restore();
        return;
    }
    // A thin row paints only its 24-hour bar.
    if (!tall) {
        painter.restore();
        return;
    }
    // Looked up by device, since pressure, leak and index have no fixed column. A full bar means
    // 86400 seconds of use, a pressure of 20, or a leak or index of 150: 43200 seconds fill half
    // the cell, and a leak of 30 fills 40 of 200 pixels.
    const analysis::ProfileColumns columns = analysis::ProfileColumns::of(m_set.deviceModel, m_set.capabilityFlags);
    const QString text = analysis::profileCellText(p, d, columns, col, m_ui.dateFormat());
    painter.setPen(Qt::black);
    if (col == 0) {
        plot::drawKeptText(painter, rect, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter.restore();
        return;
    }
    // A value bar from the cell's left, then its text over it in the plain font.
    if (col == 2)
        fillBar(painter, rect, int(qint64(w) * p.profileUseSeconds[d] / 86400), kUseColour);
    else if (col == columns.pressure)
        fillBar(painter, rect, int(std::ceil(w * p.profilePressure[d] * 0.05)), kPressureColour);
    else if (col == columns.leak)
        fillBar(painter, rect, int(std::ceil(w * p.profileLeak[d] / 150.0)), Qt::red);
    else if (col == columns.ahi && p.profileAhi.value(d, data::kNoAhi) != data::kNoAhi)
        fillBar(painter, rect, int(std::ceil(w * p.profileAhi[d] / 150.0)), kAhiColour);
    // The grid's font is bold; only heads and dates keep it.
    QFont plain = painter.font();
    plain.setBold(false);
    painter.setFont(plain);
    plot::drawKeptText(painter, rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

// Paints a day's bar and stores where its parts went, which is what pointerMoved later tests.
// Later parts cover earlier ones: sessions, ramps, pieces in the session colour, alerts, and last
// the dotted hour lines.
void UsageProfilePage::paintDayBar(int day, const QRect &cell, QPainter &painter)
{
    analysis::UsageProfileDays &p = m_days;
    // Laid out from the cell's left edge, so the spans are in viewport coordinates, like the
    // pointer positions compared with them.
    const analysis::DayBarLayout bar = analysis::layoutDayBar(m_set, p.profileDayStarts[day], cell.left(), cell.width());
    QList<QRect> &barRects = p.sessionBarRects[day];
    QList<qint32> &slotSessions = p.sessionBarSession[day];
    // Cleared because each repaint appends anew. Both lists grow together, so one slot number
    // finds a rectangle and its session.
    barRects.clear();
    slotSessions.clear();
    // What is painted comes from bars and what can be hit from sessions, under one index, so
    // sessions must not be the shorter list.
    for (int i = 0; i < bar.bars.size(); ++i) {
        fillSpan(painter, bar.bars[i], cell, kSessionColour);
        barRects << spanRect(bar.sessions[i], cell);
        slotSessions << bar.sessions[i].index;
    }
    // Ramp and alert tables span all days and are overwritten entry by entry. A mark outside the
    // tables is still painted but cannot be pointed at.
    for (const analysis::DayBarLayout::Span &r : bar.ramps) {
        const QRect drawn = fillSpan(painter, r, cell, kRampColour);
        if (r.index < p.rampMarkRects.size() && r.ramp < p.rampMarkRects[r.index].size())
            p.rampMarkRects[r.index][r.ramp] = drawn;
    }
    for (const analysis::DayBarLayout::Span &piece : bar.pieces)
        fillSpan(painter, piece, cell, kSessionColour);
    for (const analysis::DayBarLayout::Span &a : bar.alerts) {
        const QRect drawn = fillSpan(painter, a, cell, Qt::red);
        if (a.index < p.alarmMarkRects.size())
            p.alarmMarkRects[a.index] = drawn;
    }
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int x : bar.hourLines)
        painter.drawLine(x, cell.top(), x, cell.bottom());
}


// Both popups come from setUp, so it must have run; eventFilter checks that before it gets here.
void UsageProfilePage::hideTips()
{
    m_tip->hide();
    m_secondTip->hide();
}

// A negative height is worked out from the number of lines: 3 lines in a 10-pixel font give 10 *
// (3 + 4) = 70. The laid-out text can raise that height, and also a given one, but never lowers
// it.
void UsageProfilePage::showTip(QTextEdit *popup, int left, int top, int width, int height, const QColor &colour,
                               const QString &text)
{
    popup->clear();
    QTextCursor cursor = popup->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    popup->setTextCursor(cursor);
    if (height < 0) {
        // A line feed at the very end opens no further line, so "a\n" counts as 1, the same as
        // "a".
        const int lines = int(text.count(QLatin1Char('\n'))) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
        height = std::abs(QFontInfo(popup->font()).pixelSize()) * (lines + 4);
    }
    // Lines wrapped at the popup's width still fit.
    popup->document()->setTextWidth(width - 2 * popup->frameWidth());
    height = std::max(height, int(std::ceil(popup->document()->size().height())) + 2 * popup->frameWidth());
    popup->setGeometry(left, top, width, height);
    QPalette pal = popup->palette();
    pal.setColor(QPalette::Base, colour);
    popup->setPalette(pal);
    popup->show();
    // Lifts the popup above the grid, which lies in the same page.
    popup->raise();
}

// Built afresh for each pointer move over a day bar, so language, firmware text and device flags
// are those in force at that moment.
analysis::TipContext UsageProfilePage::tipContext() const
{
    const TranslatedTexts &texts = m_ui.translated();
    analysis::TipContext c;
    c.record = m_ui.records();
    c.settingsCaption = withoutAmpersands(texts.text(txt::SettingsMenu));
    c.dateFormat = texts.languageDateFormat;
    c.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    c.firmwareText = m_document.firmware();
    c.firmwareUpdateNotice = texts.firmwareUpdateText;
    c.alertHighPressureText = texts.alertHighPressureText;
    c.alertHighLeakageText = texts.alertHighLeakageText;
    c.model = m_set.deviceModel;
    c.capabilities = m_set.capabilityFlags;
    return c;
}

// Tests the ramps and sessions of the row before its alerts. The flags keep their values between
// moves: while m_alertShown is still set from the last move, ramp and session tips are held back,
// and it is cleared only after they have been tested.
void UsageProfilePage::pointerMoved(int X, int Y)
{
    m_overItem = false;
    const analysis::UsageProfileDays &p = m_days;
    if (p.profileDayCount < m_grid->rowCount() - 1 || !showsCurrentPeriod())
        return;
    const QModelIndex cell = m_grid->indexAt(QPoint(X, Y));
    const int day = cell.row() - 1;
    // Hit areas exist in column 1 alone. Outside all cells the index is invalid with row -1, which
    // makes day -2.
    if (!cell.isValid() || cell.column() != 1 || day < 0 || day >= p.profileDayCount || day >= p.sessionBarRects.size()) {
        hideTips();
        return;
    }
    // Pointer and grid bottom in the tab's coordinates, where the popups live.
    const QPoint at = m_grid->viewport()->mapTo(this, QPoint(X, Y));
    const int tabX = at.x(), tabY = at.y();
    const int bottom = m_grid->viewport()->mapTo(this, QPoint(0, m_grid->viewport()->height())).y();
    // Edges belong to the rectangle, as in spanRect; the null test keeps marks that were never
    // painted from matching.
    const auto inside = [X, Y](const QRect &r) { return !r.isNull() && r.left() <= X && X <= r.right() && r.top() <= Y && Y <= r.bottom(); };
    const analysis::TipContext context = tipContext();
    const bool k2 = m_set.model().hasK2UsageLog();

    const QList<QRect> &barRects = p.sessionBarRects[day];
    const QList<qint32> &slotSessions = p.sessionBarSession[day];
    for (int slot = 0; slot < barRects.size() && slot < m_set.sessionCount; ++slot) {
        const int s = slotSessions.value(slot, -1);
        if (s >= 0 && s < p.rampMarkRects.size()) {
            const QList<QRect> &ramps = p.rampMarkRects[s];
            for (int k = 0; k < ramps.size(); ++k) {
                // Reset for each ramp; leaving the loop on a hit preserves the flag for the
                // session and alert tests below.
                m_rampShown = false;
                if (inside(ramps[k]) && !m_alertShown) {
                    m_overItem = true;
                    if (!m_sessionShown) {
                        m_rampShown = true;
                        // Placed 15 pixels below the pointer, or 100 above it when there is no
                        // room: with the bottom at 500, a pointer at 410 is still below at 425,
                        // and one at 411 goes up to 311.
                        showTip(m_tip, tabX - 110, tabY + 90 > bottom ? tabY - 100 : tabY + 15, 250, -1, kRampTipColour,
                                    analysis::rampTipText(m_set.sessionRecords[s], k, context));
                        break;
                    }
                }
            }
        }
        m_sessionShown = false;
        if (inside(barRects[slot])) {
            m_overItem = true;
            if (m_rampShown || m_alertShown)
                break;
            if (s >= 0 && s < m_set.sessionRecords.size()) {
                m_sessionShown = true;
                // The second popup belongs to a ramp tip shown together with an alert, so a
                // session tip removes it.
                m_secondTip->hide();
                showTip(m_tip, tabX - 70, tabY + 140 > bottom ? tabY - 150 : tabY + 15, 220, -1, kSessionTipColour,
                            analysis::sessionTipText(m_set.sessionRecords[s], s + 1, context));
            }
            break;
        }
    }

    // Only the alerts of the row under the pointer: rectangles of rows scrolled away are stale.
    m_alertShown = false;
    // A day has length 1.0, and the end is left out, so an alert at the exact change of day
    // appears in the later row only.
    const double h = p.profileDayStarts[day], e = h + 1;
    // The smallest of the three sizes bounds j, as times and rectangles are indexed directly; a
    // missing code reads as 0.
    const int alarms = std::min<int>(m_set.alarmCount, int(std::min(m_set.alarmTimes.size(), p.alarmMarkRects.size())));
    for (int j = 0; j < alarms; ++j) {
        const double t = m_set.alarmTimes[j];
        if (DateTime::toMs(t) < DateTime::toMs(h) || DateTime::toMs(t) >= DateTime::toMs(e) || !inside(p.alarmMarkRects[j]))
            continue;
        m_overItem = true;
        const int code = m_set.alarmCodes.value(j);
        // For a K2 log the bare number stands in the tip, otherwise the text for the code.
        const QString alertText = k2 ? QString::number(code) : analysis::alertCodeText(code, context);
        const int alertTop = tabY + (k2 ? 50 : 90) > bottom ? tabY - (k2 ? 40 : 80) : tabY + 15;
        const QString text = analysis::alertTipText(t, alertText, context);
        // A ramp tip keeps the first popup and the alert appears beside it in the second. Without
        // one the alert takes the first popup and sets the flag that the next move looks at.
        if (m_rampShown) {
            if (!m_sessionShown)
                showTip(m_secondTip, tabX + 50, alertTop, 170, k2 ? 40 : 70, kAlertTipColour, text);
        } else {
            m_alertShown = true;
            showTip(m_tip, tabX - 30, alertTop, 170, -1, kAlertTipColour, text);
        }
        // One alert is enough: where marks overlap, the lowest index wins.
        break;
    }
    // The flag was cleared on entry, so it is still false only if this move met no ramp, session
    // or alert.
    if (!m_overItem)
        hideTips();
}
