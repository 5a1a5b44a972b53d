// The typed road of the patient's number and date fields: each key's text taken, cleared or
// refused, and what the field works out coming from the patient as it was before the edit.
#include <gtest/gtest.h>

#include "data/core/PatientTyping.h"

namespace patient_typing_test {

using namespace data;
using F = PatientTyping::Field;
using O = PatientTyping::Outcome;

const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 0));

// Born 2 November 1975, 175 cm and 70 kg.
Patient nora()
{
    Patient p;
    p.setBirthDate(QDate(1975, 11, 2));
    p.setHeight(175);
    p.setWeight(70);
    return p;
}

// Each text of an edit typed in turn, as the keys give them; the last one's outcome and patient.
PatientTyping::Result typeKeys(const Patient &start, F field, const QStringList &texts)
{
    PatientTyping typing;
    Patient current = start;
    PatientTyping::Result r{O::Taken, start};
    for (const QString &text : texts) {
        r = typing.typed(current, field, text, QStringLiteral("M/d/yyyy"), kNow);
        current = r.patient;
    }
    return r;
}

TEST(PatientTyping, WhatAFieldWorksOutComesFromThePatientBeforeTheEdit)
{
    const struct {
        const char *name;
        F field;
        QStringList keys;
        O outcome;
        std::optional<QDate> birth;
        const char *age;
        std::optional<double> height;
    } cases[] = {
        {"an age refused", F::Age, {"1", "13", "131"}, O::Refused, QDate(1975, 11, 2), "51", 175},
        {"an age not whole", F::Age, {"9", "99", "99x"}, O::Refused, QDate(1975, 11, 2), "51", 175},
        {"an age cleared", F::Age, {"1", "13", ""}, O::Cleared, QDate(1975, 11, 2), "51", 175},
        {"an age taken", F::Age, {"4", "40"}, O::Taken, QDate(1986, 11, 2), "40", 175},
        {"an age of one key, this year's birthday passed", F::Age, {"5"}, O::Taken, QDate(2021, 11, 2), "5", 175},
        {"a birth date refused", F::BirthDate, {"3/14/2030"}, O::Refused, QDate(1975, 11, 2), "51", 175},
        {"a birth date cleared", F::BirthDate, {"11/2/197", ""}, O::Cleared, std::nullopt, "51", 175},
        {"a birth date taken", F::BirthDate, {"3/14/1956"}, O::Taken, QDate(1956, 3, 14), "70", 175},
        {"a height refused", F::Height, {"1", "18", "1800"}, O::Refused, QDate(1975, 11, 2), "51", 175},
        {"a height cleared", F::Height, {""}, O::Cleared, QDate(1975, 11, 2), "51", std::nullopt},
        {"a height taken", F::Height, {" 180"}, O::Taken, QDate(1975, 11, 2), "51", 180},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PatientTyping::Result r = typeKeys(nora(), c.field, c.keys);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.patient.birthDate, c.birth);
        EXPECT_EQ(r.patient.ageText(kNow.date()).toStdString(), c.age);
        EXPECT_EQ(r.patient.heightCm, c.height);
        EXPECT_EQ(r.patient.weightKg, 70);
    }
}

// Without a birth date an age stands alone: typed, it gives 1 January of its year; cleared, it
// is gone; an age whose year is before the first birth day a file holds stays an age of its own.
TEST(PatientTyping, AnAgeWithoutABirthDate)
{
    Patient filed;
    filed.ageAsRead = QStringLiteral("51");
    EXPECT_EQ(typeKeys(filed, F::Age, {"4", "40"}).patient.birthDate, QDate(1986, 1, 1));
    const PatientTyping::Result cleared = typeKeys(filed, F::Age, {""});
    EXPECT_EQ(cleared.outcome, O::Cleared);
    EXPECT_TRUE(cleared.patient.ageText(kNow.date()).isEmpty());
    const PatientTyping::Result old = typeKeys(nora(), F::Age, {"1", "12", "128"});
    EXPECT_EQ(old.outcome, O::Taken);
    EXPECT_FALSE(old.patient.birthDate);
    EXPECT_EQ(old.patient.toHeader(kNow.date()).age.toStdString(), "128");
}

// An edit ends when the field is left: the next one starts from the patient as it then is.
TEST(PatientTyping, TheNextEditStartsFromThePatientAsItIs)
{
    PatientTyping typing;
    Patient p = nora();
    p = typing.typed(p, F::Age, QStringLiteral("40"), QString(), kNow).patient;
    typing.endEdit();
    const PatientTyping::Result r = typing.typed(p, F::Age, QStringLiteral("131"), QString(), kNow);
    EXPECT_EQ(r.outcome, O::Refused);
    EXPECT_EQ(r.patient.birthDate, QDate(1986, 11, 2));
}

} // namespace patient_typing_test
