/*
 * Turns typed text into a date by the field order of a format. The format is first reduced to its
 * order of day, month and year, the text is then cut into three strings in that order, and these
 * are checked for width and as a calendar date. The test for completeness runs the same steps
 * again and adds a look at the last field, so both answers rest on one reading of the text.
 */
#include "platform/core/TypedDate.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

int fullWidth(QChar field)
{
    return field == QLatin1Char('y') ? 4 : 2;
}

bool digitsOnly(const QString &text)
{
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    return eightDigits.match(text).hasMatch();
}

// The typed text's fields in the format's order; none when it is not three fields of digits.
std::optional<QStringList> typedParts(const QString &text, const QString &format, const QList<QChar> &fields)
{
    const QString t = text.trimmed();
    QStringList parts;
    // Eight digits are just the three full widths together, so they are cut by position:
    // "19560315" in the order y, M, d gives "1956", "03", "15".
    if (digitsOnly(t)) {
        qsizetype at = 0;
        for (QChar f : fields) {
            parts << t.mid(at, fullWidth(f));
            at += fullWidth(f);
        }
        return parts;
    }
    // The format's own separators and the usual ones divide the fields alike.
    QString separators = QStringLiteral("./- ");
    for (QChar c : format)
        if (!c.isLetter() && !separators.contains(c))
            separators += c;
    QString current;
    for (QChar c : t) {
        // QChar::isDigit also accepts digits of other scripts; the bound keeps to ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            current += c;
        } else if (separators.contains(c)) {
            // Two separators in a row give an empty field: "15..1956" has three parts and is
            // turned down later for its empty month.
            parts << current;
            current.clear();
        } else {
            return std::nullopt;
        }
    }
    parts << current;
    if (parts.size() != 3)
        return std::nullopt;
    return parts;
}

} // namespace

QList<QChar> dateFieldOrder(const QString &format)
{
    QList<QChar> fields;
    // A repeated letter counts once, so "dd.MM.yyyy" gives d, M, y.
    for (QChar c : format)
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !fields.contains(c))
            fields << c;
    return fields;
}

std::optional<QDate> parseTypedDate(const QString &text, const QString &format)
{
    const QList<QChar> fields = dateFieldOrder(format);
    // Three distinct fields are needed here, since the parts are read by the same index below.
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<QStringList> parts = typedParts(text, format, fields);
    if (!parts)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString &p = parts->at(i);
        const bool isYear = fields[i] == QLatin1Char('y');
        // Two-digit years could be either century: only whole years are dates.
        if (isYear ? p.size() != 4 : (p.isEmpty() || p.size() > 2))
            return std::nullopt;
        (fields[i] == QLatin1Char('d') ? day : fields[i] == QLatin1Char('M') ? month : year) = p.toInt();
    }
    // The widths let "31.02.1956" through; the calendar check refuses it.
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool typedDateComplete(const QString &text, const QString &format)
{
    if (!parseTypedDate(text, format))
        return false;
    const QList<QChar> fields = dateFieldOrder(format);
    const std::optional<QStringList> parts = typedParts(text, format, fields);
    return parts && parts->last().size() == fullWidth(fields.last());
}

} // namespace platform
