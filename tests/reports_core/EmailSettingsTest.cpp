/*
 * Stores the mail settings in the Email section of a temporary ini file and reads them back. The
 * reader takes a set of defaults for keys that are absent, and the body is kept as a line count in
 * BodyMemo0 beside its lines.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/core/IniFile.h"
#include "reports/core/EmailSettings.h"

using namespace reports;

TEST(EmailSettings, KeysOfTheEmailSectionWithTheirDefaults)
{
    QTemporaryDir dir;
    platform::IniFile ini(dir.filePath("PeloraK2.ini"));
    EmailSettings defaults;
    defaults.username = QStringLiteral("Proposed <p@x.example>");
    defaults.bodyLines = {QStringLiteral("Please find attached file $F$ dated $D$.")};
    // Nothing has been written yet, so the user name and body come from the defaults.
    const EmailSettings first = readEmailSettings(ini, defaults);
    EXPECT_EQ(first.username, defaults.username);
    EXPECT_EQ(first.mailServer, QString());
    EXPECT_FALSE(first.forceMapi);
    EXPECT_EQ(first.bodyLines, defaults.bodyLines);

    EmailSettings chosen;
    chosen.username = QStringLiteral("Anna Meyer <anna@clinic.example>");
    chosen.mailServer = QStringLiteral("relay.clinic.example");
    chosen.forceMapi = true;
    // The empty middle line counts as a line, which makes BodyMemo0 3.
    chosen.bodyLines = {QStringLiteral("Line $F$"), QString(), QStringLiteral("Sent $D$")};
    ASSERT_TRUE(writeEmailSettings(ini, chosen));
    EXPECT_EQ(ini.readString("Email", "ForceMAPI", "?"), QStringLiteral("1"));
    EXPECT_EQ(ini.readString("Email", "BodyMemo0", "?"), QStringLiteral("3"));
    const EmailSettings back = readEmailSettings(ini, defaults);
    EXPECT_EQ(back.username, chosen.username);
    EXPECT_EQ(back.mailServer, chosen.mailServer);
    EXPECT_TRUE(back.forceMapi);
    EXPECT_EQ(back.bodyLines, chosen.bodyLines);
    EXPECT_TRUE(readForceMapi(ini)) << "the send reads the same key as ForceMapi";

    // A count far beyond the stored lines is cut to kMaxBodyLines, so a damaged file cannot make
    // the reader build a million lines. Lines without a key still count towards the size.
    ini.writeInteger("Email", "BodyMemo0", 1000000);
    EXPECT_EQ(readEmailSettings(ini, defaults).bodyLines.size(), kMaxBodyLines);

    // A body of exactly kMaxBodyLines lines must come back whole: the limit itself is allowed.
    chosen.bodyLines.clear();
    for (int i = 0; i < kMaxBodyLines; ++i)
        chosen.bodyLines << QStringLiteral("line %1").arg(i);
    ASSERT_TRUE(writeEmailSettings(ini, chosen));
    EXPECT_EQ(readEmailSettings(ini, defaults).bodyLines, chosen.bodyLines);
}

// The body's lines come back as typed: indents, trailing blanks and quotes are the user's.
TEST(EmailSettings, BodyLinesKeepTheirIndentAndQuotes)
{
    QTemporaryDir dir;
    platform::IniFile ini(dir.filePath("PeloraK2.ini"));
    EmailSettings chosen;
    // Ini readers commonly trim blanks and strip a pair of quotes around a value; the blanks and
    // quotes at the ends here would be lost that way.
    chosen.username = QStringLiteral(" \"Sleep Lab\" <lab@clinic.example> ");
    chosen.bodyLines = {QStringLiteral("Dear colleague,"), QStringLiteral("    file \"$F$\" of $D$  "), QStringLiteral("\"Regards\""),
                        QStringLiteral("'Клиника' 睡眠 😀"), QStringLiteral("   ")};
    ASSERT_TRUE(writeEmailSettings(ini, chosen));
    // A second IniFile on the same path reads the values, so they do not come from the object that
    // wrote them.
    const EmailSettings back = readEmailSettings(platform::IniFile(ini.path()), EmailSettings{});
    EXPECT_EQ(back.username, chosen.username);
    EXPECT_EQ(back.bodyLines, chosen.bodyLines);
}
