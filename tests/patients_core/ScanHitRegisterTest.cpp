// The patient database as a drive scan writes it: each batch's rows appended under the lock, the
// file read whole only at the scan's start and after another instance changed it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <sys/stat.h>

#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientKey.h"
#include "patients/core/ScanHitRegister.h"
#include "patients_core/PatientDbLines.h"
#include "patients_core/TdfHeaderBuilder.h"
#include "platform/core/CodePage.h"
#include "shell/core/Mlb2.h"

namespace scan_hit_register_test {

namespace {

using tdftest::header;

using dbtest::bytesOf;
using dbtest::kHeaderLine;
using dbtest::line;
using dbtest::put;

qint64 inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
}

class ScanHitRegisterTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString db() const { return dir.filePath("PeloraPatDB.csv"); }
    QString data(const QString &name) const { return dir.filePath("data/" + name); }
    QByteArray folder() const { return (dir.path() + "/data/").toUtf8(); }

    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath("data")); }

    QString patient(const QString &name, const QString &lastName, quint16 version = 3) const
    {
        QFile f(data(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header({{0xFFA7, lastName}, {0xFF01, QStringLiteral("Anna")}}, version));
        return data(name);
    }
    // Files P<first>.TDF .. for the helper's scans.
    void patients(int first, int count) const
    {
        for (int n = first; n < first + count; ++n)
            patient(QStringLiteral("P%1.TDF").arg(n), QStringLiteral("Patient %1").arg(n));
    }
    // file name per row, and whether any key is there twice
    QStringList fileNames(bool *repeated = nullptr) const
    {
        TMlb2 t;
        EXPECT_TRUE(loadFromFile(t, db()));
        EXPECT_TRUE(t.loadFlaw.whole()) << "the file was not read whole, line " << t.loadFlaw.line;
        QStringList names;
        QSet<QByteArray> keys;
        for (int r = 1; r <= rowCount(t); ++r) {
            names << QString::fromUtf8(getCell(t, 2, r));
            keys.insert(PatientKey::ofRow(t, r).folded());
        }
        if (repeated)
            *repeated = keys.size() != names.size();
        return names;
    }
};

QProcess *startHelper(const QStringList &args)
{
    auto *p = new QProcess;
    p->start(QStringLiteral(PATIENTS_DB_HELPER), args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

} // namespace

// Whatever the file held before, a scan's batches leave it byte for byte as the whole load,
// change and write of each batch leaves it: its format, its UTF-8 and its repair; once the file is
// one the scan wrote or read whole, each batch is appended in place.
TEST_F(ScanHitRegisterTest, BatchesEndInTheFileAWholeWriteOfEachGives)
{
    patient("A.TDF", "Smith");
    const QStringList first = {patient("B.TDF", QString::fromUtf8("Dvořák; \"Ёж\"\\n")), dir.filePath("DATA/a.tdf"),
                               patient("C.TDF", QString::fromUtf8("山田")), patient("v4.TDF", "X", 4), data("B.TDF")};
    const QStringList second = {data("C.TDF"), patient("D.TDF", "Dunn"), data("missing.TDF"), patient("E.TDF", "Eve")};
    const QByteArray rowA = line({{2, "A.TDF"}, {3, "Smith"}, {24, folder()}});
    const struct {
        const char *name;
        std::optional<QByteArray> before;
        bool appendsAtOnce; // the first batch goes on the end of the file the scan's start left
    } cases[] = {
        {"no database yet", std::nullopt, true},
        {"a database of the program", kHeaderLine + rowA, true},
        {"an older file of fewer columns", QByteArray("#;1;PI_LASTNAME\r\n;A.TDF;Smith\r\n"), true},
        {"an older file in its code page", kHeaderLine + line({{2, "A.TDF"}, {3, "M\xfcller"}, {24, folder()}}), true},
        {"a last line without its end", kHeaderLine + rowA.chopped(2), false},
        {"the old end-of-file mark", kHeaderLine + rowA + "\x1a\x1a", false},
        {"columns beyond the 24th", kHeaderLine.chopped(2) + ";EXTRA\r\n" + rowA.chopped(2) + ";kept\r\n", true},
    };
    const QString whole = dir.filePath("whole.csv");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put(db(), c.before);
        put(whole, c.before);
        ScanHitRegister hits(db());
        const PatientDbResult opened = hits.open();
        const PatientDbResult reference = PatientDatabase::AddTDFFilesToDatabaseOpen(whole, {});
        EXPECT_EQ(opened.status, reference.status);
        EXPECT_EQ(opened.damage, reference.damage);
        EXPECT_EQ(bytesOf(db()), bytesOf(whole));
        for (int b = 0; b < 2; ++b) {
            const QStringList &batch = b == 0 ? first : second;
            const qint64 inode = inodeOf(db());
            const QByteArray before = bytesOf(db());
            const PatientDbResult added = hits.add(batch);
            const PatientDbResult expected = PatientDatabase::AddTDFFilesToDatabaseOpen(whole, batch);
            EXPECT_EQ(added.status, PatientDbStatus::Written);
            EXPECT_EQ(added.rowsAdded, expected.rowsAdded);
            EXPECT_EQ(bytesOf(db()), bytesOf(whole));
            // Appended: the same file, its earlier bytes where they were; a file as found that
            // cannot take a row at its end is written whole once.
            if (b == 1 || c.appendsAtOnce) {
                EXPECT_EQ(inodeOf(db()), inode);
                EXPECT_TRUE(bytesOf(db()).startsWith(before));
            }
        }
        // Found again, nothing is added and nothing written.
        EXPECT_EQ(hits.add(first + second).status, PatientDbStatus::Unchanged);
        EXPECT_EQ(bytesOf(db()), bytesOf(whole));
    }
    EXPECT_EQ(fileNames(), (QStringList{"A.TDF", "B.TDF", "C.TDF", "D.TDF", "E.TDF"}));
}

// A database that cannot be read whole takes no find: the scan's start and every batch leave it
// byte for byte, also once the scan has read it whole and another program damaged it since.
TEST_F(ScanHitRegisterTest, ADamagedDatabaseTakesNoFind)
{
    const QByteArray rowA = line({{2, "A.TDF"}, {3, "Smith"}, {24, folder()}});
    const QByteArray damaged = kHeaderLine + rowA + ";B.TDF;Brown\r\n";
    put(db(), damaged);
    ScanHitRegister scan(db());
    const PatientDbResult opened = scan.open();
    EXPECT_EQ(opened.status, PatientDbStatus::DatabaseDamaged);
    EXPECT_EQ(opened.damage, (TMlb2Flaw{TMlb2Flaw::Kind::MissingCells, 3}));
    EXPECT_EQ(scan.add({patient("C.TDF", "Clark")}).status, PatientDbStatus::DatabaseDamaged);
    EXPECT_EQ(bytesOf(db()), damaged);

    put(db(), kHeaderLine + rowA);
    ScanHitRegister later(db());
    ASSERT_EQ(later.open().status, PatientDbStatus::Unchanged);
    // Appended to in place while it is as the scan left it; not once a spreadsheet saved it.
    const QByteArray spreadsheet = QByteArray(kHeaderLine).replace(';', ',') + QByteArray(rowA).replace(';', ',');
    put(db(), spreadsheet);
    EXPECT_EQ(later.add({patient("D.TDF", "Dunn")}).status, PatientDbStatus::DatabaseDamaged);
    EXPECT_EQ(bytesOf(db()), spreadsheet);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"PeloraPatDB.csv"});
}

// Between two batches another instance saves, removes or scans: its rows stay, a row it removed
// does not come back, and every file has one row.
TEST_F(ScanHitRegisterTest, AnotherInstancesChangesBetweenBatchesAreKept)
{
    put(db(), kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}, {24, folder()}}));
    const QString a = patient("A.TDF", "Smith");
    ScanHitRegister scan(db());
    ASSERT_EQ(scan.open().status, PatientDbStatus::Unchanged);
    EXPECT_EQ(scan.add({patient("B.TDF", "Brown"), patient("C.TDF", "Clark")}).rowsAdded, 2);

    // A save in another window replaces the whole file; a removal there drops A.
    EXPECT_TRUE(PatientDatabase::AddTDFFileToDatabase(db(), patient("S.TDF", "Saved")).rowAdded);
    EXPECT_EQ(RemoveTDFFileFromDatabase(db(), a).rowsRemoved, 1);
    EXPECT_EQ(scan.add({patient("D.TDF", "Dunn"), data("B.TDF")}).rowsAdded, 1);

    // A scan of the other instance appends its own rows in turn.
    ScanHitRegister other(db());
    ASSERT_EQ(other.open().status, PatientDbStatus::Unchanged);
    EXPECT_EQ(other.add({patient("E.TDF", "Eve"), data("D.TDF")}).rowsAdded, 1);
    EXPECT_EQ(scan.add({data("E.TDF"), patient("F.TDF", "Fox")}).rowsAdded, 1);
    EXPECT_EQ(other.add({data("F.TDF"), patient("G.TDF", "Gray")}).rowsAdded, 1);

    bool repeated = true;
    EXPECT_EQ(fileNames(&repeated), (QStringList{"B.TDF", "C.TDF", "S.TDF", "D.TDF", "E.TDF", "F.TDF", "G.TDF"}));
    EXPECT_FALSE(repeated);
}

// A batch that cannot be written leaves the file as it was and says so; the same finds go in once
// it can be written again. A write cut short on a full disk is taken back whole.
TEST_F(ScanHitRegisterTest, AFailedAppendLeavesTheFileAsItWas)
{
    put(db(), kHeaderLine + line({{2, "A.TDF"}, {3, "Smith"}, {24, folder()}}));
    const QByteArray original = bytesOf(db());
    ScanHitRegister hits(db());
    ASSERT_EQ(hits.open().status, PatientDbStatus::Unchanged);
    const QStringList batch = {patient("B.TDF", "Brown"), patient("C.TDF", "Clark")};
    ASSERT_TRUE(QFile::setPermissions(db(), QFileDevice::ReadOwner));
    const PatientDbResult refused = hits.add(batch);
    EXPECT_EQ(refused.status, PatientDbStatus::WriteFailed);
    EXPECT_EQ(refused.rowsAdded, 0);
    EXPECT_EQ(bytesOf(db()), original);
    ASSERT_TRUE(QFile::setPermissions(db(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(hits.add(batch).rowsAdded, 2);
    EXPECT_EQ(fileNames(), (QStringList{"A.TDF", "B.TDF", "C.TDF"}));

    // Room for 100 bytes more: a batch of 20 rows stops short, and nothing of it stays.
    patients(0, 20);
    const QByteArray before = bytesOf(db());
    QProcess full;
    full.start(QStringLiteral(PATIENTS_DB_HELPER), {"register", db(), dir.filePath("data"), "0", "20", "20", "0", "100"});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitCode(), 1) << full.readAllStandardError().toStdString();
    EXPECT_EQ(full.readAllStandardOutput().trimmed(), QByteArray::number(int(PatientDbStatus::WriteFailed)) + " 0");
    EXPECT_EQ(bytesOf(db()), before);
}

// Two instances scanning overlapping files at once, beside a third that opens others one by one:
// every file has exactly one row, none is lost.
TEST_F(ScanHitRegisterTest, InstancesScanningAtOnceLoseNoRow)
{
    constexpr int kFiles = 350;
    patients(0, kFiles);
    const QString folder = dir.filePath("data");
    std::unique_ptr<QProcess> scans[] = {
        std::unique_ptr<QProcess>(startHelper({"register", db(), folder, "0", "200", "17", "1"})),
        std::unique_ptr<QProcess>(startHelper({"register", db(), folder, "100", "200", "23", "1"})),
        std::unique_ptr<QProcess>(startHelper({"add", db(), folder, "300", "50"})),
    };
    for (auto &p : scans) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    bool repeated = true;
    const QStringList names = fileNames(&repeated);
    EXPECT_EQ(names.size(), kFiles);
    EXPECT_FALSE(repeated);
    EXPECT_FALSE(QFile::exists(db() + ".lock"));
}

// A scan killed while it registers keeps every batch it finished: the file reads whole, one row a
// file, and the next scan adds the rest.
TEST_F(ScanHitRegisterTest, AScanKilledMidwayKeepsWhatItRegistered)
{
    constexpr int kFiles = 400;
    patients(0, kFiles);
    put(db(), kHeaderLine);
    std::unique_ptr<QProcess> scan(startHelper({"register", db(), dir.filePath("data"), "0", QString::number(kFiles), "10", "20"}));
    // Killed once some batches are on the disk, in the midst of the others.
    int batchesDone = 0;
    while (batchesDone < 5 && scan->state() == QProcess::Running) {
        scan->waitForReadyRead(100);
        batchesDone += int(scan->readAllStandardOutput().count('\n'));
    }
    ASSERT_EQ(scan->state(), QProcess::Running) << "the scan ended before it was killed";
    scan->kill();
    ASSERT_TRUE(scan->waitForFinished());
    const int kept = int(fileNames().size());
    EXPECT_GE(kept, 5 * 10);
    EXPECT_LT(kept, kFiles);

    ScanHitRegister next(db());
    ASSERT_NE(next.open().status, PatientDbStatus::DatabaseDamaged);
    QStringList all;
    for (int n = 0; n < kFiles; ++n)
        all << data(QStringLiteral("P%1.TDF").arg(n));
    EXPECT_EQ(next.add(all).rowsAdded, kFiles - kept);
    bool repeated = true;
    EXPECT_EQ(fileNames(&repeated).size(), kFiles);
    EXPECT_FALSE(repeated);
}

} // namespace scan_hit_register_test
