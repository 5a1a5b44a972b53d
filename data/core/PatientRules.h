#pragma once
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace data {

// The birth date picker's value for "no birth date" (1 Jan 1900, 12:00).
inline constexpr double kNoBirthDate = 2.5;
inline constexpr int kNotesMaxLength = 900;
inline constexpr int kNotesMaxLines = 6;
inline constexpr int kEnterBirthDateYearsBack = 40;

// One of " / \ : * > | < ? that would break the file names made from the patient name.
bool isFileNameCharacter(QChar c);
QString withoutFileNameCharacters(const QString &name);

// The notes keep six lines: longer text keeps its first six lines, each ending in a line break.
QString limitNotesLines(const QString &text, int maxLines = kNotesMaxLines);
// Lines of a text as the notes count them (an empty last line does not count).
int notesLineCount(const QString &text);
// The birth date as the windows, the report and the clipboard show it: empty when none is given.
QString birthDateShown(double birthDatePicker, const QString &format);
// The notes as the file stores them: `shown` is the memo's text (lines split by LF), `asRead`
// the text the file held. Lines the user left keep the line ends they had (CRLF, LF or CR);
// an edited line keeps the end of the line it replaced; a new line ends in CRLF.
QString notesForFile(const QString &shown, const QString &asRead);

// Whole years from birth to today; a birth year after today's year is taken a century earlier.
int ageOn(const QDate &birth, const QDate &today);
// The age the birth date picker gives; nothing for "no birth date".
std::optional<int> calcAge(double birthDatePicker, const QDate &today);

// The birth date a typed age gives.
struct YearBirthResult {
    enum Status { Unchanged, Ok, BadAge, InvalidDate } status = Unchanged;
    double pickerValue = kNoBirthDate; // the picker's value afterwards (also after InvalidDate)
};
YearBirthResult calcYearBirth(const QString &ageText, double birthDatePicker, const QDateTime &now);

// The date an empty picker shows when it is entered: today 40 years ago (29 Feb -> 28 Feb).
QDate birthDateOnEnter(const QDate &today);

// Sex combo: item 0 for anything but exactly "M" (1) or "F" (2).
int sexItemForText(const QString &sexText);
QString sexTextForItem(int item);
// Hint of the sex combo; maleText and femaleText are txt::Main_ReportSex_125 and txt::Main_ReportSex_126.
QString sexHint(int item, const QString &maleText, const QString &femaleText);

// The header text of a birth date picker value: its whole day number, empty for no birth date.
QString birthDateHeaderText(double birthDatePicker);
// A header birth date: a whole day number, else a date in shortDateFormat (the interface
// language's) or in the system's short date; nothing when none of these.
std::optional<double> birthDateFromHeaderText(const QString &text, const QString &shortDateFormat);

// The serial number a header shows: "Prototype" shows empty.
QString serialNumberFromHeader(const QString &text);

} // namespace data
