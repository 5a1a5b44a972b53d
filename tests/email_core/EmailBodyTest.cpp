/*
 * Checks how a mail body line gets the file names, joined with " & ", and the date in place of its
 * tokens.
 */
#include <gtest/gtest.h>

#include "reports/core/EmailBody.h"

using reports::expandBodyLine;

TEST(EmailBody, TokensForTheFileNamesAndTheDate)
{
    const QStringList names{QStringLiteral("Anna_1.TDF"), QStringLiteral("Anna_1.pdf")};
    const QString date = QStringLiteral("13/12/2026 09:00:00");
    // A lower-case $f$ is replaced in a line that also holds $F$, but stays as typed without it.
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
    // With no file names the token still goes, leaving an empty text.
    EXPECT_EQ(expandBodyLine(QStringLiteral("$F$"), {}, date), QString());
}
