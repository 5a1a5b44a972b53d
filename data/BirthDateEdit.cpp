/*
 * A spin box for a birth date that holds no date of its own: the line edit's text is the only
 * state, and date() parses it in the current format whenever it is asked. Typing is left free,
 * while stepping replaces the text with a formatted date kept within limits. Typing and stepping
 * both emit edited(), but showDate() does not.
 */
#include "data/BirthDateEdit.h"

#include <QLineEdit>

#include "data/core/Patient.h"
#include "data/core/PatientRules.h"
#include "platform/core/Clock.h"
#include "platform/core/TypedDate.h"

BirthDateEdit::BirthDateEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textEdited, this, &BirthDateEdit::edited);
}

void BirthDateEdit::setDateFormat(const QString &format)
{
    if (format.isEmpty() || format == m_format)
        return;
    // Parsed before m_format changes, since date() reads the text in the current format.
    const std::optional<QDate> shown = date();
    m_format = format;
    // A date shown moves to the new format; text being typed stays as it is.
    if (shown && lineEdit()->text() != shown->toString(format))
        showDate(shown);
}

void BirthDateEdit::showDate(std::optional<QDate> date)
{
    const QString text = date ? date->toString(m_format) : QString();
    // Leaving equal text alone keeps the cursor in place, which setText would move to the end.
    if (lineEdit()->text() == text)
        return;
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(text);
    update();
}

std::optional<QDate> BirthDateEdit::date() const
{
    return platform::parseTypedDate(lineEdit()->text(), m_format);
}

QString BirthDateEdit::shownText() const
{
    return lineEdit()->text();
}

QDate BirthDateEdit::firstStepDate(const QDate &today)
{
    return data::birthDateOnEnter(today);
}

// Takes the format's letters in order and counts the non-digits before the cursor. With dd/MM/yyyy
// and the cursor at 4 in 05/11/1960, one slash is passed, giving M. A count past the last field
// gives the last one, and a format without fields gives d.
QChar BirthDateEdit::fieldAtCursor() const
{
    QList<QChar> order;
    for (QChar c : m_format)
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order << c;
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    int field = 0;
    for (int i = 0; i < cursor && i < text.size(); ++i)
        if (!text.at(i).isDigit())
            ++field;
    return order.value(std::min<int>(field, int(order.size()) - 1), QLatin1Char('d'));
}

void BirthDateEdit::stepBy(int steps)
{
    const QDate today = platform::Clock::now().date();
    const std::optional<QDate> held = date();
    // Without a readable date, the step count and its direction are ignored and the first date is
    // shown.
    QDate d = held ? *held : firstStepDate(today);
    if (held) {
        const QChar field = fieldAtCursor();
        d = field == QLatin1Char('y') ? d.addYears(steps) : field == QLatin1Char('M') ? d.addMonths(steps) : d.addDays(steps);
    }
    d = std::clamp(d, data::kFirstBirthDate, today);
    // Putting the cursor back lets repeated steps change the same field.
    const int cursor = lineEdit()->cursorPosition();
    lineEdit()->setText(d.toString(m_format));
    lineEdit()->setCursorPosition(std::min<int>(cursor, int(lineEdit()->text().size())));
    // setText does not raise textEdited, so a step has to announce itself.
    Q_EMIT edited();
}

QAbstractSpinBox::StepEnabled BirthDateEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    // An empty field steps up into its first date only, as the first day of a calendar would.
    if (lineEdit()->text().trimmed().isEmpty())
        return StepUpEnabled;
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State BirthDateEdit::validate(QString &, int &) const
{
    // Anything may be typed; the page takes a date or refuses the text with a word.
    return QValidator::Acceptable;
}

void BirthDateEdit::fixup(QString &) const {}
