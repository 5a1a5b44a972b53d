// The carried language table and its loader: layout, code pages, addressing by position,
// column keys, English fallback and damaged files.
#include <gtest/gtest.h>
#include "TextRecords.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include "platform/core/CodePage.h"
#include "shell/core/LanguageTable.h"

namespace {

// In column order: kKeys[i] is the heading of field 4 + i, and the tests below rely on that to
// pair keys with fields.
const QStringList kKeys = {"0x000C", "0x0007", "0x0009", "0x000A", "0x001D", "0x0013",
                           "0x0016", "0x0010", "0x0019", "0x0011", "0x000B"};

// The check does not stop the caller, which goes on with an empty array if the resource is absent.
QByteArray builtIn()
{
    const QByteArray bytes = LanguageTable::builtInBytes();
    EXPECT_FALSE(bytes.isEmpty()) << "the resource LANGCSVFILE is not linked in";
    return bytes;
}

// Gives a fresh table at each call, so no test sees another's state. EXPECT is used because ASSERT
// can only stand in a function that returns void.
LanguageTable loadedBuiltIn()
{
    LanguageTable table;
    EXPECT_TRUE(table.loadFromBytes(builtIn()));
    return table;
}

// Replaces whatever the file held. The bytes are flushed when f is destroyed on return, so a load
// right after the call sees them all. A failed ASSERT leaves this helper only, not the test that
// called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A small table in the program's format: header and the given rows, CR LF line ends.
QByteArray smallTable(const QList<QByteArray> &rows)
{
    // Only four language columns, so the fields differ from the carried table: French is 4,
    // English 5, Russian 6, Japanese 7 and the limit 8. Tests must ask columnOf for the column
    // instead of using the carried numbers.
    QByteArray out = "SectionCol;NameCol;Index;0x000C;0x0009;0x0019;0x0011;Characters Limitation\r\n";
    for (const QByteArray &r : rows)
        out += r + "\r\n";
    return out;
}

} // namespace

TEST(LanguageTableLayout, HeaderHasFifteenFieldsInOrder)
{
    const LanguageTable table = loadedBuiltIn();
    ASSERT_EQ(table.fieldCount(), 15);
    EXPECT_EQ(table.fieldName(1), "SectionCol");
    EXPECT_EQ(table.fieldName(2), "NameCol");
    EXPECT_EQ(table.fieldName(3), "Index");
    // Fields are numbered from 1; the eleven languages take 4 to 14, between the three leading
    // fields and the character limit.
    for (int i = 0; i < kKeys.size(); ++i)
        EXPECT_EQ(QString::fromLatin1(table.fieldName(4 + i)), kKeys.at(i));
    EXPECT_EQ(table.fieldName(15), "Characters Limitation");
    EXPECT_EQ(table.languageIds(), (QList<int>{0x0C, 0x07, 0x09, 0x0A, 0x1D, 0x13, 0x16, 0x10, 0x19, 0x11, 0x0B}));
}

TEST(LanguageTableLayout, FourHundredFiveRecordsWithLanguageNamesFirst)
{
    const QByteArray bytes = builtIn();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The two counts together show that no line feed stands without its carriage return. A line
    // break inside a text must therefore be written as an escape, or it would split the record and
    // shift the position of all that follow.
    EXPECT_EQ(bytes.count("\r\n"), LanguageTable::kRecordCount + 1) << "header and every record, CR LF line ends";
    EXPECT_EQ(bytes.count('\n'), LanguageTable::kRecordCount + 1) << "no bare line feed inside a record";

    const LanguageTable table = loadedBuiltIn();
    ASSERT_EQ(table.recordCount(), LanguageTable::kRecordCount);
    EXPECT_EQ(table.cell(1, 1), "SectionCol");
    EXPECT_EQ(table.cell(1, 2), "NameCol");
    EXPECT_EQ(table.cell(1, 3), "1");
    EXPECT_EQ(table.cell(1, 15), "Maximal characters Size");
    const QStringList names = {QString::fromUtf8("Français"), "Deutsch", "English UK", "Spanish", "Svenska",
                               "Nederlands", "Portuguese", "Italiano", "Russian", QString::fromUtf8("日本語"), "Suomi"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(table.text(txt::languageNames, 4 + i), names.at(i)) << kKeys.at(i).toStdString();
    // cell() gives the stored bytes in the column's own code page, while text() decodes them:
    // these six bytes are the three characters compared above.
    EXPECT_EQ(table.cell(1, 13), QByteArray::fromHex("93FA967B8CEA"));
    // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part
    // of the \xE7 escape.
    EXPECT_EQ(table.cell(1, 4), QByteArray("Fran\xE7" "ais"));
}

TEST(LanguageTableLayout, EveryRecordHasItsNumberSectionNameAndLimit)
{
    const LanguageTable table = loadedBuiltIn();
    // Starts at 2 because record 1 holds the language names and has words, not a number, in its
    // limit field.
    for (int r = 2; r <= LanguageTable::kRecordCount; ++r) {
        SCOPED_TRACE(r);
        // Record 162 carries the number 172, so the Index column cannot serve as an address; the
        // position in the file does.
        EXPECT_EQ(table.cell(r, 3), QByteArray::number(r == 162 ? 172 : r));
        EXPECT_FALSE(table.cell(r, 1).isEmpty());
        EXPECT_FALSE(table.cell(r, 2).isEmpty());
        bool ok = false;
        const int limit = table.cell(r, 15).toInt(&ok);
        ASSERT_TRUE(ok);
        for (int c = 4; c <= 14; ++c) {
            const QString text = table.text(txt::record(r), c);
            EXPECT_FALSE(text.isEmpty()) << "column " << c;
            // The limit counts decoded UTF-16 units, not stored bytes: a Japanese text of three
            // characters counts 3, though it takes six bytes in code page 932.
            EXPECT_LE(text.size(), limit) << "column " << c;
        }
    }
    EXPECT_EQ(table.cell(2, 2), "readFromCPAP");
    EXPECT_EQ(table.cell(404, 2), "ALERT_HIGH_LEAKAGE");
    EXPECT_EQ(table.cell(405, 2), "QmodeNotRestored");
    EXPECT_EQ(table.cell(txt::position(txt::SplashScreen), 2), "SplashScreen");
}

TEST(LanguageTableCodePages, EveryColumnDecodesInItsCodePage)
{
    const LanguageTable table = loadedBuiltIn();
    for (int c = 4; c <= 14; ++c) {
        // Field 12 is Russian and 13 Japanese; the other nine languages share the Western code
        // page.
        const int cp = c == 12 ? 1251 : c == 13 ? 932 : 1252;
        ASSERT_EQ(table.codePageOfColumn(c), cp);
        for (int r = 1; r <= LanguageTable::kRecordCount; ++r) {
            const QByteArray raw = table.cell(r, c);
            const QString text = platform::CodePage::toUnicode(cp, raw);
            ASSERT_FALSE(text.contains(QChar::ReplacementCharacter)) << "record " << r << " column " << c;
            bool lossless = false;
            // Encoding the text again must give back the very bytes of the cell. This catches a
            // byte that decodes to some character but not to one that stands for it in this code
            // page.
            EXPECT_EQ(platform::CodePage::fromUnicode(cp, text, &lossless), raw) << "record " << r << " column " << c;
            EXPECT_TRUE(lossless);
        }
    }
    // Cyrillic and Japanese texts arrive as such, not as Western letters.
    const int russian = table.columnOf("0x0019");
    const int japanese = table.columnOf("0x0011");
    EXPECT_EQ(table.text(txt::pressure, russian), QString::fromUtf8("Давление"));
    EXPECT_EQ(table.text(txt::pressure, japanese), QString::fromUtf8("圧力"));
}

TEST(LanguageTableCodePages, ShiftJisTrailBackslashIsEscaped)
{
    // "構" is 8D 5C in code page 932: its second byte must not start an escape.
    const QByteArray bytes = builtIn();
    // In the file the trail byte 5C is doubled, as a backslash is. The loader folds 8D 5C 5C back
    // to 8D 5C, so the cell below is 8D 5C 90 AC, two whole characters.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("8D5C5C")));
    const LanguageTable table = loadedBuiltIn();
    const int japanese = table.columnOf("0x0011");
    EXPECT_EQ(table.cell(114, japanese), QByteArray::fromHex("8D5C90AC"));
    EXPECT_EQ(table.text(txt::Configure, japanese), QString::fromUtf8("構成"));
}

TEST(LanguageTableCodePages, LineBreaksAndPlaceholdersSurviveEveryColumn)
{
    const LanguageTable table = loadedBuiltIn();
    const int english = table.columnOf("0x0009");
    for (int r = 2; r <= LanguageTable::kRecordCount; ++r) {
        const QString en = table.text(txt::record(r), english);
        for (int c = 4; c <= 14; ++c) {
            const QString t = table.text(txt::record(r), c);
            SCOPED_TRACE(QString("record %1 column %2").arg(r).arg(c).toStdString());
            // English is the measure: a translation that drops or doubles a placeholder would no
            // longer match the values the program puts in. The "\n" here is a real line feed,
            // since the loader has already resolved the escape.
            for (const char *p : {"%s", "$F$", "$D$", "\n"})
                EXPECT_EQ(t.count(QLatin1String(p)), en.count(QLatin1String(p))) << p;
            // Blanks at the ends are part of a text, so neither the loader nor a translation may
            // trim or add them.
            EXPECT_EQ(t.startsWith(' '), en.startsWith(' '));
            EXPECT_EQ(t.endsWith(' '), en.endsWith(' '));
        }
    }
    EXPECT_EQ(table.text(txt::INTERRUPT, english), "To avoid download interruption,\nconnect your laptop to power.");
    EXPECT_TRUE(table.text(txt::Main_RampActivation, english).startsWith(" You cannot"));
}

TEST(LanguageTableAddressing, RecordsAreAddressedByPositionNotByIndex)
{
    LanguageTable table;
    // The Index values 7, 1 and 2 are out of step on purpose. A lookup by Index would give "two"
    // for record 1 and "three" for record 2.
    ASSERT_TRUE(table.loadFromBytes(smallTable({
        "S;first;7;un;one;;;20",
        "S;second;1;deux;two;;;20",
        "S;third;2;trois;three;;;20",
    })));
    const int english = table.columnOf("0x0009");
    EXPECT_EQ(table.text(txt::record(1), english), "one");
    EXPECT_EQ(table.text(txt::record(2), english), "two");
    EXPECT_EQ(table.text(txt::record(3), english), "three");
    // Positions past the last record and below the first give an empty text, not a neighbour's.
    EXPECT_EQ(table.text(txt::record(4), english), "");
    EXPECT_EQ(table.text(txt::record(0), english), "");

    const LanguageTable carried = loadedBuiltIn();
    EXPECT_EQ(carried.text(txt::NoMem, carried.columnOf("0x0009")), "There is no usage memory in PeloraK1. No downloading data.");
}

TEST(LanguageTableAddressing, ColumnKeysMatch)
{
    const LanguageTable table = loadedBuiltIn();
    // Keys are compared as numbers by their primary language, so 0x040C finds 0x000C and decimal
    // "12" does too. A language without a column, a heading that is no language and a prefix
    // without digits give field 0, which means no column.
    struct Case {
        const char *key;
        int field;
    } cases[] = {
        {"0x000C", 4},  {"0x000c", 4},  {"0X000C", 4},  {"0x040C", 4},  {"0x0409", 6},
        {"0x0809", 6},  {"12", 4},      {"0x0019", 12}, {"0x0419", 12}, {"0x0011", 13},
        {"0x0411", 13}, {"0x000B", 14}, {"0x0004", 0},  {"fr", 0},      {"", 0},
        {"Index", 0},   {"0x", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(table.columnOf(QString::fromLatin1(c.key)), c.field) << c.key;
    // The key always has four digits here, and the sublanguage is kept: 0x0419 is not reduced to
    // 0x0019, since columnOf does the matching.
    EXPECT_EQ(LanguageTable::columnKeyOf(0x0C), "0x000C");
    EXPECT_EQ(LanguageTable::columnKeyOf(0x0419), "0x0419");
}

TEST(LanguageTableFallback, EmptyOrMissingCellsGiveTheEnglishText)
{
    LanguageTable table;
    // The last row holds raw bytes of two code pages: the Russian cell is in 1251 and the Japanese
    // one, 82 53, is a single full-width digit in 932. The second row ends at field 5, so its
    // Russian field 6 does not exist at all.
    ASSERT_TRUE(table.loadFromBytes(smallTable({
        "S;a;1;;one;;;20",         // empty French cell
        "S;b;2;deux;two",          // short row: no Russian cell
        "S;c;3;;;;;20",            // empty everywhere
        "S;d;4;quatre;four;\xD7\xE5\xF2\xFB\xF0\xE5;\x82\x53;20",
    })));
    const int fr = table.columnOf("0x000C");
    const int ru = table.columnOf("0x0019");
    const int ja = table.columnOf("0x0011");
    EXPECT_EQ(table.text(txt::record(1), fr), "one");
    EXPECT_EQ(table.text(txt::record(2), ru), "two");
    // The fallback goes no further than English: if that cell is empty too, the text is empty.
    EXPECT_EQ(table.text(txt::record(3), fr), "");
    EXPECT_EQ(table.text(txt::record(4), fr), "quatre");
    EXPECT_EQ(table.text(txt::record(4), ru), QString::fromUtf8("Четыре"));
    EXPECT_EQ(table.text(txt::record(4), ja), QString::fromUtf8("４"));
    EXPECT_EQ(table.text(txt::record(4), 0), "") << "no column: nothing to fall back from";
}

TEST(LanguageTableLoader, FirstStartWritesTheTableAndAnEditedFileWins)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(LanguageTable::fileName());
    EXPECT_EQ(LanguageTable::writeBuiltInIfMissing(path), LanguageTable::WriteResult::Written);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), LanguageTable::builtInBytes());
    // Closed before writeFile opens the same path again to replace its contents.
    written.close();

    writeFile(path, smallTable({"S;n;1;Fr;Edited English;;;20"}));
    // A file that exists is left alone whatever it holds. The edited text read back below shows
    // that it was not overwritten.
    EXPECT_EQ(LanguageTable::writeBuiltInIfMissing(path), LanguageTable::WriteResult::AlreadyThere);
    LanguageTable table;
    ASSERT_TRUE(table.load(path));
    EXPECT_EQ(table.source(), LanguageTable::Source::File);
    EXPECT_EQ(table.text(txt::languageNames, table.columnOf("0x0009")), "Edited English");
}

TEST(LanguageTableLoader, ATableFromAnEarlierEditionSpeaksTheTextsAddedSince)
{
    // The file beside the program was written by an earlier edition: its last records are missing.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(LanguageTable::fileName());
    QList<QByteArray> lines = builtIn().split('\n');
    // The final line feed leaves an empty last element after the split. It has to go first, or the
    // cut below would count it as one of the two records to drop.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    lines = lines.mid(0, lines.size() - 2);
    // The header is lines[0], so the index of a line equals the number of its record.
    lines[4].replace("Help", "Edited help"); // record 4, as a translator left it
    // The split removed only the line feeds; the carriage returns are still at the ends of the
    // lines, so joining restores CR LF.
    writeFile(path, lines.join('\n') + '\n');

    LanguageTable file;
    ASSERT_TRUE(file.load(path));
    ASSERT_EQ(file.recordCount(), LanguageTable::kRecordCount - 2);
    const LanguageTable carried = loadedBuiltIn();
    // One language from each of the three code pages, because a text borrowed from the carried
    // table must be decoded by the right one.
    for (const QString &key : {QStringLiteral("0x0009"), QStringLiteral("0x0019"), QStringLiteral("0x0011")}) {
        SCOPED_TRACE(key.toStdString());
        for (int record : {LanguageTable::kRecordCount - 1, LanguageTable::kRecordCount}) {
            // Checked before the comparison, since two empty texts would also be equal.
            EXPECT_FALSE(file.text(txt::record(record), file.columnOf(key)).isEmpty()) << record;
            EXPECT_EQ(file.text(txt::record(record), file.columnOf(key)), carried.text(txt::record(record), carried.columnOf(key))) << record;
        }
    }
    EXPECT_EQ(file.text(txt::record(4), file.columnOf("0x0009")), "Edited help"); // the file still wins where it has the record
    // A position that the carried table lacks as well stays empty.
    EXPECT_EQ(file.text(txt::record(LanguageTable::kRecordCount + 1), file.columnOf("0x0009")), QString());
}

TEST(LanguageTableLoader, UnwritableFolderReadsTheBuiltInTable)
{
    // A "folder" that is a plain file cannot take the table, whoever runs the test.
    QTemporaryDir dir;
    const QString notAFolder = QDir(dir.path()).filePath("program");
    writeFile(notAFolder, "a file");
    const QString path = notAFolder + "/" + LanguageTable::fileName();
    // The failure is reported by the result alone, and load() on the same path still succeeds from
    // the carried table.
    EXPECT_EQ(LanguageTable::writeBuiltInIfMissing(path), LanguageTable::WriteResult::WriteFailed);
    LanguageTable table;
    ASSERT_TRUE(table.load(path));
    EXPECT_EQ(table.source(), LanguageTable::Source::BuiltIn);
    EXPECT_EQ(table.recordCount(), LanguageTable::kRecordCount);
}

TEST(LanguageTableLoader, MissingFileReadsTheBuiltInTable)
{
    QTemporaryDir dir;
    LanguageTable table;
    // Nothing has been written before this call: load() returns true for a missing file because it
    // falls back by itself.
    ASSERT_TRUE(table.load(QDir(dir.path()).filePath("nothing-here.csv")));
    EXPECT_EQ(table.source(), LanguageTable::Source::BuiltIn);
    EXPECT_EQ(table.text(txt::quit_question, table.columnOf("0x0009")), "Do you really want to quit?");
}

TEST(LanguageTableLoader, DamagedFilesGiveEmptyOrEnglishTextsWithoutCrashing)
{
    const QByteArray full = LanguageTable::builtInBytes();
    ASSERT_FALSE(full.isEmpty());
    QByteArray garbage;
    // The same bytes at each run. 251 is prime and does not divide 7919, so any 251 bytes in a row
    // hold all values from 0 to 250, among them NUL, line feed, semicolon and backslash.
    for (int i = 0; i < 5000; ++i)
        garbage.append(static_cast<char>((i * 7919) % 251));
    // The cuts fall at awkward places: right after the header's line feed, in the middle of the
    // bytes, and between the two backslashes of an escape, so that the last byte starts an escape
    // with nothing after it.
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", full.left(full.indexOf('\n') + 1)},
        {"truncated in a record", full.left(full.size() / 2)},
        {"truncated after an escape", full.left(full.indexOf("\\\\") + 1)},
        {"no line ends", QByteArray(70000, 'x')},
        {"binary", garbage},
        {"lone backslashes", QByteArray("0x0009\n\\\\\\\n\\")},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("damaged.csv"));
        writeFile(path, c.bytes);
        LanguageTable table;
        // The result is not checked here; what counts is that the lookups below hold up whatever
        // table the load leaves.
        table.load(path);
        const int col = table.columnOf("0x0011");
        // Starts below the first record, so that negative and zero positions are tried on each
        // damaged table as well.
        for (int r = -1; r <= 410; ++r)
            (void)table.text(txt::record(r), col);
        EXPECT_LE(table.recordCount(), LanguageTable::kRecordCount);
        const QList<int> ids = table.languageIds();
        EXPECT_LE(ids.size(), 11);
    }
    // A truncated table still gives the records it holds, and nothing for the rest.
    LanguageTable half;
    // loadFromBytes takes the cut table as it is and borrows nothing: the last record stays empty
    // here, while the shortened file read through load() above got its missing records from the
    // carried table.
    ASSERT_TRUE(half.loadFromBytes(full.left(full.size() / 2)));
    const int en = half.columnOf("0x0009");
    EXPECT_EQ(half.text(txt::readFromCPAP, en), "Download data");
    EXPECT_EQ(half.text(txt::record(LanguageTable::kRecordCount), en), "");
}

// An edited table with the old end-of-file byte in a text keeps every later record; one with a NUL
// is left as it is, says from which line it cannot be read whole, and the carried texts speak.
TEST(LanguageTableLoader, AnEditedTableWithControlBytesKeepsItsLaterTexts)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(LanguageTable::fileName());
    QList<QByteArray> lines = builtIn().split('\n');
    lines[100].replace("Confirm", "Conf\x1Airm");
    lines[302].replace("Report contents", "Edited contents");
    // replace() does nothing when the words are not found, so this makes sure the edit took place
    // before the test relies on it.
    ASSERT_TRUE(lines[302].contains("Edited contents"));
    writeFile(path, lines.join('\n'));
    LanguageTable table;
    ASSERT_TRUE(table.load(path));
    const int en = table.columnOf("0x0009");
    // The byte 1A is ordinary content: it is no damage, does not end the table before record 302,
    // and stays in the text.
    EXPECT_TRUE(table.damage().whole());
    EXPECT_EQ(table.source(), LanguageTable::Source::File);
    EXPECT_EQ(table.text(txt::record(302), en), "Edited contents");
    EXPECT_TRUE(table.text(txt::record(100), en).contains("Conf\x1Airm"));

    // The length is given because a plain literal would end at the NUL and insert nothing.
    lines[200].insert(10, QByteArray("\0", 1));
    const QByteArray damaged = lines.join('\n');
    writeFile(path, damaged);
    // Two starts in a row: the first must not repair, replace or move the file, so the second has
    // to find the same damage.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        LanguageTable again;
        ASSERT_TRUE(again.load(path));
        EXPECT_EQ(again.damage(), (TMlb2Flaw{TMlb2Flaw::Kind::NulByte, 201}));
        EXPECT_EQ(again.source(), LanguageTable::Source::BuiltIn);
        // One damaged line sets the whole file aside: even the good edit in record 302 gives way
        // to the carried text.
        EXPECT_EQ(again.text(txt::record(302), again.columnOf("0x0009")), "Report contents");
        QFile unchanged(path);
        ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
        EXPECT_EQ(unchanged.readAll(), damaged);
        // The table is still the only file in the folder, so no copy or backup was made beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{LanguageTable::fileName()});
    }
}

// A table file damaged as an editor or a spreadsheet damages it is left byte for byte, says where
// and how, and the carried table gives every text in every language; an older table of fewer
// records and one whose editor put a byte-order mark before it are read.
TEST(LanguageTableLoader, ADamagedTableIsLeftAndTheCarriedOneSpeaks)
{
    using K = TMlb2Flaw::Kind;
    const QList<QByteArray> lines = builtIn().split('\n');
    const auto joined = [&](QList<QByteArray> l) { return l.join('\n'); };
    QList<QByteArray> commas = lines;
    for (int k = 2; k < 40; ++k)
        commas[k].replace(';', ',');
    QList<QByteArray> garbled = lines;
    // The carriage return is kept, so the line ending stays as it was and only the headings are
    // damaged.
    garbled[0] = "\x93\xfa\x96{SectionCol NameCol\x01Index\r";
    QList<QByteArray> cutFirst = lines;
    cutFirst[0] = "SectionCol;NameCol;Ind\r";
    // An empty damage means the file is read as it stands. The earlier edition keeps 405 lines,
    // which is the header and 404 records; its line feed is added by hand because joining puts
    // none after the last line.
    const struct {
        const char *name;
        QByteArray bytes;
        TMlb2Flaw damage;
    } cases[] = {
        {"first line garbled", joined(garbled), {K::NotColumns, 1}},
        {"first line cut short", joined(cutFirst), {K::NotColumns, 1}},
        {"commas in lines 3 to 40", joined(commas), {K::OtherSeparator, 3, ','}},
        {"saved with tabs", QByteArray(builtIn()).replace(';', '\t'), {K::OtherSeparator, 1, '\t'}},
        {"the last line cut", builtIn().left(builtIn().size() - 40), {K::MissingCells, LanguageTable::kRecordCount + 1}},
        {"empty", QByteArray(), {K::NotColumns, 1}},
        {"a byte-order mark", "\xEF\xBB\xBF" + builtIn(), {}},
        {"an earlier edition", joined(lines.mid(0, 405)) + '\n', {}},
    };
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(LanguageTable::fileName());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.bytes);
        LanguageTable table;
        ASSERT_TRUE(table.load(path));
        EXPECT_EQ(table.damage(), c.damage);
        // There is no mixture of sources: a whole file is used, even if it is short, and a damaged
        // one is replaced entirely by the carried table.
        EXPECT_EQ(table.source(), c.damage.whole() ? LanguageTable::Source::File : LanguageTable::Source::BuiltIn);
        // Holds for the damaged headings too, as the columns then come from the carried table and
        // not from the file's first line.
        EXPECT_EQ(table.languageIds().size(), 11);
        EXPECT_EQ(table.text(txt::readFromCPAP, table.columnOf("0x0007")), "Daten herunterladen");
        EXPECT_EQ(table.text(txt::languageTableCarried, table.columnOf("0x0009")), "The program shows the texts it carries.");
        QFile unchanged(path);
        ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
        EXPECT_EQ(unchanged.readAll(), c.bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{LanguageTable::fileName()});
    }
}
