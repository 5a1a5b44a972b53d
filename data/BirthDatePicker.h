#pragma once
#include <QString>

class QDateEdit;

// A birth date picker whose first day stands for "no birth date" (the value 2.5) and shows blank.
namespace data {

double birthDatePickerValue(const QDateEdit &picker);
// Sets the date in days without running the picker's change handlers; a date shows in displayFormat.
void setBirthDatePickerValue(QDateEdit &picker, double days, const QString &displayFormat);

} // namespace data
