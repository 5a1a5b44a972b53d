/*
 * Lets a date be typed freely into a spin box and takes it once the text parses and lies in the
 * range. The field keeps its date together with the text that stands for it, and comparing that
 * text with the line edit tells whether something new is being typed. Typing, Return and leaving
 * the field go through enterTypedDate(), while stepping and the calendar go through enterDate();
 * both end in takeText(), which reports the date. With a calendar the field is measured, laid out
 * and drawn as an editable combo box.
 */
#include "platform/TypedDateEdit.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

#include "platform/FieldMark.h"
#include "platform/core/Clock.h"
#include "platform/core/TypedDate.h"

namespace platform {

// Focus lost to another window or to a popup comes back to the field, so it does not count as
// leaving.
bool movedOn(const QFocusEvent &event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

TypedDateEdit::TypedDateEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    letFieldMarkItself(*this);
    // QLineEdit sends textEdited for the user's changes only, so text set by showDate() or
    // enterDate() does not come back through here.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { textEdited(); });
}

void TypedDateEdit::setDateFormat(const QString &format)
{
    if (format.isEmpty() || format == m_format)
        return;
    // This must be asked before the format changes, because m_dateText is still written in the old
    // one.
    const bool held = holdsItsDate();
    m_format = format;
    updateGeometry();
    // The field's date moves to the new format; text being typed stays as it is.
    if (held)
        showDate(m_date);
    else
        m_dateText = m_date ? m_date->toString(m_format) : QString();
    updateMark();
}

void TypedDateEdit::setDateRange(const QDate &first, const QDate &last)
{
    m_first = first;
    m_last = last;
    // The same text may now fall inside or outside the range; the date held is not changed.
    updateMark();
}

void TypedDateEdit::setNoDateAllowed(bool allowed)
{
    m_noDateAllowed = allowed;
    updateMark();
}

void TypedDateEdit::setStepStart(std::function<QDate(const QDate &today)> start)
{
    m_stepStart = std::move(start);
}

void TypedDateEdit::showDate(std::optional<QDate> date)
{
    m_date = date;
    m_dateText = date ? date->toString(m_format) : QString();
    if (lineEdit()->text() != m_dateText) {
        // The text is set without the line edit's signals, so a date given by the program is not
        // reported as an entry.
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(m_dateText);
        update();
    }
    updateMark();
}

QDate TypedDateEdit::lastDate() const
{
    // Without a valid last date the range ends today, read from the clock at each call, so it
    // moves on with the day.
    return m_last.isValid() ? m_last : Clock::now().date();
}

std::optional<QDate> TypedDateEdit::typedDate() const
{
    const std::optional<QDate> d = parseTypedDate(lineEdit()->text(), m_format);
    // Both ends of the range belong to it.
    if (!d || *d < m_first || *d > lastDate())
        return std::nullopt;
    return d;
}

bool TypedDateEdit::holdsItsDate() const
{
    // The texts are compared, not the dates: a date taken in a short spelling counts as held until
    // the text changes again.
    return lineEdit()->text() == m_dateText;
}

QString TypedDateEdit::shownText() const
{
    return lineEdit()->text();
}

bool TypedDateEdit::marked() const
{
    return fieldMarked(*this);
}

void TypedDateEdit::updateMark()
{
    const bool noDate = m_noDateAllowed && lineEdit()->text().trimmed().isEmpty();
    // The mark stands only for new text that gives no date in the range. The field's own text is
    // not marked, nor is an empty field where no date is allowed.
    markField(*this, !holdsItsDate() && !noDate && !typedDate());
}

void TypedDateEdit::takeText(const QString &text, const QDate &date)
{
    // Date and text are stored before the signal, so a slot that asks the field already finds the
    // new state.
    m_date = date;
    m_dateText = text;
    updateMark();
    Q_EMIT dateEntered(date);
}

void TypedDateEdit::enterDate(const QDate &date)
{
    const QString text = date.toString(m_format);
    {
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(text);
    }
    // The order is the same as for typing: edited() comes first, while m_date is still the earlier
    // date, then dateEntered().
    Q_EMIT edited();
    takeText(text, date);
}

void TypedDateEdit::textEdited()
{
    updateMark();
    Q_EMIT edited();
    // A date no further key could change is taken at once, so what follows the field follows it.
    if (typedDateComplete(lineEdit()->text(), m_format))
        enterTypedDate();
}

void TypedDateEdit::enterTypedDate()
{
    // Text already taken is not reported twice, for example by Return and then by leaving the
    // field. Text that gives no date in the range leaves m_date as it was.
    if (holdsItsDate())
        return;
    if (const std::optional<QDate> d = typedDate())
        takeText(lineEdit()->text(), *d);
}

bool TypedDateEdit::event(QEvent *event)
{
    // The base class goes first, since it places the line edit for a spin box; placeEditor() then
    // moves it to the combo box's edit field.
    const bool handled = QAbstractSpinBox::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        placeEditor();
        break;
    default:
        break;
    }
    return handled;
}

void TypedDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Caught before the base class, which would take the Down key as a step.
    if (m_calendar && (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)))) {
        showCalendar();
        return;
    }
    const QString text = event->text();
    const bool typing = event->matches(QKeySequence::Paste)
        || (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    // A new date is typed whole over the field's date, not into one of its sections.
    if (typing && holdsItsDate() && !isReadOnly())
        lineEdit()->selectAll();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        enterTypedDate();
    QAbstractSpinBox::keyPressEvent(event);
}

void TypedDateEdit::focusOutEvent(QFocusEvent *event)
{
    // The field's own calendar in front is no moving on either.
    const bool movingOn = movedOn(*event);
    if (movingOn) {
        enterTypedDate();
        // The date taken shows in the field's own format.
        if (holdsItsDate())
            showDate(m_date);
    }
    QAbstractSpinBox::focusOutEvent(event);
    // Sent last, after any dateEntered() from this departure.
    if (movingOn)
        Q_EMIT left();
}

QChar TypedDateEdit::fieldAtCursor() const
{
    const QList<QChar> order = dateFieldOrder(m_format);
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    // Each non-digit before the cursor starts the next field. In 05.03.2024 with the cursor at 4,
    // one dot has been passed, so the field is 1, the month in day, month, year order. Extra
    // separators stop at the last field, and an empty order gives the day.
    int field = 0;
    for (int i = 0; i < cursor && i < text.size(); ++i)
        if (!text.at(i).isDigit())
            ++field;
    return order.value(std::min<int>(field, int(order.size()) - 1), QLatin1Char('d'));
}

void TypedDateEdit::stepBy(int steps)
{
    const QDate today = Clock::now().date();
    // Unfinished or out-of-range text steps from the last date held. An empty field takes the
    // start date itself, whatever the number of steps.
    std::optional<QDate> held = typedDate();
    if (!held && !lineEdit()->text().trimmed().isEmpty())
        held = m_date;
    QDate d = held ? *held : (m_stepStart ? m_stepStart(today) : today);
    if (held) {
        const QChar field = fieldAtCursor();
        // QDate shortens a day the new month lacks, so 31 January plus one month is the last day
        // of February.
        d = field == QLatin1Char('y') ? d.addYears(steps) : field == QLatin1Char('M') ? d.addMonths(steps) : d.addDays(steps);
    }
    // std::clamp needs its upper bound not below the lower one, which a first date after today
    // would otherwise break.
    d = std::clamp(d, m_first, std::max(m_first, lastDate()));
    // Setting the text moves the cursor to its end; putting it back keeps repeated steps on the
    // same field.
    const int cursor = lineEdit()->cursorPosition();
    enterDate(d);
    lineEdit()->setCursorPosition(std::min<int>(cursor, int(lineEdit()->text().size())));
}

QAbstractSpinBox::StepEnabled TypedDateEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    // An empty field steps up into its first date only, as the first day of a calendar would.
    if (lineEdit()->text().trimmed().isEmpty())
        return StepUpEnabled;
    // Both directions stay open at the ends of the range, where stepBy() holds the date within it.
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TypedDateEdit::validate(QString &, int &) const
{
    // Anything may be typed; a text that is no date never becomes the field's date.
    return QValidator::Acceptable;
}

void TypedDateEdit::fixup(QString &) const {}

// ---- the drop-down calendar ----

void TypedDateEdit::setCalendarPopup(bool on)
{
    if (on == bool(m_calendar))
        return;
    if (!on) {
        // The calendar is a child of the popup and goes with it. Both pointers are cleared because
        // m_calendar also tells the other methods which form the field has.
        delete m_popup;
        m_popup = nullptr;
        m_calendar = nullptr;
    } else {
        m_popup = new QWidget(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
            // The popup is closed before the date's signals go out, so their receivers run without
            // it in front.
            m_popup->hide();
            enterDate(date);
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
            m_popup->hide();
            enterDate(date);
        });
    }
    setButtonSymbols(on ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    placeEditor();
    updateGeometry();
    update();
}

QSize TypedDateEdit::sizeHint() const
{
    // The style may set the font only when polishing, so this comes before measuring.
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    // Every field of the format at its full width in the widest digit.
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(d);
    QString sample;
    for (qsizetype i = 0; i < m_format.size();) {
        const QChar c = m_format.at(i);
        qsizetype run = 1;
        while (i + run < m_format.size() && m_format.at(i + run) == c)
            ++run;
        const bool field = c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
        // The length of a run in the format does not matter: d.M.yyyy is measured as 00.00.0000
        // when 0 is the widest digit, leaving room for two-digit days and months.
        sample += field ? QString(c == QLatin1Char('y') ? 4 : 2, widest) : QString(run, c);
        i += run;
    }
    // Room for the text cursor and the line edit's own margins.
    const QSize text(metrics.horizontalAdvance(sample) + metrics.horizontalAdvance(QLatin1Char(' ')) + 4,
                     lineEdit()->sizeHint().height());
    if (m_calendar) {
        QStyleOptionComboBox combo;
        combo.initFrom(this);
        combo.editable = true;
        combo.frame = hasFrame();
        return style()->sizeFromContents(QStyle::CT_ComboBox, &combo, text, this);
    }
    QStyleOptionSpinBox spin;
    initStyleOption(&spin);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &spin, text, this);
}

// The option matches those in placeEditor() and paintEvent(), so the area that answers a click is
// the arrow as drawn.
QRect TypedDateEdit::arrowRect() const
{
    QStyleOptionComboBox combo;
    combo.initFrom(this);
    combo.editable = true;
    combo.frame = hasFrame();
    return style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, this);
}

void TypedDateEdit::placeEditor()
{
    if (!m_calendar)
        return;
    QStyleOptionComboBox combo;
    combo.initFrom(this);
    combo.editable = true;
    combo.frame = hasFrame();
    lineEdit()->setGeometry(style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, this));
}

void TypedDateEdit::paintEvent(QPaintEvent *event)
{
    if (!m_calendar) {
        QAbstractSpinBox::paintEvent(event);
        return;
    }
    // The field drawn as the style draws an editable drop-down list.
    QStyleOptionSpinBox spin;
    initStyleOption(&spin);
    QStyleOptionComboBox combo;
    combo.initFrom(this);
    combo.editable = true;
    combo.frame = spin.frame;
    combo.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField | QStyle::SC_ComboBoxArrow;
    // A read-only field looks disabled but stays enabled as a widget. The text is drawn by the
    // line edit, not here.
    if (isReadOnly())
        combo.state &= ~QStyle::State_Enabled;
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_ComboBox, combo);
}

void TypedDateEdit::mousePressEvent(QMouseEvent *event)
{
    if (m_calendar && arrowRect().contains(event->position().toPoint())) {
        // A press on the arrow of a read-only field is used up without opening anything.
        event->accept();
        if (!isReadOnly())
            showCalendar();
        return;
    }
    QAbstractSpinBox::mousePressEvent(event);
}

void TypedDateEdit::showCalendar()
{
    if (!m_calendar || isReadOnly())
        return;
    // The range is set before the selection, which the calendar keeps within it.
    m_calendar->setDateRange(m_first, std::max(m_first, lastDate()));
    const QDate shown = typedDate().value_or(m_date.value_or(Clock::now().date()));
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    // The popup needs its final size here, since the placing below reads its width and height.
    m_popup->adjustSize();
    // Below the field, or above it where the screen ends.
    QPoint at = mapToGlobal(rect().bottomLeft());
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // With the field from 980 to 1000, a popup 200 high and the screen ending at 1079, 1200 is
        // too low, so the popup starts at 780.
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(rect().topLeft()).y() - m_popup->height());
        // The inner maximum keeps the bounds in order when the popup is wider than the screen; it
        // then starts at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    // With this reason movedOn() does not take the loss of focus as leaving the field.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace platform
