/*
 * Checks how a line of the mail text gets its file names and date filled in, and how that date is
 * written for the interface language. The two functions are tested apart: the first is handed a
 * ready-made date text.
 */
#include <gtest/gtest.h>

#include "reports/core/EmailBody.h"

using reports::expandBodyLine;

TEST(EmailBody, TokensForTheFileNamesAndTheDate)
{
    const QStringList names{QStringLiteral("Anna_1.TDF"), QStringLiteral("Anna_1.pdf")};
    const QString date = QStringLiteral("13/12/2026 09:00:00");
    // A lower-case $f$ is replaced when the line also holds $F$ and stays as it is without it. The
    // names are joined with " & ", and an empty list leaves nothing in place of the token.
    const struct {
        const char *line;
        const char *expected;
    } cases[] = {
        {"Please find attached file $F$ dated $D$.", "Please find attached file Anna_1.TDF & Anna_1.pdf dated 13/12/2026 09:00:00."},
        {"$F$ and $f$, on $d$", "Anna_1.TDF & Anna_1.pdf and Anna_1.TDF & Anna_1.pdf, on 13/12/2026 09:00:00"},
        {"only $f$ in lower case", "only $f$ in lower case"},
        {"no tokens", "no tokens"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandBodyLine(QString::fromUtf8(c.line), names, date), QString::fromUtf8(c.expected)) << c.line;
    EXPECT_EQ(expandBodyLine(QStringLiteral("$F$"), {}, date), QString());
}

TEST(EmailBody, TheDateIsTheShortDateOfTheInterfaceLanguageWithItsWholeYear)
{
    // A year of the last century shows that no two-digit year is left to be misread.
    const QDateTime when(QDate(1961, 5, 4), QTime(9, 5, 7));
    const struct {
        int language;
        const char *date;
    } cases[] = {
        {0x09, "5/4/1961"},  {0x07, "04.05.1961"}, {0x0C, "04/05/1961"}, {0x19, "04.05.1961"},
        {0x11, "1961/05/04"}, {0x1D, "1961-05-04"}, {0x13, "4-5-1961"},  {0x0B, "4.5.1961"},
    };
    for (const auto &c : cases) {
        const QString text = reports::mailDateTimeText(when, c.language);
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.date) + QLatin1Char(' '))) << c.language << ": " << text.toStdString();
        // Everything after the first blank is searched for minutes and seconds only, so the hour
        // may be written in the language's own way.
        EXPECT_TRUE(text.section(QLatin1Char(' '), 1).contains(QStringLiteral("05:07"))) << "the time with its seconds: " << text.toStdString();
    }
}
