/*
 * Checks the list functions behind the recipient fields. Typed lines are cut into single
 * recipients, and stored entries of the form address=name are merged, sorted and taken apart, with
 * addresses compared regardless of case. Results come back as new lists, except that
 * addImportedEntry changes the list it is given.
 */
#include <gtest/gtest.h>

#include "reports/core/EmailRecipients.h"

using namespace reports;

TEST(Recipients, LinesAreCutAtCommasAndSemicolonsAndNeedAnAtSign)
{
    // "no address here" has no at sign and "@starts.example" has nothing before its own, so both
    // pieces are dropped, as is the empty line.
    const QStringList lines{QStringLiteral("Anna Meyer <anna@clinic.example>, bob@lab.example; carl@ward.example"),
                            QStringLiteral("no address here, @starts.example;dora@x.example"), QStringLiteral(""),
                            QStringLiteral("plain@line.example")};
    EXPECT_EQ(cleanRecipients(lines), (QStringList{"Anna Meyer <anna@clinic.example>", "bob@lab.example", "carl@ward.example",
                                                   "dora@x.example", "plain@line.example"}));
    EXPECT_TRUE(cleanRecipients({QString()}).isEmpty());
}

TEST(Recipients, TheMemoryLearnsNewAddressesOnlyAndStaysSorted)
{
    const QStringList memory{QStringLiteral("zoe@x.example=Zoe"), QStringLiteral("Bob@Lab.example=Bob B.")};
    const QStringList after = rememberRecipients(memory, {QStringLiteral("bob@lab.example"), QStringLiteral("anna@clinic.example"),
                                                          QStringLiteral("Carl Berg <carl@ward.example>")});
    // The order ignores case: by character code "Bob" would stand before "anna".
    EXPECT_EQ(after, (QStringList{"anna@clinic.example=", "Bob@Lab.example=Bob B.", "carl@ward.example=Carl Berg", "zoe@x.example=Zoe"}))
        << "a bare address is remembered with an empty name, a known one (any case) keeps its entry";
    EXPECT_EQ(rememberRecipients({}, {}), QStringList());
}

TEST(Recipients, TheImportListHoldsEachLineOnceAndEachAddressOnce)
{
    QStringList list = importWorkingList({QStringLiteral("b@x.example=B"), QStringLiteral("A@x.example=A"),
                                          QStringLiteral("B@X.EXAMPLE=b"), QStringLiteral("a@x.example=A")});
    EXPECT_EQ(list, (QStringList{"A@x.example=A", "b@x.example=B"}));
    // The address is already listed in another case, so the new name is discarded.
    addImportedEntry(list, QStringLiteral("a@X.example"), QStringLiteral("Other name"));
    addImportedEntry(list, QStringLiteral("c@x.example"), QStringLiteral("Carl"));
    // An entry without an address leaves the list unchanged.
    addImportedEntry(list, QString(), QStringLiteral("no address"));
    EXPECT_EQ(list, (QStringList{"A@x.example=A", "b@x.example=B", "c@x.example=Carl"})) << "the first name read stays";
}

TEST(Recipients, EntriesSplitAtTheirFirstEqualsSign)
{
    EXPECT_EQ(entryAddress(QStringLiteral("a@x.example=Name = odd")), QStringLiteral("a@x.example"));
    EXPECT_EQ(entryName(QStringLiteral("a@x.example=Name = odd")), QStringLiteral("Name = odd"));
    EXPECT_EQ(addressListItem(QStringLiteral("a@x.example=Anna")), QStringLiteral("Anna <a@x.example>"));
    // An empty name still leaves the blank before the angle bracket.
    EXPECT_EQ(addressListItem(QStringLiteral("a@x.example=")), QStringLiteral(" <a@x.example>"));
}
