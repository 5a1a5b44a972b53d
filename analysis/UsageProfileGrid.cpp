// The usage-profile grid CompGrid: one row a day with its 24-hour bar and value bars, the
// header row, and the tool-tips of sessions, ramps and alerts.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

#include "analysis/core/StatsFormat.h"
#include "analysis/core/UsageProfileBars.h"
#include "analysis/core/UsageProfileRows.h"
#include "analysis/core/UsageProfileTips.h"
#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"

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

// Hands the painting of each body cell to the form and leaves the base delegate out, so the
// selection and focus marks it would draw do not appear.
class UsageProfileDelegate : public QStyledItemDelegate {
public:
    UsageProfileDelegate(TMainForm &form, QObject *parent)
        : QStyledItemDelegate(parent), m_form(form)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_form.CompGridDrawCell(m_form.CompGrid, index.column(), index.row(), option.rect, *painter);
    }

private:
    TMainForm &m_form;
};

// Row 0 of the grid shown as its frozen header, painted as the grid paints row 0.
class UsageProfileHeader : public QHeaderView {
public:
    UsageProfileHeader(TMainForm &form, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent), m_form(form)
    {
        setFixedHeight(20);
        setSectionsClickable(false);
    }

protected:
    // The logical index serves as the column and the row is fixed at 0, so header and body share
    // one drawing routine.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        m_form.CompGridDrawCell(m_form.CompGrid, logicalIndex, 0, rect, *painter);
    }

private:
    TMainForm &m_form;
};

// Turns mouse events of the grid's viewport into calls on the form. Positions in the viewport are
// also what indexAt and the recorded bar rectangles use, so they are passed on unchanged.
class UsageProfilePointer : public QObject {
public:
    UsageProfilePointer(TMainForm &form, QObject *parent)
        : QObject(parent), m_form(form)
    {
    }

protected:
    // Only watches: each event goes on to the base filter, which returns false, so the grid still
    // handles it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const auto *e = static_cast<QMouseEvent *>(event);
            const QPoint p = e->position().toPoint();
            m_form.CompGridMouseMove(m_form.CompGrid, e->modifiers(), p.x(), p.y());
        } else if (event->type() == QEvent::Leave) {
            // After the pointer has left no further move arrives that could take the tips down.
            m_form.RichEdit1->hide();
            m_form.RichEdit2->hide();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm &m_form;
};

// Builds a hidden, read-only popup owned by the parent. It has no scroll bars, so text beyond its
// size is cut off and showGridTip has to fit the height to the text.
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

// Bars are cut at the cell's width, so a value beyond full scale does not run into the next
// column. A width of zero or less paints nothing.
void fillBar(QPainter &p, const QRect &cell, int width, const QColor &colour)
{
    if (width > 0)
        p.fillRect(QRect(cell.left(), cell.top(), std::min(width, cell.width()), cell.height()), colour);
}

// Hit rectangle with both ends included: built from two points, a span from 10 to 15 is 6 pixels
// wide.
QRect spanRect(const analysis::DayBarLayout::Span &s, const QRect &cell)
{
    return QRect(QPoint(s.left, cell.top()), QPoint(s.right, cell.bottom()));
}

// Paints from left up to but not including right, and returns the hit rectangle that includes it.
// A span from 10 to 15 fills 5 pixels and answers to the pointer on 6.
QRect fillSpan(QPainter &p, const analysis::DayBarLayout::Span &s, const QRect &cell, const QColor &colour)
{
    p.fillRect(QRect(s.left, cell.top(), s.right - s.left, cell.height()), colour);
    return spanRect(s, cell);
}

} // namespace

// Does its work once. RichEdit1 doubles as the mark that the grid is set up, so a later call
// returns before it could add a second event filter or connect the handlers twice.
void TMainForm::setupUsageProfileGrid()
{
    if (RichEdit1)
        return;
    RichEdit1 = newPopup(Tabserv, "RichEdit1");
    RichEdit2 = newPopup(Tabserv, "RichEdit2");
    CompGrid->setItemDelegate(new UsageProfileDelegate(*this, CompGrid));
    CompGrid->setHorizontalHeader(new UsageProfileHeader(*this, CompGrid));
    CompGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CompGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CompGrid->setWordWrap(false);
    // The minimum section size is the smallest a header allows; 0 leaves room for the thin rows
    // that show nothing but their day bar.
    CompGrid->verticalHeader()->setMinimumSectionSize(0);
    CompGrid->verticalHeader()->setDefaultSectionSize(kUsageProfileRowHeight);
    // Heads and dates are drawn in this bold font; CompGridDrawCell drops it for the value texts.
    QFont bold = CompGrid->font();
    bold.setBold(true);
    CompGrid->setFont(bold);
    // Without tracking, moves arrive only while a button is held, and the tips have to follow a
    // free pointer.
    CompGrid->setMouseTracking(true);
    CompGrid->viewport()->setMouseTracking(true);
    CompGrid->viewport()->installEventFilter(new UsageProfilePointer(*this, CompGrid));
    connect(CompGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { CompGridTopLeftChanged(CompGrid); });
    connect(CompGrid, &QTableWidget::cellClicked, this, [this] { CompGridClick(CompGrid); });
    connect(CompGrid, &QTableWidget::cellDoubleClicked, this, [this] { CompGridDblClick(CompGrid); });
    // Row 0 must exist before it can be hidden. The header draws in its place, but its items still
    // supply the head texts.
    if (CompGrid->rowCount() < 1)
        CompGrid->setRowCount(1);
    CompGrid->setRowHidden(0, true);
    // The Copy command copies what these statistics show.
    connect(BtnCopyClib, &QToolButton::clicked, this, [this] { BtnCopyClibClick(BtnCopyClib); });
}

// Draws one cell for both the delegate and the header. Row 0 is the header and row r shows day r -
// 1. Column 0 holds the date, 1 the day bar, 2 the use, and the columns from 3 on depend on the
// device. Each way out after save() restores the painter, so pen and font do not carry over to the
// next cell.
void TMainForm::CompGridDrawCell(QObject *, int col, int row, const QRect &rect, QPainter &painter)
{
    const analysis::UsageProfileDays &p = usageProfileDays;
    // Tables of another grid state are not painted.
    if (p.profileDayCount < CompGrid->rowCount() - 1)
        return;
    painter.save();
    const QColor base = CompGrid->palette().color(QPalette::Base);
    if (row == 0) {
        const QColor fixed = themeColours.shadeColour.isValid() ? themeColours.shadeColour : kDefaultFixedColour;
        painter.fillRect(rect, fixed);
        // White text belongs to the built-in colour. The test compares colours, so a theme shade
        // equal to it gets white text as well.
        painter.setPen(fixed == kDefaultFixedColour ? QColor(Qt::white) : themeColours.textColour);
        const QTableWidgetItem *item = CompGrid->item(0, col);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, item ? item->text() : QString());
        if (col == 1) {
            // The bar column spans 24 hours from the day start, so both edges carry the start and
            // the middle the time 12 hours on. QTime wraps at midnight: a start of 12:00 gives
            // 00:00 in the middle.
            const QTime start = statsSettings().dayStart;
            // Long time formats can carry a time zone mark: "h:mm:ss AP t" becomes "h:mm:ss AP"
            // once the t and the blank before it are gone.
            const QString format = QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, start.addSecs(12 * 3600).toString(format));
            // The trailing blank keeps the right-hand text off the cell's edge; on the left the
            // shift of 5 pixels does that.
            const QString edge = start.toString(format) + QLatin1Char(' ');
            painter.drawText(rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, edge);
            painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, edge);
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
    // Cleared first, because the bars cover just part of the cell.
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
    // The device decides which column holds pressure, leak or index. The full cell width stands
    // for 86400 seconds of use, a pressure of 20, or a leak or index of 150: in a cell 100 pixels
    // wide, 21600 seconds give 25 pixels and a leak of 75 gives 50.
    const analysis::ProfileColumns columns = analysis::ProfileColumns::of(machineModelFlags, capabilityFlags);
    // value() yields an empty text for a column the row has no entry for.
    const QString text = analysis::profileRowTexts(p, d, columns, shortDateFormat()).value(col);
    painter.setPen(Qt::black);
    if (col == 0) {
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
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
    QFont plain = painter.font();
    plain.setBold(false);
    painter.setFont(plain);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

// Draws the bar of one day and, in the same pass, records the rectangles CompGridMouseMove tests,
// so the tips follow what was last painted. The order is the stacking: sessions, ramps over them,
// pieces over the ramps, then alerts, with the dotted hour lines on top.
void TMainForm::paintDayBar(int day, const QRect &cell, QPainter &painter)
{
    analysis::UsageProfileDays &p = usageProfileDays;
    const analysis::DayBarLayout bar = analysis::layoutDayBar(loadedDataSet, p.profileDayStarts[day], cell.left(), cell.width());
    QList<QRect> &barRects = p.sessionBarRects[day];
    QList<qint32> &slotSessions = p.sessionBarSession[day];
    // A row is repainted many times, so the lists start empty or old rectangles would pile up.
    // They stay parallel: entry i of one list names the session whose rectangle is entry i of the
    // other.
    barRects.clear();
    slotSessions.clear();
    // The filled span and the hit area come from different lists: bars[i] is painted, sessions[i]
    // is recorded. Both are read with one index, so sessions needs at least as many entries as
    // bars.
    for (int i = 0; i < bar.bars.size(); ++i) {
        fillSpan(painter, bar.bars[i], cell, kSessionColour);
        barRects << spanRect(bar.sessions[i], cell);
        slotSessions << bar.sessions[i].index;
    }
    // Ramp marks are stored by session and ramp, alert marks by alarm, so they are overwritten in
    // place and not cleared with the day. A mark with no place in the tables is painted but gets
    // no hit area.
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

void TMainForm::CompGridTopLeftChanged(QObject *)
{
    // Every visible row records fresh hit rectangles.
    CompGrid->viewport()->update();
}

void TMainForm::CompGridClick(QObject *) {}

void TMainForm::CompGridDblClick(QObject *) {}

QString TMainForm::shortDateFormat() const
{
    return translatedTexts.languageDateFormat;
}

// Gathers the texts, formats and device flags anew at each call, so a change of language shows in
// the next tip. The record callback captures this form, so the context must not outlive it.
analysis::TipContext TMainForm::tipContext() const
{
    analysis::TipContext c;
    c.record = [this](txt::Id record) { return recordText(record); };
    c.settingsCaption = withoutAmpersands(recordText(txt::SettingsMenu));
    c.dateFormat = shortDateFormat();
    c.timeFormat = QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    c.firmwareText = FirmwareEdit ? FirmwareEdit->text() : QString();
    c.firmwareUpdateNotice = translatedTexts.firmwareUpdateText;
    c.alertHighPressureText = translatedTexts.alertHighPressureText;
    c.alertHighLeakageText = translatedTexts.alertHighLeakageText;
    c.model = machineModelFlags;
    c.capabilities = capabilityFlags;
    return c;
}

// Leaves its result in gridTipAlertText instead of returning it; CompGridMouseMove reads it from
// there.
void TMainForm::CodeError(int code)
{
    gridTipAlertText = analysis::alertCodeText(code, tipContext());
}

// Gives the same text twice, in the caller's string and as the return value.
QString TMainForm::VelviSettingValueToString(int value, QString &text) const
{
    text = analysis::velviSettingText(value, [this](txt::Id record) { return recordText(record); });
    return text;
}

QString TMainForm::VelviLevelValueToString(int value, QString &text) const
{
    text = analysis::velviLevelText(value, [this](txt::Id record) { return recordText(record); });
    return text;
}

// Appends at the document's end wherever the cursor stood. The text goes in as plain text, so a
// character such as < is shown and not read as markup.
void TMainForm::AddRichEditText(QTextEdit *edit, const QString &text)
{
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    edit->setTextCursor(cursor);
}

// Fills, sizes, colours and raises a popup. A negative height asks for one from the line count: 5
// lines in a 12-pixel font give 12 * (5 + 4) = 108. A given height is a lower bound, since wrapped
// text can still raise it.
void TMainForm::showGridTip(QTextEdit *popup, int left, int top, int width, int height, const QColor &colour,
                            const QString &text)
{
    popup->clear();
    AddRichEditText(popup, text);
    if (height < 0) {
        // A closing line feed adds no line: "a\nb" and "a\nb\n" both count as 2.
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
    popup->raise();
}

// Finds what lies under the pointer: ramps and sessions of the row first, then its alerts. The
// gridTip flags outlive the call, so an alert tip left up by the previous move holds back the ramp
// and session tips in this one.
void TMainForm::CompGridMouseMove(QObject *, Qt::KeyboardModifiers, int X, int Y)
{
    gridTipOverItem = false;
    const analysis::UsageProfileDays &p = usageProfileDays;
    if (p.profileDayCount < CompGrid->rowCount() - 1)
        return;
    const QModelIndex cell = CompGrid->indexAt(QPoint(X, Y));
    const int day = cell.row() - 1;
    // Only the day bar column has hit areas. An invalid index has row -1 and so gives day -2, and
    // the rectangle table can be shorter than the day count.
    if (!cell.isValid() || cell.column() != 1 || day < 0 || day >= p.profileDayCount || day >= p.sessionBarRects.size()) {
        RichEdit1->hide();
        RichEdit2->hide();
        return;
    }
    // Pointer and grid bottom in the tab's coordinates, where the popups live.
    const QPoint at = CompGrid->viewport()->mapTo(Tabserv, QPoint(X, Y));
    const int tabX = at.x(), tabY = at.y();
    const int bottom = CompGrid->viewport()->mapTo(Tabserv, QPoint(0, CompGrid->viewport()->height())).y();
    // Both edges count as hit, matching spanRect. A null rectangle, as a mark not yet painted has,
    // never matches.
    const auto inside = [X, Y](const QRect &r) { return !r.isNull() && r.left() <= X && X <= r.right() && r.top() <= Y && Y <= r.bottom(); };
    const analysis::TipContext context = tipContext();
    const bool k2 = loadedDataSet.model().hasK2UsageLog();

    const QList<QRect> &barRects = p.sessionBarRects[day];
    const QList<qint32> &slotSessions = p.sessionBarSession[day];
    for (int slot = 0; slot < barRects.size() && slot < loadedDataSet.sessionCount; ++slot) {
        // A missing entry reads as -1, which the range tests below turn away.
        const int s = slotSessions.value(slot, -1);
        if (s >= 0 && s < p.rampMarkRects.size()) {
            const QList<QRect> &ramps = p.rampMarkRects[s];
            for (int k = 0; k < ramps.size(); ++k) {
                // Cleared before each test; the break after a hit keeps the next ramp from
                // clearing it again.
                gridTipRampShown = false;
                if (inside(ramps[k]) && !gridTipAlertShown) {
                    gridTipOverItem = true;
                    if (!gridTipSessionShown) {
                        gridTipRampShown = true;
                        // The tip goes below the pointer unless it would pass the grid's bottom.
                        // With the bottom at 400, a pointer at 320 reaches 410, so the tip moves
                        // up to 220.
                        showGridTip(RichEdit1, tabX - 110, tabY + 90 > bottom ? tabY - 100 : tabY + 15, 250, -1, kRampTipColour,
                                    analysis::rampTipText(loadedDataSet.sessionRecords[s], k, context));
                        break;
                    }
                }
            }
        }
        gridTipSessionShown = false;
        if (inside(barRects[slot])) {
            gridTipOverItem = true;
            if (gridTipRampShown || gridTipAlertShown)
                break;
            if (s >= 0 && s < loadedDataSet.sessionRecords.size()) {
                gridTipSessionShown = true;
                // The second popup only accompanies a ramp tip, so it goes when a session tip
                // takes the first.
                RichEdit2->hide();
                showGridTip(RichEdit1, tabX - 70, tabY + 140 > bottom ? tabY - 150 : tabY + 15, 220, -1, kSessionTipColour,
                            analysis::sessionTipText(loadedDataSet.sessionRecords[s], s + 1, context));
            }
            break;
        }
    }

    // Only the alerts of the row under the pointer: rectangles of rows scrolled away are stale.
    gridTipAlertShown = false;
    // One day is 1.0 in these values, so the row covers h up to but not including h + 1. An alert
    // exactly at the end belongs to the next day.
    const double h = p.profileDayStarts[day], e = h + 1;
    // Capped by the shorter list because both are indexed below. The codes are read with value(),
    // which gives 0 past the end.
    const int alarms = std::min<int>(loadedDataSet.alarmCount, int(std::min(loadedDataSet.alarmTimes.size(), p.alarmMarkRects.size())));
    for (int j = 0; j < alarms; ++j) {
        const double t = loadedDataSet.alarmTimes[j];
        if (DateTime::toMs(t) < DateTime::toMs(h) || DateTime::toMs(t) >= DateTime::toMs(e) || !inside(p.alarmMarkRects[j]))
            continue;
        gridTipOverItem = true;
        const int code = loadedDataSet.alarmCodes.value(j);
        CodeError(code);
        if (k2)
            gridTipAlertText = QString::number(code);
        // The K2 tip is lower and so needs less room. With the bottom at 400 and the pointer at
        // 330, the usual tip reaches 420 and goes up to 250, while the K2 tip reaches 380 and
        // stays below at 345.
        const int alertTop = tabY + (k2 ? 50 : 90) > bottom ? tabY - (k2 ? 40 : 80) : tabY + 15;
        const QString text = analysis::alertTipText(t, gridTipAlertText, context);
        // Beside a ramp tip the alert uses the second popup, so both can be read; otherwise it
        // takes over the first.
        if (gridTipRampShown) {
            if (!gridTipSessionShown)
                showGridTip(RichEdit2, tabX + 50, alertTop, 170, k2 ? 40 : 70, kAlertTipColour, text);
        } else {
            gridTipAlertShown = true;
            showGridTip(RichEdit1, tabX - 30, alertTop, 170, -1, kAlertTipColour, text);
        }
        // The first hit ends the search, so of overlapping alerts the one with the lowest index is
        // shown.
        break;
    }
    if (!gridTipOverItem) {
        RichEdit1->hide();
        RichEdit2->hide();
    }
}
