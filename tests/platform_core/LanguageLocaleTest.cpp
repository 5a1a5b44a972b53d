#include <gtest/gtest.h>

#include "platform/core/InterfaceNumbers.h"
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

// The hint of a date field names the parts of the language's short date in its own letters.
TEST(LanguageLocale, ShortDateHintInTheLanguagesLetters)
{
    const struct {
        int id;
        const char *hint;
    } cases[] = {
        {0x0009, "m/d/yyyy"},   {0x000C, "jj/mm/aaaa"}, {0x0007, "TT.MM.JJJJ"}, {0x000A, "dd/mm/aaaa"},
        {0x001D, "\u00E5\u00E5\u00E5\u00E5-mm-dd"}, {0x0013, "d-m-jjjj"}, {0x0016, "dd/mm/aaaa"}, {0x0010, "gg/mm/aaaa"},
        {0x0019, "\u0434\u0434.\u043C\u043C.\u0433\u0433\u0433\u0433"}, {0x0011, "yyyy/mm/dd"}, {0x000B, "p.k.vvvv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageLocale::shortDateHint(c.id), QString::fromUtf8(c.hint)) << c.id;
}

// Times in the trees, logs and reports are digits in every interface language, as the older
// system wrote them: no time zone, no empty brackets where the zone stood, no Japanese hour words.
TEST(LanguageLocale, LongTimeOfEveryLanguageIsDigits)
{
    const QTime evening(22, 5, 9);
    for (const int id : LanguageLocale::knownLanguages()) {
        const QString text = LanguageLocale::localeFor(id).toString(evening, LanguageLocale::longTimeFormat(LanguageLocale::localeFor(id)));
        EXPECT_TRUE(text.contains(QLatin1String("22")) && text.contains(QLatin1String("05")) && text.contains(QLatin1String("09"))) << id << " " << text.toStdString();
        for (const QChar c : text)
            EXPECT_TRUE(c.isDigit() || c == QLatin1Char(':') || c == QLatin1Char('.')) << id << " " << text.toStdString();
    }
    EXPECT_EQ(LanguageLocale::longTimeFormat(LanguageLocale::localeFor(0x0011)), QStringLiteral("H:mm:ss"));
    EXPECT_EQ(LanguageLocale::longTimeFormat(LanguageLocale::localeFor(0x000A)), QStringLiteral("H:mm:ss"));
    EXPECT_EQ(LanguageLocale::longTimeFormat(LanguageLocale::localeFor(0x0009)), QStringLiteral("HH:mm:ss"));
    // The United States rule of the time axis keeps its twelve hours.
    EXPECT_EQ(LanguageLocale::longTimeFormat(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("h:mm:ss AP"));
}

// The interface language is the default locale: Qt's own texts, dates and numbers follow it,
// without group separators.
TEST(LanguageLocale, InterfaceLanguageIsTheDefaultLocale)
{
    const QLocale before;
    for (const auto &[id, language] : {std::pair{0x13, QLocale::Dutch}, std::pair{0x0B, QLocale::Finnish}, std::pair{0x09, QLocale::English}}) {
        LanguageLocale::setInterfaceLanguage(id);
        EXPECT_EQ(QLocale().language(), language) << id;
        EXPECT_EQ(LanguageLocale::interfaceLanguage(), id);
        EXPECT_FALSE(QLocale().toString(12345.5).contains(QLocale().groupSeparator())) << id;
    }
    EXPECT_EQ(QLocale().territory(), QLocale::UnitedKingdom); // English UK, as the table names it
    QLocale::setDefault(before);
    platform::InterfaceNumbers::reset();
}
