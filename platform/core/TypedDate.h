#pragma once
// A date as a person types it in a language's short date: the fields in the format's order,
// divided by the format's own separators or any of . / - and blank, days and months of one or
// two digits and a four-digit year; or the digits alone at the format's full widths (15031956).
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

// Day, month and year ('d', 'M', 'y') in the order of a format.
QList<QChar> dateFieldOrder(const QString &format);

// The date a text typed whole is in a format; none for anything else.
std::optional<QDate> parseTypedDate(const QString &text, const QString &format);

// Whether no further key could make the typed text another date: its last field stands at its
// full width (the year's four digits, two of a day or month), or it is the digits alone. A text
// that is a date and not complete ("1956-03-1") waits for the user to say it is done.
bool typedDateComplete(const QString &text, const QString &format);

} // namespace platform
