/*
 * Applies a text typed into one field to a copy of the patient as it was when the edit began, and
 * reports whether it was taken, cleared or refused. The snapshot lives in the object between
 * calls, so successive texts of an edit do not build on each other's results. Callers must end the
 * edit when the field is left or the patient is set elsewhere; until then a further text for the
 * same field ignores the current patient passed in.
 */
#include "data/core/PatientTyping.h"

#include "data/core/PatientRules.h"
#include "platform/core/DateTime.h"

namespace data {

using platform::DateTime;

namespace {

using Outcome = PatientTyping::Outcome;

Outcome measureTyped(Patient &p, bool height, const QString &text)
{
    const TypedWhole t =
        parseTypedWhole(text, height ? kHeightMinCm : kWeightMinKg, height ? kHeightMaxCm : kWeightMaxKg);
    if (t.status != TypedWhole::Ok && t.status != TypedWhole::Empty)
        return Outcome::Refused;
    // Empty text becomes no value, which makes the setter clear the number and the file's text
    // together.
    const std::optional<int> value = t.status == TypedWhole::Ok ? std::optional<int>(t.value) : std::nullopt;
    if (height)
        p.setHeight(value);
    else
        p.setWeight(value);
    return value ? Outcome::Taken : Outcome::Cleared;
}

Outcome ageTyped(Patient &p, const QString &text, const QDateTime &now)
{
    const TypedWhole t = parseTypedWhole(text, 0, kAgeMaxYears);
    if (t.status == TypedWhole::Empty) {
        // A birth date gives the age: only an age of its own is cleared.
        if (!p.birthDate)
            p.ageAsRead.clear();
        return Outcome::Cleared;
    }
    // Refusals come before any change to the patient.
    if (t.status != TypedWhole::Ok)
        return Outcome::Refused;
    const double held = p.birthDate ? DateTime::fromDate(*p.birthDate) : kNoBirthDate;
    const YearBirthResult r = calcYearBirth(QString::number(t.value), held, now);
    if (r.status != YearBirthResult::Ok)
        return Outcome::Refused;
    const QDate birth = DateTime::toDate(r.pickerValue);
    // In 2025, age 130 leads to 1895 or earlier, so no date is kept and the age text holds "130".
    if (birth >= kFirstBirthDate) {
        p.setBirthDate(birth);
    } else {
        // Born before the first birth day a file can hold: the age stands alone.
        p.setBirthDate(std::nullopt);
        p.ageAsRead = QString::number(t.value);
    }
    return Outcome::Taken;
}

Outcome birthDateTyped(Patient &p, const QString &text, const QString &dateFormat, const QDate &today)
{
    const TypedBirthDate t = parseTypedBirthDate(text, dateFormat, today);
    if (t.status == TypedBirthDate::Ok) {
        p.setBirthDate(t.date);
        return Outcome::Taken;
    }
    if (t.status != TypedBirthDate::Empty)
        return Outcome::Refused;
    // Must be read before the date is cleared, because ageText works it out from that date.
    const QString age = p.ageText(today);
    p.setBirthDate(std::nullopt);
    p.ageAsRead = age;
    return Outcome::Cleared;
}

} // namespace

PatientTyping::Result PatientTyping::typed(const Patient &current, Field field, const QString &text, const QString &dateFormat,
                                           const QDateTime &now)
{
    // Typing "4" and then "40" as an age computes both from the same birth day and month. Changing
    // to another field starts a new snapshot even without endEdit.
    if (!m_before || m_field != field) {
        m_before = current;
        m_field = field;
    }
    Result r{Outcome::Taken, *m_before};
    switch (field) {
    case Field::Height:
    case Field::Weight:
        r.outcome = measureTyped(r.patient, field == Field::Height, text);
        break;
    case Field::Age:
        r.outcome = ageTyped(r.patient, text, now);
        break;
    case Field::BirthDate:
        r.outcome = birthDateTyped(r.patient, text, dateFormat, now.date());
        break;
    }
    if (r.outcome == Outcome::Refused)
        r.patient = *m_before;
    return r;
}

} // namespace data
