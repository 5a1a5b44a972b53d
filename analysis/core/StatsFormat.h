#pragma once
#include <QString>
#include <QtGlobal>

namespace analysis {

// printf-style "%W.Df": at least `width` characters (spaces on the left), `decimals` places.
// Rounding follows one rule: the value's shortest decimal text (the digits a person reads,
// 0.25f stays 0.25) is rounded half away from zero, so "%2.1f" of 0.25 is "0.3" and of
// 0.35f is "0.4". A value that rounds to zero prints without a sign.
QString formatFixed(double value, int width, int decimals);
QString formatFixed(float value, int width, int decimals);

// "%2.2u": at least two digits, zero-padded.
QString formatTwoDigits(qint64 value);

// "hh:mm" of a number of seconds, the minutes rounded to the nearest whole minute with
// halves up and 60 carried into the hours (29 s 00:00, 30 s 00:01, 3570 s 01:00).
QString formatUseTime(qint64 seconds);

// "hh:mm" of a number of seconds with the minutes truncated.
QString formatHoursMinutes(qint64 seconds);

// An AHI as the statistics show it: "--" for none (255), ">30" above 30, else "%W.1f".
QString ahiText(float ahi, int width);

// The shortest decimal text that reads back as the same float (4.3f gives "4.3").
QString shortestText(float value);

} // namespace analysis
