/*
 * Converts between the picker's date and a birth date in days, treating any day up to the picker's
 * minimum as no birth date in both directions. It also filters the picker's key presses, so a
 * separator typed after a full section is not acted on twice.
 */
#include "data/BirthDatePicker.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include "data/core/PatientRules.h"
#include "platform/core/DateTime.h"

namespace data {

using platform::DateTime;

double birthDatePickerValue(const QDateEdit &picker)
{
    const QDate d = picker.date();
    if (!d.isValid() || d <= picker.minimumDate())
        return kNoBirthDate;
    return DateTime::fromDate(d);
}

void setBirthDatePickerValue(QDateEdit &picker, double days, const QString &displayFormat)
{
    // The blocker unblocks the picker on both ways out, the early return included.
    const QSignalBlocker block(&picker);
    if (DateTime::equal(days, kNoBirthDate) || DateTime::toDate(days) <= picker.minimumDate()) {
        // The picker's minimum date shows as blank: no birth date.
        picker.setDate(picker.minimumDate());
        return;
    }
    // Set for a real date only; the blank case leaves the present format alone.
    picker.setDisplayFormat(displayFormat);
    picker.setDate(DateTime::toDate(days));
}

namespace {

class SeparatorAfterFullSection : public QObject {
public:
    explicit SeparatorAfterFullSection(QDateEdit &picker) : QObject(&picker), m_picker(picker) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() != 1 || text.at(0).isLetterOrNumber() || !text.at(0).isPrint() || text.at(0).isSpace())
            return false;
        // The section the picker moved to by itself is selected whole and still untouched.
        const QLineEdit *edit = m_picker.findChild<QLineEdit *>();
        // True swallows the key. After "14" the month stands selected, so the "." is dropped; once
        // a month digit is typed nothing is selected and the "." reaches the picker.
        return edit && edit->hasSelectedText() && edit->selectedText() == m_picker.sectionText(m_picker.currentSection());
    }

private:
    QDateEdit &m_picker;
};

} // namespace

void keepTypedSeparators(QDateEdit &picker)
{
    // The picker is the filter's parent and deletes it.
    picker.installEventFilter(new SeparatorAfterFullSection(picker));
}

} // namespace data
