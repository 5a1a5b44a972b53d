/*
 * Checks the messages shown when deciphering a TEF file is refused or its output already exists.
 * One table holds messages built by tefRefusalMessage and tefOutputExistsQuestion from a prefix, a
 * path and the translated texts, and one loop compares their fields. The texts must be set before
 * the table, because its rows build the messages at once.
 */
#include "data/core/TefMessage.h"

#include <gtest/gtest.h>

#include "shell/core/TranslatedTexts.h"

namespace tef_message_test {

using namespace data;

TEST(TefMessages, RefusalsAndTheReplaceQuestionSpeakUnderTheDecipherCaption)
{
    TranslatedTexts t;
    t.setText(txt::decrypt_file, QStringLiteral("Decrypt file"));
    t.setText(txt::passwordNotInCodePage, QStringLiteral("The password has characters this language cannot write."));
    t.setText(txt::wrongPasswordOrDamaged, QStringLiteral("Wrong password or damaged file."));
    // Starts in lower case because the path goes in front of it to make one sentence.
    t.setText(txt::file_exists, QStringLiteral("already exists. Replace it?")); // as the table has it
    const struct {
        const char *name;
        shell::Message built;
        QString text;
        shell::MessageIcon icon;
        shell::MessageButtons buttons;
        // Width is the longest line: 63 is "Pelora: " (8) plus the password text (55), 31 is the
        // second line alone, as the first has 18, and 45 counts the path too. Height is 50 for two
        // lines, else 40.
        int widthChars, extraHeight;
    } cases[] = {
        {"password", tefRefusalMessage(TefRefusal::PasswordNotInCodePage, QStringLiteral("Pelora:"), QStringLiteral("/d/p.tef"), t),
         QStringLiteral("Pelora: The password has characters this language cannot write."), shell::MessageIcon::Error,
         shell::MessageButtons::Ok, 63, 40},
        // The file named on a line of its own, the box as wide as the longer line.
        {"wrong password", tefRefusalMessage(TefRefusal::WrongPasswordOrDamaged, QStringLiteral("PeloraK5:"), QStringLiteral("/d/p.tef"), t),
         QStringLiteral("PeloraK5: /d/p.tef\nWrong password or damaged file."), shell::MessageIcon::Error, shell::MessageButtons::Ok, 31,
         50},
        {"copy exists", tefOutputExistsQuestion(QStringLiteral("Pelora:"), QStringLiteral("/d/~p.tdf"), t),
         QStringLiteral("Pelora: /d/~p.tdf already exists. Replace it?"), shell::MessageIcon::Question,
         shell::MessageButtons::YesNo, 45, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.built.text, c.text);
        // Not a table column, since refusals and question must share this one caption.
        EXPECT_EQ(c.built.caption, QStringLiteral("Decrypt file"));
        EXPECT_EQ(c.built.icon, c.icon);
        EXPECT_EQ(c.built.buttons, c.buttons);
        EXPECT_EQ(c.built.widthChars, c.widthChars);
        EXPECT_EQ(c.built.extraHeight, c.extraHeight);
    }
}

} // namespace tef_message_test
