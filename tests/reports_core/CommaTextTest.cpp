/*
 * Checks the one-line text form of a list of cells in both directions: each row of the first table
 * is joined and split again, while the second table feeds the splitter lines that joining would
 * not produce.
 */
#include <gtest/gtest.h>

#include "reports/core/CommaText.h"

using reports::joinCommaText;
using reports::splitCommaText;

TEST(CommaText, CellsThatNeedItAreQuotedAndReadBackUnchanged)
{
    const struct {
        QStringList cells;
        const char *line;
    } cases[] = {
        {{"2", "13/12/2026 09:00:00", "bob@x.example, Carl <carl@y.example>", "Anna_1.TDF && Anna_1.pdf"},
         "2,\"13/12/2026 09:00:00\",\"bob@x.example, Carl <carl@y.example>\",\"Anna_1.TDF && Anna_1.pdf\""},
        {{"", "Date and Time", "To", "Documents"}, ",\"Date and Time\",To,Documents"},
        {{"say \"hi\"", "a,b", "tab\there", ""}, "\"say \"\"hi\"\"\",\"a,b\",\"tab\there\","},
        {{"", "", "", ""}, ",,,"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(joinCommaText(c.cells), QString::fromUtf8(c.line));
        EXPECT_EQ(splitCommaText(QString::fromUtf8(c.line)), c.cells) << c.line;
    }
}

TEST(CommaText, ReadingFollowsTheBlankAndQuoteRules)
{
    // Unquoted blanks separate cells and runs of them fold into one break, also around a comma.
    // Two commas in a row keep an empty cell, an unclosed quote runs to the end, and text right
    // after a closing quote starts a new cell.
    const struct {
        const char *line;
        QStringList cells;
    } cases[] = {
        {"alias john John Smith <js@x.example>", {"alias", "john", "John", "Smith", "<js@x.example>"}},
        {"  lead,  spaced  ,trail  ", {"lead", "spaced", "trail"}},
        {"a,,b", {"a", "", "b"}},
        {"\"open quote never closes", {"open quote never closes"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitCommaText(QString::fromUtf8(c.line)), c.cells) << c.line;
    // A NUL character ends the line even though a QString can hold one.
    EXPECT_EQ(splitCommaText(QStringLiteral("one two") + QChar(0) + QStringLiteral("ignored")), (QStringList{"one", "two"}));
}
