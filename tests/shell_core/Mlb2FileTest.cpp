// The flat table file: reading, writing, round trips and bounds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "shell/core/Mlb2.h"

namespace {

// Names and rows in one readable line each: cells joined by '|', LF shown as <LF>.
std::string describe(const TMlb2 &table)
{
    // Takes its text by value because the replacement changes it, and the table must stay as it
    // is.
    auto show = [](QByteArray text) {
        text.replace("\n", "<LF>");
        return text.toStdString();
    };
    std::string out = "[";
    // Fields and rows count from 1 throughout, so both loops run up to and including the count.
    // Names a and b over one row 1, 2 give "[a|b] {1|2}".
    for (int i = 1; i <= fieldCount(table); ++i)
        out += (i > 1 ? "|" : "") + show(fieldName(table, i));
    out += "]";
    for (int r = 1; r <= rowCount(table); ++r) {
        out += " {";
        for (int i = 1; i <= fieldCount(table); ++i)
            out += (i > 1 ? "|" : "") + show(table.rows.at(r).at(i));
        out += "}";
    }
    return out;
}

// Builds a table through the same calls a user of it would make. Cells missing at the end of a row
// stay empty.
TMlb2 tableOf(std::initializer_list<const char *> names, std::initializer_list<std::initializer_list<QByteArray>> rows)
{
    TMlb2 table;
    for (const char *n : names)
        addField(table, n);
    for (const auto &cells : rows) {
        addRow(table);
        // Adding a row does not move the cursor, and setDataByIndex writes to the current row.
        // Without this step the cells would go to an earlier row, or nowhere in a table that had
        // none.
        goLast(table);
        int i = 1;
        for (const QByteArray &c : cells)
            setDataByIndex(table, i++, c);
    }
    return table;
}

// The table is not const because saving moves its cursor to the last row.
QByteArray saved(TMlb2 &table)
{
    QByteArray bytes;
    // ASSERT_TRUE returns without a value and so cannot stand in a function that returns one.
    // After a failure the caller goes on with whatever bytes there are.
    EXPECT_TRUE(saveToBytes(table, bytes));
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure too. The file is closed when f goes out of scope, so its
    // bytes are on hand for the next reader.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct LoadCase {
    const char *name;
    // A literal given without a length ends at its first NUL, so cases with NUL bytes must state
    // their size.
    QByteArray bytes;
    // What describe() must give for the table read from the bytes.
    std::string table;
};

// Shared by the test of loading from bytes and the one that hands cells over in place, so a case
// added here is checked on both paths.
const std::vector<LoadCase> &flatFormatCases()
{
    // Names and cells follow different rules. In a cell \; is a separator kept as text and \N is
    // an LF; in the header a\;b gives the two names "a\" and "b", and \N stays as written. A NUL
    // is dropped even after a backslash, and the backslash goes with it: \, NUL, z reads as "z".
    static const std::vector<LoadCase> cases = {
        {"empty file", "", "[]"},
        {"header only, no line end", "a;b", "[a|b]"},
        {"header only, CR LF", "a;b\r\n", "[a|b]"},
        {"rows", "a;b\r\n1;2\r\n3;4\r\n", "[a|b] {1|2} {3|4}"},
        {"last line without line end", "a;b\r\n1;2\r\n3;4", "[a|b] {1|2} {3|4}"},
        {"bare LF line ends", "a;b\n1;2\n", "[a|b] {1|2}"},
        {"short row fills empty cells", "a;b\r\nx;\r\n", "[a|b] {x|}"},
        {"one cell only", "a;b;c\r\nx\r\n", "[a|b|c] {x||}"},
        {"extra cells dropped", "a;b\r\n1;2;3\r\n", "[a|b] {1|2}"},
        {"empty line is an empty row", "a;b\r\n\r\n1;2\r\n", "[a|b] {|} {1|2}"},
        {"escapes in cells", "a;b\r\nx\\;y;p\\\\q\\nr\r\n", "[a|b] {x;y|p\\q<LF>r}"},
        {"capital N is an LF too", "a\r\nx\\Ny\r\n", "[a] {x<LF>y}"},
        {"other escaped bytes stand for themselves", "a\r\n\\x\\\"\r\n", "[a] {x\"}"},
        {"backslash before line end stays and ends the row", "a;b\r\nx\\\r\ny;z\r\n", "[a|b] {x\\|} {y|z}"},
        {"backslash before a bare LF too", "a\nx\\\ny\n", "[a] {x\\} {y}"},
        {"final backslash stands for itself", "a\r\nx\\", "[a] {x\\}"},
        {"CR ignored everywhere", "a\r;b\r\nx\ry;\r\r\n", "[a|b] {xy|}"},
        {"0x1A inside the file is a byte of its cell", "a;b\r\n1;2\r\n3\x1A;4\r\n5;6\r\n", "[a|b] {1|2} {3\x1A|4} {5|6}"},
        {"0x1A right after an escape", "a\r\nx\\\x1Ay\r\n", "[a] {x\x1Ay}"},
        {"0x1A run that ends the file is its end mark", "a\r\nx\r\n\x1A\x1A", "[a] {x}"},
        {"0x1A ending a last line without line end", "a\r\nx\x1A", "[a] {x}"},
        {"NUL adds nothing", QByteArray("a\0b;c\r\nx\0y;\\\0z\r\n", 16), "[ab|c] {xy|z}"},
        {"header: separator ends a name even escaped", "a\\;b\r\n1;2\r\n", "[a\\|b] {1|2}"},
        {"header: \\n and \\\\ decoded, others kept", "x\\ny;p\\\\q;r\\s\r\n", "[x<LF>y|p\\q|r\\s]"},
        {"header: capital N not decoded", "x\\Ny\r\n", "[x\\Ny]"},
        {"escapes and CRs in every cell of a row", "a;b;c\r\n\\n\r1;2\\;\r3;\r4\\\\5\r\n6\r\n",
         "[a|b|c] {<LF>1|2;3|4\\5} {6||}"},
    };
    return cases;
}

TEST(Mlb2Load, ReadsTheFlatFormat)
{
    for (const LoadCase &c : flatFormatCases()) {
        SCOPED_TRACE(c.name);
        TMlb2 table;
        // Starts with a failure so that the Ok checked below must come from the load itself.
        TMlb2Status status = TMlb2Status::ReadFailed;
        // The parse resolves escapes over the bytes it reads: never over the caller's.
        const QByteArray before(c.bytes.constData(), c.bytes.size());
        ASSERT_TRUE(loadFromBytes(table, c.bytes, &status));
        // The copy was made from pointer and size, which duplicates the bytes. Plain assignment
        // would share one buffer, and a parse writing into it would change both sides alike.
        EXPECT_EQ(c.bytes, before);
        EXPECT_EQ(status, TMlb2Status::Ok);
        EXPECT_EQ(describe(table), c.table);
        // Loading leaves the cursor on the last row, or on 0 when there is none.
        EXPECT_EQ(currentRow(table), rowCount(table));
        EXPECT_FALSE(table.searchFromCurrent);
    }
}

struct FlawCase {
    const char *name;
    QByteArray bytes;
    TMlb2Flaw::Kind kind;
    qint64 line;
};

// A file that lost bytes on reading says where; such a table is never written back as it is.
TEST(Mlb2Load, ATableNotReadWholeSaysWhereAndIsNotWritten)
{
    // One byte over the limit is the smallest text that must be cut and so reported.
    const QByteArray big(kMlb2MaxTextBytes + 1, 'x');
    const FlawCase cases[] = {
        {"valid file", "a;b\r\n1;2\r\n", TMlb2Flaw::Kind::None, 0},
        {"empty cell past the last field", "a;b\r\n1;2;\r\n", TMlb2Flaw::Kind::None, 0},
        {"0x1A and a trailing backslash are kept", "a\r\nx\x1Ay\\\r\nz\r\n\x1A", TMlb2Flaw::Kind::None, 0},
        {"extra cell on line 3", "a;b\r\n1;2\r\n3;4;5\r\n6;7;8\r\n", TMlb2Flaw::Kind::ExtraCells, 3},
        {"NUL in a cell on line 2", QByteArray("a\r\nx\0y\r\n", 8), TMlb2Flaw::Kind::NulByte, 2},
        {"escaped NUL", QByteArray("a\r\n1\r\nx\\\0\r\n", 11), TMlb2Flaw::Kind::NulByte, 3},
        {"NUL in the header", QByteArray("a\0\r\n", 4), TMlb2Flaw::Kind::NulByte, 1},
        {"cell too long on line 2", "a\r\n" + big + "\r\n", TMlb2Flaw::Kind::LongText, 2},
        {"name too long", big + "\r\n", TMlb2Flaw::Kind::LongText, 1},
        {"line count goes by LF, CRs aside", "a\r\r\n\r\n\r\n;x\r\n", TMlb2Flaw::Kind::ExtraCells, 4},
    };
    for (const FlawCase &c : cases) {
        SCOPED_TRACE(c.name);
        TMlb2 table;
        ASSERT_TRUE(loadFromBytes(table, c.bytes));
        EXPECT_EQ(table.loadFlaw.kind, c.kind);
        EXPECT_EQ(table.loadFlaw.line, c.line);
        // A refused save must leave the caller's bytes alone; this marker shows whether it did.
        QByteArray bytes("untouched");
        TMlb2Status status = TMlb2Status::Ok;
        // The save succeeds exactly for the cases without a flaw.
        EXPECT_EQ(saveToBytes(table, bytes, &status), c.kind == TMlb2Flaw::Kind::None);
        if (c.kind == TMlb2Flaw::Kind::None)
            continue;
        EXPECT_EQ(status, TMlb2Status::NotReadWhole);
        EXPECT_EQ(bytes, "untouched");
        // Once the damaged file is kept, the table as read may be written; a fresh load starts whole.
        acceptLoadFlaw(table);
        EXPECT_TRUE(saveToBytes(table, bytes, &status));
        ASSERT_TRUE(loadFromBytes(table, "a\r\n"));
        // Reads the damaged bytes again so that there is a flaw for clearTable to remove.
        ASSERT_TRUE(loadFromBytes(table, c.bytes));
        clearTable(table);
        EXPECT_TRUE(table.loadFlaw.whole());
    }
}

// The old end-of-file byte in row 888 of a large table and an unescaped backslash at a row's end
// cost no row, and the table goes back to its file whole.
TEST(Mlb2Load, ControlBytesOfOtherWritersCostNoRow)
{
    QByteArray bytes = "name;folder\r\n";
    for (int r = 1; r <= 2000; ++r) {
        QByteArray name = "P" + QByteArray::number(r);
        if (r == 888)
            name += '\x1A';
        bytes += name + ";" + (r == 1200 ? "C:\\Data\\" : "C:\\\\Data\\\\") + "\r\n";
    }
    TMlb2 table;
    ASSERT_TRUE(loadFromBytes(table, bytes));
    ASSERT_EQ(rowCount(table), 2000);
    EXPECT_TRUE(table.loadFlaw.whole());
    EXPECT_EQ(table.rows.at(888).at(1), QByteArray("P888\x1A"));
    // The row after the 0x1A shows that reading did not stop there.
    EXPECT_EQ(table.rows.at(889).at(1), "P889");
    EXPECT_EQ(table.rows.at(1200).at(2), "C:Data\\");
    EXPECT_EQ(table.rows.at(1201).at(1), "P1201");
    TMlb2 back;
    // Saving doubles the lone backslash that row 1200 kept, so the second reading no longer
    // depends on the rule for a backslash before a line end.
    ASSERT_TRUE(loadFromBytes(back, saved(table)));
    EXPECT_EQ(describe(back), describe(table));
}

// Differs from an empty file, which gives no field at all: here the line end closes a first line
// whose single name is empty.
TEST(Mlb2Load, EmptyFirstLineIsOneFieldWithEmptyName)
{
    TMlb2 table;
    ASSERT_TRUE(loadFromBytes(table, "\r\n"));
    EXPECT_EQ(fieldCount(table), 1);
    EXPECT_EQ(fieldName(table, 1), "");
    EXPECT_EQ(rowCount(table), 0);
    EXPECT_EQ(currentRow(table), 0);
}

TEST(Mlb2Load, FieldsAreStringTypedAndLoadReplacesTable)
{
    // Starts with another column and more rows than the file has, so anything left over from the
    // old table would show in the description.
    TMlb2 table = tableOf({"old"}, {{"1"}, {"2"}});
    table.searchDirection = 0;
    table.concordances.caseSignificant = false;
    // Set by hand as if a search were under way. Rows are replaced by the load, so this flag must
    // not outlive it.
    table.searchFromCurrent = true;
    ASSERT_TRUE(loadFromBytes(table, "a;b\r\n1;2\r\n"));
    EXPECT_EQ(describe(table), "[a|b] {1|2}");
    EXPECT_EQ(table.fieldTypes.getAt(1), "STRING");
    EXPECT_EQ(table.fieldTypes.getAt(2), "STRING");
    // direction, separator and options survive, as with clearTable
    EXPECT_EQ(table.searchDirection, 0);
    EXPECT_FALSE(table.concordances.caseSignificant);
    EXPECT_FALSE(table.searchFromCurrent);
}

TEST(Mlb2Load, LongTextsAreCut)
{
    const QByteArray big(kMlb2MaxTextBytes + 10, 'x');
    TMlb2 table;
    // The second big cell has an escaped separator beyond the point where it is cut. The reader
    // must still take \; as part of that cell, or the "2" would slip out of field 2.
    ASSERT_TRUE(loadFromBytes(table, big + ";b\r\n" + big + "\\;;2\r\n"));
    EXPECT_EQ(fieldName(table, 1).size(), kMlb2MaxTextBytes);
    // Of the kMlb2MaxTextBytes + 10 bytes given, the first kMlb2MaxTextBytes are kept.
    EXPECT_EQ(table.rows.at(1).at(1), QByteArray(kMlb2MaxTextBytes, 'x'));
    EXPECT_EQ(table.rows.at(1).at(2), "2");
}

TEST(Mlb2Load, OversizedInputIsRefusedAndTableKept)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        TMlb2Status status;
    };
    // N separators make N + 1 names, so this header is just one field over the limit.
    const QByteArray manyFields = QByteArray(kMlb2MaxFields, ';') + "\r\n";
    // A wide header and many empty lines would ask for millions of cells from a small file.
    const QByteArray manyCells = QByteArray(2000, ';') + "\r\n" + QByteArray(int(kMlb2MaxCells / 2001) + 1, '\n');
    // Goes past the row limit with a single field. It is reported with the same status as too many
    // cells; there is none of its own for rows.
    const QByteArray manyRows = "a\r\n" + QByteArray(kMlb2MaxRows + 1, '\n');
    const Case cases[] = {
        {"too many fields", manyFields, TMlb2Status::TooManyFields},
        {"too many cells", manyCells, TMlb2Status::TooManyCells},
        {"too many rows", manyRows, TMlb2Status::TooManyCells},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, with contents that must survive the refused load.
        TMlb2 table = tableOf({"keep"}, {{"me"}});
        TMlb2Status status = TMlb2Status::Ok;
        EXPECT_FALSE(loadFromBytes(table, c.bytes, &status));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(describe(table), "[keep] {me}");
    }
    TMlb2 table;
    // The other side of the limit: kMlb2MaxFields - 1 separators give exactly the permitted number
    // of names, and the empty line after them is one row.
    ASSERT_TRUE(loadFromBytes(table, QByteArray(kMlb2MaxFields - 1, ';') + "\r\n\r\n"));
    EXPECT_EQ(fieldCount(table), kMlb2MaxFields);
    EXPECT_EQ(rowCount(table), 1);
}

TEST(Mlb2Save, WritesTheFlatFormat)
{
    struct Case {
        const char *name;
        // Kept non-const, as saved() moves the cursor of the table it writes.
        TMlb2 table;
        QByteArray bytes;
    };
    Case cases[] = {
        {"no fields, no rows", TMlb2{}, "\r\n"},
        {"header only", tableOf({"a", "b"}, {}), "a;b\r\n"},
        {"rows", tableOf({"a", "b"}, {{"1", "2"}, {"", "x"}}), "a;b\r\n1;2\r\n;x\r\n"},
        {"escapes", tableOf({"a", "b"}, {{"x;y", "p\\q\nr"}}), "a;b\r\nx\\;y;p\\\\q\\nr\r\n"},
        {"CR written unchanged", tableOf({"a"}, {{"x\ry"}}), "a\r\nx\ry\r\n"},
        {"0x1A written as it is", tableOf({"a"}, {{"x\x1Ay"}, {"z"}}), "a\r\nx\x1Ay\r\nz\r\n"},
        {"names escape LF and backslash", tableOf({"p\\nq", "l\nm"}, {}), "p\\\\nq;l\\nm\r\n"},
        {"high bytes as they are", tableOf({"\xe9"}, {{"\xff\x80"}}), "\xe9\r\n\xff\x80\r\n"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saved(c.table), c.bytes);
    }
    // Without fields a row is still a line: one line end for the header and one for each of the
    // two rows.
    TMlb2 noFields;
    addRow(noFields);
    addRow(noFields);
    EXPECT_EQ(saved(noFields), "\r\n\r\n\r\n");
}

// The reader ends a name at a separator even when a backslash precedes it, so such a name could
// not be written in any form that comes back whole.
TEST(Mlb2Save, NameWithSeparatorIsRefused)
{
    TMlb2 table = tableOf({"a;b"}, {{"1"}});
    QByteArray bytes("untouched");
    TMlb2Status status = TMlb2Status::Ok;
    EXPECT_FALSE(saveToBytes(table, bytes, &status));
    EXPECT_EQ(status, TMlb2Status::BadFieldName);
    // The refusal must come before anything is handed to the caller.
    EXPECT_EQ(bytes, "untouched");
}

TEST(Mlb2Save, CursorEndsOnLastRow)
{
    TMlb2 table = tableOf({"a"}, {{"1"}, {"2"}, {"3"}});
    // Moves the cursor off the last row first; tableOf() leaves it there, and the check would then
    // prove nothing.
    goFirst(table);
    saved(table);
    EXPECT_EQ(currentRow(table), 3);
}

TEST(Mlb2RoundTrip, CellsComeBackAsTheyWere)
{
    QByteArray allBytes;
    // Starts at 1 and leaves out CR because reading drops both NUL and CR. What remains includes
    // the separator, the backslash, LF and 0x1A.
    for (int v = 1; v < 256; ++v)
        if (v != '\r')
            allBytes.append(char(v));
    // The texts that escaping could confuse: a real LF beside a backslash followed by n, and cells
    // ending in a backslash just before a separator or a line end, where it would otherwise act on
    // the byte after it.
    const std::initializer_list<QByteArray> cells[] = {
        {"plain", ""},
        {"LF\nsep;back\\slash", "\\"},
        {"\\n literal", "ends with \\"},
        {";;;", "\n\n"},
        {allBytes, "x"},
    };
    TMlb2 table = tableOf({"first", "second"}, {});
    for (const auto &row : cells) {
        addRow(table);
        goLast(table);
        int i = 1;
        for (const QByteArray &c : row)
            setDataByIndex(table, i++, c);
    }
    const std::string before = describe(table);
    const QByteArray bytes = saved(table);
    TMlb2 back;
    ASSERT_TRUE(loadFromBytes(back, bytes));
    EXPECT_EQ(describe(back), before);
    // Writing the table read back gives the same bytes, so repeated loading and saving does not
    // pile up escapes.
    EXPECT_EQ(saved(back), bytes);
    // An empty cell holds no text, as one never set.
    EXPECT_TRUE(back.rows.at(1).at(2).isNull());
}

TEST(Mlb2RoundTrip, NamesWithBackslashesAndLineEndsComeBack)
{
    // The first name holds a backslash and an n, the second a real LF. The third ends in a
    // backslash right before the separator, where the doubled form must decode to one backslash
    // and still let the name end.
    TMlb2 table = tableOf({"a\\nb", "c\nd", "e\\", "PI_NAME"}, {{"1", "2", "3", "4"}});
    const std::string before = describe(table);
    TMlb2 back;
    ASSERT_TRUE(loadFromBytes(back, saved(table)));
    EXPECT_EQ(describe(back), before);
}

TEST(Mlb2RoundTrip, ControlBytesThatReadingDrops)
{
    // A CR is written but not read; a 0x1A stays in its cell and the rows after it survive.
    TMlb2 table = tableOf({"a"}, {{"x\ry"}, {"p\x1Aq"}, {"last"}});
    TMlb2 back;
    ASSERT_TRUE(loadFromBytes(back, saved(table)));
    EXPECT_EQ(describe(back), "[a] {xy} {p\x1Aq} {last}");
    // Dropping a CR is not counted as damage, so the table may be saved again although "x\ry" came
    // back as "xy".
    EXPECT_TRUE(back.loadFlaw.whole());
}

// The framework creates a new fixture object for each test, so each gets a folder of its own and
// names such as t.csv can be used again. The folder is removed with the object.
class Mlb2Files : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Mlb2Files, SaveAndLoadThroughFiles)
{
    // The first cell is empty, so its row begins with the separator in the file.
    TMlb2 table = tableOf({"#", "1"}, {{"", "A.TDF"}});
    ASSERT_TRUE(saveToFile(table, path("t.csv")));
    EXPECT_EQ(readAll(path("t.csv")), "#;1\r\n;A.TDF\r\n");
    TMlb2 back;
    TMlb2Status status = TMlb2Status::ReadFailed;
    ASSERT_TRUE(loadFromFile(back, path("t.csv"), &status));
    EXPECT_EQ(status, TMlb2Status::Ok);
    EXPECT_EQ(describe(back), "[#|1] {|A.TDF}");
}

TEST_F(Mlb2Files, AFileOfSeveralReadChunksLoadsAsItsBytes)
{
    // Rows of every length up to a few hundred bytes, over 2.5 MiB: the file is read a MiB at a time.
    TMlb2 table = tableOf({"n", "text"}, {});
    for (int r = 0; r < 13000; ++r) {
        addRow(table);
        goLast(table);
        setDataByIndex(table, 1, QByteArray::number(r));
        // Lengths repeat after 400 rows and letters after 26, so the ends of the read chunks fall
        // at differing places within a row, and rows put together wrongly would show.
        setDataByIndex(table, 2, QByteArray(r % 400, char('a' + r % 26)));
    }
    const QByteArray bytes = saved(table);
    // 5 << 19 is 2,621,440 bytes, or 2.5 MiB. Above that the file spans at least three reads of
    // one MiB, the last of them not full.
    ASSERT_GT(bytes.size(), 5 << 19);
    ASSERT_TRUE(writeAll(path("big.csv"), bytes));
    TMlb2 fromFile, fromBytes;
    TMlb2Status status = TMlb2Status::ReadFailed;
    ASSERT_TRUE(loadFromFile(fromFile, path("big.csv"), &status));
    EXPECT_EQ(status, TMlb2Status::Ok);
    ASSERT_TRUE(loadFromBytes(fromBytes, bytes));
    EXPECT_EQ(rowCount(fromFile), rowCount(table));
    EXPECT_EQ(describe(fromFile), describe(fromBytes));
    // Comparing the bytes checks the long texts once more, through the writer.
    EXPECT_EQ(saved(fromFile), bytes);
}

TEST_F(Mlb2Files, DamagedFileIsKeptBesideUnderAFreeName)
{
    // The second line has two cells under one name, so a load would report an extra cell there.
    const QByteArray damaged("a\r\nx;y\r\n");
    ASSERT_TRUE(writeAll(path("PeloraPatDB.csv"), damaged));
    // The first numbered name is taken on purpose: the copy must move on to 2 and not overwrite
    // the earlier one.
    ASSERT_TRUE(writeAll(path("PeloraPatDB-damaged-1.csv"), "earlier"));
    QString kept;
    ASSERT_TRUE(keepDamagedFile(path("PeloraPatDB.csv"), &kept));
    EXPECT_EQ(kept, path("PeloraPatDB-damaged-2.csv"));
    EXPECT_EQ(readAll(kept), damaged);
    // The damaged file is copied, not moved, so the original is still in its place.
    EXPECT_EQ(readAll(path("PeloraPatDB.csv")), damaged);
    EXPECT_EQ(readAll(path("PeloraPatDB-damaged-1.csv")), "earlier");
    // The copy must not be readable by the group or by others.
    EXPECT_EQ(QFile::permissions(kept) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // With no file to copy there is nothing to keep, and the call reports failure.
    EXPECT_FALSE(keepDamagedFile(path("none.csv"), &kept));
}

TEST_F(Mlb2Files, MissingFileLeavesTableAsItWas)
{
    TMlb2 table = tableOf({"a"}, {{"1"}});
    goFirst(table);
    TMlb2Status status = TMlb2Status::Ok;
    EXPECT_FALSE(loadFromFile(table, path("none.csv"), &status));
    EXPECT_EQ(status, TMlb2Status::OpenFailed);
    // The failure comes before the old contents are dropped, so rows and cursor stay.
    EXPECT_EQ(describe(table), "[a] {1}");
    EXPECT_EQ(currentRow(table), 1);
}

TEST_F(Mlb2Files, FailedSaveKeepsOldFileWhole)
{
    ASSERT_TRUE(writeAll(path("t.csv"), "old;file\r\n1;2\r\n"));
    TMlb2 table = tableOf({"new"}, {{"x"}});
    // The target's folder does not exist: nothing can be written.
    TMlb2Status status = TMlb2Status::Ok;
    EXPECT_FALSE(saveToFile(table, path("nowhere/t.csv"), &status));
    EXPECT_EQ(status, TMlb2Status::OpenFailed);
    // A refused header never reaches the file.
    TMlb2 bad = tableOf({"a;b"}, {});
    EXPECT_FALSE(saveToFile(bad, path("t.csv"), &status));
    EXPECT_EQ(status, TMlb2Status::BadFieldName);
    // Compares the whole file, which would also show a target that was emptied before the refusal.
    EXPECT_EQ(readAll(path("t.csv")), "old;file\r\n1;2\r\n");
    // A read-only folder stops the replacement file; the old one stays.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Tries the folder itself instead of asking for permissions. Where the mode has no effect, the
    // check below would fail without saying anything about saving.
    const bool writable = QFile(path("probe")).open(QIODevice::WriteOnly); // root ignores modes
    if (!writable) {
        // Must not be an ASSERT: leaving the test here would skip the line that gives the folder
        // its write permission back.
        EXPECT_FALSE(saveToFile(table, path("t.csv"), &status));
        EXPECT_EQ(readAll(path("t.csv")), "old;file\r\n1;2\r\n");
    }
    // Without write permission the temporary folder could not delete the files in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Counting the rows of a file agrees with loading it: the same rows, the same refusals.
TEST_F(Mlb2Files, CountingRowsAgreesWithLoading)
{
    // 2000 separators make 2001 names. With kMlb2MaxCells / 2001 + 1 empty rows the product is
    // just over the cell limit, though the file stays small.
    const QByteArray wideHeader = QByteArray(2000, ';') + "\r\n";
    // No case states a row count. The load is the measure, and the count must give the same
    // result, including the status of a refusal.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"header only", "a;b\r\n"},
        {"empty first line", "\r\n"},
        {"rows ending in CR LF", "a;b\r\n1;2\r\n3;4\r\n"},
        {"last row without a line end", "a;b\r\n1;2\r\n3;4"},
        {"lone CRs before the end make no row", "a\r\n1\r\n\r\r"},
        {"empty lines are rows", "a\n\n\n1\n"},
        {"escaped separators and line ends", "a;b\r\nx\\;y;z\\n\r\n\\\n2;3\r\n"},
        {"backslash before a line end", "a\r\nend\\\nnext\r\n"},
        {"lone final backslash", "a\r\n1\\"},
        {"old end-of-file marks", "a\r\n1\r\n\x1A\x1A"},
        {"a mark inside a cell", "a\r\n1\x1A\r\n2\r\n"},
        {"more cells than names", "a\r\n1;2;3\r\n4\r\n"},
        {"NUL bytes", QByteArray("a\r\n1\0x\r\n2\r\n", 11)},
        {"too many fields", QByteArray(kMlb2MaxFields, ';') + "\r\n1\r\n"},
        {"too many cells", wideHeader + QByteArray(int(kMlb2MaxCells / 2001) + 1, '\n')},
        {"too many rows", "a\r\n" + QByteArray(kMlb2MaxRows + 1, '\n')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path("t.csv"), c.bytes));
        TMlb2 table;
        // The two start with different values, so they can agree only if at least one call has
        // written its status.
        TMlb2Status loadStatus = TMlb2Status::Ok, countStatus = TMlb2Status::ReadFailed;
        const bool loaded = loadFromFile(table, path("t.csv"), &loadStatus);
        int rows = -1;
        EXPECT_EQ(countRowsOfFile(path("t.csv"), rows, &countStatus), loaded);
        EXPECT_EQ(countStatus, loadStatus);
        // A refused count sets the number to 0; the -1 from before the call must not remain.
        EXPECT_EQ(rows, loaded ? rowCount(table) : 0);
    }
    int rows = -1;
    TMlb2Status status = TMlb2Status::Ok;
    EXPECT_FALSE(countRowsOfFile(path("none.csv"), rows, &status));
    EXPECT_EQ(status, TMlb2Status::OpenFailed);
    EXPECT_EQ(rows, 0);
}

// Loads a file with loadCellsFromFile and keeps what it hands over, as the rows a table would hold.
class CollectedCells : public TMlb2CellSink {
public:
    // Filled by the load before the first row arrives; beginRow() relies on it for the width of a
    // row.
    TMLBStringList names;
    TMlb2Flaw flaw;
    // Left as it is, it makes no demand on the columns; set it before calling load().
    TMlb2Shape shape;

    bool load(const QString &path, TMlb2Status *status)
    {
        // Rows from an earlier load must go first, as beginRow() only appends.
        m_rows.clear();
        return loadCellsFromFile(path, m_bytes, names, flaw, *this, shape, status);
    }
    // Opens a row with one null cell per name. Fields for which no cell is handed over stay null,
    // like cells never set.
    void beginRow() override { m_rows.emplace_back(size_t(names.count())); }
    // The cell comes as a position in m_bytes, not as a pointer. Fields count from 1 and the
    // vector from 0, hence the field - 1.
    void cell(int field, qsizetype offset, qsizetype size) override
    {
        EXPECT_GE(field, 1);
        EXPECT_LE(field, names.count());
        EXPECT_LE(offset + size, m_bytes.size());
        QByteArray &cell = m_rows.back().at(size_t(field - 1));
        // A null cell has not been given yet. An empty one given before is no longer null, because
        // it was built from a valid pointer with size 0, so a repeat is noticed even for empty
        // cells.
        EXPECT_TRUE(cell.isNull()) << "field " << field << " given twice";
        // Copies the bytes as they stand during the call, already resolved.
        cell = QByteArray(m_bytes.constData() + offset, size);
    }
    // As describe() shows a table.
    std::string described() const
    {
        // Goes through a real table so that describe() formats both sides and any difference lies
        // in the cells.
        TMlb2 table;
        for (int i = 1; i <= names.count(); ++i)
            addField(table, names.at(i));
        for (const auto &row : m_rows) {
            addRow(table);
            goLast(table);
            for (size_t i = 0; i < row.size(); ++i)
                setDataByIndex(table, int(i) + 1, row[i]);
        }
        return describe(table);
    }

private:
    // The buffer the load fills with the file; the offsets given to cell() count from its start.
    QByteArray m_bytes;
    std::vector<std::vector<QByteArray>> m_rows;
};

// The cells handed over in place, each resolved over its own bytes, are the cells a load keeps:
// escapes and CRs that shift a cell leave the next one whole, and a cut cell stops where a load cuts it.
TEST_F(Mlb2Files, CellsHandedOverInPlaceAreTheCellsALoadKeeps)
{
    // A copy, because two cases are added that the test of loading from bytes does not have.
    std::vector<LoadCase> cases = flatFormatCases();
    const QByteArray big(kMlb2MaxTextBytes + 10, 'x');
    // The expected text stays empty here: this test compares with what loadFromFile gives, not
    // with the table member. The cell after the cut one must read as p\q.
    cases.push_back({"a cut cell before an escaped one", "a;b\r\n" + big + ";p\\\\q\r\n\\" + big + ";2\r\n", ""});
    cases.push_back({"extra cells", "a;b\r\n1;2;3\r\n4\\;5;6;7\r\n", ""});
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path("t.csv"), c.bytes));
        TMlb2 table;
        ASSERT_TRUE(loadFromFile(table, path("t.csv")));
        CollectedCells cells;
        TMlb2Status status = TMlb2Status::ReadFailed;
        ASSERT_TRUE(cells.load(path("t.csv"), &status));
        EXPECT_EQ(status, TMlb2Status::Ok);
        EXPECT_EQ(cells.described(), describe(table));
        EXPECT_EQ(cells.flaw.kind, table.loadFlaw.kind);
        EXPECT_EQ(cells.flaw.line, table.loadFlaw.line);
    }
    // Where a load fails, so does this, with the same word.
    ASSERT_TRUE(writeAll(path("t.csv"), QByteArray(kMlb2MaxFields, ';') + "\r\n1\r\n"));
    CollectedCells cells;
    TMlb2Status status = TMlb2Status::Ok;
    EXPECT_FALSE(cells.load(path("t.csv"), &status));
    // The same status as for a load of these bytes: kMlb2MaxFields separators make one name too
    // many.
    EXPECT_EQ(status, TMlb2Status::TooManyFields);
    EXPECT_FALSE(cells.load(path("none.csv"), &status));
    EXPECT_EQ(status, TMlb2Status::OpenFailed);
}

TEST_F(Mlb2Files, OversizedFileIsRefused)
{
    QFile f(path("big.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kMlb2MaxFileBytes + 1)); // sparse: costs no disk
    // Closed so that the load below opens the file afresh at its full size.
    f.close();
    TMlb2 table = tableOf({"a"}, {});
    TMlb2Status status = TMlb2Status::Ok;
    EXPECT_FALSE(loadFromFile(table, path("big.csv"), &status));
    EXPECT_EQ(status, TMlb2Status::TooLarge);
    // The refusal leaves the table's single column in place.
    EXPECT_EQ(describe(table), "[a]");
    int rows = -1;
    EXPECT_FALSE(countRowsOfFile(path("big.csv"), rows, &status));
    EXPECT_EQ(status, TMlb2Status::TooLarge);
    EXPECT_EQ(rows, 0);
}

} // namespace

static bool firstNameIsA(const TMLBStringList &names)
{
    // The count is tested first, so the name is read only when there is one.
    return names.count() >= 1 && names.at(1) == "a";
}

// A table whose user knows its file (the first line its columns, a cell for every name in every
// row) takes a file not so as damaged: the first line not the columns, a spreadsheet's commas or
// tabs, a line cut; without that knowledge the same bytes read as any table. Loaded from bytes or
// handed over cell by cell, the damage is the same.
TEST_F(Mlb2Files, AFileNotOfItsTablesShapeIsDamaged)
{
    using K = TMlb2Flaw::Kind;
    // The function judges the names of the first line; the flag asks for a cell under each name in
    // the rows.
    const TMlb2Shape shape{firstNameIsA, true};
    // The separator is blamed only where a line does not split as it should: "1,5;2" is whole and
    // "x;b,c" merely has the wrong columns, while "a,b" and "3,4" are taken as separated by
    // commas. A short row without such a byte, like "3", counts as missing cells.
    const struct {
        const char *name;
        QByteArray bytes;
        TMlb2Flaw damage;
    } cases[] = {
        {"whole", "a;b\r\n1;2\r\n", {}},
        {"an empty line holds no cell to miss", "a;b\r\n1;2\r\n\r\n3;4\r\n", {}},
        {"a comma in a cell", "a;b\r\n1,5;2\r\n", {}},
        {"first line not the columns", "x;b\r\n1;2\r\n", {K::NotColumns, 1}},
        {"first line with commas", "a,b\r\n1,2\r\n", {K::OtherSeparator, 1, ','}},
        {"first line with tabs", "a\tb\r\n1\t2\r\n", {K::OtherSeparator, 1, '\t'}},
        {"first line not the columns, a comma in it", "x;b,c\r\n1;2\r\n", {K::NotColumns, 1}},
        {"a row with commas", "a;b\r\n1;2\r\n3,4\r\n", {K::OtherSeparator, 3, ','}},
        {"a row cut", "a;b\r\n1;2\r\n3\r\n4;5\r\n", {K::MissingCells, 3}},
        {"the last row cut, its line end gone", "a;b\r\n1;2\r\n3", {K::MissingCells, 3}},
        {"a row with more cells", "a;b\r\n1;2;3\r\n", {K::ExtraCells, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMlb2 table;
        // Must be set before the load, since the flaw is found while reading.
        table.shape = shape;
        ASSERT_TRUE(loadFromBytes(table, c.bytes));
        EXPECT_EQ(table.loadFlaw, c.damage);
        QByteArray bytes("untouched");
        // Damage against the shape blocks saving in the same way as bytes lost on reading.
        EXPECT_EQ(saveToBytes(table, bytes), c.damage.whole());
        ASSERT_TRUE(writeAll(path("t.csv"), c.bytes));
        CollectedCells cells;
        cells.shape = shape;
        // The status is optional; a null pointer leaves it out.
        ASSERT_TRUE(cells.load(path("t.csv"), nullptr));
        EXPECT_EQ(cells.flaw, c.damage);
        // Without the shape only the bytes a table cannot hold count.
        TMlb2 any;
        ASSERT_TRUE(loadFromBytes(any, c.bytes));
        // Extra cells are the one damage among these cases that loses text in any table. The
        // others still fit: "a,b" is simply one name with a comma in it.
        EXPECT_EQ(any.loadFlaw.whole(), c.damage.kind != K::ExtraCells);
    }
}
