// A date typed as a language writes it: whole in any language's short date or as digits, and
// whether a further key could still change it.
#include <gtest/gtest.h>

#include "platform/core/TypedDate.h"

namespace typed_date_test {

using platform::parseTypedDate;
using platform::typedDateComplete;

TEST(TypedDate, ADateTypedWholeIsThatDateInEveryLanguagesFormat)
{
    const QDate march14(1956, 3, 14);
    const struct {
        const char *format;
        const char *typed;
        QDate date;
    } cases[] = {
        {"yyyy-MM-dd", "1956-03-14", march14},  {"yyyy-MM-dd", "1956-3-14", march14}, {"yyyy-MM-dd", "19560314", march14},
        {"M/d/yyyy", "3/14/1956", march14},     {"M/d/yyyy", "03/14/1956", march14}, {"M/d/yyyy", "03141956", march14},
        {"dd.MM.yyyy", "14.03.1956", march14},  {"dd.MM.yyyy", "14.3.1956", march14}, {"dd.MM.yyyy", "14/03/1956", march14},
        {"d-M-yyyy", "14-03-1956", march14},    {"dd/MM/yyyy", "14031956", march14},  {"yyyy/MM/dd", "1956/03/14", march14},
        {"d.M.yyyy", " 14.3.1956 ", march14},
        // Not dates: the fields in another order, two-digit years, days that do not exist, letters.
        {"M/d/yyyy", "14/3/1956", {}},          {"dd.MM.yyyy", "14.03.56", {}},        {"dd.MM.yyyy", "31.02.1956", {}},
        {"dd.MM.yyyy", "14.03.1956x", {}},      {"dd.MM.yyyy", "1403956", {}},         {"dd.MM.yyyy", "14..1956", {}},
    };
    for (const auto &c : cases) {
        const std::optional<QDate> d = parseTypedDate(QString::fromLatin1(c.typed), QString::fromLatin1(c.format));
        EXPECT_EQ(d.value_or(QDate()), c.date) << c.format << " " << c.typed;
    }
}

// A date is complete when its last field can take no further digit: a year of four digits, a
// day or month of two; a one-digit day at the end may still become another day.
TEST(TypedDate, ADateIsCompleteWhenItsLastFieldIsFull)
{
    const struct {
        const char *format;
        const char *typed;
        bool complete;
    } cases[] = {
        {"M/d/yyyy", "11/1/2026", true},  {"M/d/yyyy", "11/1/202", false},   {"M/d/yyyy", "11/1/", false},
        {"dd/MM/yyyy", "01/11/2026", true}, {"dd/MM/yyyy", "1/11/2026", true}, {"dd/MM/yyyy", "01/11/20", false},
        {"yyyy/MM/dd", "2026/11/1", false}, {"yyyy/MM/dd", "2026/11/15", true}, {"yyyy/MM/dd", "2026/11/01", true},
        {"yyyy-MM-dd", "20261115", true}, {"dd.MM.yyyy", "31.02.2026", false}, {"dd.MM.yyyy", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typedDateComplete(QString::fromLatin1(c.typed), QString::fromLatin1(c.format)), c.complete)
            << c.format << " " << c.typed;
}

} // namespace typed_date_test
