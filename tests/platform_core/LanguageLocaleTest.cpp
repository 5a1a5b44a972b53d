#include <gtest/gtest.h>

#include "platform/core/LanguageLocale.h"

using platform::LanguageLocale;

// Each interface language gives its locale's short date with the year in four digits, so a
// birth in 1961 and the no-date mark of 1900 never read as 2061 or 2000.
TEST(LanguageLocale, ShortDateOfEveryLanguageHasAFourDigitYear)
{
    const struct {
        int id;
        const char *format;
        const char *birth; // 14 May 1961
        const char *noDate; // 1 January 1900
    } cases[] = {
        {0x0009, "M/d/yyyy", "5/14/1961", "1/1/1900"},     {0x0007, "dd.MM.yyyy", "14.05.1961", "01.01.1900"},
        {0x000C, "dd/MM/yyyy", "14/05/1961", "01/01/1900"}, {0x000A, "dd/MM/yyyy", "14/05/1961", "01/01/1900"},
        {0x001D, "yyyy-MM-dd", "1961-05-14", "1900-01-01"}, {0x0013, "d-M-yyyy", "14-5-1961", "1-1-1900"},
        {0x0016, "dd/MM/yyyy", "14/05/1961", "01/01/1900"}, {0x0010, "dd/MM/yyyy", "14/05/1961", "01/01/1900"},
        {0x0019, "dd.MM.yyyy", "14.05.1961", "01.01.1900"}, {0x0011, "yyyy/MM/dd", "1961/05/14", "1900/01/01"},
        {0x000B, "d.M.yyyy", "14.5.1961", "1.1.1900"},
        // A full locale id counts by its primary language; an unknown language reads English.
        {0x0409, "M/d/yyyy", "5/14/1961", "1/1/1900"},     {0x0407, "dd.MM.yyyy", "14.05.1961", "01.01.1900"},
        {0x0004, "M/d/yyyy", "5/14/1961", "1/1/1900"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LanguageLocale::shortDateFormat(c.id), QString::fromLatin1(c.format)) << c.id;
        EXPECT_EQ(LanguageLocale::shortDate(QDate(1961, 5, 14), c.id), QString::fromLatin1(c.birth)) << c.id;
        EXPECT_EQ(LanguageLocale::shortDate(QDate(1900, 1, 1), c.id), QString::fromLatin1(c.noDate)) << c.id;
        EXPECT_EQ(QDate::fromString(LanguageLocale::shortDate(QDate(1961, 5, 14), c.id), LanguageLocale::shortDateFormat(c.id)),
                  QDate(1961, 5, 14)) << c.id;
    }
}
