/*
 * Checks how menu captions of one level get their keyboard letters. withAccelerators takes the
 * captions together, because a letter used by one is closed to the others, plus optional English
 * captions that lend a letter where the script offers none. shownCaption and plainCaption lead
 * back from a marked caption to readable text.
 */
#include <gtest/gtest.h>

#include "shell/core/MenuAccelerators.h"

using shell::plainCaption;
using shell::shownCaption;
using shell::withAccelerators;

TEST(MenuAccelerators, EachCaptionOfALevelGetsItsOwnLetter)
{
    // In "Send" the S belongs to "Save", so the mark moves to "e". A borrowed letter is appended
    // in brackets and follows the same rule: "Over" cannot give its O after "Open" and lends V. An
    // existing mark stays, and a literal ampersand is doubled so that it is displayed. The
    // fallback list may be empty.
    const struct {
        const char *name;
        QStringList in, fallbacks, out;
    } cases[] = {
        {"first letters", {"File", "Settings", "Help"}, {}, {"&File", "&Settings", "&Help"}},
        {"a taken letter moves on", {"Save", "Save as", "Send"}, {}, {"&Save", "S&ave as", "S&end"}},
        {"case does not make two letters", {"Open", "open file"}, {}, {"&Open", "o&pen file"}},
        {"a marked letter is kept and not reused", {"Open", "E&xit", "Export"}, {}, {"&Open", "E&xit", "&Export"}},
        {"Cyrillic", {QString::fromUtf8("Файл"), QString::fromUtf8("Настройки"), QString::fromUtf8("Помощь")}, {},
         {QString::fromUtf8("&Файл"), QString::fromUtf8("&Настройки"), QString::fromUtf8("&Помощь")}},
        {"Japanese borrows the English letter",
         {QString::fromUtf8("ファイル"), QString::fromUtf8("設定"), QString::fromUtf8("ヘルプ")},
         {"&File", "&Settings", "&Help"},
         {QString::fromUtf8("ファイル(&F)"), QString::fromUtf8("設定(&S)"), QString::fromUtf8("ヘルプ(&H)")}},
        {"a borrowed letter already taken", {QString::fromUtf8("開く"), QString::fromUtf8("閉じる")}, {"Open", "Over"},
         {QString::fromUtf8("開く(&O)"), QString::fromUtf8("閉じる(&V)")}},
        {"the long-vowel mark is no key", {QString::fromUtf8("データのダウンロード")}, {"Download data"},
         {QString::fromUtf8("データのダウンロード(&D)")}},
        {"digits of the recent files stay", {"&1: a.tdf", "&2: b.tdf", "Exit"}, {}, {"&1: a.tdf", "&2: b.tdf", "&Exit"}},
        {"a lone ampersand shows", {"Tom & Jerry"}, {}, {"&Tom && Jerry"}},
        {"empty captions are left", {"", "Open"}, {}, {"", "&Open"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withAccelerators(c.in, c.fallbacks), c.out);
    }
}

TEST(MenuAccelerators, MarkingChangesNothingAPersonReads)
{
    const QStringList captions{"File", "Tom & Jerry", QString::fromUtf8("ファイル"), "E&xit"};
    // The fallbacks match the captions by position; one may be empty or carry a mark itself.
    const QStringList marked = withAccelerators(captions, {"File", "", "Fi&le", "Exit"});
    EXPECT_EQ(shownCaption(marked[0]), "File");
    EXPECT_EQ(shownCaption(marked[1]), "Tom & Jerry");
    // Here the whole bracketed suffix has to go, not just the ampersand.
    EXPECT_EQ(plainCaption(marked[2]), QString::fromUtf8("ファイル"));
    EXPECT_EQ(plainCaption(marked[3]), "Exit");
    // Marking twice gives the same captions: a second translation pass does not stack marks.
    EXPECT_EQ(withAccelerators(marked, {"File", "", "Fi&le", "Exit"}), marked);
}
