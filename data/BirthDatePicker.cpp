#include "data/BirthDatePicker.h"

#include <QDateEdit>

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
    const QSignalBlocker block(&picker);
    if (DateTime::equal(days, kNoBirthDate) || DateTime::toDate(days) <= picker.minimumDate()) {
        // The picker's minimum date shows as blank: no birth date.
        picker.setDate(picker.minimumDate());
        return;
    }
    picker.setDisplayFormat(displayFormat);
    picker.setDate(DateTime::toDate(days));
}

} // namespace data
