/*
 * Holds the rules for a patient's name, notes, age, birth date and sex as plain functions without
 * shared state. Birth dates travel as picker values, day numbers in a double, with kNoBirthDate
 * standing for none; that value is tested before a conversion to a date. The header functions
 * translate between such values and stored texts. For the notes, the line ends of the text that
 * was read are matched to the edited lines, so that untouched lines keep theirs.
 */
#include "data/core/PatientRules.h"

#include <algorithm>

#include "platform/core/DateTime.h"

#include <QStringList>
#include <cmath>

namespace data {

using platform::DateTime;

bool isFileNameCharacter(QChar c)
{
    switch (c.unicode()) {
    case '"': case '/': case '\\': case ':': case '*': case '>': case '|': case '<': case '?':
        return true;
    default:
        return false;
    }
}

QString withoutFileNameCharacters(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (!isFileNameCharacter(c))
            out += c;
    return out;
}

int notesLineCount(const QString &text)
{
    const qsizetype breaks = text.count(QLatin1Char('\n'));
    // "a\nb" has one break and two lines; "a\nb\n" has two breaks and also two lines; an empty
    // text has none.
    return int(text.endsWith(QLatin1Char('\n')) || text.isEmpty() ? breaks : breaks + 1);
}

QString limitNotesLines(const QString &text, int maxLines)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // an empty last line does not count
    // A text within the limit comes back unchanged, with or without a final break.
    if (lines.size() <= maxLines)
        return text;
    lines = lines.mid(0, maxLines);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int ageOn(const QDate &birth, const QDate &today)
{
    if (birth == today)
        return 0;
    int birthYear = birth.year();
    // With today in 2025, a birth year of 2065 counts as 1965.
    if (today.year() < birthYear)
        birthYear -= 100; // a two-digit year read into the wrong century
    int age = today.year() - birthYear;
    // The year difference is one too high until the birthday: born 15 June 1980, the age on 14
    // June 2025 is 45 - 1 = 44. Someone born on 29 February turns a year older on 1 March in
    // common years.
    if (birth.month() > today.month() || (birth.month() == today.month() && birth.day() > today.day()))
        --age;
    // A birth date later this year is not born yet: no negative ages.
    return std::max(age, 0);
}

QString birthDateShown(double birthDatePicker, const QString &format)
{
    if (DateTime::equal(birthDatePicker, kNoBirthDate))
        return QString();
    return DateTime::toDate(birthDatePicker).toString(format);
}

std::optional<int> calcAge(double birthDatePicker, const QDate &today)
{
    if (DateTime::equal(birthDatePicker, kNoBirthDate))
        return std::nullopt;
    return ageOn(DateTime::toDate(birthDatePicker), today);
}

// Keeps the day and month held and finds the year in two passes. On 10 March 2025 with 15 June
// held, age 40 first gives 1985; that is 39 full years ago, so the second pass moves one more year
// back to 1984. If the birthday has already passed, the correction is 0.
YearBirthResult calcYearBirth(const QString &ageText, double birthDatePicker, const QDateTime &now)
{
    YearBirthResult r;
    r.pickerValue = birthDatePicker;
    if (ageText.isEmpty())
        return r;
    bool ok = false;
    const int age = ageText.toInt(&ok);
    if (!ok) {
        r.status = YearBirthResult::BadAge;
        return r;
    }
    const bool noDate = DateTime::equal(birthDatePicker, kNoBirthDate);
    const QDate held = noDate ? QDate(1900, 1, 1) : DateTime::toDate(birthDatePicker);
    const int year = now.date().year();
    auto dateOf = [&](qint64 y) -> std::optional<double> {
        // A held 29 February has no date in a common year, so the result is InvalidDate. The year
        // is computed in 64 bits and checked here before it is narrowed to int.
        if (y < 1 || y > 9999 || !QDate::isValid(int(y), held.month(), held.day()))
            return std::nullopt;
        return DateTime::fromDate(QDate(int(y), held.month(), held.day()));
    };
    const std::optional<double> first = dateOf(qint64(year) - age);
    if (!first) {
        r.status = YearBirthResult::InvalidDate;
        return r;
    }
    // Set before the second pass, so this date remains in the result if that pass fails. When the
    // first pass fails, the picker value stays as given.
    r.pickerValue = *first;
    const qint64 years = qint64(std::fabs(DateTime::fromQDateTime(now) - *first) / 365.25);
    const std::optional<double> second = dateOf(qint64(year) - age - (age - years));
    if (!second) {
        r.status = YearBirthResult::InvalidDate;
        return r;
    }
    r.pickerValue = *second;
    r.status = YearBirthResult::Ok;
    return r;
}

QDate birthDateOnEnter(const QDate &today)
{
    return today.addYears(-kEnterBirthDateYearsBack);
}

int sexItemForText(const QString &sexText)
{
    if (sexText == QLatin1String("M"))
        return 1;
    if (sexText == QLatin1String("F"))
        return 2;
    return 0;
}

QString sexTextForItem(int item)
{
    return item == 1 ? QStringLiteral("M") : item == 2 ? QStringLiteral("F") : QString();
}

QString sexHint(int item, const QString &maleText, const QString &femaleText)
{
    return item == 1 ? maleText : item == 2 ? femaleText : QStringLiteral("Default");
}

QString birthDateHeaderText(double birthDatePicker)
{
    if (DateTime::equal(birthDatePicker, kNoBirthDate))
        return {};
    // The time of day is dropped, so kNoBirthDate must be caught above: cut to "2" it would no
    // longer equal 2.5.
    return QString::number(qint64(std::trunc(birthDatePicker)));
}

std::optional<double> birthDateFromHeaderText(const QString &text, const QString &shortDateFormat)
{
    bool ok = false;
    // The number comes first, so a text of digits alone that fits an int is a day number even if a
    // date format could read it.
    const int day = text.toInt(&ok);
    if (ok)
        return double(day);
    // A date text of the older system: the interface language's short date, else the system's.
    for (const QString &format : {shortDateFormat, QLocale().dateFormat(QLocale::ShortFormat)}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return DateTime::fromDate(date);
    }
    return std::nullopt;
}

QString serialNumberFromHeader(const QString &text)
{
    return text == QLatin1String("Prototype") ? QString() : text;
}

namespace {

struct NotesLine {
    QString text;
    QString end; // CRLF, LF, CR, or empty for a last line without one
};

QList<NotesLine> notesLinesWithEnds(const QString &text)
{
    // Starts with one empty line, so last() is valid even for an empty text. Each break opens
    // another line: "a\r\nb\n" gives "a", "b" and an empty third line.
    QList<NotesLine> lines{{}};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            lines.last().text += c;
            continue;
        }
        // CR and LF together are one end; the extra step below keeps the LF from opening a second
        // line.
        const bool crlf = c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
        lines.last().end = crlf ? QStringLiteral("\r\n") : QString(c);
        if (crlf)
            ++i;
        lines.append(NotesLine{});
    }
    return lines;
}

} // namespace

// If the file held "a\rb\nc" and the memo shows "a\nx\nc", the result is "a\rx\nc": the first and
// last lines match, and "x" takes the LF of the "b" it replaced.
QString notesForFile(const QString &shown, const QString &asRead)
{
    const QString kFileLineEnd = QStringLiteral("\r\n");
    const QStringList now = shown.split(QLatin1Char('\n'));
    const QList<NotesLine> before = notesLinesWithEnds(asRead);
    const qsizetype n = now.size(), m = before.size();
    // Lines equal from the top and from the bottom are the ones the user left as they were.
    qsizetype top = 0;
    while (top < n && top < m && now[top] == before[top].text)
        ++top;
    qsizetype bottom = 0;
    // The limits leave out the lines already matched from the top, so no line is matched twice
    // when lines repeat.
    while (bottom < n - top && bottom < m - top && now[n - 1 - bottom] == before[m - 1 - bottom].text)
        ++bottom;
    QString out;
    for (qsizetype i = 0; i < n; ++i) {
        out += now[i];
        if (i == n - 1)
            break;
        // Lines at the bottom are counted from the end, since lines added or removed above shift
        // their index. With "x" inserted after the first of three lines, the old second line is
        // now at 2 and maps to 3 - (4 - 2) = 1, while "x" finds no partner and keeps -1.
        qsizetype from = -1;
        if (i < top)
            from = i;
        else if (i >= n - bottom)
            from = m - (n - i);
        else if (i < m - bottom)
            from = i; // an edited line in the place of the one it replaced
        // The old last line had no end; if a line now follows it, it gets CRLF.
        const QString end = from >= 0 ? before[from].end : QString();
        out += end.isEmpty() ? kFileLineEnd : end;
    }
    return out;
}

} // namespace data
