/*
 * Checks the message box that asks before an existing file is overwritten. A small text table and
 * a set of losses go into replaceQuestion, and the message that comes back is compared field by
 * field. The losses decide the text, the icon and the extra height, while the caption, buttons,
 * default button and width are the same in each case.
 */
#include "data/core/ReplacedFile.h"

#include <gtest/gtest.h>

#include "shell/core/TranslatedTexts.h"

namespace replaced_file_test {

using namespace data;

TEST(ReplacedFile, TheReplaceQuestionNamesWhatTheFileWouldLoseAndAnswersNoToEnter)
{
    const std::pair<txt::Id, const char *> english[] = {{txt::file_exists, "already exists. Replace it?"},
                                                        {txt::existingFileHoldsMore, "The file holds more than the data to be saved:"},
                                                        {txt::Main_detail_307, "Detail"},
                                                        {txt::breath, "Breath"},
                                                        {txt::nbOfSessions, "Sessions"}};
    TranslatedTexts t;
    for (const auto &[record, text] : english)
        t.setText(record, QString::fromUtf8(text));
    // Equal session counts and unset detail and breath flags mean that nothing is lost; the other
    // two cases start as copies of this one and change only what they are about.
    ReplaceLosses none;
    none.readable = true;
    none.existingSessions = 3;
    none.newSessions = 3;
    ReplaceLosses all = none;
    all.detail = all.breath = true;
    all.newSessions = 2;
    ReplaceLosses fewer = none;
    fewer.newSessions = 1;
    // The session line gives the existing count before the new one, so "3 / 2" means three in the
    // file and two to be saved.
    const struct {
        const char *name;
        ReplaceLosses losses;
        QString text;
        shell::MessageIcon icon;
        int extraHeight;
    } cases[] = {
        {"nothing lost", none, "PeloraK5: /d/p.tdf already exists. Replace it?", shell::MessageIcon::Question, 40},
        {"detail, breath and sessions", all,
         "PeloraK5: /d/p.tdf already exists. Replace it?\nThe file holds more than the data to be saved:\n\tDetail\n\tBreath"
         "\n\tSessions: 3 / 2",
         shell::MessageIcon::Warning, 100},
        {"fewer sessions only", fewer,
         "PeloraK5: /d/p.tdf already exists. Replace it?\nThe file holds more than the data to be saved:\n\tSessions: 3 / 1",
         shell::MessageIcon::Warning, 100},
    };
    // The expected width of 46 is the length of the losses' heading, against 18 for the prefixed
    // path. It holds for the case without losses too, where that heading is not shown.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const shell::Message m = replaceQuestion(QStringLiteral("PeloraK5:"), QStringLiteral("/d/p.tdf"), c.losses,
                                                 QStringLiteral("Save As"), t);
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.caption, QStringLiteral("Save As"));
        EXPECT_EQ(m.icon, c.icon);
        EXPECT_EQ(m.buttons, shell::MessageButtons::YesNo);
        // The second of the Yes and No buttons is No, so pressing Enter keeps the existing file.
        EXPECT_EQ(m.defaultButton, shell::DefaultButton::Second);
        // As wide as the prefixed path or the losses' heading, whichever is longer.
        EXPECT_EQ(m.widthChars, 46);
        EXPECT_EQ(m.extraHeight, c.extraHeight);
    }
}

} // namespace replaced_file_test
