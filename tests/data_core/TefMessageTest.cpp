#include "data/core/TefMessage.h"

#include <gtest/gtest.h>

#include "shell/core/TranslatedTexts.h"

using namespace data;

TEST(TefMessages, RefusalsAndTheReplaceQuestionSpeakUnderTheDecipherCaption)
{
    TranslatedTexts t;
    t.setText(txt::decrypt_file, QStringLiteral("Decrypt file"));
    t.setText(txt::passwordNotInCodePage, QStringLiteral("The password has characters this language cannot write."));
    t.setText(txt::wrongPasswordOrDamaged, QStringLiteral("Wrong password or damaged file."));
    t.setText(txt::file_exists, QStringLiteral("already exists. Replace it?")); // as the table has it
    const struct {
        const char *name;
        shell::Message built;
        QString text;
        shell::MessageIcon icon;
        shell::MessageButtons buttons;
    } cases[] = {
        {"password", tefRefusalMessage(TefRefusal::PasswordNotInCodePage, QStringLiteral("Pelora:"), t),
         QStringLiteral("Pelora: The password has characters this language cannot write."), shell::MessageIcon::Error,
         shell::MessageButtons::Ok},
        {"wrong password", tefRefusalMessage(TefRefusal::WrongPasswordOrDamaged, QStringLiteral("PeloraK5:"), t),
         QStringLiteral("PeloraK5: Wrong password or damaged file."), shell::MessageIcon::Error, shell::MessageButtons::Ok},
        {"copy exists", tefOutputExistsQuestion(QStringLiteral("Pelora:"), QStringLiteral("/d/~p.tdf"), t),
         QStringLiteral("Pelora: /d/~p.tdf already exists. Replace it?"), shell::MessageIcon::Question,
         shell::MessageButtons::YesNo},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.built.text, c.text);
        EXPECT_EQ(c.built.caption, QStringLiteral("Decrypt file"));
        EXPECT_EQ(c.built.icon, c.icon);
        EXPECT_EQ(c.built.buttons, c.buttons);
        EXPECT_EQ(c.built.widthChars, int(c.text.size()));
        EXPECT_EQ(c.built.extraHeight, 40);
    }
}
