/*
 * Checks the rules that turn patient details between what is typed, shown and kept in the file
 * header: names, body mass index, age and birth date, notes, sex and serial number. Birth dates
 * travel as day numbers in a double, with kNoBirthDate standing for none, and the tests convert
 * them with DateTime::fromDate. Age is tested in both directions, from birth date to age and from
 * a typed age back to a birth date, using a fixed current day so that results don't depend on the
 * clock.
 */
#include "data/core/Patient.h"
#include "data/core/PatientRules.h"
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

namespace patient_rules_test {

using namespace data;
using platform::DateTime;

namespace {

TEST(PatientRules, nameLosesFileNameCharacters)
{
    EXPECT_EQ(withoutFileNameCharacters(QStringLiteral("A/B:C")), QStringLiteral("ABC"));
    // The characters are dropped without a substitute, so a name made up of nothing else becomes
    // empty.
    EXPECT_EQ(withoutFileNameCharacters(QStringLiteral("\"/\\:*>|<?")), QString());
    EXPECT_EQ(withoutFileNameCharacters(QStringLiteral("Dupont-Lef\u00E8vre")), QStringLiteral("Dupont-Lef\u00E8vre"));
    EXPECT_TRUE(isFileNameCharacter(QLatin1Char('|')));
    EXPECT_FALSE(isFileNameCharacter(QLatin1Char('.')));
}

TEST(PatientRules, bmiUsesTheLocaleDecimalSeparator)
{
    Patient p;
    p.setHeight(175);
    p.setWeight(70);
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(p.bodyMassIndex());
    // 70 / (1.75 * 1.75) is 22.857, rounded to one decimal and written with the German comma.
    EXPECT_EQ(bodyMassIndexText(*p.bodyMassIndex(), QLocale(QLocale::German)), QStringLiteral("22,9"));
}

struct AgeCase {
    QDate birth;
    QDate today;
    int age;
};

class Ages : public ::testing::TestWithParam<AgeCase> {};

TEST_P(Ages, fromBirthDate)
{
    EXPECT_EQ(ageOn(GetParam().birth, GetParam().today), GetParam().age);
}

// A birthday still ahead takes one year off: 2026 - 1980 is 46, but 15 December has not come on
// the 13th, so 45. The same holds for 29 February on the 28th. A birth year after the current one
// gives -4 for 2030, and the expected 96 is that plus 100. A birthday later in the current year
// stays at 0 and does not go negative.
INSTANTIATE_TEST_SUITE_P(Dates, Ages,
                         ::testing::Values(AgeCase{QDate(1980, 12, 15), QDate(2026, 12, 13), 45},
                                           AgeCase{QDate(1980, 12, 13), QDate(2026, 12, 13), 46},
                                           AgeCase{QDate(2026, 12, 13), QDate(2026, 12, 13), 0},
                                           AgeCase{QDate(2030, 1, 1), QDate(2026, 12, 13), 96},
                                           AgeCase{QDate(1960, 2, 29), QDate(2026, 2, 28), 65},
                                           AgeCase{QDate(2026, 12, 20), QDate(2026, 12, 13), 0}));

TEST(PatientRules, noBirthDateGivesNoAge)
{
    EXPECT_FALSE(calcAge(kNoBirthDate, QDate(2026, 12, 13)).has_value());
    EXPECT_EQ(calcAge(DateTime::fromDate(QDate(1980, 12, 15)), QDate(2026, 12, 13)), 45);
}

struct YearBirthCase {
    const char *name;
    const char *age;
    QDate held; // invalid: no birth date
    YearBirthResult::Status status;
    QDate result; // invalid: picker unchanged
    // Needed by the one case that must run before the end of February; the others take this day.
    QDate today = QDate(2026, 12, 13);
};

class YearBirth : public ::testing::TestWithParam<YearBirthCase> {};

TEST_P(YearBirth, fromTypedAge)
{
    const YearBirthCase &c = GetParam();
    const QDateTime now(c.today, QTime(10, 0));
    const double held = c.held.isValid() ? DateTime::fromDate(c.held) : kNoBirthDate;
    const YearBirthResult r = calcYearBirth(QString::fromLatin1(c.age), held, now);
    EXPECT_EQ(r.status, c.status);
    // Where a case names no result date, the picker must come back with the value it held,
    // including kNoBirthDate.
    EXPECT_EQ(r.pickerValue, c.result.isValid() ? DateTime::fromDate(c.result) : held);
}

// With an empty picker, age 40 gives 1 January of 2026 - 40. Otherwise day and month are kept: 45
// gives 1981, and if that birthday is still ahead the year goes back once more, to 1980. The
// second step can fail after the first succeeded: 42 gives 29 February 1984, which is ahead on 15
// January, and 1983 has no such day. The status is then InvalidDate, yet the picker already shows
// the 1984 date. Age 2026 leads to year 0, which QDate does not accept.
INSTANTIATE_TEST_SUITE_P(
    Ages, YearBirth,
    ::testing::Values(YearBirthCase{"emptyPicker", "40", {}, YearBirthResult::Ok, QDate(1986, 1, 1)},
                      YearBirthCase{"birthdayAhead", "45", QDate(1980, 12, 15), YearBirthResult::Ok, QDate(1980, 12, 15)},
                      YearBirthCase{"birthdayPassed", "45", QDate(1970, 6, 1), YearBirthResult::Ok, QDate(1981, 6, 1)},
                      YearBirthCase{"emptyAge", "", QDate(1970, 6, 1), YearBirthResult::Unchanged, {}},
                      YearBirthCase{"notANumber", "4a", QDate(1970, 6, 1), YearBirthResult::BadAge, {}},
                      YearBirthCase{"noLeapDayFirst", "45", QDate(1960, 2, 29), YearBirthResult::InvalidDate, {}},
                      YearBirthCase{"noLeapDaySecond", "42", QDate(1960, 2, 29), YearBirthResult::InvalidDate, QDate(1984, 2, 29),
                                    QDate(2026, 1, 15)},
                      YearBirthCase{"yearBelowOne", "2026", {}, YearBirthResult::InvalidDate, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PatientRules, enteringAnEmptyBirthDateGoesBackFortyYears)
{
    EXPECT_EQ(birthDateOnEnter(QDate(2026, 12, 13)), QDate(1986, 12, 13));
    // Forty is a multiple of four, so 29 February lands on a leap year here and keeps its day.
    EXPECT_EQ(birthDateOnEnter(QDate(2028, 2, 29)), QDate(1988, 2, 29));
    EXPECT_EQ(birthDateOnEnter(QDate(2024, 2, 29)), QDate(1984, 2, 29));
    EXPECT_EQ(birthDateOnEnter(QDate(2025, 2, 28)).addYears(0), QDate(1985, 2, 28));
}

TEST(PatientRules, notesKeepSixLines)
{
    EXPECT_EQ(limitNotesLines("1\n2\n3\n4\n5\n6"), QStringLiteral("1\n2\n3\n4\n5\n6"));
    // The sixth line break is kept and the text after it is cut, so a seventh line can exist only
    // as an empty one. A CR LF pair counts as one break.
    EXPECT_EQ(limitNotesLines("1\n2\n3\n4\n5\n6\n"), QStringLiteral("1\n2\n3\n4\n5\n6\n"));
    EXPECT_EQ(limitNotesLines("1\n2\n3\n4\n5\n6\n7"), QStringLiteral("1\n2\n3\n4\n5\n6\n"));
    EXPECT_EQ(limitNotesLines("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"), QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));
}

TEST(PatientRules, sexItemsAndHints)
{
    EXPECT_EQ(sexItemForText("M"), 1);
    EXPECT_EQ(sexItemForText("F"), 2);
    // The match is case-sensitive: a small letter falls back to item 0, as empty text does.
    EXPECT_EQ(sexItemForText("m"), 0);
    EXPECT_EQ(sexItemForText("f"), 0);
    EXPECT_EQ(sexItemForText(""), 0);
    EXPECT_EQ(sexTextForItem(2), QStringLiteral("F"));
    EXPECT_EQ(sexHint(0, "Male", "Female"), QStringLiteral("Default"));
    EXPECT_EQ(sexHint(1, "Male", "Female"), QStringLiteral("Male"));
    EXPECT_EQ(sexHint(2, "Male", "Female"), QStringLiteral("Female"));
}

TEST(PatientRules, birthDateInTheHeader)
{
    EXPECT_EQ(birthDateHeaderText(kNoBirthDate), QString());
    // The header keeps whole days, so the fraction .75 is dropped.
    EXPECT_EQ(birthDateHeaderText(39448.75), QStringLiteral("39448"));
    // A plain number is taken as a day number despite the date format given; other text must fit
    // that format, or there is no birth date.
    EXPECT_EQ(birthDateFromHeaderText("39448", "dd/MM/yyyy"), DateTime::fromDate(QDate(2008, 1, 1)));
    EXPECT_EQ(birthDateFromHeaderText("15/12/1980", "dd/MM/yyyy"), DateTime::fromDate(QDate(1980, 12, 15)));
    EXPECT_FALSE(birthDateFromHeaderText("15 Dec", "dd/MM/yyyy").has_value());
}

TEST(PatientRules, prototypeSerialShowsEmpty)
{
    // Exactly this spelling is blanked; the lower-case form passes through as an ordinary serial
    // number.
    EXPECT_EQ(serialNumberFromHeader("Prototype"), QString());
    EXPECT_EQ(serialNumberFromHeader("prototype"), QStringLiteral("prototype"));
    EXPECT_EQ(serialNumberFromHeader("K5-0042"), QStringLiteral("K5-0042"));
}

} // namespace

// The notes' line ends as the file keeps them after an edit in the memo (which shows LF only).
TEST(PatientRules, NotesKeepTheirLineEndsAndNewLinesTakeCrLf)
{
    // Breaks that were in the text as read keep their own kind, even when CR LF, LF and CR are
    // mixed. An added break becomes CR LF: "a\nb" with a line put between keeps LF after "a" and
    // gets CR LF after "new". Removing a line leaves the remaining break as it was.
    const struct {
        const char *asRead;
        const char *shown;
        const char *stored;
    } cases[] = {
        {"", "a\nb", "a\r\nb"},
        {"one\r\ntwo\r\n", "one\r\ntwX\r\n", "one\r\ntwX\r\n"},
        {"one\r\ntwo\r\n", "ones\ntwo\n", "ones\r\ntwo\r\n"},
        {"one\ntwo\n", "one\ntwo!\n", "one\ntwo!\n"},
        {"a\r\nb\nc\rd", "a\nb\nc\nd!", "a\r\nb\nc\rd!"},
        {"a\nb", "a\nnew\nb", "a\nnew\r\nb"},
        {"a\r\nb\r\nc", "a\nc", "a\r\nc"},
    };
    // The shown text is reduced to LF first, because that is the form in which the memo hands it
    // over.
    for (const auto &c : cases)
        EXPECT_EQ(data::notesForFile(QString::fromUtf8(c.shown).replace("\r\n", "\n"), QString::fromUtf8(c.asRead)),
                  QString::fromUtf8(c.stored))
            << c.asRead << " / " << c.shown;
}

} // namespace patient_rules_test
