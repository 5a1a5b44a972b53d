#pragma once
#include <QString>

class QDateEdit;

// A birth date picker whose first day stands for "no birth date" (the value 2.5) and shows blank.
namespace data {

double birthDatePickerValue(const QDateEdit &picker);
// Sets the date in days without running the picker's change handlers; a date shows in displayFormat.
void setBirthDatePickerValue(QDateEdit &picker, double days, const QString &displayFormat);
// A date typed with its separators ("14.03.1956") fills one section after the other: the picker
// moves on by itself after a full section, so the separator typed then moves it no further.
void keepTypedSeparators(QDateEdit &picker);

} // namespace data
