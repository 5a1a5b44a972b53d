// Fields, rows, the cursor, seek, sorting and duplicate removal of the table engine.
#include <gtest/gtest.h>

#include "shell/core/Mlb2.h"

namespace {

// A one- or two-field table whose rows are given as "key" or "key:tag".
TMlb2 keyed(std::initializer_list<const char *> rows)
{
    TMlb2 table;
    addField(table, "key");
    addField(table, "tag");
    for (const char *r : rows) {
        addRow(table);
        goLast(table);
        // Split at the first colon: "b:1" gives key b and tag 1, and a text without a colon gives
        // an empty tag.
        const QByteArray text(r);
        const qsizetype colon = text.indexOf(':');
        setData(table, "key", colon < 0 ? text : text.left(colon));
        setData(table, "tag", colon < 0 ? QByteArray() : text.mid(colon + 1));
    }
    return table;
}

// Lists the rows in order as "key" or "key:tag", joined by commas. An empty tag adds no colon, so
// a row given as "ab:" is shown as "ab".
std::string keys(TMlb2 &table)
{
    std::string out;
    for (int r = 1; r <= rowCount(table); ++r) {
        out += r > 1 ? "," : "";
        out += table.rows.at(r).at(1).toStdString();
        const QByteArray tag = table.rows.at(r).at(2);
        if (!tag.isEmpty())
            out += ":" + tag.toStdString();
    }
    return out;
}

TEST(Mlb2Table, NewTableDefaults)
{
    TMlb2Ptr table = newTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(fieldCount(*table), 0);
    EXPECT_EQ(rowCount(*table), 0);
    EXPECT_EQ(currentRow(*table), 0);
    EXPECT_EQ(table->searchDirection, 1);
    EXPECT_EQ(table->separator, ';');
    EXPECT_TRUE(table->concordances.spacesSignificant);
    EXPECT_TRUE(table->concordances.caseSignificant);
    EXPECT_TRUE(table->concordances.wildcards);
    EXPECT_TRUE(isTableEmpty(*table));
    // Takes the pointer by reference and leaves it empty, as the next check shows.
    freeTable(table);
    EXPECT_FALSE(table);
}

TEST(Mlb2Table, FieldsByNameAndNumber)
{
    TMlb2 table;
    // Added while there are no fields, to see that a later addField widens rows that already
    // exist.
    addRow(table);
    addField(table, "Name");
    addField(table, "Name");
    addField(table, "City");
    EXPECT_EQ(fieldCount(table), 3);
    EXPECT_EQ(table.rows.at(1).count(), 3); // existing rows get a cell per new field
    // With two fields of the same name the first one is found. Case counts, and 0 means that there
    // is no such field.
    EXPECT_EQ(fieldIndex(table, "Name"), 1);
    EXPECT_EQ(fieldIndex(table, "city"), 0);
    EXPECT_EQ(fieldName(table, 3), "City");
    EXPECT_EQ(fieldName(table, 4), "");
    EXPECT_EQ(fieldName(table, 0), "");
    EXPECT_EQ(table.fieldTypes.getAt(3), "STRING");
    // Goes by the same search for the name, so the second field "Name" keeps its type.
    EXPECT_TRUE(setFieldType(table, "Name", "INT"));
    EXPECT_EQ(table.fieldTypes.getAt(1), "INT");
    EXPECT_EQ(table.fieldTypes.getAt(2), "STRING");
    EXPECT_FALSE(setFieldType(table, "None", "INT"));
    EXPECT_TRUE(renameField(table, "Name", "Last"));
    EXPECT_EQ(fieldName(table, 1), "Last");
    // After the renaming, the second field is the one that answers to "Name".
    EXPECT_EQ(fieldName(table, 2), "Name");
    EXPECT_FALSE(renameField(table, "None", "X"));
}

TEST(Mlb2Table, CellsOfCurrentRow)
{
    TMlb2 table = keyed({"a", "b"});
    EXPECT_TRUE(goRow(table, 1));
    EXPECT_EQ(getData(table, "key"), "a");
    EXPECT_TRUE(setData(table, "tag", "t1"));
    EXPECT_EQ(getDataByIndex(table, 2), "t1");
    // Unknown names and numbers outside 1 to 2 are refused on writing but read as empty text, so a
    // reader cannot tell a missing field from an empty cell.
    EXPECT_FALSE(setData(table, "none", "x"));
    EXPECT_FALSE(setDataByIndex(table, 3, "x"));
    EXPECT_FALSE(setDataByIndex(table, 0, "x"));
    EXPECT_EQ(getData(table, "none"), "");
    EXPECT_EQ(getDataByIndex(table, 9), "");
    // a new row's cells are empty and reading them yields the empty text
    addRow(table);
    EXPECT_EQ(currentRow(table), 1); // adding does not move the cursor
    // The arguments are field, then row. Reading a cell this way also moves the cursor to that
    // row, which a caller in the middle of a loop over rows must allow for.
    EXPECT_EQ(getCell(table, 1, 3), "");
    EXPECT_EQ(currentRow(table), 3);
    // getCell outside the rows leaves the cursor
    EXPECT_EQ(getCell(table, 1, 4), "");
    EXPECT_EQ(currentRow(table), 3);
    EXPECT_EQ(getCell(table, 1, 2), "b");
    EXPECT_EQ(currentRow(table), 2);
    // no current row: reads empty, writes refused
    clearTable(table);
    EXPECT_EQ(getData(table, "key"), "");
    EXPECT_FALSE(setDataByIndex(table, 1, "x"));
}

TEST(Mlb2Table, CursorMoves)
{
    TMlb2 empty;
    EXPECT_FALSE(goFirst(empty));
    EXPECT_FALSE(goLast(empty));
    EXPECT_FALSE(goNext(empty));
    EXPECT_FALSE(goRow(empty, 1));
    EXPECT_EQ(currentRow(empty), 0);

    TMlb2 table = keyed({"a", "b", "c"});
    EXPECT_EQ(currentRow(table), 3);
    EXPECT_TRUE(goFirst(table));
    EXPECT_EQ(currentRow(table), 1);
    EXPECT_TRUE(goNext(table));
    EXPECT_TRUE(goNext(table));
    // At the last row the move fails and the cursor stays, so a loop on goNext ends on the last
    // row and not behind it.
    EXPECT_FALSE(goNext(table));
    EXPECT_EQ(currentRow(table), 3);
    EXPECT_FALSE(goRow(table, 0));
    // A refused number does not move the cursor either.
    EXPECT_FALSE(goRow(table, 4));
    EXPECT_EQ(currentRow(table), 3);
    EXPECT_TRUE(goRow(table, 2));
    EXPECT_TRUE(goLast(table));
    EXPECT_EQ(currentRow(table), 3);

    clearTable(table);
    EXPECT_EQ(currentRow(table), 0);
    EXPECT_EQ(fieldCount(table), 0);
}

TEST(Mlb2Table, DeleteRowKeepsCursorNumber)
{
    TMlb2 table = keyed({"a", "b", "c", "d"});
    goRow(table, 3);
    // The cursor keeps its number, not its row: it stood on c in row 3, and once b is gone row 3
    // is d.
    EXPECT_TRUE(deleteRow(table, 2));
    EXPECT_EQ(currentRow(table), 3);
    EXPECT_EQ(getData(table, "key"), "d"); // the former row 4
    EXPECT_FALSE(deleteRow(table, 0));
    EXPECT_FALSE(deleteRow(table, 4));
    EXPECT_TRUE(deleteRow(table, 3));
    // Two rows are left and the cursor still says 3. That is a permitted state: reads give empty
    // text until the cursor is moved.
    EXPECT_EQ(currentRow(table), 3); // past the end now
    EXPECT_EQ(getData(table, "key"), "");
    EXPECT_EQ(keys(table), "a,c");
}

TEST(Mlb2Table, DeleteCurrentRow)
{
    struct Case {
        int cursor;
        const char *left;
        int after;
    };
    // Deleting row 1 or 2 leaves the number, which then names the row that followed. Deleting the
    // last row has none to move up, so the cursor steps back from 3 to 2.
    const Case cases[] = {{1, "b,c", 1}, {2, "a,c", 2}, {3, "a,b", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cursor);
        TMlb2 table = keyed({"a", "b", "c"});
        goRow(table, c.cursor);
        EXPECT_TRUE(deleteCurrentRow(table));
        EXPECT_EQ(keys(table), c.left);
        EXPECT_EQ(currentRow(table), c.after);
    }
    TMlb2 one = keyed({"a"});
    EXPECT_TRUE(deleteCurrentRow(one));
    EXPECT_EQ(currentRow(one), 0);
    EXPECT_FALSE(deleteCurrentRow(one));
    TMlb2 past = keyed({"a", "b"});
    // Deleting by number does not correct the cursor, unlike deleting the current row, which is
    // how a cursor past the end comes about.
    deleteRow(past, 2); // cursor 2 is now past the end
    EXPECT_FALSE(deleteCurrentRow(past));
    EXPECT_EQ(keys(past), "a");
}

// Runs a whole search sequence and lists the rows found.
std::vector<int> searchAll(TMlb2 &table, const char *field, const char *op, const char *value, bool forward = true)
{
    std::vector<int> found;
    // Has to come before the direction is set, because the search begins at the row the cursor is
    // on at that moment.
    forward ? goFirst(table) : goLast(table);
    // Also makes the first seek examine the current row itself; otherwise a match on the starting
    // row would be missed.
    setSearchDirection(table, forward ? 1 : 0);
    // Each further seek goes on behind the last match, so the loop ends when no row is left.
    while (seek(table, field, op, value))
        found.push_back(currentRow(table));
    endSearch(table);
    return found;
}

TEST(Mlb2Seek, OperatorsOverASequence)
{
    // Comparison goes by byte values: A sorts before b, and \xe9 comes after c, so it is not taken
    // as negative. "?" needs exactly one character and passes over the empty key and "ab". LIKE
    // may be written in any case, and an operator that is not known finds nothing.
    struct Case {
        const char *op;
        const char *value;
        std::vector<int> rows;
    };
    // keys: b, A, c, b, "", \xe9, ab
    const Case cases[] = {
        {"=", "b", {1, 4}},
        {"<", "b", {2, 5, 7}},
        {"<=", "b", {1, 2, 4, 5, 7}},
        {">", "b", {3, 6}},
        {">=", "c", {3, 6}},
        {"=", "", {5}},
        {"LIKE", "?", {1, 2, 3, 4, 6}},
        {"like", "*b", {1, 4, 7}},
        {"LiKe", "[a-c]", {1, 3, 4}},
        {"==", "b", {}},
        {"<>", "b", {}},
        {" =", "b", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value);
        TMlb2 table = keyed({"b", "A", "c", "b", "", "\xe9", "ab"});
        EXPECT_EQ(searchAll(table, "key", c.op, c.value), c.rows);
        // A backward search must find the same rows in reverse order.
        std::vector<int> backward(c.rows.rbegin(), c.rows.rend());
        EXPECT_EQ(searchAll(table, "key", c.op, c.value, false), backward);
    }
}

TEST(Mlb2Seek, SequenceFindsCurrentRowFirstAndStaysOnLastMatch)
{
    TMlb2 table = keyed({"x", "y", "x", "z"});
    goFirst(table);
    EXPECT_TRUE(setSearchDirection(table, 1));
    EXPECT_TRUE(seek(table, "key", "=", "x"));
    EXPECT_EQ(currentRow(table), 1);
    EXPECT_TRUE(seek(table, "key", "=", "x"));
    EXPECT_EQ(currentRow(table), 3);
    EXPECT_FALSE(seek(table, "key", "=", "x"));
    // A search that has found something stays on its last match when it runs out, unlike one that
    // never found any, which goes back to where it began.
    EXPECT_EQ(currentRow(table), 3);
    EXPECT_TRUE(endSearch(table));
    EXPECT_EQ(currentRow(table), 3);
}

TEST(Mlb2Seek, WithoutSetSearchDirectionStartsAfterCursor)
{
    TMlb2 table = keyed({"x", "x"});
    goFirst(table);
    // Row 1 matches as well but is passed over, since only setSearchDirection makes a search
    // include the current row.
    EXPECT_TRUE(seek(table, "key", "=", "x"));
    EXPECT_EQ(currentRow(table), 2);
}

TEST(Mlb2Seek, CursorOutsideRows)
{
    // From 0 forward the search begins with row 1.
    TMlb2 table = keyed({"x", "y"});
    // Set directly, because goRow refuses 0.
    table.currentRow = 0;
    EXPECT_TRUE(seek(table, "key", "=", "x"));
    EXPECT_EQ(currentRow(table), 1);
    // From 0 backward nothing is examined and the cursor stays at 0.
    table.currentRow = 0;
    table.searchDirection = 0;
    EXPECT_FALSE(seek(table, "key", "=", "y"));
    EXPECT_EQ(currentRow(table), 0);
    // Backward from past the end begins with the last row.
    table = keyed({"x", "y", "z"});
    goRow(table, 3);
    // Leaves the cursor on 3 with two rows, so the search has to start from the last row that
    // exists.
    deleteRow(table, 3); // cursor 3, rows 1..2
    table.searchDirection = 0;
    EXPECT_TRUE(seek(table, "key", "=", "y"));
    EXPECT_EQ(currentRow(table), 2);
    // A failed search from a cursor past the end leaves it where the search ended.
    table = keyed({"x", "y", "z"});
    goRow(table, 3);
    deleteRow(table, 3);
    EXPECT_FALSE(seek(table, "key", "=", "q")); // forward from 3: nothing to examine
    EXPECT_EQ(currentRow(table), 3);
    // Ending the search brings the cursor back among the rows, here from 3 to the last row, 2.
    EXPECT_TRUE(endSearch(table));
    EXPECT_EQ(currentRow(table), 2);
}

TEST(Mlb2Seek, FailedSearchReturnsToStartRow)
{
    TMlb2 table = keyed({"x", "y", "z"});
    goRow(table, 2);
    setSearchDirection(table, 1);
    // Looks at rows 2 and 3, finds nothing and goes back to 2.
    EXPECT_FALSE(seek(table, "key", "=", "q"));
    EXPECT_EQ(currentRow(table), 2);
    // The wish to include the current row holds for one seek and is used up even when that fails.
    EXPECT_FALSE(table.searchFromCurrent);
}

TEST(Mlb2Seek, EmptyTableAndOddDirections)
{
    TMlb2 empty;
    addField(empty, "key");
    // Fails because there is no row to start from.
    EXPECT_FALSE(setSearchDirection(empty, 0));
    EXPECT_EQ(empty.searchDirection, 0); // stored all the same
    EXPECT_FALSE(empty.searchFromCurrent);
    EXPECT_FALSE(seek(empty, "key", "=", ""));
    EXPECT_FALSE(endSearch(empty));

    TMlb2 table = keyed({"x", "x"});
    goFirst(table);
    // The value is taken although it is neither 0 nor 1, but the seek that follows moves in no
    // direction and finds nothing, even with a match on the current row.
    EXPECT_TRUE(setSearchDirection(table, 2));
    EXPECT_FALSE(seek(table, "key", "=", "x"));
    EXPECT_EQ(currentRow(table), 1);
}

TEST(Mlb2Seek, MissingFieldComparesEmptyCells)
{
    TMlb2 table = keyed({"x", "y"});
    // A field that does not exist compares like an empty cell, so a search for empty text matches
    // each row instead of failing.
    EXPECT_EQ(searchAll(table, "nosuch", "=", ""), (std::vector<int>{1, 2}));
    EXPECT_EQ(searchAll(table, "nosuch", "=", "x"), std::vector<int>{});
}

TEST(Mlb2Seek, LikeFollowsTableOptions)
{
    TMlb2 table = keyed({"MULLER", "Van Den Berg", "miller"});
    EXPECT_EQ(searchAll(table, "key", "LIKE", "m?ller"), std::vector<int>{3});
    // The options are switched off one after another and add up: the last search ignores case and
    // spaces and takes "?" as an ordinary character.
    table.concordances.caseSignificant = false;
    EXPECT_EQ(searchAll(table, "key", "LIKE", "m?ller"), (std::vector<int>{1, 3}));
    table.concordances.spacesSignificant = false;
    EXPECT_EQ(searchAll(table, "key", "LIKE", "vandenberg"), std::vector<int>{2});
    table.concordances.wildcards = false;
    EXPECT_EQ(searchAll(table, "key", "LIKE", "m?ller"), std::vector<int>{});
}

TEST(Mlb2Sort, OrderAndRange)
{
    struct Case {
        const char *name;
        std::initializer_list<const char *> rows;
        int ascending, first, last;
        // False when the range holds fewer than two rows or reaches outside the table; the rows
        // then stay as they were.
        bool ok;
        const char *after;
    };
    // Folding is to capitals: z counts as Z (0x5A) and so comes before [ (0x5B), which it would
    // follow as a small letter. Bytes above 0x7F sort last.
    const Case cases[] = {
        {"ascending folds case", {"b", "A", "c"}, 1, 1, 3, true, "A,b,c"},
        {"descending folds case", {"b", "A", "c"}, 0, 1, 3, true, "c,b,A"},
        {"any non-zero is ascending", {"b", "a"}, 7, 1, 2, true, "a,b"},
        {"folded z sorts before [", {"\xe9", "z", "[", "a"}, 1, 1, 4, true, "a,z,[,\xe9"},
        {"prefix first", {"abc", "ab", "a", ""}, 1, 1, 4, true, ",a,ab,abc"},
        {"sub-range only", {"d", "c", "b", "a"}, 1, 2, 3, true, "d,b,c,a"},
        {"one row", {"b"}, 1, 1, 1, false, "b"},
        {"first equals last", {"b", "a"}, 1, 2, 2, false, "b,a"},
        {"first after last", {"b", "a"}, 1, 2, 1, false, "b,a"},
        {"last beyond rows", {"b", "a"}, 1, 1, 3, false, "b,a"},
        {"first below one", {"b", "a"}, 1, 0, 2, false, "b,a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMlb2 table = keyed(c.rows);
        EXPECT_EQ(sortRows(table, "key", c.ascending, c.first, c.last), c.ok);
        EXPECT_EQ(keys(table), c.after);
    }
    TMlb2 one = keyed({"x"});
    EXPECT_FALSE(sortTable(one, "key", 1));
    TMlb2 none;
    EXPECT_FALSE(sortTable(none, "key", 1));
}

TEST(Mlb2Sort, EqualKeysFollowTheHoarePartition)
{
    // The sort is not stable; the order of equal keys is the one the partition exchanges give.
    struct Case {
        std::initializer_list<const char *> rows;
        int ascending;
        const char *after;
    };
    // The orders fit a partition with the middle row as pivot that also exchanges equal keys. Of
    // x:1 to x:4 the outer and then the inner pair change places, giving 4, 3, 2, 1; each half is
    // then exchanged again, which gives 3, 4, 1, 2.
    const Case cases[] = {
        {{"b:1", "a:1", "B:2", "a:2"}, 1, "a:2,a:1,b:1,B:2"},
        {{"x:1", "x:2", "x:3"}, 1, "x:3,x:2,x:1"},
        {{"x:1", "x:2", "x:3", "x:4"}, 0, "x:3,x:4,x:1,x:2"},
        {{"a:1", "b:1", "A:2"}, 0, "b:1,A:2,a:1"},
    };
    for (const Case &c : cases) {
        TMlb2 table = keyed(c.rows);
        ASSERT_TRUE(sortTable(table, "key", c.ascending));
        EXPECT_EQ(keys(table), c.after);
    }
}

TEST(Mlb2Sort, LargeInputsSortAndKeepEveryRow)
{
    // Sorted, reversed and all-equal inputs of some size: every row stays and the keys come out in order.
    for (int pattern = 0; pattern < 3; ++pattern) {
        TMlb2 table;
        addField(table, "key");
        addField(table, "id");
        const int n = 5000;
        for (int k = 0; k < n; ++k) {
            addRow(table);
            goLast(table);
            // Pattern 0 rises, 1 falls from n to 1, and 2 is the same key throughout. These are
            // the inputs on which a poorly chosen pivot makes a quicksort slow or deeply
            // recursive.
            const int v = pattern == 0 ? k : pattern == 1 ? n - k : 7;
            // Padded to six digits so that the order of the bytes is the order of the numbers;
            // unpadded, "10" would come before "9".
            setData(table, "key", QByteArray::number(v).rightJustified(6, '0'));
            // The id tells rows with equal keys apart, so a row lost or doubled by an exchange can
            // be noticed.
            setData(table, "id", QByteArray::number(k));
        }
        ASSERT_TRUE(sortTable(table, "key", 1));
        std::vector<bool> seen(n, false);
        for (int r = 1; r <= n; ++r) {
            seen[size_t(table.rows.at(r).at(2).toInt())] = true;
            if (r > 1) {
                ASSERT_LE(table.rows.at(r - 1).at(1), table.rows.at(r).at(1));
            }
        }
        // With n rows and n different ids seen, no row is missing and none appears twice.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), n);
    }
}

TEST(Mlb2Rows, RowsEqualIgnoresCaseOnly)
{
    // A trailing space makes rows 1 and 3 differ. Rows 4 and 5 differ only in the case of plain
    // letters around the same high byte.
    TMlb2 table = keyed({"Smith:Paris", "SMITH:paris", "Smith:Paris ", "smith:Par\xe9s", "SMITH:PAR\xe9S"});
    EXPECT_TRUE(rowsEqual(table, 1, 2));
    EXPECT_FALSE(rowsEqual(table, 1, 3));
    EXPECT_TRUE(rowsEqual(table, 4, 5));
    EXPECT_TRUE(rowsEqual(table, 1, 1));
    // A number outside the rows makes the comparison false instead of failing.
    EXPECT_FALSE(rowsEqual(table, 1, 6));
    EXPECT_FALSE(rowsEqual(table, 0, 1));
}

TEST(Mlb2Rows, RemoveDuplicateRowsKeepsFirstOfEachGroup)
{
    struct Case {
        std::initializer_list<const char *> rows;
        const char *after;
    };
    // Duplicates need not be neighbours: in the first case rows 2 and 4 both equal "a:x" in row 1
    // and go, while "b:x" between them stays.
    const Case cases[] = {
        {{"a:x", "A:X", "b:x", "a:X", "b:y"}, "a:x,b:x,b:y"},
        {{"a", "b", "c"}, "a,b,c"},
        {{"q", "Q", "q", "q"}, "q"},
        {{}, ""},
        // cell boundaries count: "ab"+"" differs from "a"+"b"
        {{"ab:", "a:b"}, "ab,a:b"},
    };
    for (const Case &c : cases) {
        TMlb2 table = keyed(c.rows);
        removeDuplicateRows(table);
        EXPECT_EQ(keys(table), c.after);
        // The cursor starts on the last row, 5 in the first case, and must not point past the
        // three rows that are left.
        EXPECT_LE(currentRow(table), rowCount(table));
    }
}

} // namespace
