// A data file's row: key from the path, header fields in their columns, code page and length rules.
#include <gtest/gtest.h>

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientKey.h"
#include "patients/core/PatientRecord.h"
#include "shell/core/Mlb2.h"

namespace {

// Checks how a data file becomes a database row. A header line's tag picks the column for its
// trimmed text, while the path supplies the name and folder cells that together form the row's
// key. The finished record then goes into a table by column name. The tests share no state, and
// their paths are plain text for which no file is created.
TEST(PatientDbColumns, NamesAndTags)
{
    EXPECT_EQ(PatientDbColumns::name(1), "#");
    EXPECT_EQ(PatientDbColumns::name(2), "1");
    EXPECT_EQ(PatientDbColumns::name(24), "FOLDER");
    // Positions count from 1, so 0 and 25 lie just outside the 24 columns and give an empty name.
    EXPECT_EQ(PatientDbColumns::name(0), "");
    EXPECT_EQ(PatientDbColumns::name(25), "");
    struct Case {
        quint16 tag;
        const char *column;
    };
    const Case cases[] = {
        {0xFFA7, "PI_LASTNAME"}, {0xFF01, "PI_NAME"}, {0xFF03, "PI_DATE_OF_BIRTH"}, {0xFF02, "PI_ID"},
        {0xFF04, "PI_STREET"}, {0xFF05, "PI_CITY"}, {0xFF06, "PI_PHONE1"}, {0xFF07, "PI_PHONE2"},
        {0xFF08, "PI_AGE"}, {0xFF09, "PI_SEX"}, {0xFF0A, "PI_HEIGHT"}, {0xFF0B, "PI_WEIGHT"},
        {0xFFA0, "AI_INSURANCE_COMPANY"}, {0xFFA1, "AI_INSURANCE_NUMBER"}, {0xFFA2, "AI_EMPLOYER"},
        {0xFFA3, "AI_PHYSICIAN"}, {0xFFA4, "AI_HOSPITAL"}, {0xFFA5, "AI_ADMISSION_NOTE"}, {0xFFA6, "AI_MACHINE"},
        {0xFFA8, "MASKTYPE"}, {0xFFA9, "SERIALNO"},
        {0xFF0C, ""}, {0xFFB0, ""}, {0xFFAA, ""}, {0xFFAF, ""}, {0xFF00, ""}, {0xFFFF, ""},
    };
    // A tag without a column is checked through the name: whatever position comes back for 0xFF0C
    // has to name nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(PatientDbColumns::name(PatientDbColumns::positionOfTag(c.tag)), c.column);
    }
}

TEST(PatientKey, PathSplitsIntoNameAndFolderWithDelimiter)
{
    const PatientKey key = PatientKey::ofPath("/data/pat/A.TDF");
    EXPECT_EQ(key.fileName, "A.TDF");
    EXPECT_EQ(key.folder, "/data/pat/");
    EXPECT_EQ(PatientKey::ofPath("/A.TDF").folder, "/");
    EXPECT_TRUE(key.matches(PatientKey::ofPath("/DATA/Pat/a.tdf")));
    EXPECT_FALSE(key.matches(PatientKey::ofPath("/data/pat2/A.TDF")));
    EXPECT_FALSE(key.matches(PatientKey::ofPath("/data/pat/B.TDF")));
    // case folding is ASCII only
    EXPECT_FALSE(PatientKey::ofPath("/d/\u00e9.TDF").matches(PatientKey::ofPath("/d/\u00c9.TDF")));
    // the folded form separates name from folder
    EXPECT_NE((PatientKey{"ab", "c/"}).folded(), (PatientKey{"a", "bc/"}).folded());
    EXPECT_EQ((PatientKey{"ab", "c/"}).folded(), (PatientKey{"AB", "C/"}).folded());
}

TEST(PatientKey, TrimmedCellDropsBlanksAndControls)
{
    // The literal is split because \x takes in every hex digit after it: joined, \x01a would be
    // the single byte 0x1A and the letter would be lost.
    EXPECT_EQ(trimmedCell(" \t\x01" "a b\r\n "), "a b");
    EXPECT_EQ(trimmedCell("   "), "");
    // A byte from 0x80 up can be negative as a char, yet must not be dropped as a control.
    EXPECT_EQ(trimmedCell("\xe9"), "\xe9");
}

TEST(PatientRecord, HeaderFieldsGoToTheirColumns)
{
    const PatientHeaderFields lines = {
        {0xFFA7, "Smith"},   {0xFF01, " Anna "}, {0xFF03, "21550"}, {0xFF0C, ""},
        {0xFFB0, "a note"},  {0xFF09, "F"},      {0xFFA9, "\t"},    {0xFF05, "Paris"},
        {0xFF05, "Lyon"}, // the first line of a tag wins
        {0xFFA8, "   "},     {0xFFAB, "odd"},
    };
    const PatientRecord r = PatientRecord::fromHeader("/p/X.TDF", lines);
    EXPECT_EQ(r.cell(1), "");
    EXPECT_EQ(r.cell(2), "X.TDF");
    EXPECT_EQ(r.cell(3), "Smith");
    EXPECT_EQ(r.cell(4), "Anna");
    EXPECT_EQ(r.cell(5), "21550");
    EXPECT_EQ(r.cell(8), "Paris");
    EXPECT_EQ(r.cell(12), "F");
    EXPECT_EQ(r.cell(22), "");
    EXPECT_EQ(r.cell(23), "");
    EXPECT_EQ(r.cell(24), "/p/");
    // Counting the filled cells also catches a text that lands in a column not checked above. The
    // seven are positions 2, 3, 4, 5, 8, 12 and 24.
    int filled = 0;
    for (const QByteArray &c : r.cells)
        filled += c.isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 7); // the notes and the unknown tag stay out
}

TEST(PatientRecord, TextsKeepEveryLetterInUtf8)
{
    for (const char *text : {"M\u00fcller", "Dvo\u0159\u00e1k", "\u0418\u0432\u0430\u043d", "\u5c71\u7530",
                             "\u738b\u82b3 Lefebvre", "\U0001F600"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PatientRecord::headerText(QString::fromUtf8(text)), QByteArray(text));
    }
}

TEST(PatientRecord, LongTextsAreCutToWholeCharacters)
{
    EXPECT_EQ(PatientRecord::headerText(QString(300, 'a')), QByteArray(259, 'a'));
    // 259 characters whatever their bytes; a character outside the basic plane is never split
    EXPECT_EQ(PatientRecord::headerText(QString(300, QChar(0x5c71))), QString(259, QChar(0x5c71)).toUtf8());
    // The emoji takes two QChars, so the input below has 262 QChars but 260 characters. Cutting
    // after 259 characters keeps one whole emoji; cutting after 259 QChars would leave half a
    // surrogate pair.
    const QString emoji = QString::fromUtf8("\U0001F600");
    EXPECT_EQ(PatientRecord::headerText(QString(258, 'x') + emoji + emoji), (QString(258, 'x') + emoji).toUtf8());
}

TEST(PatientRecord, AppendToStoresByColumnName)
{
    TMlb2 table;
    addField(table, "FOLDER"); // the columns' order does not matter here
    addField(table, "1");
    addField(table, "PI_LASTNAME");
    addRow(table);
    // Starting on row 1 shows that appendTo itself moves to the row it adds; getData reads the
    // current row, so the checks below depend on that.
    goFirst(table);
    const PatientRecord r = PatientRecord::fromHeader("/p/X.TDF", {{0xFFA7, "Smith"}, {0xFF01, "Anna"}});
    r.appendTo(table);
    EXPECT_EQ(rowCount(table), 2);
    EXPECT_EQ(currentRow(table), 2);
    EXPECT_EQ(getData(table, "FOLDER"), "/p/");
    EXPECT_EQ(getData(table, "1"), "X.TDF");
    EXPECT_EQ(getData(table, "PI_LASTNAME"), "Smith");
}

} // namespace
