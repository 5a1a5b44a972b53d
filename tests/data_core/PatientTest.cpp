// The patient as values: what a typed text is, what a file's header gives and gives back.
#include <gtest/gtest.h>

#include "data/core/Patient.h"
#include "platform/core/DateTime.h"

namespace patient_test {

using namespace data;

// The limits are passed in with the text, so a refusal for range depends on them: 650 is taken
// here, while 1 and 745 are not. Blanks around the digits and a leading zero do no harm, so " 075
// " gives 75.
TEST(TypedPatientValues, WholeNumbersAreTakenOrRefusedAsWhatTheyAreNot)
{
    // Each refused row expects a value of 0, so the status has to be read before the value. Eleven
    // nines do not fit a 32-bit int and are still expected as out of range, not as something other
    // than a whole number.
    const struct {
        const char *typed;
        TypedWhole::Status status;
        int value;
    } cases[] = {
        {"", TypedWhole::Empty, 0},         {"  ", TypedWhole::Empty, 0},      {"75", TypedWhole::Ok, 75},
        {" 075 ", TypedWhole::Ok, 75},      {"74,5", TypedWhole::NotWhole, 0}, {"74.5", TypedWhole::NotWhole, 0},
        {"-3", TypedWhole::NotWhole, 0},    {"4x2", TypedWhole::NotWhole, 0},  {"745", TypedWhole::OutOfRange, 0},
        {"1", TypedWhole::OutOfRange, 0},   {"650", TypedWhole::Ok, 650},      {"99999999999", TypedWhole::OutOfRange, 0},
        {"\u0667\u0665", TypedWhole::NotWhole, 0}, // digits of another script are no typed kilograms here
    };
    for (const auto &c : cases) {
        const TypedWhole t = parseTypedWhole(QString::fromUtf8(c.typed), kWeightMinKg, kWeightMaxKg);
        EXPECT_EQ(t.status, c.status) << c.typed;
        EXPECT_EQ(t.value, c.value) << c.typed;
    }
}

TEST(TypedPatientValues, ABirthDateIsADateFromTheFirstBirthDayToToday)
{
    // A fixed today keeps the results the same whenever the test runs. Against it, 14 December
    // 2026 is one day too late and is refused for its range, although it reads as a date.
    const QDate today(2026, 12, 13);
    EXPECT_EQ(parseTypedBirthDate("14.03.1956", "dd.MM.yyyy", today).status, TypedBirthDate::Ok);
    EXPECT_EQ(parseTypedBirthDate("14.12.2026", "dd.MM.yyyy", today).status, TypedBirthDate::OutOfRange);
    EXPECT_EQ(parseTypedBirthDate("01.01.1900", "dd.MM.yyyy", today).status, TypedBirthDate::OutOfRange);
    EXPECT_EQ(parseTypedBirthDate("14.03.", "dd.MM.yyyy", today).status, TypedBirthDate::NotADate);
    EXPECT_EQ(parseTypedBirthDate("", "dd.MM.yyyy", today).status, TypedBirthDate::Empty);
}

namespace {

// The arguments are birth date, age, height and weight, in that order; as all four are strings, a
// swapped pair would still compile.
PatientHeader measures(const char *birth, const char *age, const char *height, const char *weight)
{
    PatientHeader h;
    h.patientName = QStringLiteral("Anna");
    h.birthDate = QString::fromLatin1(birth);
    h.age = QString::fromLatin1(age);
    h.height = QString::fromLatin1(height);
    h.weight = QString::fromLatin1(weight);
    return h;
}

} // namespace

// What a file holds comes back as it was; what is no value stays a text and gives no index.
TEST(PatientFromHeader, AFilesFieldsComeBackAsTheyWereAndValuesFollowFromThem)
{
    const QDate today(2026, 12, 13);
    // A header holds a birth date as the text of a whole day number, so the date is cast to an
    // integer before it is printed.
    const QString day1956 = QString::number(qint64(platform::DateTime::fromDate(QDate(1956, 3, 14))));
    // The index is the weight over the square of the height in metres: 70 / 1.75² is 22.857 and 81
    // / 1.8² is 25. A number outside the limits, such as a weight of 745, gives no value, just as
    // abc does.
    const struct {
        PatientHeader header;
        std::optional<double> height, weight, bmi;
        const char *age;
    } cases[] = {
        {measures("", "58", "175", "70"), 175, 70, 22.857, "58"},
        {measures("", "", "1.8", "81"), 180, 81, 25.0, ""},      // metres, written back as the file wrote them
        {measures("", "", "1,8", "72.5"), 180, 72.5, 22.377, ""}, // either decimal sign
        {measures("", "", "abc", "745"), std::nullopt, std::nullopt, std::nullopt, ""},
        {measures("", "40x", "4", "1"), std::nullopt, std::nullopt, std::nullopt, "40x"},
    };
    for (const auto &c : cases) {
        const Patient p = Patient::fromHeader(c.header, QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(p.heightCm, c.height) << c.header.height.toStdString();
        EXPECT_EQ(p.weightKg, c.weight) << c.header.weight.toStdString();
        EXPECT_EQ(p.bodyMassIndex().has_value(), c.bmi.has_value());
        if (c.bmi && p.bodyMassIndex()) {
            EXPECT_NEAR(*p.bodyMassIndex(), *c.bmi, 0.001);
        }
        EXPECT_EQ(p.ageText(today).toStdString(), c.age);
        // Comparing whole headers catches any text changed on the way: a height of 1.8 is 180 in
        // the patient and must still be written as 1.8.
        EXPECT_EQ(p.toHeader(today), c.header);
    }
    // A birth date gives the age; the age a file held for it gives way.
    const Patient born = Patient::fromHeader(measures(day1956.toLatin1().constData(), "12", "", ""), QString());
    EXPECT_EQ(born.birthDate, QDate(1956, 3, 14));
    // By 13 December the birthday in March has passed, so the age is 2026 - 1956 = 70.
    EXPECT_EQ(born.toHeader(today).age, "70");
    // A date text that is no date is kept and written back.
    const Patient unread = Patient::fromHeader(measures("1960/31/12 (US)", "", "", ""), QStringLiteral("dd.MM.yyyy"));
    EXPECT_FALSE(unread.birthDate);
    EXPECT_EQ(unread.toHeader(today).birthDate, "1960/31/12 (US)");
}

TEST(PatientFromHeader, TypedValuesReplaceWhatTheFileHeld)
{
    Patient p = Patient::fromHeader(measures("", "", "1.8", "abc"), QString());
    // Setting a value must also drop the text kept from the file, or toHeader would go on writing
    // 1.8 and abc.
    p.setHeight(181);
    p.setWeight(74);
    p.setBirthDate(QDate(1956, 3, 14));
    const PatientHeader h = p.toHeader(QDate(2026, 12, 13));
    EXPECT_EQ(h.height, "181");
    EXPECT_EQ(h.weight, "74");
    EXPECT_EQ(h.age, "70");
    EXPECT_EQ(h.birthDate, QString::number(qint64(platform::DateTime::fromDate(QDate(1956, 3, 14)))));
    // 74 / 1.81² is 22.588, shown with one decimal and the comma of the Dutch locale.
    EXPECT_EQ(bodyMassIndexText(*p.bodyMassIndex(), QLocale(QLocale::Dutch)), "22,6");
    p.setWeight(std::nullopt);
    EXPECT_TRUE(p.toHeader(QDate(2026, 12, 13)).weight.isEmpty());
    EXPECT_FALSE(p.bodyMassIndex());
}

} // namespace patient_test
