#pragma once
// The typed road of a patient's number and date fields, for every window that edits a patient:
// a text typed into a field is taken as its value, clears the field, or is refused. What is
// worked out from a field (the birth date from a typed age, the age a cleared birth date gave)
// is worked out from the patient as it was when the field's edit began, so that a text refused
// or cleared leaves every other field as it was before the edit.
#include <QDateTime>
#include <QString>

#include <optional>

#include "data/core/Patient.h"

namespace data {

class PatientTyping {
public:
    enum class Field { BirthDate, Age, Height, Weight };
    enum class Outcome { Taken, Cleared, Refused };
    struct Result {
        Outcome outcome = Outcome::Taken;
        // The patient before the edit with the text taken; as before the edit when it is refused.
        Patient patient;
    };

    // The patient once `text` stands in `field`. `current` is the patient now: the first text of
    // an edit keeps it as the patient before the edit. A birth date is a date typed whole in
    // `dateFormat`, from the first birth day to today; an age, height or weight a whole number of
    // its range. A typed age gives the birth date (the day and month held kept, 1 January for
    // none); a birth date cleared leaves the age it gave as the age.
    Result typed(const Patient &current, Field field, const QString &text, const QString &dateFormat, const QDateTime &now);
    // The edit of the field ended (it was left, or the program set the patient): the next text
    // begins another edit.
    void endEdit() { m_before.reset(); }

private:
    std::optional<Patient> m_before;
    Field m_field = Field::BirthDate;
};

} // namespace data
