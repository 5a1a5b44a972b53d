// The position-cached lists and the byte set under the table engine.
#include <gtest/gtest.h>

#include "shell/core/MlbList.h"
#include "shell/core/MlbSetOfChar.h"
#include "shell/core/MlbStringList.h"

namespace {

// A null pointer becomes a null QByteArray, not an empty one, so a test can place an item without
// text among ordinary ones. Once the first append has set the position to 1, the later ones leave
// it there.
TMLBStringList listOf(std::initializer_list<const char *> texts)
{
    TMLBStringList list;
    for (const char *t : texts)
        list.append(t ? QByteArray(t) : QByteArray());
    return list;
}

// Rows tagged by their first cell, so moves can be followed.
TMLBList rowsOf(std::initializer_list<const char *> tags)
{
    TMLBList rows;
    for (const char *t : tags)
        rows.appendRow().append(t);
    return rows;
}

// Joins the first cells in row order, so a single comparison checks the whole order: rows a, b, c,
// d give "abcd". Tests read positionNumber after calling this, so they depend on at() leaving the
// position alone, unlike getAt().
QByteArray tags(const TMLBList &rows)
{
    QByteArray out;
    for (int n = 1; n <= rows.count(); ++n)
        out += rows.at(n).at(1);
    return out;
}

TEST(MlbStringList, AppendNumbersFromOneAndPositionsOnFirstItem)
{
    TMLBStringList list;
    EXPECT_EQ(list.positionNumber(), 0);
    EXPECT_FALSE(list.moveTo(1));
    EXPECT_TRUE(list.getAt(1).isNull());
    list.append("a");
    EXPECT_EQ(list.positionNumber(), 1);
    list.append("b");
    list.append();
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.positionNumber(), 1); // appending to a filled list does not move
    EXPECT_EQ(list.getAt(2), "b");
    EXPECT_EQ(list.positionNumber(), 2);
    // This move succeeds although the result is null. A null result alone therefore does not tell
    // an item without text from a number out of range; the position does, being 3 afterwards.
    EXPECT_TRUE(list.getAt(3).isNull()); // an item without text
    EXPECT_TRUE(list.getAt(0).isNull());
    EXPECT_TRUE(list.getAt(4).isNull());
    EXPECT_EQ(list.positionNumber(), 3); // failed moves keep the position
}

TEST(MlbStringList, SetAtStoresOwnCopyAndFailsOutOfRange)
{
    TMLBStringList list = listOf({"a", "b"});
    QByteArray text("xy");
    EXPECT_TRUE(list.setAt(2, text));
    // Writing to the caller's array after the call must not reach the stored item: text is now
    // "zy" while item 2 still reads "xy".
    text[0] = 'z';
    EXPECT_EQ(list.getAt(2), "xy");
    // Number 3 is one past the end, and setAt refuses it instead of growing the list.
    EXPECT_FALSE(list.setAt(3, "c"));
    EXPECT_FALSE(list.setAt(0, "c"));
    EXPECT_EQ(list.count(), 2);
}

TEST(MlbStringList, IndexOfIsExactAndTreatsNoTextAsEmpty)
{
    TMLBStringList list = listOf({"Name", nullptr, "name", "Name"});
    // Items 1 and 4 both match and the lowest number wins. 0 means not found, which is unambiguous
    // because numbering starts at 1.
    EXPECT_EQ(list.indexOf("Name"), 1);
    EXPECT_EQ(list.indexOf("name"), 3);
    EXPECT_EQ(list.indexOf(""), 2);
    EXPECT_EQ(list.indexOf("NAME"), 0);
}

TEST(MlbStringList, ClearEmptiesAndResetsPosition)
{
    TMLBStringList list = listOf({"a", "b"});
    // Moving off item 1 first makes a position left over from before the clear visible.
    list.moveTo(2);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.positionNumber(), 0);
    list.append("c");
    EXPECT_EQ(list.positionNumber(), 1);
}

// After a deletion the position is on the row before the removed one, or on row 1 when the first
// row goes. Removing 3 from "abcd" leaves "abd" with position 2; removing the only row leaves
// position 0.
TEST(MlbList, DeleteAtPositionRules)
{
    struct Case {
        const char *name;
        int remove;
        const char *left;
        int position;
    };
    const Case cases[] = {
        {"first", 1, "bcd", 1},
        {"middle", 3, "abd", 2},
        {"last", 4, "abc", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMLBList rows = rowsOf({"a", "b", "c", "d"});
        EXPECT_TRUE(rows.deleteAt(c.remove));
        EXPECT_EQ(tags(rows), c.left);
        EXPECT_EQ(rows.positionNumber(), c.position);
        EXPECT_FALSE(rows.isEmpty());
    }
    TMLBList one = rowsOf({"a"});
    EXPECT_TRUE(one.deleteAt(1));
    EXPECT_EQ(one.count(), 0);
    EXPECT_EQ(one.positionNumber(), 0);
    EXPECT_TRUE(one.isEmpty());
    EXPECT_FALSE(one.deleteAt(1));
}

TEST(MlbList, DeleteAtOutOfRangeChangesNothing)
{
    TMLBList rows = rowsOf({"a", "b"});
    rows.moveTo(2);
    EXPECT_FALSE(rows.deleteAt(0));
    EXPECT_FALSE(rows.deleteAt(3));
    EXPECT_EQ(tags(rows), "ab");
    EXPECT_EQ(rows.positionNumber(), 2);
}

// The position is a number and does not follow a row: after 2<->3 it is still 3, where b now
// stands instead of c. Swapping a row with itself is refused just like a number out of range.
TEST(MlbList, SwapItemsKeepsOthersAndPositionNumber)
{
    struct Case {
        int a, b;
        bool ok;
        const char *after;
    };
    const Case cases[] = {
        {2, 3, true, "acbde"}, {1, 5, true, "ebcda"}, {5, 1, true, "ebcda"},
        {2, 2, false, "abcde"}, {0, 2, false, "abcde"}, {2, 6, false, "abcde"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "<->" << c.b);
        TMLBList rows = rowsOf({"a", "b", "c", "d", "e"});
        rows.moveTo(3);
        EXPECT_EQ(rows.swapItems(c.a, c.b), c.ok);
        EXPECT_EQ(tags(rows), c.after);
        EXPECT_EQ(rows.positionNumber(), 3);
    }
}

TEST(MlbList, RowsKeepTheirCellsAcrossSwaps)
{
    TMLBList rows;
    TMLBStringList &first = rows.appendRow();
    first.append("1");
    first.append("one");
    rows.appendRow().append("2");
    ASSERT_TRUE(rows.swapItems(1, 2));
    // A row list hands out a pointer to the row, so out of range is nullptr here and not a null
    // text.
    EXPECT_EQ(rows.getAt(2)->getAt(2), "one");
    EXPECT_EQ(rows.getAt(3), nullptr);
}

TEST(MlbSetOfChar, FlagsByUnsignedByte)
{
    TMlbSetOfChar set;
    // The counter is an int because an unsigned char could never reach 256, and the loop would not
    // end.
    for (int v = 0; v < 256; ++v)
        ASSERT_FALSE(set.contains(static_cast<unsigned char>(v)));
    // 0xFF and 0x00 are the two ends of the range. Where plain char is signed, 0xFF would turn
    // into -1.
    set.add(0xFF);
    set.add(0x00);
    set.add('a');
    EXPECT_TRUE(set.contains(0xFF));
    EXPECT_TRUE(set.contains(0x00));
    EXPECT_TRUE(set.contains('a'));
    EXPECT_FALSE(set.contains('b'));
    set.clear();
    EXPECT_FALSE(set.contains(0xFF));
}

} // namespace
