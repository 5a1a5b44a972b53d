#include <gtest/gtest.h>

#include "data_core/CrdFixture.h"
#include "data_core/TdfFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "data/core/CardImport.h"
#include "data/core/CardVerdict.h"
#include "data/core/CrdLogFile.h"
#include "data/core/LoadedDataSet.h"

#include <optional>

#include "common/SpecialFiles.h"

namespace card_import_test {

using namespace data;
using namespace tdf_fixture;
using crd_fixture::crdFile;

namespace {

// n records of recordBytes, each filled with its own byte value (never 0xFF).
QByteArray records(int first, int n, int recordBytes)
{
    QByteArray out;
    for (int i = first; i < first + n; ++i)
        out += QByteArray(recordBytes, char(i % 200));
    return out;
}

QByteArray erased(int bytes)
{
    return QByteArray(bytes, '\xFF');
}

} // namespace

TEST(CrdLogFile, RingBufferIsPutInTimeOrder)
{
    constexpr int R = kCrdDetailRecordBytes;
    const QByteArray oldRecord = QByteArray("\xFF\xFF", 2) + records(90, 1, R).mid(2); // starts like erased bytes
    const struct {
        const char *name;
        quint32 position;
        QByteArray area;
        QByteArray expected;
    } cases[] = {
        {"not wrapped", 3 * R, records(0, 3, R) + erased(7 * R), records(0, 3, R)},
        {"wrapped", 2 * R, records(10, 2, R) + records(0, 8, R), records(0, 8, R) + records(10, 2, R)},
        {"wrapped after an erased run", 2 * R, records(10, 2, R) + erased(3 * R) + records(0, 5, R),
         records(0, 5, R) + records(10, 2, R)},
        {"wrapped to write position 0", 0, records(0, 10, R), records(0, 10, R)},
        {"oldest record starts with 0xFF", 2 * R, records(10, 2, R) + oldRecord + records(0, 7, R),
         oldRecord + records(0, 7, R) + records(10, 2, R)},
        {"erased card", 0, erased(10 * R), QByteArray()},
        {"erased card, position inside", 4 * R, erased(10 * R), erased(4 * R)},
        {"position beyond the data", 100 * R, records(0, 10, R), records(0, 10, R)},
        {"trailing partial record kept", 0, records(0, 2, R) + "abc", records(0, 2, R) + "abc"},
        {"erased tail shorter than a record", 2 * R, records(10, 2, R) + erased(R + 5), records(10, 2, R)},
    };
    for (const auto &c : cases) {
        const CrdLog log = readCrdLog(crdFile("PK3 1.23", "SN1", c.position, c.area), R, false);
        EXPECT_TRUE(log.opened);
        EXPECT_EQ(log.records, c.expected) << c.name;
        EXPECT_EQ(log.identification, "PK3 1.23");
        EXPECT_EQ(log.serial, "SN1");
    }
}

TEST(CrdLogFile, EventWordsAreWholeWordsAndShortFilesAreBounded)
{
    // A write position inside a word: the newer part keeps its whole words; the word being
    // written is neither, and the run and the older part are looked for from the next word on.
    const QByteArray area = QByteArray("AAAABBBBCC", 10) + erased(6) + QByteArray("DDDDEEEEF", 9);
    const CrdLog log = readCrdLog(crdFile("PK5", "", 10, area), kCrdEventRecordBytes, true);
    EXPECT_EQ(log.records, "DDDDEEEEAAAABBBB");

    // Texts fill their whole field without a terminator; a file shorter than its header has no log.
    const QByteArray longText(30, 'x');
    QByteArray shortFile = crdFile(longText.left(24), "S", 1000, QByteArray());
    shortFile.truncate(60);
    const CrdLog cut = readCrdLog(shortFile, kCrdDetailRecordBytes, false);
    EXPECT_EQ(cut.identification, QString(24, 'x'));
    EXPECT_EQ(cut.writePosition, 1000u);
    EXPECT_TRUE(cut.records.isEmpty());
    EXPECT_TRUE(readCrdLog(QByteArray(20, 'y'), 8, false).records.isEmpty());
    EXPECT_FALSE(readCrdLogFile(QStringLiteral("/nonexistent/EVENT.CRD"), 4, true, kEventCrdMaxBytes).opened);
}

// The logs' records here start no session: the usage words give no year to date one by.
TEST(CardImport, FolderFilesAndModelDecideWhatIsRead)
{
    QTemporaryDir dir;
    const QByteArray words = QByteArray::fromHex("01000000020000000300000004000000");
    ASSERT_TRUE(writeFile(dir.filePath("event.crd"), crdFile("PK5 1.00", "K5SERIAL", 16, words + erased(64))));
    ASSERT_TRUE(writeFile(dir.filePath("Detail.CRD"), crdFile("PK5 1.10", "K5SERIAL", 32, records(10, 2, 16) + erased(32))));
    ASSERT_TRUE(writeFile(dir.filePath("BREATH.CRD"), crdFile("PK5 1.00", "K5SERIAL", 8, records(10, 1, 8) + erased(16))));
    ASSERT_TRUE(writeFile(dir.filePath("SETTINGS.CRD"), "settings"));

    CardFiles files = findCardFiles(dir.path());
    ASSERT_TRUE(files.present());
    CardVerdict verdict = readCard(dir.path(), files);
    ASSERT_EQ(verdict.outcome, CardOutcome::Imported);
    EXPECT_TRUE(verdict.findings.isEmpty());
    CardRead &card = verdict.card;
    EXPECT_EQ(card.identification, "PK5 1.10"); // the detail log's, of the same device
    EXPECT_EQ(card.serial, "K5SERIAL");
    EXPECT_EQ(card.complianceWords, (QList<qint32>{1, 2, 3, 4}));
    EXPECT_EQ(card.detailBytes, records(10, 2, 16));
    EXPECT_EQ(card.breathBytes, records(10, 1, 8)); // a Pelora K5 keeps a breath log

    LoadedDataSet set;
    moveCardIntoDataSet(std::move(card), set, true);
    EXPECT_EQ(set.complianceByteCount, 16);
    EXPECT_EQ(set.complianceWordsAsRead, set.complianceWords);
    EXPECT_EQ(set.eventIndexValues->size(), 4);
    EXPECT_EQ(set.detailByteCount, 32);
    EXPECT_EQ(set.breathByteCount, 8);

    // Another model: BREATH.CRD is not read, whatever its header says.
    for (const char *name : {"event.crd", "Detail.CRD"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("PK3 1.23");
    }
    ASSERT_TRUE(writeFile(dir.filePath("BREATH.CRD"), crdFile("XYZ", "other", 8, records(10, 1, 8))));
    verdict = readCard(dir.path(), findCardFiles(dir.path()));
    EXPECT_EQ(verdict.outcome, CardOutcome::Imported);
    EXPECT_TRUE(verdict.findings.isEmpty());
    EXPECT_TRUE(verdict.card.breathBytes.isEmpty());

    // One file missing: the card is not there.
    QFile::remove(dir.filePath("SETTINGS.CRD"));
    files = findCardFiles(dir.path());
    EXPECT_FALSE(files.present());
    EXPECT_TRUE(files.settings.isEmpty());
    EXPECT_FALSE(findCardFiles(dir.filePath("none")).present());
}

// A log file shorter than its header is empty or was cut: a detail or breath log is named and
// left out, the device is the one the usage log names; a cut usage log leaves nothing to import.
TEST(CardImport, EmptyOrCutLogFilesAreNamed)
{
    const QByteArray words = QByteArray::fromHex("01000000020000000300000004000000");
    const QByteArray event = crdFile("PK5 1.00", "K5SERIAL", 16, words + erased(64));
    const QByteArray detail = crdFile("PK5 1.00", "K5SERIAL", 32, records(10, 2, 16) + erased(32));
    const QByteArray breath = crdFile("PK5 1.00", "K5SERIAL", 8, records(10, 1, 8) + erased(16));
    const struct {
        const char *name;
        int eventBytes, detailBytes, breathBytes; // -1: whole
        QStringList cut;
        bool refused;
        CardFault fault = CardFault::HeaderCut;
    } cases[] = {
        {"whole card", -1, -1, -1, {}, false},
        {"empty detail log", -1, 0, -1, {"DETAIL.CRD"}, false},
        {"detail log cut inside its header", -1, 100, -1, {"DETAIL.CRD"}, false},
        {"detail and breath logs empty", -1, 0, 0, {"DETAIL.CRD", "BREATH.CRD"}, false},
        {"empty usage log", 0, -1, -1, {"EVENT.CRD"}, true},
        {"usage log cut inside its header", 100, -1, -1, {"EVENT.CRD"}, true},
        // Its header is whole: it is read, and named because it ends before its write position.
        {"header only", 512, -1, -1, {"EVENT.CRD"}, false, CardFault::DataCut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto put = [&dir](const char *name, const QByteArray &bytes, int size) {
            return writeFile(dir.filePath(QLatin1String(name)), size < 0 ? bytes : bytes.left(size));
        };
        ASSERT_TRUE(put("EVENT.CRD", event, c.eventBytes));
        ASSERT_TRUE(put("DETAIL.CRD", detail, c.detailBytes));
        ASSERT_TRUE(put("BREATH.CRD", breath, c.breathBytes));
        ASSERT_TRUE(put("SETTINGS.CRD", "settings", -1));
        const CardVerdict verdict = readCard(dir.path(), findCardFiles(dir.path()));
        EXPECT_EQ(verdict.outcome, c.refused ? CardOutcome::Refused : CardOutcome::Imported);
        QStringList cut;
        for (const CardFinding &f : verdict.findings) {
            EXPECT_EQ(f.fault, c.fault);
            cut << QFileInfo(f.path).fileName();
        }
        EXPECT_EQ(cut, c.cut);
        if (!c.refused) {
            EXPECT_EQ(verdict.card.identification, "PK5 1.00");
            EXPECT_EQ(verdict.card.serial, "K5SERIAL");
        }
    }
}

TEST(CardImport, ProgressEstimate)
{
    EXPECT_EQ(cardImportSecondsEstimate(3145728, 524288), 50);
    EXPECT_EQ(cardImportSecondsEstimate(3145728, 0), 40);
    EXPECT_EQ(cardImportSecondsEstimate(0, 524288), 35);
    EXPECT_EQ(cardImportSecondsEstimate(400001, 0), 5);
}

// Records lie at whole multiples of their size in the data area. A write position inside a
// record points into the record being written: the newer part ends before it (a detail or
// breath log keeps the bytes up to the position as a partial record its decoder skips), and
// the older part starts at the next whole record, never in the middle of one.
TEST(CrdLogFile, WritePositionInsideARecordKeepsTheRecordsWhole)
{
    for (const int R : {kCrdEventRecordBytes, kCrdDetailRecordBytes, kCrdBreathRecordBytes}) {
        const bool whole = R == kCrdEventRecordBytes;
        const int half = R / 2;
        const struct {
            const char *name;
            quint32 position;
            QByteArray area;
            QByteArray expected;
        } cases[] = {
            {"never wrapped, inside the last record", quint32(4 * R + half), records(0, 5, R) + erased(6 * R),
             records(0, 4, R) + (whole ? QByteArray() : records(4, 1, R).left(half))},
            {"wrapped, inside the second record", quint32(R + half), records(10, 2, R) + records(0, 8, R),
             records(0, 8, R) + records(10, 1, R) + (whole ? QByteArray() : records(11, 1, R).left(half))},
            {"wrapped, inside the first record", quint32(half), records(10, 1, R) + erased(2 * R) + records(0, 7, R),
             records(0, 7, R) + (whole ? QByteArray() : records(10, 1, R).left(half))},
        };
        for (const auto &c : cases)
            EXPECT_EQ(readCrdLog(crdFile("PK5 1.00", "S", c.position, c.area), R, whole).records, c.expected)
                << c.name << ", records of " << R;
    }
}

// A log file larger than the device's log memory of its kind (a damaged file, or one no
// device wrote) is named at once and never read.
TEST(CardImport, FilesLargerThanTheirLogAreRefusedUnread)
{
    QTemporaryDir dir;
    for (const char *name : {"EVENT.CRD", "DETAIL.CRD", "BREATH.CRD"})
        ASSERT_TRUE(writeFile(dir.filePath(name), crdFile("PK5 1.00", "S", 16, records(0, 4, 16))));
    ASSERT_TRUE(writeFile(dir.filePath("SETTINGS.CRD"), "settings"));
    const CardFiles files = findCardFiles(dir.path());
    const struct {
        const char *name;
        CardLog log;
        qint64 largest; // the largest size still read
    } cases[] = {{"EVENT.CRD", CardLog::Event, 512 + 131072},
                 {"DETAIL.CRD", CardLog::Detail, 512 + 3145728},
                 {"BREATH.CRD", CardLog::Breath, 512 + 524288}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.resize(c.largest));
        EXPECT_NE(readCard(dir.path(), files).findings.value(0).fault, CardFault::Oversized);
        ASSERT_TRUE(f.resize(300LL * 1024 * 1024)); // sparse: nothing is written
        const CardVerdict verdict = readCard(dir.path(), files);
        EXPECT_EQ(verdict.outcome, CardOutcome::Refused);
        const platform::FileFailure tooLarge{platform::FileFault::TooLarge, 0, 300LL * 1024 * 1024, c.largest};
        EXPECT_EQ(verdict.findings, (QList<CardFinding>{{c.log, dir.filePath(c.name), CardFault::Oversized, tooLarge}}));
        EXPECT_TRUE(verdict.card.complianceWords.isEmpty() && verdict.card.detailBytes.isEmpty());
        // The same bytes handed over as read are refused alike.
        CardImages images;
        images.files = files;
        images.event = images.detail = images.breath = crdFile("PK5 1.00", "S", 16, records(0, 4, 16));
        (c.log == CardLog::Event ? images.event : c.log == CardLog::Detail ? images.detail : images.breath) =
            QByteArray(c.largest + 1, '\x01');
        EXPECT_EQ(judgeCard(images).findings.value(0).fault, CardFault::Oversized);
        ASSERT_TRUE(f.resize(512 + 64));
    }
}


// A log file that is no regular file (a pipe, a socket, a link to a device that reads without end,
// a folder) or one its reader may not read is refused by what it is, at once, with its cause: the
// usage log refuses the card, a detail or breath log is left out of the import.
TEST(CardImport, LogFilesThatCannotBeReadAreRefusedAtOnceWithTheirCause)
{
    using platform::FileFault;
    enum Kind { Pipe, Socket, EndlessDevice, Folder, Unreadable };
    const struct {
        const char *name;
        CardLog log;
        Kind kind;
        FileFault fault;
    } cases[] = {{"DETAIL.CRD", CardLog::Detail, Pipe, FileFault::NotRegular},
                 {"DETAIL.CRD", CardLog::Detail, Socket, FileFault::NotRegular},
                 {"DETAIL.CRD", CardLog::Detail, EndlessDevice, FileFault::NotRegular},
                 {"EVENT.CRD", CardLog::Event, Folder, FileFault::NotRegular},
                 {"EVENT.CRD", CardLog::Event, Pipe, FileFault::NotRegular},
                 {"BREATH.CRD", CardLog::Breath, Socket, FileFault::NotRegular},
                 {"DETAIL.CRD", CardLog::Detail, Unreadable, FileFault::Permission},
                 {"EVENT.CRD", CardLog::Event, Unreadable, FileFault::Permission}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        QTemporaryDir dir;
        // Readable by anyone but the file under test, so that an ordinary user reads the others.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
        for (const char *name : {"EVENT.CRD", "DETAIL.CRD", "BREATH.CRD", "SETTINGS.CRD"})
            ASSERT_TRUE(writeFile(dir.filePath(name), crdFile("PK5 1.00", "S", 16, records(0, 4, 16))));
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(QFile::remove(path));
        std::optional<testing_support::SocketFile> socket;
        switch (c.kind) {
        case Pipe: ASSERT_TRUE(testing_support::makeFifo(path)); break;
        case Socket: ASSERT_TRUE(socket.emplace(path).made()); break;
        case EndlessDevice: ASSERT_TRUE(testing_support::linkToEndlessDevice(path)); break;
        case Folder: ASSERT_TRUE(QDir(dir.path()).mkdir(c.name)); break;
        case Unreadable:
            ASSERT_TRUE(writeFile(path, crdFile("PK5 1.00", "S", 16, records(0, 4, 16))));
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
            break;
        }
        const CardFiles files = findCardFiles(dir.path());
        ASSERT_TRUE(files.present());
        CardVerdict verdict;
        if (c.kind == Unreadable) {
            const testing_support::AsOrdinaryUser user;
            verdict = readCard(dir.path(), files);
        } else {
            EXPECT_TRUE(testing_support::endsWithoutWaitingOn({path}, [&] { verdict = readCard(dir.path(), files); }));
        }
        // The file under test is named first (the records made here also leave other nights out).
        ASSERT_FALSE(verdict.findings.isEmpty());
        const CardFinding &found = verdict.findings.first();
        EXPECT_EQ(found.log, c.log);
        EXPECT_EQ(found.path, path);
        EXPECT_EQ(found.fault, CardFault::Unreadable);
        EXPECT_EQ(found.failure.fault, c.fault);
        EXPECT_EQ(verdict.outcome, c.log == CardLog::Event ? CardOutcome::Refused : CardOutcome::Imported);
        // The card's offer reads the usage log's header the same way.
        if (c.log == CardLog::Event) {
            EXPECT_TRUE(testing_support::endsWithoutWaitingOn({path}, [&] {
                const testing_support::AsOrdinaryUser user;
                EXPECT_FALSE(readCrdLogFile(files.event, kCrdEventRecordBytes, true, kEventCrdMaxBytes).opened);
            }));
        }
    }
}

} // namespace card_import_test
