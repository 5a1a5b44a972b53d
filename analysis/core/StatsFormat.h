#pragma once
#include "data/core/AhiText.h"

#include <QString>
#include <QtGlobal>

namespace analysis {

// printf-style "%W.Df": at least `width` characters (spaces on the left), `decimals` places.
// Rounding follows one rule: the exact stored value is rounded to the nearest, and a value
// exactly halfway goes away from zero ("%2.1f" of 0.25 is "0.3", of 0.125 at two places
// "0.13"); 0.35f is stored as 0.34999999 and gives "0.3". A result of zero has no sign.
// The decimal sign is the interface language's: a shown figure, never a file's number.
QString formatFixed(double value, int width, int decimals);

// "%2.2u": at least two digits, zero-padded.
QString formatTwoDigits(qint64 value);

// "hh:mm" of a number of seconds, the minutes rounded to the nearest whole minute with
// halves up and 60 carried into the hours (29 s 00:00, 30 s 00:01, 3570 s 01:00).
QString formatUseTime(qint64 seconds);
// The hours and minutes of that text.
void roundedHoursMinutes(qint64 seconds, qint64 &hours, qint64 &minutes);

// "hh:mm" of a number of seconds with the minutes truncated.
QString formatHoursMinutes(qint64 seconds);

// The statistics' AHI number, "%W.1f", for data::ahiText.
data::AhiNumber ahiNumber(int width);

// The shortest decimal text that reads back as the same float (4.3f gives "4.3").
QString shortestText(float value);

} // namespace analysis
