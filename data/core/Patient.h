#pragma once
// The patient of a document as values: names and texts as typed, the birth date as a date or
// none, height and weight as numbers in their units. Age and body mass index are worked out,
// never stored. A file's own texts of the few fields that are no value are kept and written back
// as they were, so that opening and saving a file loses nothing.
#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

#include "data/core/PatientHeader.h"

namespace data {

enum class Sex { NotGiven, Male, Female };

// What a person can measure: typed values outside these are refused.
inline constexpr int kHeightMinCm = 40;
inline constexpr int kHeightMaxCm = 272;
inline constexpr int kWeightMinKg = 2;
inline constexpr int kWeightMaxKg = 650;
inline constexpr int kAgeMaxYears = 130;
// The first day a birth date can be: the day before stands for "no birth date".
inline const QDate kFirstBirthDate(1900, 1, 2);

// A whole number typed into a field: taken, or refused as what it is not.
struct TypedWhole {
    enum Status { Empty, Ok, NotWhole, OutOfRange } status = Empty;
    int value = 0;
};
TypedWhole parseTypedWhole(const QString &text, int min, int max);

struct TypedBirthDate {
    enum Status { Empty, Ok, NotADate, OutOfRange } status = Empty;
    QDate date;
};
// A typed birth date: a date of the format from kFirstBirthDate to today.
TypedBirthDate parseTypedBirthDate(const QString &text, const QString &format, const QDate &today);

struct Patient {
    QString name;
    QString firstName;
    QString socialSecurityNumber;
    std::optional<QDate> birthDate;
    QString address;
    QString city;
    QString phone1;
    QString phone2;
    Sex sex = Sex::NotGiven;
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    QString insurance;
    QString insuranceNumber;
    QString employer;
    QString physician;
    QString hospital;
    QString adminNotes;
    QString notes; // as the file stores it, its line ends included
    QString firmware; // the device's identification text
    QString mask;
    QString serialNumber;

    // A file's own texts, written back until the field is given a value: the age when no
    // birth date gives one, and a birth date, height or weight that is no value of its field
    // (or, for height and weight, a value the file writes its own way, such as 1,8 m).
    QString ageAsRead;
    QString birthDateAsRead;
    QString heightAsRead;
    QString weightAsRead;

    // Whole years from the birth date to today; without a birth date the age a file gave.
    std::optional<int> age(const QDate &today) const;
    QString ageText(const QDate &today) const;
    // Weight over the square of the height in metres, when both are given.
    std::optional<double> bodyMassIndex() const;
    QString heightText() const;
    QString weightText() const;
    // The height or weight typed as a whole number: the value, and the file's text forgotten.
    void setHeight(std::optional<int> cm);
    void setWeight(std::optional<int> kg);
    void setBirthDate(std::optional<QDate> date);

    // A header's fields as values; a date text is read as a day number, else in dateFormat or
    // the system's short date.
    static Patient fromHeader(const PatientHeader &header, const QString &dateFormat);
    // The header a file stores, the age worked out for today.
    PatientHeader toHeader(const QDate &today) const;

    bool operator==(const Patient &) const = default;
};

// The body mass index as the windows show it: one decimal, the locale's decimal sign.
QString bodyMassIndexText(double bmi, const QLocale &locale);

// A header's height or weight text as a number, the file's decimal sign either way; a height of
// at most 4 is in metres. None for a text that is no number or no human's measure.
std::optional<double> heightFromText(const QString &text);
std::optional<double> weightFromText(const QString &text);

} // namespace data
