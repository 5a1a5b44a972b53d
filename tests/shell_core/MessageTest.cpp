/*
 * Builds message boxes as plain Message values and compares them with ones written out by hand.
 * englishTexts() supplies the wording, a table of cases runs one builder per entry on it, and one
 * loop at the end compares the two values field by field. The widths are worked out from the
 * English texts, so a change of wording there also changes the expected numbers in the table.
 */
#include <gtest/gtest.h>

#include "shell/core/Message.h"
#include "shell/core/Mlb2.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/TranslatedTexts.h"

using namespace shell;

namespace {

// Holds just the texts the builders under test need. Some are set by key through setText, two are
// plain members.
TranslatedTexts englishTexts()
{
    TranslatedTexts t;
    t.setText(txt::memory, QStringLiteral("Memory"));
    t.memoryEmptyText = QStringLiteral("Memory Empty");
    // The line end belongs to the text: it puts the path on a line of its own, and it counts in
    // the width. "Pelora:", a space and these 22 characters give the 30 of the short save case.
    t.saveFailedPrefixText = QStringLiteral("Could not save file: \n");
    t.setText(txt::error, QStringLiteral("Error"));
    // The blanks take the path, the line number and a phrase for the damage, in that order.
    t.setText(txt::damagedTableUntouched, QStringLiteral("%s cannot be read whole: line %s %s. It is left as it is."));
    t.setText(txt::damageNotColumns, QStringLiteral("is not the columns"));
    // This phrase has blanks of its own: first the separator found, then the one expected. It is
    // filled before it goes into the third blank of the record above.
    t.setText(txt::damageOtherSeparator, QStringLiteral("separates with \"%s\", not \"%s\""));
    return t;
}

} // namespace

TEST(Message, BuiltMessagesSayWhatTheBoxShowsAndHowWide)
{
    const TranslatedTexts t = englishTexts();
    const struct {
        const char *name;
        Message built;
        // Written in the order text, caption, icon, buttons, default button, width in characters,
        // extra height.
        Message expected;
    } cases[] = {
        {"memory empty", memoryEmptyMessage(QStringLiteral("PeloraK5:"), t),
         {QStringLiteral("PeloraK5: Memory Empty"), kProgramCaption + QStringLiteral(": Memory"), MessageIcon::Information,
          MessageButtons::Ok, DefaultButton::First, int((kProgramCaption + QStringLiteral(": Memory")).size()), 30}},
        // As wide as the prefixed head or the path, whichever is longer; the caption does not count.
        {"save failed", saveFailedMessage(QStringLiteral("Pelora:"), QStringLiteral("/home/u/a.tdf"), t),
         {QStringLiteral("Pelora: Could not save file: \n/home/u/a.tdf"), kProgramCaption, MessageIcon::Error,
          MessageButtons::Ok, DefaultButton::First, 30, 50}},
        {"save failed, long path",
         saveFailedMessage(QStringLiteral("Pelora:"), QStringLiteral("/home/user/patients/Smith John 2026-12-15.tdf"), t),
         {QStringLiteral("Pelora: Could not save file: \n/home/user/patients/Smith John 2026-12-15.tdf"), kProgramCaption,
          MessageIcon::Error, MessageButtons::Ok, DefaultButton::First, 45, 50}},
        // The question follows the file name but does not widen the box.
        {"unsaved file", unsavedFileQuestion(QStringLiteral("PeloraK3:"), QStringLiteral("/d/p.tdf"),
                                             QStringLiteral("Save the changes?\n\tYes"), QStringLiteral("Save")),
         {QStringLiteral("PeloraK3: /d/p.tdf.\nSave the changes?\n\tYes"), QStringLiteral("Save"), MessageIcon::Question,
          MessageButtons::YesNoCancel, DefaultButton::First, 18, 100}},
        // The file, the line and what is wrong there fill the record's blanks in turn; what the
        // program does instead follows.
        {"damaged table", damagedTableMessage(QStringLiteral("Pelora:"), QStringLiteral("/p/PatDB.csv"),
                                              {TMlb2Flaw::Kind::NotColumns, 1}, t),
         {QStringLiteral("Pelora: /p/PatDB.csv cannot be read whole: line 1 is not the columns. It is left as it is."),
          QStringLiteral("Error"), MessageIcon::Error, MessageButtons::Ok, DefaultButton::First, 90, 60}},
        {"damaged table, another separator and what follows",
         damagedTableMessage(QStringLiteral("Pelora:"), QStringLiteral("/p/PeloraLng.csv"),
                             {TMlb2Flaw::Kind::OtherSeparator, 3, ','}, t, QStringLiteral("Texts carried.")),
         {QStringLiteral("Pelora: /p/PeloraLng.csv cannot be read whole: line 3 separates with \",\", not \";\". It is "
                         "left as it is. Texts carried."),
          QStringLiteral("Error"), MessageIcon::Error, MessageButtons::Ok, DefaultButton::First, 118, 60}},
        {"notice", notice(QStringLiteral("abc"), QStringLiteral("caption"), MessageIcon::Warning, 30),
         {QStringLiteral("abc"), QStringLiteral("caption"), MessageIcon::Warning, MessageButtons::Ok, DefaultButton::First, 7, 30}},
        {"question", question(QStringLiteral("Quit now?"), QStringLiteral("Quit"), MessageButtons::YesNo, 40),
         {QStringLiteral("Quit now?"), QStringLiteral("Quit"), MessageIcon::Question, MessageButtons::YesNo,
          DefaultButton::First, 9, 40}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.built.text, c.expected.text);
        EXPECT_EQ(c.built.caption, c.expected.caption);
        EXPECT_EQ(c.built.icon, c.expected.icon);
        EXPECT_EQ(c.built.buttons, c.expected.buttons);
        EXPECT_EQ(c.built.defaultButton, c.expected.defaultButton);
        // For a notice or question the longer of text and caption counts: "abc" under "caption"
        // gives 7, "Quit now?" under "Quit" gives 9. The unsaved file question stops at the path,
        // so "PeloraK3: /d/p.tdf" gives 18.
        EXPECT_EQ(c.built.widthChars, c.expected.widthChars);
        EXPECT_EQ(c.built.extraHeight, c.expected.extraHeight);
    }
}
