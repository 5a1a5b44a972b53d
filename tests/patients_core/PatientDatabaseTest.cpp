// The patient database file: schema repair, the add and remove operations and their key rules.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <QTemporaryDir>

#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientKey.h"
#include "patients_core/TdfHeaderBuilder.h"
#include "platform/core/AppPaths.h"
#include "platform/core/SharedFileLock.h"
#include "shell/core/Mlb2.h"

namespace {

using tdftest::header;

const QByteArray kHeaderLine =
    "#;1;PI_LASTNAME;PI_NAME;PI_DATE_OF_BIRTH;PI_ID;PI_STREET;PI_CITY;PI_PHONE1;PI_PHONE2;PI_AGE;PI_SEX;"
    "PI_HEIGHT;PI_WEIGHT;AI_INSURANCE_COMPANY;AI_INSURANCE_NUMBER;AI_EMPLOYER;AI_PHYSICIAN;AI_HOSPITAL;"
    "AI_ADMISSION_NOTE;AI_MACHINE;MASKTYPE;SERIALNO;FOLDER\r\n";

// One file line of `count` cells, the given positions filled.
QByteArray line(std::initializer_list<std::pair<int, QByteArray>> cells, int count = PatientDbColumns::kCount)
{
    QList<QByteArray> out(count);
    for (const auto &[position, text] : cells)
        out[position - 1] = text;
    return out.join(';') + "\r\n";
}

class PatientDb : public testing::Test {
protected:
    QTemporaryDir dir;
    QString db() const { return dir.filePath("PeloraPatDB.csv"); }
    QString data(const QString &name) const { return dir.filePath("data/" + name); }

    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath("data")); }

    QString writeTdf(const QString &name, const QByteArray &bytes) const
    {
        QFile f(data(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return data(name);
    }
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
        TMlb2 t = table();
        std::vector<std::string> out;
        for (int r = 1; r <= rowCount(t); ++r) {
            goRow(t, r);
            out.push_back((getData(t, "1") + "|" + getData(t, "PI_LASTNAME")).toStdString());
        }
        return out;
    }
    QByteArray folder() const { return (dir.path() + "/data/").toUtf8(); }
};

TEST_F(PatientDb, FirstOpenCreatesDatabaseWithOneRow)
{
    const QString tdf = patient("A.TDF", "Smith");
    const PatientDbResult result = PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf);
    EXPECT_EQ(result.status, PatientDbStatus::Written);
    EXPECT_TRUE(result.rowAdded);
    EXPECT_EQ(result.headerResult, 21);
    EXPECT_EQ(dbBytes(), kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}, {4, "Anna"}, {24, folder()}}));
}

TEST_F(PatientDb, SaveOnMissingDatabaseCreatesNothing)
{
    const QString tdf = patient("A.TDF", "Smith");
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabase(db(), tdf).status, PatientDbStatus::NoDatabase);
    EXPECT_EQ(RemoveTDFFileFromDatabase(db(), tdf).status, PatientDbStatus::NoDatabase);
    EXPECT_FALSE(QFile::exists(db()));
}

TEST_F(PatientDb, OpenOfKnownKeyKeepsOlderRow)
{
    const QString tdf = patient("A.TDF", "Smith");
    PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf);
    patient("A.TDF", "Jones");
    const QByteArray before = dbBytes();
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), tdf).status, PatientDbStatus::Unchanged);
    // a path differing only in letter case has the same key
    const QString other = dir.filePath("DATA/a.tdf");
    EXPECT_EQ(PatientDatabase::AddTDFFileToDatabaseOpen(db(), other).status, PatientDbStatus::Unchanged);
    EXPECT_EQ(dbBytes(), before);
    EXPECT_EQ(rows(), std::vector<std::string>{"A.TDF|Smith"});
}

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
    rowsText += line({{2, " a.tdf "}, {3, "Second"}, {24, f.toUpper() + " "}});
    rowsText += line({{2, "B.TDF"}, {3, "Brown"}, {24, f}});
    writeDb(kHeaderLine + rowsText);
    const QString b = patient("B.TDF", "Newer");
    const PatientDbResult result = PatientDatabase::AddTDFFileToDatabase(db(), b);
    EXPECT_EQ(result.rowsRemoved, 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"C.TDF|Only", " a.tdf |Second", "B.TDF|Newer"}));
}

TEST_F(PatientDb, ABatchAddsWhatOneByOneAddsWithOneWrite)
{
    patient("A.TDF", "Smith");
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
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const auto put = [](const QString &path, const std::optional<QByteArray> &bytes) {
        QFile::remove(path);
        if (!bytes)
            return;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*bytes);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
            QFile f(db());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const PatientDbResult again = PatientDatabase::AddTDFFilesToDatabaseOpen(db(), batch);
        EXPECT_EQ(again.status, PatientDbStatus::Unchanged);
        EXPECT_EQ(again.rowsAdded, 0);
        EXPECT_EQ(QFileInfo(db()).lastModified(), old);
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"A.TDF|Smith", "B.TDF|Brown", "C.TDF|Clark", "D.TDF|Dunn"}));
}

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
    EXPECT_TRUE(result.rowAdded);
    TMlb2 t = table();
    goFirst(t);
    EXPECT_EQ(getData(t, "PI_LASTNAME"), "M\xfcller");
    EXPECT_EQ(getData(t, "SERIALNO"), "SN 42");
    EXPECT_EQ(getData(t, "1"), "never-written.TDF");
}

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
    EXPECT_EQ(RepairPatientDbSchema(db()), PatientDbStatus::Written);
    EXPECT_EQ(dbBytes(), kHeaderLine);
}

TEST_F(PatientDb, RepairAppendsMissingColumnAndForcesNames)
{
    struct Case {
        const char *name;
        QByteArray file;
        QByteArray expected;
    };
    QByteArray names23 = kHeaderLine;
    names23.replace(";FOLDER\r\n", "\r\n");
    QByteArray wrongNames = kHeaderLine;
    wrongNames.replace("#;1;", "1;#;").replace("PI_CITY", "city");
    const Case cases[] = {
        {"23 columns", names23 + ";A.TDF;Smith\r\n", kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}})},
        {"names forced by position", wrongNames + ";A.TDF\r\n", kHeaderLine + line({{2, "A.TDF"}})},
        {"columns after the 24th kept", QByteArray(kHeaderLine).replace("\r\n", ";EXTRA\r\n") + line({{2, "A"}, {25, "x"}}, 25),
         QByteArray(kHeaderLine).replace("\r\n", ";EXTRA\r\n") + line({{2, "A"}, {25, "x"}}, 25)},
        {"three other columns", "a;b;c\r\n1;2;3\r\n", QByteArray(kHeaderLine).replace("\r\n", ";MASKTYPE;SERIALNO;FOLDER\r\n")
                                                           + line({{1, "1"}, {2, "2"}, {3, "3"}}, 27)},
        {"empty file", "", kHeaderLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeDb(c.file);
        EXPECT_EQ(RepairPatientDbSchema(db()), PatientDbStatus::Written);
        EXPECT_EQ(dbBytes().toStdString(), c.expected.toStdString());
    }
}

TEST_F(PatientDb, UnreadableDatabaseIsNeverOverwritten)
{
    // More fields than the table engine reads: every operation leaves the file as it is.
    const QByteArray huge = QByteArray(kMlb2MaxFields + 1, ';') + "\r\n;A.TDF\r\n";
    writeDb(huge);
    const QString tdf = patient("A.TDF", "Smith");
    EXPECT_EQ(RepairPatientDbSchema(db()), PatientDbStatus::DatabaseUnreadable);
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
    EXPECT_NE(PatientDatabase::AddTDFFileToDatabaseOpen(folderPath, patient("A.TDF", "S")).status,
              PatientDbStatus::Written);
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
}

TEST_F(PatientDb, OpenAddsToTableInMemoryOnly)
{
    TMlb2 t;
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        addField(t, PatientDbColumns::name(p));
    const PatientDbResult result = PatientDatabase::AddTDFFileToOpenDatabase(t, patient("A.TDF", "Smith"));
    EXPECT_TRUE(result.rowAdded);
    EXPECT_EQ(rowCount(t), 1);
    EXPECT_EQ(getData(t, "PI_LASTNAME"), "Smith");
    EXPECT_FALSE(QFile::exists(db()));
}

TEST_F(PatientDb, DatabasePathFallsBackToProgramFolder)
{
    platform::AppPaths::setProgramFolder(dir.path());
    EXPECT_EQ(PatientDatabase::databasePath(dir.filePath("data")), dir.filePath("data/PeloraPatDB.csv"));
    EXPECT_EQ(PatientDatabase::databasePath(dir.filePath("nowhere")), dir.filePath("PeloraPatDB.csv"));
    EXPECT_EQ(PatientDatabase::databasePath(QString()), dir.filePath("PeloraPatDB.csv"));
    platform::AppPaths::setProgramFolder(QString());
}

TEST_F(PatientDb, WindowLoadRepairsRemovesRepeatsAndWritesOnlyChanges)
{
    // Missing: created with its header line and no rows, for its owner only.
    TMlb2 shown;
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown), PatientDbStatus::Written);
    EXPECT_EQ(rowCount(shown), 0);
    EXPECT_EQ(fieldCount(shown), PatientDbColumns::kCount);
    EXPECT_EQ(dbBytes(), kHeaderLine);
    EXPECT_EQ(QFileInfo(db()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_FALSE(QFile::exists(db() + ".lock"));

    // 23 columns and a row repeated in other letter case: repaired, the repeat removed, written.
    QByteArray names23 = kHeaderLine;
    names23.replace(";FOLDER\r\n", "\r\n");
    writeDb(names23 + line({{2, "A.TDF"}, {3, "Smith"}}, 23) + line({{2, "B.TDF"}, {3, "Brown"}}, 23)
            + line({{2, "a.tdf"}, {3, "SMITH"}}, 23));
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown), PatientDbStatus::Written);
    EXPECT_EQ(rowCount(shown), 2);
    const QByteArray repaired = kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}}) + line({{2, "B.TDF"}, {3, "Brown"}});
    EXPECT_EQ(dbBytes(), repaired);

    // Nothing to change: the file is left alone.
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown), PatientDbStatus::Unchanged);
    EXPECT_EQ(dbBytes(), repaired);
}

TEST_F(PatientDb, WindowLoadOfUnreadableFileShowsNothingAndKeepsIt)
{
    const QByteArray huge = QByteArray(kMlb2MaxFields + 1, ';') + "\r\n;A.TDF\r\n";
    writeDb(huge);
    TMlb2 shown;
    EXPECT_EQ(PatientDatabase::loadForWindow(db(), shown), PatientDbStatus::DatabaseUnreadable);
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
    const Case cases[] = {
        {3, true, {"C.TDF|Adams", "B.TDF|Brown", "A.TDF|smith"}},
        {3, false, {"A.TDF|smith", "B.TDF|Brown", "C.TDF|Adams"}},
        {11, true, {"B.TDF|Brown", "C.TDF|Adams", "A.TDF|smith"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(PatientDatabase::sortByPosition(db(), c.position, c.ascending).status, PatientDbStatus::Written);
        EXPECT_EQ(rows(), c.expected);
    }
    EXPECT_EQ(PatientDatabase::countRows(db()), 3);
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
    PatientDatabase::sortByPosition(db(), 3, false);
    PatientDbResult result = PatientDatabase::removeRowsWithKey(db(), brown);
    EXPECT_EQ(result.rowsRemoved, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"C.TDF|Clark", "A.TDF|Adams"}));
    // Gone already: nothing else is touched.
    result = PatientDatabase::removeRowsWithKey(db(), brown);
    EXPECT_EQ(result.rowsRemoved, 0);
    EXPECT_EQ(rows().size(), 2u);

    result = PatientDatabase::removeAllRows(db());
    EXPECT_EQ(result.rowsRemoved, 2);
    EXPECT_EQ(dbBytes(), kHeaderLine);
    QFile::remove(db());
    EXPECT_EQ(PatientDatabase::removeAllRows(db()).status, PatientDbStatus::NoDatabase);
    EXPECT_EQ(PatientDatabase::sortByPosition(db(), 3, true).status, PatientDbStatus::NoDatabase);
    EXPECT_FALSE(QFile::exists(db()));
}

TEST_F(PatientDb, LockFileIsPrivateAndExclusive)
{
    platform::SharedFileLock other(db());
    ASSERT_TRUE(other.isLocked());
    EXPECT_EQ(QFileInfo(db() + ".lock").permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    platform::SharedFileLock second(db(), 50);
    EXPECT_FALSE(second.isLocked());
}

} // namespace
