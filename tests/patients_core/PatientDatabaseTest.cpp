// The patient database file: schema repair, the add and remove operations and their key rules.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <QTemporaryDir>

#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientDbText.h"
#include "patients/core/PatientKey.h"
#include "patients/core/PatientRecord.h"
#include "patients/core/PatientRows.h"
#include "patients/core/PatientSearch.h"
#include "platform/core/CodePage.h"
#include "patients_core/PatientDbLines.h"
#include "patients_core/TdfHeaderBuilder.h"
#include "platform/core/AppPaths.h"
#include "platform/core/SharedFileLock.h"
#include "shell/core/Mlb2.h"

namespace {

using tdftest::header;

using dbtest::bytesOf;
using dbtest::kHeaderLine;
using dbtest::line;
using dbtest::put;

// Each test has a folder of its own with the database at the top and the data files in "data". The
// damage tests list the files at the top, so nothing but the database may be put there.
class PatientDb : public testing::Test {
protected:
    QTemporaryDir dir;
    QString db() const { return dir.filePath("PeloraPatDB.csv"); }
    QString data(const QString &name) const { return dir.filePath("data/" + name); }

    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath("data")); }

    // Writing under a name already used replaces the file. Tests rely on this to change a
    // patient's header while the path, and so the key, stays the same.
    QString writeTdf(const QString &name, const QByteArray &bytes) const
    {
        QFile f(data(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return data(name);
    }
    // Three tags: last name, first name and a notes text. The notes have no column in the
    // database, so the expected rows do not contain them.
    QString patient(const QString &name, const QString &lastName, const QString &firstName = "Anna") const
    {
        return writeTdf(name, header({{0xFFA7, lastName}, {0xFF01, firstName}, {0xFFB0, "notes"}}));
    }
    void writeDb(const QByteArray &bytes) const
    {
        QFile f(db());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file gives a text of its own, so it cannot be mistaken for an empty database in a
    // comparison.
    QByteArray dbBytes() const
    {
        QFile f(db());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    TMlb2 table() const
    {
        TMlb2 t;
        EXPECT_TRUE(loadFromFile(t, db()));
        return t;
    }
    // "file|last name" per row
    std::vector<std::string> rows() const
    {
        // Rows are numbered from 1, and getData reads the current row, so goRow has to come first.
        // The column named "1" is the second one and holds the file name.
        TMlb2 t = table();
        std::vector<std::string> out;
        for (int r = 1; r <= rowCount(t); ++r) {
            goRow(t, r);
            out.push_back((getData(t, "1") + "|" + getData(t, "PI_LASTNAME")).toStdString());
        }
        return out;
    }
    // The folder cell ends with a slash, so joining it and the file name cell gives the full path
    // again.
    QByteArray folder() const { return (dir.path() + "/data/").toUtf8(); }
};

TEST_F(PatientDb, FirstOpenCreatesDatabaseWithOneRow)
{
    const QString tdf = patient("A.TDF", "Smith");
    const PatientDbResult result = PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf);
    EXPECT_EQ(result.status, PatientDbStatus::Written);
    EXPECT_TRUE(result.rowAdded);
    // The result is the header's length in words: 3 leading words, 3 tags, 5 + 4 + 5 units of text
    // and the terminator make 21.
    EXPECT_EQ(result.headerResult, 21);
    EXPECT_EQ(dbBytes(), kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}, {4, "Anna"}, {24, folder()}}));
}

// The first file saved in a fresh installation creates the database with its row; removing
// from a database that does not exist creates none.
TEST_F(PatientDb, SaveOnMissingDatabaseCreatesItWithTheRow)
{
    const QString tdf = patient("A.TDF", "Smith");
    // The removal comes first, while there is no database, to show that it reports this and leaves
    // no file behind. The save after it then starts from the same empty folder.
    EXPECT_EQ(RemoveTDFFileFromDatabase(db(), tdf).status, PatientDbStatus::NoDatabase);
    EXPECT_FALSE(QFile::exists(db()));
    const PatientDbResult result = PatientDatabase::AddTDFFileToDatabase(db(), tdf);
    EXPECT_EQ(result.status, PatientDbStatus::Written);
    EXPECT_TRUE(result.rowAdded);
    EXPECT_EQ(dbBytes(), kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}, {4, "Anna"}, {24, folder()}}));
}

TEST_F(PatientDb, OpenOfKnownKeyKeepsOlderRow)
{
    const QString tdf = patient("A.TDF", "Smith");
    PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf);
    // The same path now holds another last name. Opening does not refresh a row whose key is
    // known, so "Smith" stays; saving is the operation that replaces it.
    patient("A.TDF", "Jones");
    const QByteArray before = dbBytes();
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf).status, PatientDbStatus::Unchanged);
    // a path differing only in letter case has the same key
    const QString other = dir.filePath("DATA/a.tdf");
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), other).status, PatientDbStatus::Unchanged);
    EXPECT_EQ(dbBytes(), before);
    EXPECT_EQ(rows(), std::vector<std::string>{"A.TDF|Smith"});
}

// A save takes out the row of the key and appends a new one at the end. A therefore moves behind
// B, and the second save again finds exactly one row to remove.
TEST_F(PatientDb, SavingTwiceLeavesOneRowWithLastValues)
{
    const QString a = patient("A.TDF", "Smith");
    const QString b = patient("B.TDF", "Brown");
    PatientDatabase::AddTDFFileToDatabaseOpen(db(), a);
    PatientDatabase::AddTDFFileToDatabaseOpen(db(), b);
    patient("A.TDF", "Jones");
    PatientDbResult result = PatientDatabase::AddTDFFileToDatabase(db(), a);
    EXPECT_EQ(result.status, PatientDbStatus::Written);
    EXPECT_EQ(result.rowsRemoved, 1);
    patient("A.TDF", "Miller");
    result = PatientDatabase::AddTDFFileToDatabase(db(), a);
    EXPECT_EQ(result.rowsRemoved, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"B.TDF|Brown", "A.TDF|Miller"}));
}

TEST_F(PatientDb, KeysAreMadeUniqueLastRowWinning)
{
    // Rows written by an older run: duplicates of one key in either letter case and padded cells.
    QByteArray rowsText;
    const QByteArray f = folder();
    rowsText += line({{2, "A.TDF"}, {3, "First"}, {24, f}});
    rowsText += line({{2, "C.TDF"}, {3, "Only"}, {24, f}});
    // When keys are compared for a save, blanks around the cells and letter case do not count, so
    // this row has the same key as the first one.
    rowsText += line({{2, " a.tdf "}, {3, "Second"}, {24, f.toUpper() + " "}});
    rowsText += line({{2, "B.TDF"}, {3, "Brown"}, {24, f}});
    writeDb(kHeaderLine + rowsText);
    const QString b = patient("B.TDF", "Newer");
    const PatientDbResult result = PatientDatabase::AddTDFFileToDatabase(db(), b);
    // Two rows go: "First", because a later row has its key, and the old row of B, which the save
    // replaces. The row that stays keeps its padded cell as it was written.
    EXPECT_EQ(result.rowsRemoved, 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"C.TDF|Only", " a.tdf |Second", "B.TDF|Newer"}));
}

TEST_F(PatientDb, ABatchAddsWhatOneByOneAddsWithOneWrite)
{
    patient("A.TDF", "Smith");
    // The batch mixes new files with a known key in other letters, a header that is refused and B
    // a second time. What is left to add is B, C and D.
    const QStringList batch = {
        patient("B.TDF", "Brown"),
        dir.filePath("DATA/a.tdf"), // the key of A in other letters
        patient("C.TDF", "Clark"),
        writeTdf("v4.TDF", header({{0xFFA7, "X"}}, 4)),
        data("B.TDF"),
        patient("D.TDF", "Dunn"),
    };
    const QByteArray oneRow = kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}, {4, "Anna"}, {24, folder()}});
    const QByteArray threeColumns = "#;1;PI_LASTNAME\r\n;A.TDF;Smith\r\n";
    struct Case {
        const char *name;
        std::optional<QByteArray> before; // nothing: no database file
        int added;
    };
    const Case cases[] = {
        {"no database yet", std::nullopt, 3}, // DATA/a.tdf itself is no file
        {"A already there", oneRow, 3},
        {"an older file of fewer columns", threeColumns, 3},
    };
    const QString single = dir.filePath("single.csv");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files start from the same bytes. The one filled file by file is the reference, and
        // the batch has to produce the same bytes, with the same order of rows and the same repair
        // of columns.
        put(db(), c.before);
        put(single, c.before);
        for (const QString &path : batch)
            PatientDatabase::AddTDFFileToDatabaseOpen(single, path);
        const PatientDbResult result = PatientDatabase::AddTDFFilesToDatabaseOpen(db(), batch);
        EXPECT_EQ(result.status, PatientDbStatus::Written);
        EXPECT_EQ(result.rowsAdded, c.added);
        EXPECT_EQ(dbBytes(), bytesOf(single));

        // The same batch again adds nothing and leaves the file as it is.
        const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
        {
            // The block closes the file before the batch runs again. The old time is set because a
            // second write of equal bytes would not show in the contents but would show in the
            // time.
            QFile f(db());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const PatientDbResult again = PatientDatabase::AddTDFFilesToDatabaseOpen(db(), batch);
        EXPECT_EQ(again.status, PatientDbStatus::Unchanged);
        EXPECT_EQ(again.rowsAdded, 0);
        EXPECT_EQ(QFileInfo(db()).lastModified(), old);
    }
    // This is the database of the last case, where the row of A came from the file of three
    // columns.
    EXPECT_EQ(rows(), (std::vector<std::string>{"A.TDF|Smith", "B.TDF|Brown", "C.TDF|Clark", "D.TDF|Dunn"}));
}

// A header that cannot be read adds no row, but the database is still created or repaired. The
// reason comes back in headerResult: 0xFF00 for a missing file, 0xFF01 for a refused version,
// 0xFF02 for other contents.
TEST_F(PatientDb, UnreadableTdfAddsNoRowButStillWrites)
{
    struct Case {
        const char *name;
        QString path;
        int headerResult;
    };
    const Case cases[] = {
        {"missing", data("none.TDF"), 0xFF00},
        {"version 4", writeTdf("v4.TDF", header({{0xFFA7, "X"}}, 4)), 0xFF01},
        {"not a TDF", writeTdf("bad.TDF", "hello world"), 0xFF02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a database, so the first call has to create it. The save that
        // follows finds it in order and still reports Written, with the bytes unchanged.
        QFile::remove(db());
        PatientDbResult result = PatientDatabase::AddTDFFileToDatabaseOpen(db(), c.path);
        EXPECT_EQ(result.status, PatientDbStatus::Written);
        EXPECT_EQ(result.headerResult, c.headerResult);
        EXPECT_FALSE(result.rowAdded);
        EXPECT_EQ(dbBytes(), kHeaderLine);
        result = PatientDatabase::AddTDFFileToDatabase(db(), c.path);
        EXPECT_EQ(result.status, PatientDbStatus::Written);
        EXPECT_FALSE(result.rowAdded);
        EXPECT_EQ(dbBytes(), kHeaderLine);
    }
}

TEST_F(PatientDb, ShortHeaderGivesNameAndFolderOnly)
{
    // Version 2 with a header length of 3, which covers the leading words alone. There is no tag
    // to read, so the row is made from the path: file name and folder.
    const QString tdf = writeTdf("S.TDF", tdftest::words({0xBBBB, 2, 3, 0x0070}));
    EXPECT_TRUE(PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf).rowAdded);
    EXPECT_EQ(dbBytes(), kHeaderLine + line({{2, "S.TDF"}, {24, folder()}}));
}

TEST_F(PatientDb, OpenWithFieldsReadByTheCaller)
{
    // The TDF reader hands over the header it read; the file itself is not read again.
    const PatientHeaderFields fields = {{0xFFA7, QString::fromUtf8("M\u00fcller")}, {0xFFA9, "SN 42"}};
    const PatientDbResult result =
        PatientDatabase::AddTDFFileToDatabaseOpen(db(), data("never-written.TDF"), fields, 1252);
    // No file exists at this path, so an added row proves that the fields handed over were used.
    EXPECT_TRUE(result.rowAdded);
    TMlb2 t = table();
    goFirst(t);
    EXPECT_EQ(getData(t, "PI_LASTNAME"), "M\u00fcller");
    EXPECT_EQ(getData(t, "SERIALNO"), "SN 42");
    EXPECT_EQ(getData(t, "1"), "never-written.TDF");
}

// The key is folder and file name without regard to letter case. "a.TDF" in the same folder is
// removed together with "A.TDF", while the equal name in "/x/" is another key and stays.
TEST_F(PatientDb, RemoveDeletesEveryRowOfTheKey)
{
    const QByteArray f = folder();
    writeDb(kHeaderLine + line({{2, "A.TDF"}, {3, "One"}, {24, f}}) + line({{2, "B.TDF"}, {3, "Two"}, {24, f}})
            + line({{2, "a.TDF"}, {3, "Three"}, {24, f}}) + line({{2, "A.TDF"}, {3, "Other folder"}, {24, "/x/"}}));
    const PatientDbResult result = RemoveTDFFileFromDatabase(db(), data("A.TDF"));
    EXPECT_EQ(result.status, PatientDbStatus::Written);
    EXPECT_EQ(result.rowsRemoved, 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"B.TDF|Two", "A.TDF|Other folder"}));
}

TEST_F(PatientDb, RepairCreatesMissingFile)
{
    // A missing database is not an error for the repair: it writes a new file with the header line
    // and no rows.
    EXPECT_EQ(RepairPatientDbSchema(db()).status, PatientDbStatus::Written);
    EXPECT_EQ(dbBytes(), kHeaderLine);
}

// A file of the program's columns, named as another version named them, or of the first of them
// is set right; one whose first line is not so is refused (ADamagedFileIsLeftByteForByteByEveryOperation).
TEST_F(PatientDb, RepairAppendsMissingColumnsOfAnOlderFile)
{
    struct Case {
        const char *name;
        QByteArray file;
        QByteArray expected;
    };
    QByteArray names23 = kHeaderLine;
    // Without the last name the file has 23 columns. The repair appends the 24th and gives every
    // row an empty cell for it.
    names23.replace(";FOLDER\r\n", "\r\n");
    QByteArray otherNames = kHeaderLine;
    // Columns 1, 8 and 23 get other names, while the key's column keeps its own. The repair goes
    // by position: it sets the names right and leaves the cells where they are.
    otherNames.replace("#;", "NO;").replace("PI_CITY", "city").replace("SERIALNO", "X23");
    const Case cases[] = {
        {"23 columns", names23 + line({{2, "A.TDF"}, {3, "Smith"}}, 23), kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}})},
        {"names forced by position around the key's", otherNames + line({{2, "A.TDF"}, {8, "Lyon"}}),
         kHeaderLine + line({{2, "A.TDF"}, {8, "Lyon"}})},
        {"three columns", "#;1;PI_LASTNAME\r\n;A.TDF;Smith\r\n", kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}})},
        {"columns after the 24th kept", QByteArray(kHeaderLine).replace("\r\n", ";EXTRA\r\n") + line({{2, "A"}, {25, "x"}}, 25),
         QByteArray(kHeaderLine).replace("\r\n", ";EXTRA\r\n") + line({{2, "A"}, {25, "x"}}, 25)},
        {"empty file", "", kHeaderLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeDb(c.file);
        // The repair reports Written in every case here, even for the file with a column after the
        // 24th, whose bytes come out as they went in.
        EXPECT_EQ(RepairPatientDbSchema(db()).status, PatientDbStatus::Written);
        EXPECT_EQ(dbBytes().toStdString(), c.expected.toStdString());
    }
}

TEST_F(PatientDb, UnreadableDatabaseIsNeverOverwritten)
{
    // More fields than the table engine reads: every operation leaves the file as it is.
    const QByteArray huge = QByteArray(kMlb2MaxFields + 1, ';') + "\r\n;A.TDF\r\n";
    // The line has two fields more than the limit, since n separators make n + 1 fields. This
    // state differs from a damaged database: no rows can be taken from the file.
    writeDb(huge);
    const QString tdf = patient("A.TDF", "Smith");
    EXPECT_EQ(RepairPatientDbSchema(db()).status, PatientDbStatus::DatabaseUnreadable);
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf).status, PatientDbStatus::DatabaseUnreadable);
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabase(db(), tdf).status, PatientDbStatus::DatabaseUnreadable);
    EXPECT_EQ(RemoveTDFFileFromDatabase(db(), tdf).status, PatientDbStatus::DatabaseUnreadable);
    EXPECT_EQ(dbBytes(), huge);
}

TEST_F(PatientDb, WriteFailureIsReportedAndOldFileKept)
{
    // The database path is a folder: nothing can replace it.
    const QString folderPath = dir.filePath("asfolder.csv");
    ASSERT_TRUE(QDir().mkpath(folderPath));
    // The test does not fix which failure is reported, only that it is not success and that the
    // folder is still a folder afterwards.
    EXPECT_NE(PatientDatabase::AddTDFFileToDatabaseOpen(folderPath, patient("A.TDF", "S")).status,
              PatientDbStatus::Written);
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
}

TEST_F(PatientDb, OpenAddsToTableInMemoryOnly)
{
    TMlb2 t;
    // The table must have its columns before a row can be added. Positions count from 1 up to and
    // including kCount.
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        addField(t, PatientDbColumns::name(p));
    const PatientDbResult result = PatientDatabase::AddTDFFileToOpenDatabase(t, patient("A.TDF", "Smith"));
    EXPECT_TRUE(result.rowAdded);
    EXPECT_EQ(rowCount(t), 1);
    // No row was selected here, so the value shows that the row just added is the current one.
    EXPECT_EQ(getData(t, "PI_LASTNAME"), "Smith");
    EXPECT_FALSE(QFile::exists(db()));
}

TEST_F(PatientDb, DatabasePathFallsBackToProgramFolder)
{
    // The program folder is set for the whole process, which is why the test empties it again at
    // its end. It is used when the folder asked for does not exist or is not given.
    platform::AppPaths::setProgramFolder(dir.path());
    EXPECT_EQ(PatientDatabase::databasePath(dir.filePath("data")), dir.filePath("data/PeloraPatDB.csv"));
    EXPECT_EQ(PatientDatabase::databasePath(dir.filePath("nowhere")), dir.filePath("PeloraPatDB.csv"));
    EXPECT_EQ(PatientDatabase::databasePath(QString()), dir.filePath("PeloraPatDB.csv"));
    platform::AppPaths::setProgramFolder(QString());
}

TEST_F(PatientDb, WindowLoadRepairsRemovesRepeatsAndWritesOnlyChanges)
{
    // Missing: created with its header line and no rows, for its owner and the clinic's group as
    // the umask lets them, never for others.
    TMlb2 shown;
    // The umask belongs to the process and is put back right after the call. With 022 a file
    // created with ordinary rights would be readable by everyone, so the check below shows that
    // the database itself keeps others out.
    const mode_t umaskBefore = ::umask(022);
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown).status, PatientDbStatus::Written);
    ::umask(umaskBefore);
    EXPECT_EQ(rowCount(shown), 0);
    EXPECT_EQ(fieldCount(shown), PatientDbColumns::kCount);
    EXPECT_EQ(dbBytes(), kHeaderLine);
    EXPECT_EQ(QFileInfo(db()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::ReadGroup);
    // The lock file exists while an operation runs and is gone once it has finished.
    EXPECT_FALSE(QFile::exists(db() + ".lock"));

    // 23 columns and a row repeated in other letter case: repaired, the repeat removed, written.
    QByteArray names23 = kHeaderLine;
    names23.replace(";FOLDER\r\n", "\r\n");
    // The third row repeats the first in other letter case. Here the first row is the one that
    // stays, unlike a save, where the last row of a key wins.
    writeDb(names23 + line({{2, "A.TDF"}, {3, "Smith"}}, 23) + line({{2, "B.TDF"}, {3, "Brown"}}, 23)
            + line({{2, "a.tdf"}, {3, "SMITH"}}, 23));
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown).status, PatientDbStatus::Written);
    EXPECT_EQ(rowCount(shown), 2);
    const QByteArray repaired = kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}}) + line({{2, "B.TDF"}, {3, "Brown"}});
    EXPECT_EQ(dbBytes(), repaired);

    // Nothing to change: the file is left alone.
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown).status, PatientDbStatus::Unchanged);
    EXPECT_EQ(dbBytes(), repaired);

    // A repeat that differs in the folder's letter case goes; a padded name is another row and stays.
    const QByteArray rows = line({{2, "C.TDF"}, {24, "/data/x/"}}) + line({{2, "D.TDF"}, {24, "/data/"}})
        + line({{2, "c.tdf"}, {24, "/DATA/X/"}}) + line({{2, " D.TDF "}, {24, "/data/"}});
    // Loading for the window compares more strictly than a save: letter case is ignored, blanks
    // are not. " D.TDF " is therefore kept beside "D.TDF", though a save would see one key.
    writeDb(kHeaderLine + rows);
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown).status, PatientDbStatus::Written);
    EXPECT_EQ(dbBytes(), kHeaderLine + line({{2, "C.TDF"}, {24, "/data/x/"}}) + line({{2, "D.TDF"}, {24, "/data/"}})
                             + line({{2, " D.TDF "}, {24, "/data/"}}));
}

TEST_F(PatientDb, WindowLoadOfUnreadableFileShowsNothingAndKeepsIt)
{
    const QByteArray huge = QByteArray(kMlb2MaxFields + 1, ';') + "\r\n;A.TDF\r\n";
    writeDb(huge);
    TMlb2 shown;
    // The table handed in is left without rows, and the row count of such a file is 0. Both the
    // window and the counter thus treat it as empty, while the file itself stays.
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown).status, PatientDbStatus::DatabaseUnreadable);
    EXPECT_EQ(rowCount(shown), 0);
    EXPECT_EQ(dbBytes(), huge);
    EXPECT_EQ(PatientDatabase::countRows(db()), 0);
}

TEST_F(PatientDb, SortRewritesTheFileInOrder)
{
    const QByteArray f = folder();
    // Position 11 is the age column: numbers sort as texts.
    writeDb(kHeaderLine + line({{2, "A.TDF"}, {3, "smith"}, {11, "9"}, {24, f}})
            + line({{2, "B.TDF"}, {3, "Brown"}, {11, "10"}, {24, f}})
            + line({{2, "C.TDF"}, {3, "Adams"}, {11, "100"}, {24, f}}));
    struct Case {
        int position;
        bool ascending;
        std::vector<std::string> expected;
    };
    // The cases run one after another on the same file, so each sorts the order the one before
    // left. By text the ages go 10, 100, 9, because the first differing character decides.
    const Case cases[] = {
        {3, true, {"C.TDF|Adams", "B.TDF|Brown", "A.TDF|smith"}},
        {3, false, {"A.TDF|smith", "B.TDF|Brown", "C.TDF|Adams"}},
        {11, true, {"B.TDF|Brown", "C.TDF|Adams", "A.TDF|smith"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        const QLocale english(QLocale::English);
        EXPECT_EQ(PatientDatabase::sortByPosition(db(), c.position, c.ascending, english).status, PatientDbStatus::Written);
        EXPECT_EQ(rows(), c.expected);
    }
    EXPECT_EQ(PatientDatabase::countRows(db()), 3);
}

// A sort orders the names as the interface language orders its letters: German puts the umlauts
// with their vowels, Swedish puts å, ä, ö after z and ü with y, Russian puts Cyrillic first and
// ё with е; case does not count, and rows with equal names keep their order.
TEST_F(PatientDb, SortOrdersNamesAsTheLanguageDoes)
{
    // Adams stands at index 7 and adams comes last. The two are equal to the sort, so their order
    // in the result tells whether rows with equal names are left in place.
    const QStringList names =
        QString::fromUtf8("Zander Åström Müller Mueller Muller Öberg Ärlig Adams ölund Ümit Yilmaz Иванова Ёлкина "
                          "Адамова петрова adams")
            .split(QLatin1Char(' '));
    const QString cyrillic = QString::fromUtf8("Адамова Ёлкина Иванова петрова");
    const struct {
        QLocale language;
        QString order;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany),
         QString::fromUtf8("Adams adams Ärlig Åström Mueller Muller Müller Öberg ölund Ümit Yilmaz Zander ") + cyrillic},
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         QString::fromUtf8("Adams adams Mueller Muller Müller Yilmaz Ümit Zander Åström Ärlig Öberg ölund ") + cyrillic},
        {QLocale(QLocale::Russian, QLocale::Russia),
         cyrillic + QString::fromUtf8(" Adams adams Ärlig Åström Mueller Muller Müller Öberg ölund Ümit Yilmaz Zander")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.name().toStdString());
        QByteArray file = kHeaderLine;
        // Each row is numbered through its file name, so that after the sort it can still be told
        // which of two equal names it was.
        for (int k = 0; k < names.size(); ++k)
            file += line({{2, QByteArray::number(k) + ".TDF"}, {3, names[k].toUtf8()}, {24, folder()}});
        writeDb(file);
        ASSERT_EQ(PatientDatabase::sortByPosition(db(), 3, true, c.language).status, PatientDbStatus::Written);
        TMlb2 t = table();
        QStringList ascending;
        for (int r = 1; r <= rowCount(t); ++r)
            ascending << QString::fromUtf8(getCell(t, 3, r));
        EXPECT_EQ(ascending.join(QLatin1Char(' ')), c.order);
        // The first of two equal names stays first: Adams came before adams in the file.
        EXPECT_EQ(getCell(t, 2, int(ascending.indexOf("Adams")) + 1), QByteArray::number(names.indexOf("Adams")) + ".TDF");

        ASSERT_EQ(PatientDatabase::sortByPosition(db(), 3, false, c.language).status, PatientDbStatus::Written);
        t = table();
        QStringList descending;
        // Read from the last row up, a descending file gives the ascending order, with one
        // exception. The equal pair kept its file order and so now appears as adams, Adams; the
        // swap below puts it back.
        for (int r = rowCount(t); r >= 1; --r)
            descending << QString::fromUtf8(getCell(t, 3, r));
        descending.swapItemsAt(descending.indexOf("Adams"), descending.indexOf("adams"));
        EXPECT_EQ(descending.join(QLatin1Char(' ')), c.order);
    }
}

TEST_F(PatientDb, RemoveByKeyFindsTheRowWhereverItMoved)
{
    const QByteArray f = folder();
    writeDb(kHeaderLine + line({{2, "A.TDF"}, {3, "Adams"}, {24, f}}) + line({{2, "B.TDF"}, {3, "Brown"}, {24, f}})
            + line({{2, "C.TDF"}, {3, "Clark"}, {24, f}}));
    TMlb2 shown;
    PatientDatabase::loadForWindow(db(), shown);
    // The window shows Brown as row 2; meanwhile the file was sorted the other way round.
    const PatientKey brown = PatientKey::ofRow(shown, 2);
    // The sort changes the file behind the window's back, and the table in memory is not told. The
    // key taken from it still names the right row, because it is made of folder and file name and
    // not of a row number.
    PatientDatabase::sortByPosition(db(), 3, false, QLocale(QLocale::English));
    PatientDbResult result = PatientDatabase::removeRowsWithKey(db(), brown);
    EXPECT_EQ(result.rowsRemoved, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"C.TDF|Clark", "A.TDF|Adams"}));
    // Gone already: nothing else is touched.
    result = PatientDatabase::removeRowsWithKey(db(), brown);
    EXPECT_EQ(result.rowsRemoved, 0);
    EXPECT_EQ(rows().size(), 2u);

    result = PatientDatabase::removeAllRows(db());
    EXPECT_EQ(result.rowsRemoved, 2);
    // Removing all rows keeps the header line, so what is left is an empty database and not an
    // empty file.
    EXPECT_EQ(dbBytes(), kHeaderLine);
    QFile::remove(db());
    // Without a file neither call creates one. They have nothing to remove or sort, unlike the
    // operations that add a row.
    EXPECT_EQ(PatientDatabase::removeAllRows(db()).status, PatientDbStatus::NoDatabase);
    EXPECT_EQ(PatientDatabase::sortByPosition(db(), 3, true, QLocale(QLocale::English)).status, PatientDbStatus::NoDatabase);
    EXPECT_FALSE(QFile::exists(db()));
}

TEST_F(PatientDb, LockFileIsPrivateAndExclusive)
{
    // While this lock lives, a second one on the same database is not granted, even within one
    // process. The lock file lies beside the database and is closed to group and others.
    platform::SharedFileLock other(db());
    ASSERT_TRUE(other.isLocked());
    EXPECT_EQ(QFileInfo(db() + ".lock").permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    platform::SharedFileLock second(db(), 50);
    EXPECT_FALSE(second.isLocked());
}

// A large database that another program left with the old end-of-file byte in a cell and a
// backslash at a row's end: opening a file loses none of its rows.
TEST_F(PatientDb, OpeningAFileKeepsRowsAfterAnOldEndMarkAndATrailingBackslash)
{
    constexpr int kRowsBefore = 20000;
    QByteArray bytes = kHeaderLine;
    for (int r = 1; r <= kRowsBefore; ++r) {
        QByteArray last = "Name" + QByteArray::number(r);
        // The byte 0x1A once marked the end of a text file. A reader that honoured it would stop
        // in row 888 and lose the more than 19000 rows after it.
        if (r == 888)
            last += '\x1A';
        // The folder is the last cell, so its closing backslash stands directly before the line
        // end. Taken as an escape it would swallow that line end and join row 1501 to this one.
        const QByteArray folderCell = r == 1500 ? QByteArray("C:\\Data\\") : folder();
        bytes += line({{2, "F" + QByteArray::number(r) + ".TDF"}, {3, last}, {24, folderCell}});
    }
    writeDb(bytes);
    const PatientDbResult result = PatientDatabase::AddTDFFileToDatabaseOpen(db(), patient("New.TDF", "Smith"));
    EXPECT_EQ(result.status, PatientDbStatus::Written);
    EXPECT_TRUE(result.damage.whole());
    TMlb2 t = table();
    // All 20000 rows and the new one: the file was rewritten by the open, so any row lost in
    // reading would be lost on disk as well.
    ASSERT_EQ(rowCount(t), kRowsBefore + 1);
    EXPECT_EQ(getCell(t, 3, 888), QByteArray("Name888\x1A"));
    EXPECT_EQ(getCell(t, 3, 889), "Name889");
    // The backslash before "D" is read as an escape and disappears, while the one at the end of
    // the row, with nothing to escape, stays.
    EXPECT_EQ(getCell(t, 24, 1500), "C:Data\\");
    EXPECT_EQ(getCell(t, 3, 1501), "Name1501");
    EXPECT_EQ(getCell(t, 3, kRowsBefore + 1), "Smith");
    EXPECT_FALSE(QFile::exists(dir.filePath("PeloraPatDB-damaged-1.csv")));
}

// Files damaged as clinics damage them, with three patients each, and the rows their reading gives.
struct DatabaseDamage {
    const char *name;
    QByteArray bytes;
    // Where and how the reading found the damage: the kind, the line counted from 1 with the
    // header line included, and the other separator where there is one.
    TMlb2Flaw damage;
    std::vector<std::string> readable; // "file|last name" of the rows shown
};

std::vector<DatabaseDamage> databaseDamages(const QByteArray &f)
{
    using K = TMlb2Flaw::Kind;
    const QByteArray a = line({{2, "A.TDF"}, {3, "Adams"}, {24, f}});
    const QByteArray b = line({{2, "B.TDF"}, {3, "Brown"}, {24, f}});
    const QByteArray c = line({{2, "C.TDF"}, {3, "Clark"}, {24, f}});
    // Takes its argument by value, so the rows built above keep their semicolons for the other
    // cases.
    const auto commas = [](QByteArray text) { return text.replace(';', ','); };
    const std::vector<std::string> three = {"A.TDF|Adams", "B.TDF|Brown", "C.TDF|Clark"};
    return {
        {"first line garbled", "\x8f\x02#;1;PI_LAST\xff\x1bNAME;PI_NAM#E\r\n" + a + b + c, {K::NotColumns, 1}, three},
        {"first line cut short", "#;1;PI_LASTNAME;PI_NA\r\n" + a + b + c, {K::NotColumns, 1}, three},
        {"first line cut after a column", "#;1;PI_LASTNAME\r\n" + a + b + c, {K::ExtraCells, 2}, three},
        {"saved by a spreadsheet with commas",
         commas(kHeaderLine) + commas(a) + commas(b) + commas(line({{2, "C.TDF"}, {3, "\"Clark, \"\"Jr\"\"\""}, {24, f}})),
         {K::OtherSeparator, 1, ','}, {"A.TDF|Adams", "B.TDF|Brown", "C.TDF|Clark, \"Jr\""}},
        {"commas from line 3 on", kHeaderLine + a + commas(b) + commas(c), {K::OtherSeparator, 3, ','},
         {"A.TDF|Adams", "|", "|"}},
        {"a line cut in the middle", kHeaderLine + a + b + ";C.TDF;Cla", {K::MissingCells, 4},
         {"A.TDF|Adams", "B.TDF|Brown", "C.TDF|Cla"}},
        {"more cells than columns", kHeaderLine + a + b + line({{2, "C.TDF"}, {3, "Clark"}, {24, f}, {25, "x"}}, 25),
         {K::ExtraCells, 4}, three},
        {"a NUL byte", kHeaderLine + a + b + QByteArray(";C.TDF\0;Clark\r\n", 15), {K::NulByte, 4},
         {"A.TDF|Adams", "B.TDF|Brown", "C.TDF|Clark"}},
    };
}

// "file|last name" of each row of a table the window or the prompt was given.
std::vector<std::string> shownRows(TMlb2 &t)
{
    // Cells are read by position, 2 for the file and 3 for the last name, so the result does not
    // depend on the column names or on the current row.
    std::vector<std::string> out;
    for (int r = 1; r <= rowCount(t); ++r)
        out.push_back((getCell(t, 2, r) + "|" + getCell(t, 3, r)).toStdString());
    return out;
}

// A file that cannot be read whole is left byte for byte by every operation, which says where it
// is damaged and how; the window shows the rows it gives.
TEST_F(PatientDb, ADamagedFileIsLeftByteForByteByEveryOperation)
{
    // Both data files are really there. An operation that ends without a change therefore does so
    // because of the database and not for want of a readable header.
    const QString tdf = patient("E.TDF", "Evans");
    patient("A.TDF", "Adams");
    // Each entry runs one operation on the database and returns its result. The table passed in is
    // filled by the two window loads alone, and "shows" marks them.
    const struct {
        const char *name;
        std::function<PatientDbResult(TMlb2 &shown)> run;
        bool shows;
    } operations[] = {
        {"open", [&](TMlb2 &) { return PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf); }, false},
        {"open of a known file", [&](TMlb2 &) { return PatientDatabase::AddTDFFileToDatabaseOpen(db(), data("A.TDF")); }, false},
        {"save", [&](TMlb2 &) { return PatientDatabase::AddTDFFileToDatabase(db(), tdf); }, false},
        {"drive scan", [&](TMlb2 &) { return PatientDatabase::AddTDFFilesToDatabaseOpen(db(), {tdf}); }, false},
        {"remove", [&](TMlb2 &) { return RemoveTDFFileFromDatabase(db(), data("B.TDF")); }, false},
        {"remove all", [&](TMlb2 &) { return PatientDatabase::removeAllRows(db()); }, false},
        {"repair", [&](TMlb2 &) { return RepairPatientDbSchema(db()); }, false},
        {"sort", [&](TMlb2 &) { return PatientDatabase::sortByPosition(db(), 3, false, QLocale(QLocale::English)); }, false},
        {"window", [&](TMlb2 &shown) { return PatientDatabase::loadForWindow(db(), shown); }, true},
        {"window's rows",
         [&](TMlb2 &shown) {
             // This overload fills another type of row store. Its contents are copied into a table
             // so that the same checks apply to both loads.
             PatientRows rows;
             const PatientDbResult r = PatientDatabase::loadForWindow(db(), rows);
             for (int p = 1; p <= rows.fieldCount(); ++p)
                 addField(shown, rows.fieldName(p));
             for (int row = 1; row <= rows.rowCount(); ++row) {
                 // A new row has to be made current with goLast before its cells are set, because
                 // setDataByIndex writes to the current row.
                 addRow(shown);
                 goLast(shown);
                 for (int p = 1; p <= rows.fieldCount(); ++p)
                     setDataByIndex(shown, p, rows.cell(row, p).toByteArray());
             }
             return r;
         },
         true},
    };
    for (const DatabaseDamage &d : databaseDamages(folder())) {
        for (const auto &op : operations) {
            SCOPED_TRACE(std::string(d.name) + ", " + op.name);
            // The file is written anew before every operation, so no run can profit from what the
            // one before it did. Eight kinds of damage and ten operations give 80 runs.
            writeDb(d.bytes);
            TMlb2 shown;
            const PatientDbResult result = op.run(shown);
            EXPECT_EQ(result.status, PatientDbStatus::DatabaseDamaged);
            EXPECT_EQ(result.damage, d.damage);
            EXPECT_EQ(dbBytes(), d.bytes);
            // The database is the only file left beside the data folder: no lock, no temporary
            // file and no copy of the damaged one. Moving the file aside is left to the user's
            // choice.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"PeloraPatDB.csv"});
            if (op.shows) {
                EXPECT_EQ(shownRows(shown), d.readable);
                // The table has the full set of columns even where the damaged header names fewer
                // or none that can be read.
                EXPECT_EQ(fieldCount(shown), PatientDbColumns::kCount);
            }
        }
    }
}

// The user's choice of a new database: the damaged file is moved aside as it is, under a name
// that takes no other file's place, and a database of the rows it gives, with its access, takes
// its place; a database read whole is left alone.
TEST_F(PatientDb, ANewDatabaseTakesTheRowsReadAndKeepsTheDamagedFileAsItIs)
{
    for (const DatabaseDamage &d : databaseDamages(folder())) {
        SCOPED_TRACE(d.name);
        // Copies kept by the case before are removed, so that the numbers start again from 1 in
        // each case.
        for (const QString &name : QDir(dir.path()).entryList({"*-damaged-*"}))
            QFile::remove(dir.filePath(name));
        writeDb(d.bytes);
        const QFile::Permissions access = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        // Rights that differ from those of a newly made file, so that it can be seen whether the
        // new database takes them over from the damaged one.
        ASSERT_TRUE(QFile::setPermissions(db(), access));
        {
            // Number 1 is already taken, so the damaged file has to go to number 2 and must not
            // replace the earlier copy.
            QFile earlier(dir.filePath("PeloraPatDB-damaged-1.csv"));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier one");
        }
        const PatientDbResult started = PatientDatabase::startNewFromDamaged(db());
        EXPECT_EQ(started.status, PatientDbStatus::Written);
        EXPECT_EQ(started.damage, d.damage);
        EXPECT_EQ(started.keptCopy, dir.filePath("PeloraPatDB-damaged-2.csv"));
        EXPECT_EQ(bytesOf(started.keptCopy), d.bytes);
        EXPECT_EQ(bytesOf(dir.filePath("PeloraPatDB-damaged-1.csv")), "an earlier one");
        // The count covers every row the reading gives, including those whose cells came out
        // empty. They are carried over as empty rows and not dropped.
        EXPECT_EQ(started.rowsAdded, int(d.readable.size()));
        EXPECT_EQ(rows(), d.readable);
        EXPECT_TRUE(dbBytes().startsWith(kHeaderLine));
        // Qt also reports the rights of the current user in bits of their own. The mask leaves
        // those out and keeps owner, group and others, which are the ones that were set.
        EXPECT_EQ(QFile::permissions(db()) & QFileDevice::Permissions(0x7077), access);
        // The new database is whole, so a second call finds nothing to do and makes no further
        // copy.
        EXPECT_EQ(PatientDatabase::startNewFromDamaged(db()).status, PatientDbStatus::Unchanged);
        EXPECT_FALSE(QFile::exists(dir.filePath("PeloraPatDB-damaged-3.csv")));
    }
}

TEST_F(PatientDb, ADamagedFileWithoutAFreeNameBesideStaysWhereItIs)
{
    const QByteArray damaged = kHeaderLine + QByteArray("x;A.TDF\0;Adams\r\n", 16);
    writeDb(damaged);
    // Takes the numbers 1 to 999. The search for a free name ends there, and starting anew then
    // fails instead of overwriting one of these files.
    for (int n = 1; n < 1000; ++n) {
        QFile taken(dir.filePath(QStringLiteral("PeloraPatDB-damaged-%1.csv").arg(n)));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    const PatientDbResult result = PatientDatabase::AddTDFFileToDatabaseOpen(db(), patient("E.TDF", "Evans"));
    EXPECT_EQ(result.status, PatientDbStatus::DatabaseDamaged);
    EXPECT_EQ(result.damage.line, 2);
    // Without a place for the old file no new database is written, so the damaged file is still
    // the one and only record.
    EXPECT_EQ(PatientDatabase::startNewFromDamaged(db()).status, PatientDbStatus::WriteFailed);
    TMlb2 shown;
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown).status, PatientDbStatus::DatabaseDamaged);
    EXPECT_EQ(rowCount(shown), 1); // the rows read are shown, never written
    EXPECT_EQ(dbBytes(), damaged);
}

// Names and paths in Latin-2, Cyrillic, Japanese and Chinese keep every letter whatever the
// interface language: written, read again, found by the search and by their key.
TEST_F(PatientDb, NamesAndPathsInEveryScriptUnderEveryInterfaceLanguage)
{
    const QStringList names{QString::fromUtf8("Dvořák K2"), QString::fromUtf8("Иванова Анна"),
                            QString::fromUtf8("山田 花子"), QString::fromUtf8("王芳 Lefebvre")};
    const QString folderName = QString::fromUtf8("Пациенты 患者 Žluť");
    ASSERT_TRUE(QDir(dir.path()).mkpath("data/" + folderName));
    QStringList paths;
    // The name is used twice, in the file name and in the header, so the path cells and the text
    // cells both have to carry the script.
    for (const QString &name : names)
        paths << writeTdf(folderName + "/" + name + "_A12342.TDF", header({{0xFFA7, name}, {0xFFA9, "A12342"}}));
    // Each language is turned into the code page of the older system. None of these pages can hold
    // all four names, so the test passes only if the texts are stored in UTF-8 whatever page is
    // passed.
    for (int language : {0x0C, 0x07, 0x09, 0x0A, 0x1D, 0x13, 0x16, 0x10, 0x19, 0x11, 0x0B}) {
        const int codePage = platform::CodePage::forLanguage(language);
        SCOPED_TRACE(language);
        // Every language starts with no database, so the rows are written under that code page and
        // not left over from the one before.
        QFile::remove(db());
        for (const QString &path : paths)
            ASSERT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), path, codePage).status, PatientDbStatus::Written);
        EXPECT_TRUE(patientdb::isUtf8(dbBytes()));
        TMlb2 shown;
        PatientDatabase::loadForWindow(db(), shown, codePage);
        ASSERT_EQ(rowCount(shown), names.size());
        for (int r = 1; r <= rowCount(shown); ++r) {
            const QString name = names[r - 1];
            EXPECT_EQ(patientdb::cellText(getCell(shown, 3, r), codePage), name);
            // The path put together from the two cells has to open the real file, so not a single
            // letter of folder or name may have changed.
            const QString path = patientdb::cellText(getCell(shown, 24, r), codePage)
                + patientdb::cellText(getCell(shown, 2, r), codePage);
            EXPECT_EQ(path, paths[r - 1]);
            EXPECT_TRUE(QFileInfo(path).isFile());
            QList<bool> expected(names.size(), false);
            expected[r - 1] = true;
            // The pattern is made of the first three characters of the last name and a star. No
            // two of the names begin alike, so exactly row r may match.
            EXPECT_EQ(searchPatientRows(shown, {"", name.left(3) + "*", "", ""}), expected) << name.toStdString();
        }
        // The same files again: their keys are found, and a save replaces its row.
        for (const QString &path : paths)
            EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), path, codePage).status, PatientDbStatus::Unchanged);
        // The save finds the row of the fourth file by its key and replaces it, and the removal
        // takes out the first. Of the four rows three remain.
        EXPECT_EQ(PatientDatabase::AddTDFFileToDatabase(db(), paths[3], codePage).rowsRemoved, 1);
        EXPECT_EQ(RemoveTDFFileFromDatabase(db(), paths[0], codePage).rowsRemoved, 1);
        EXPECT_EQ(rowCount(table()), names.size() - 1);
    }
}

// A file of the older system is read once in the code page of the language it was written in
// and is UTF-8 from then on, so a later switch of language changes none of its letters.
TEST_F(PatientDb, AnOlderFileIsReadInItsCodePageOnce)
{
    // The second code page is one in which the old bytes would read as other letters. It stands
    // for a later switch of the interface language.
    const struct {
        int codePage;
        const char *name;
        int otherCodePage;
    } cases[] = {
        {1252, "Hélène", 1251},
        {1251, "Иванова", 932},
        {932, "山田", 1252},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        const QString name = QString::fromUtf8(c.name);
        const QString oldFile = writeTdf(name + ".TDF", header({{0xFFA7, name}}));
        // An older database: every cell is in the case's code page, as that system wrote it, and
        // not in UTF-8.
        writeDb(kHeaderLine
                + line({{2, platform::CodePage::fromUnicode(c.codePage, name + ".TDF")},
                        {3, platform::CodePage::fromUnicode(c.codePage, name)},
                        {24, platform::CodePage::fromUnicode(c.codePage, QString::fromUtf8(folder()))}}));
        // The key is found because the old cells are decoded before they are compared. The status
        // is Unchanged since no row was added, although the file has been rewritten in UTF-8, as
        // the next check shows.
        EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), oldFile, c.codePage).status, PatientDbStatus::Unchanged);
        EXPECT_EQ(dbBytes(), kHeaderLine + line({{2, (name + ".TDF").toUtf8()}, {3, name.toUtf8()}, {24, folder()}}));
        TMlb2 shown;
        // Loaded under another code page, the name stays the same: the cells are UTF-8 by now, so
        // the page is no longer used for them.
        PatientDatabase::loadForWindow(db(), shown, c.otherCodePage);
        EXPECT_EQ(patientdb::cellText(getCell(shown, 3, 1), c.otherCodePage), name);
    }
    // In a UTF-8 file only a cell that is not UTF-8 is read in the code page.
    writeDb(kHeaderLine + line({{2, "A.TDF"}, {3, "Dvořák"}, {24, folder()}}) + line({{2, "B.TDF"}, {3, "M\xfcller"}, {24, folder()}}));
    TMlb2 shown;
    // The decision is made for each cell. "Dvořák" is valid UTF-8 and stays, while the single byte
    // 0xFC is not and is read as "ü" in code page 1252.
    PatientDatabase::loadForWindow(db(), shown, 1252);
    EXPECT_EQ(getCell(shown, 3, 1), "Dvořák");
    EXPECT_EQ(getCell(shown, 3, 2), "Müller");
}

} // namespace

namespace {

// Every header column with texts the flat file must carry: its separator and escape, quotes,
// commas, line breaks, several scripts, emoji and the longest text a cell takes.
struct StoredField {
    quint16 tag;
    // The column, counted from 1, in which the text of this tag is stored. The order of the tags
    // is not the order of the columns: 0xFF03 goes to 5 and 0xFF02 to 6.
    int position;
    QString text;
};

std::vector<StoredField> oddFields()
{
    // The repeated pair is two characters but three UTF-16 units. Since the limit counts whole
    // characters, this text must be kept although its length in units is greater than the limit.
    QString longest = QString::fromUtf8("Ж😀").repeated(PatientRecord::kMaxHeaderTextChars / 2) + QLatin1Char('x');
    // Columns 3 to 23, one entry for each. Columns 2 and 24 are missing because they come from the
    // path and not from the header.
    return {
        {0xFFA7, 3, QString::fromUtf8("O'Brien \"Ёж\"")},
        {0xFF01, 4, QString::fromUtf8("Hélène; Dvořák")},
        {0xFF03, 5, QStringLiteral("22416")},
        {0xFF02, 6, QStringLiteral("12\\34\\n56\\")},
        {0xFF04, 7, QString::fromUtf8("Rue \"du Lac\", 12;  app. 3")},
        {0xFF05, 8, QString::fromUtf8("山田市, 東京")},
        {0xFF06, 9, QStringLiteral("+49 (0)30 / 123-45")},
        {0xFF07, 10, QStringLiteral("\"\"\"")},
        {0xFF08, 11, QStringLiteral("64")},
        {0xFF09, 12, QStringLiteral("F")},
        {0xFF0A, 13, QStringLiteral("172,5")},
        {0xFF0B, 14, QStringLiteral("81.25")},
        {0xFFA0, 15, QString::fromUtf8("Krankenkasse «Süd» 😀")},
        {0xFFA1, 16, QStringLiteral("A;B;C")},
        {0xFFA2, 17, QString::fromUtf8("王芳 & Co., Ltd.")},
        {0xFFA3, 18, QString::fromUtf8("Dr. Иванова, \"Анна\"")},
        {0xFFA4, 19, QStringLiteral("Sleep Lab\t\"North\"")},
        {0xFFA5, 20, QStringLiteral("line one\nline two;\n\n\\n stays, \"quoted\"")},
        {0xFFA6, 21, QStringLiteral("K5 / 2.01")},
        {0xFFA8, 22, longest},
        {0xFFA9, 23, QStringLiteral("A12342")},
    };
}

} // namespace

// What a data file's header holds comes back from the database exactly: added on open, replaced
// on save, shown, sorted and found again by its key, in a folder deeper than the older system's
// path limit whose names mix scripts and the file format's own separator and escape.
TEST_F(PatientDb, EveryFieldComesBackAsTheHeaderHoldsIt)
{
    QString folderName = QString::fromUtf8("Пациенты; \"患者\" 😀 a\\b, c");
    // Every round adds another level instead of lengthening one name, because a single name has a
    // limit of its own. The number keeps the levels different.
    while (folderName.size() < 300)
        folderName += QString::fromUtf8("/Ordner Žluť ")+ QString::number(folderName.size());
    ASSERT_TRUE(QDir(dir.path()).mkpath("data/" + folderName));
    const QString fileName = QString::fromUtf8("O'Brien \"Ёж\"; 山田 😀.TDF");
    const std::vector<StoredField> fields = oddFields();
    // The last name can be exchanged, so that the file can first be stored with another one and
    // the save then has something to replace.
    auto headerOf = [&](const QString &lastName) {
        QList<std::pair<quint16, QString>> list;
        for (const StoredField &f : fields)
            list.append({f.tag, f.position == 3 ? lastName : f.text});
        return list;
    };
    // Writes tag and text word by word, then the terminator. The length word counts the three
    // leading words and the body including the terminator, but not the two closing bytes.
    auto writeHeader = [&](const QList<std::pair<quint16, QString>> &list) {
        QByteArray body;
        for (const auto &[tag, text] : list) {
            tdftest::putWord(body, tag);
            for (QChar c : text)
                tdftest::putWord(body, c.unicode());
        }
        tdftest::putWord(body, 0xEEEE);
        QByteArray out = tdftest::words({0xBBBB, 3, quint16(3 + body.size() / 2)}) + body + QByteArray("\x00\x70", 2);
        return writeTdf(folderName + "/" + fileName, out);
    };
    const QString path = writeHeader(headerOf("first"));
    ASSERT_GT(path.size(), 300);

    // The three calls use three different code pages. The key must be found each time, so the save
    // removes one row and the last open adds none.
    ASSERT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), path, 1251).status, PatientDbStatus::Written);
    // The same path now holds the real last name, which the save has to bring into the database in
    // place of "first".
    ASSERT_EQ(writeHeader(headerOf(fields[0].text)), path);
    const PatientDbResult saved = PatientDatabase::AddTDFFileToDatabase(db(), path, 932);
    ASSERT_EQ(saved.status, PatientDbStatus::Written);
    EXPECT_EQ(saved.rowsRemoved, 1);
    ASSERT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), path, 1252).status, PatientDbStatus::Unchanged);

    const QByteArray written = dbBytes();
    // Compares every text, then rebuilds the path from its two cells and looks for the file. A
    // failed ASSERT in here leaves this lambda and not the whole test.
    auto expectRowHoldsFields = [&](TMlb2 &shown, int codePage) {
        ASSERT_EQ(rowCount(shown), 1);
        for (const StoredField &f : fields)
            EXPECT_EQ(patientdb::cellText(getCell(shown, f.position, 1), codePage), f.text) << f.position;
        const QString shownPath = patientdb::cellText(getCell(shown, 24, 1), codePage)
            + patientdb::cellText(getCell(shown, 2, 1), codePage);
        EXPECT_EQ(shownPath, path);
        EXPECT_TRUE(QFileInfo(shownPath).isFile());
    };
    for (int codePage : {1252, 1251, 932}) {
        SCOPED_TRACE(codePage);
        TMlb2 shown;
        // A load of a database that is in order must not write, whatever the code page, so the
        // bytes are compared after every load.
        ASSERT_EQ(PatientDatabase::loadForWindow(db(), shown, codePage).status, PatientDbStatus::Unchanged);
        expectRowHoldsFields(shown, codePage);
        EXPECT_EQ(dbBytes(), written);
    }
    // One row has no order to change, so the sort reads and writes the same data. Equal bytes show
    // that every escape is written just as it was read.
    ASSERT_EQ(PatientDatabase::sortByPosition(db(), 3, false, QLocale(QLocale::English)).status, PatientDbStatus::Written);
    EXPECT_EQ(dbBytes(), written);
    TMlb2 sorted = table();
    expectRowHoldsFields(sorted, 1252);
    // The removal by path finds the row too, so the key survives a name with separator, quotes and
    // emoji.
    EXPECT_EQ(RemoveTDFFileFromDatabase(db(), path).rowsRemoved, 1);
}

// A text longer than a cell takes is cut at whole characters; blanks around a text are not kept.
TEST_F(PatientDb, HeaderTextsAreCutAtWholeCharactersAndTrimmed)
{
    // One place is left below the limit. The first emoji fills it and the second is dropped.
    QString tooLong(PatientRecord::kMaxHeaderTextChars - 1, QLatin1Char('a'));
    tooLong += QString::fromUtf8("😀😀");
    const QString path = writeTdf("long.TDF", header({{0xFFA7, tooLong}, {0xFF01, QStringLiteral("  Anna \r\n")}}));
    ASSERT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), path).status, PatientDbStatus::Written);
    TMlb2 t = table();
    // left() counts UTF-16 units and an emoji takes two, so limit - 1 letters and one emoji are
    // limit + 1 units. A cut at the limit in units would have split the emoji.
    EXPECT_EQ(QString::fromUtf8(getCell(t, 3, 1)), tooLong.left(PatientRecord::kMaxHeaderTextChars + 1));
    EXPECT_EQ(getCell(t, 4, 1), "Anna");
}

// An older file's cells, separators and escapes included, are read once in its code page and
// kept as they were; the file is UTF-8 from then on and a later load leaves it untouched.
TEST_F(PatientDb, AnOlderFileKeepsEveryCellWhenReadOnce)
{
    // The name contains a separator and a backslash followed by the letter n, which must not turn
    // into a line break. The note has a real line break, for comparison.
    const QString lastName = QString::fromUtf8("Иванова; \"Анна\", \\n");
    const QString note = QString::fromUtf8("строка 1\nстрока 2");
    const QString path = writeTdf("old.TDF", header({{0xFFA7, lastName}}));
    QByteArray older = kHeaderLine;
    // In the file the separator is written as backslash and semicolon, the backslash as two of
    // them, and the line break as backslash and n. All of this is in code page 1251.
    older += line({{2, "old.TDF"},
                   {3, platform::CodePage::fromUnicode(1251, QString::fromUtf8("Иванова\\; \"Анна\", \\\\n"))},
                   {20, platform::CodePage::fromUnicode(1251, QString::fromUtf8("строка 1\\nстрока 2"))},
                   {24, folder()}});
    writeDb(older);
    TMlb2 shown;
    // The conversion to UTF-8 does not count as a change in the status. That it took place is seen
    // from the bytes, which differ from the older ones.
    ASSERT_EQ(PatientDatabase::loadForWindow(db(), shown, 1251).status, PatientDbStatus::Unchanged);
    EXPECT_EQ(patientdb::cellText(getCell(shown, 3, 1), 1251), lastName);
    EXPECT_EQ(patientdb::cellText(getCell(shown, 20, 1), 1251), note);
    const QByteArray converted = dbBytes();
    EXPECT_TRUE(patientdb::isUtf8(converted));
    EXPECT_NE(converted, older);
    for (int codePage : {1252, 932}) {
        TMlb2 again;
        // Other code pages no longer have any effect, and the file is not converted a second time:
        // the bytes stay those of the first load.
        PatientDatabase::loadForWindow(db(), again, codePage);
        EXPECT_EQ(QString::fromUtf8(getCell(again, 3, 1)), lastName);
        EXPECT_EQ(QString::fromUtf8(getCell(again, 20, 1)), note);
        EXPECT_EQ(dbBytes(), converted);
    }
    // Still found by its key under a third code page, so the data file is not added again.
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), path, 932).status, PatientDbStatus::Unchanged);
    EXPECT_EQ(dbBytes(), converted);
}

// A file the user made read-only is never replaced, for root too, and every operation says that
// its change was not written; an older file that could not be turned into UTF-8 says so on load.
TEST_F(PatientDb, AReadOnlyDatabaseIsKeptAndEveryChangeSaysItFailed)
{
    const QString path = patient("A.TDF", "Smith");
    const QString other = patient("B.TDF", "Jones");
    ASSERT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), path).status, PatientDbStatus::Written);
    // Replacing a file by renaming another over it needs write access to the folder alone, so the
    // file's own permissions would not prevent it. The operations have to respect them by
    // themselves.
    QFile::setPermissions(db(), QFileDevice::ReadOwner);
    const QByteArray before = dbBytes();
    // Each of these would write if it could: the open and the batch bring a new file, and a sort
    // or a repair writes even when the contents stay the same.
    const std::pair<const char *, std::function<PatientDbResult()>> operations[] = {
        {"open", [&] { return PatientDatabase::AddTDFFileToDatabaseOpen(db(), other); }},
        {"save", [&] { return PatientDatabase::AddTDFFileToDatabase(db(), path); }},
        {"batch", [&] { return PatientDatabase::AddTDFFilesToDatabaseOpen(db(), {other}); }},
        {"sort", [&] { return PatientDatabase::sortByPosition(db(), 3, false, QLocale(QLocale::English)); }},
        {"remove", [&] { return RemoveTDFFileFromDatabase(db(), path); }},
        {"remove all", [&] { return PatientDatabase::removeAllRows(db()); }},
        {"repair", [&] { return RepairPatientDbSchema(db()); }},
    };
    for (const auto &[name, operation] : operations) {
        EXPECT_EQ(operation().status, PatientDbStatus::WriteFailed) << name;
        EXPECT_EQ(dbBytes(), before) << name;
    }

    const QByteArray older = kHeaderLine + line({{2, "A.TDF"}, {3, "M\xfcller"}, {24, folder()}});
    // The permission is given back just long enough to put the older file in place, then taken
    // away again.
    QFile::setPermissions(db(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeDb(older);
    QFile::setPermissions(db(), QFileDevice::ReadOwner);
    TMlb2 shown;
    // The load would have turned the file into UTF-8 and reports that it could not. The table
    // still gets the converted text, so the window shows the right letters while the file stays as
    // it was.
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown, 1252).status, PatientDbStatus::WriteFailed);
    EXPECT_EQ(getCell(shown, 3, 1), "Müller");
    EXPECT_EQ(dbBytes(), older);
    QFile::setPermissions(db(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {

// The rows the window shows, held as read from the file, are the rows of the table's load for
// every file: one in order, and every one that load sets right, keeps or refuses; the file after
// either load is the same.
TEST_F(PatientDb, TheWindowsRowsAreTheTablesRowsForEveryFile)
{
    QByteArray names23 = kHeaderLine;
    names23.replace(";FOLDER\r\n", "\r\n");
    // The three bytes of the UTF-8 byte-order mark stand before the first column name, where a
    // reader that did not skip them would take them for part of it.
    QByteArray withBom = "\xEF\xBB\xBF" + kHeaderLine;
    QByteArray extraColumn = kHeaderLine;
    // A 25th column after the known ones. Both loads have to keep it together with its cells.
    extraColumn.replace("FOLDER\r\n", "FOLDER;NOTE\r\n");
    const QByteArray f = folder();
    const struct {
        const char *name;
        std::optional<QByteArray> file;
    } cases[] = {
        {"missing", std::nullopt},
        {"header only", kHeaderLine},
        {"in order", kHeaderLine + line({{2, "A.TDF"}, {3, "Adams"}, {24, f}}) + line({{2, "B.TDF"}, {3, "Dvořák"}, {24, f}})},
        {"escapes, CRs and a trailing backslash",
         kHeaderLine + line({{2, "A.TDF"}, {3, "Ad\\;ams\\nJr"}, {4, "x\ry"}, {19, "C:\\\\notes\\"}, {24, f}})
             + line({{2, "B.TDF"}, {3, "\\\\Brown"}, {24, "C:\\Data\\"}})},
        {"an old end mark inside a cell and at the end",
         kHeaderLine + line({{2, "A.TDF"}, {3, "Ad\x1A"}, {24, f}}) + "\x1A\x1A"},
        {"no line end after the last row", kHeaderLine + line({{2, "A.TDF"}, {3, "Adams"}, {24, f}}).chopped(2)},
        {"rows shorter than the columns", kHeaderLine + ";A.TDF;Adams\r\n\r\n;B.TDF\\\r\n" + line({{2, "C.TDF"}, {24, f}})},
        {"a column missing", names23 + line({{2, "A.TDF"}, {3, "Adams"}}, 23)},
        {"a byte-order mark", withBom + line({{2, "A.TDF"}, {3, "Adams"}, {24, f}})},
        {"a column after the 24", extraColumn + line({{2, "A.TDF"}, {25, "n\\;b"}, {24, f}}, 25)},
        {"a cell of the older system", kHeaderLine + line({{2, "A.TDF"}, {3, "M\xfcller"}, {24, f}})},
        {"a key twice in other letter case",
         kHeaderLine + line({{2, "A.TDF"}, {3, "Adams"}, {24, f}}) + line({{2, "a.tdf"}, {3, "ADAMS"}, {24, f.toUpper()}})},
        {"a key twice, the rows not equal",
         kHeaderLine + line({{2, "A.TDF"}, {3, "Adams"}, {24, f}}) + line({{2, "A.TDF"}, {3, "Brown"}, {24, f}})},
        {"more cells than columns", kHeaderLine + line({{2, "A.TDF"}, {24, f}, {25, "extra"}}, 25)},
        {"a NUL byte", kHeaderLine + QByteArray(";A.TDF\0;Adams\r\n", 15)},
        {"too many columns", QByteArray(kMlb2MaxFields + 1, ';') + "\r\n;A.TDF\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both loads may rewrite the file, so each gets the case's file anew. A case without
        // contents starts with no database at all.
        const auto reset = [&] {
            QFile::remove(db());
            QFile::remove(dir.filePath("PeloraPatDB-damaged-1.csv"));
            if (c.file)
                writeDb(*c.file);
        };
        reset();
        TMlb2 table;
        const PatientDbResult byTable = PatientDatabase::loadForWindow(db(), table);
        // The bytes are kept because the second load writes to the same path. It has to leave the
        // same file behind.
        const QByteArray fileByTable = dbBytes();
        // Loaded over the rows of an earlier load: nothing of them stays.
        PatientRows rows;
        // The row store is filled first with two rows from another file. Cells or counts left over
        // from them would differ from the table, which starts out empty.
        writeDb(kHeaderLine + line({{2, "Z.TDF"}, {3, "Zed"}, {24, f}}) + line({{2, "Y.TDF"}, {3, "Wye"}, {24, f}}));
        ASSERT_EQ(PatientDatabase::loadForWindow(db(), rows).status, PatientDbStatus::Unchanged);
        ASSERT_EQ(rows.rowCount(), 2);
        reset();
        const PatientDbResult byRows = PatientDatabase::loadForWindow(db(), rows);
        EXPECT_EQ(byRows.status, byTable.status);
        EXPECT_EQ(byRows.damage, byTable.damage);
        EXPECT_EQ(byRows.keptCopy, byTable.keptCopy);
        EXPECT_EQ(dbBytes(), fileByTable);
        ASSERT_EQ(rows.fieldCount(), fieldCount(table));
        ASSERT_EQ(rows.rowCount(), rowCount(table));
        for (int p = 1; p <= fieldCount(table); ++p)
            EXPECT_EQ(rows.fieldName(p), fieldName(table, p));
        for (int r = 1; r <= rowCount(table); ++r) {
            // The two calls take their arguments in opposite order: row and position for the row
            // store, position and row for the table.
            for (int p = 1; p <= fieldCount(table); ++p)
                EXPECT_EQ(rows.cell(r, p).toByteArray(), getCell(table, p, r)) << "row " << r << ", position " << p;
            // The keys are compared in folded form, since removal goes by the key of the row shown
            // and must reach the same row from either store.
            EXPECT_EQ(PatientKey::ofRow(rows, r).folded(), PatientKey::ofRow(table, r).folded());
        }
        // Rows and positions count from 1. A row or position outside the range gives an empty
        // cell, also when there are no rows at all, as in the case of the missing file.
        EXPECT_TRUE(rows.cell(0, 1).isEmpty());
        EXPECT_TRUE(rows.cell(1, fieldCount(table) + 1).isEmpty());
        EXPECT_TRUE(rows.cell(rowCount(table) + 1, 1).isEmpty());
        const PatientSearchPatterns patterns{"", "*a*", "", ""};
        // The same search over both stores must mark the same rows, so the search does not depend
        // on how the rows are held.
        EXPECT_EQ(searchPatientRows(rows, patterns), searchPatientRows(table, patterns));
    }
}

} // namespace
