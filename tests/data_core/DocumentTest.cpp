// One save for the document: the file's stamp decides whether it may be overwritten unasked,
// mode bits whether it may be written at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "data/core/Document.h"
#include "data/core/FileStamp.h"
#include "data/core/LeftOverDownloads.h"
#include "data/core/TdfCodec.h"
#include "platform/core/OpenFileLock.h"
#include "common/ProcessReads.h"

namespace document_test {

using data::Document;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    ASSERT_TRUE(f.commit());
}

} // namespace

TEST(DocumentSave, AFileChangedSinceItWasWrittenIsLeftUnlessOverwriteIsChosen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anna.tdf");
    const QDate today(2026, 12, 13);
    Document doc;
    data::Patient p;
    p.name = QStringLiteral("Anna");
    doc.editPatient(p);
    ASSERT_EQ(doc.save(path, today), Document::SaveStatus::Written);
    EXPECT_FALSE(doc.state().modifiedFlag);
    EXPECT_FALSE(doc.changedOnDisk(path));
    // Written again by this document: no question.
    ASSERT_EQ(doc.save(path, today), Document::SaveStatus::Written);

    // Replaced whole, the same bytes in place, or another size in place: each is a change.
    const QByteArray mine = readAll(path);
    const struct {
        const char *how;
        QByteArray bytes;
    } changes[] = {{"other bytes", QByteArray("other")}, {"same size", QByteArray(mine.size(), 'x')}};
    for (const auto &c : changes) {
        write(path, c.bytes);
        EXPECT_TRUE(doc.changedOnDisk(path)) << c.how;
        EXPECT_EQ(doc.save(path, today), Document::SaveStatus::ChangedOnDisk) << c.how;
        EXPECT_EQ(readAll(path), c.bytes) << c.how;
        EXPECT_EQ(doc.save(path, today, true), Document::SaveStatus::Written) << c.how;
        EXPECT_EQ(data::readTdfHeaderFile(path).header.patientName, "Anna") << c.how;
    }
    // Removed: writing it again is asked too.
    QFile::remove(path);
    EXPECT_EQ(doc.save(path, today), Document::SaveStatus::ChangedOnDisk);
    // Another file is not this document's: its own question is the Save As road's.
    EXPECT_EQ(doc.save(dir.filePath("other.tdf"), today), Document::SaveStatus::Written);
}

// A file replaced since by one far larger is a change told from its size: nothing of it is read
// to compare it.
TEST(DocumentSave, AFileReplacedByAHugeOneIsAChangeToldUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anna.tdf");
    const QDate today(2026, 12, 13);
    Document doc;
    ASSERT_EQ(doc.save(path, today), Document::SaveStatus::Written);
    const QByteArray mine = readAll(path);
    ASSERT_TRUE(testing_support::makeSparseFile(dir.filePath("huge.tdf"), mine, 2306867200LL));
    ASSERT_TRUE(QFile::remove(path) && QFile::rename(dir.filePath("huge.tdf"), path));
    const qint64 before = testing_support::bytesReadByProcess();
    ASSERT_GE(before, 0);
    EXPECT_EQ(doc.save(path, today), Document::SaveStatus::ChangedOnDisk);
    EXPECT_LT(testing_support::bytesReadByProcess() - before, testing_support::kNothingOfItRead);
}

// A file's stamp read from the disk equals the stamp of the bytes just read or written, whatever
// the file's length; a byte changed anywhere changes it.
TEST(DocumentSave, AStampTellsTheContentsWhateverTheirLength)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bert.tdf");
    constexpr int kPiece = 64 * 1024;
    for (const int size : {0, 1, kPiece - 1, kPiece, kPiece + 1, 5 * kPiece + 17}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 251);
        write(path, bytes);
        const data::FileStamp stamp = data::FileStamp::of(path);
        EXPECT_EQ(stamp, data::FileStamp::of(path, bytes));
        EXPECT_EQ(stamp.size, size);
        for (const int at : {0, size / 2, size - 1}) {
            if (size == 0)
                break;
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 1);
            EXPECT_NE(data::FileStamp::of(path, changed).hash, stamp.hash) << at;
        }
    }
}

// Two documents on one file, as two instances of the program: the one that opened it second is
// asked before each save, even when the file is as it read it; once the first lets it go, it is not.
// Saving under another name onto a file another document holds open asks as saving it does.
TEST(DocumentSave, SavingOntoAFileOpenInAnotherDocumentAsksFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anna.tdf");
    const QDate today(2026, 12, 13);
    data::Patient p;
    p.name = QStringLiteral("Anna");
    Document holder;
    holder.editPatient(p);
    ASSERT_EQ(holder.save(path, today), Document::SaveStatus::Written);

    Document other;
    other.editPatient(p);
    ASSERT_EQ(other.save(dir.filePath("berta.tdf"), today), Document::SaveStatus::Written);
    const QString sameFileOtherSpelling = dir.filePath("sub/../anna.tdf");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    for (const QString &target : {path, sameFileOtherSpelling}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_TRUE(other.openElsewhere(target));
        EXPECT_EQ(other.save(target, today), Document::SaveStatus::OpenElsewhere);
    }
    // Asking left the holder's mark as it was; a file nobody holds is saved at once.
    EXPECT_TRUE(Document().openElsewhere(path));
    EXPECT_EQ(other.save(dir.filePath("carl.tdf"), today), Document::SaveStatus::Written);
    holder.forgetFile();
    EXPECT_FALSE(other.openElsewhere(path));
}

TEST(DocumentSave, AFileOpenInAnotherDocumentIsOverwrittenOnlyWhenChosen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anna.tdf");
    const QDate today(2026, 12, 13);
    data::Patient p;
    p.name = QStringLiteral("Anna");
    Document first;
    first.editPatient(p);
    ASSERT_EQ(first.save(path, today), Document::SaveStatus::Written);
    EXPECT_FALSE(first.openElsewhere(path));

    Document second;
    second.editPatient(p);
    second.rememberFile(path, data::FileStamp::of(path));
    EXPECT_TRUE(second.openElsewhere(path));
    EXPECT_EQ(second.save(path, today), Document::SaveStatus::OpenElsewhere);
    EXPECT_EQ(second.save(path, today, true), Document::SaveStatus::Written);
    // The first's file changed under it: its own question.
    EXPECT_EQ(first.save(path, today), Document::SaveStatus::ChangedOnDisk);
    // Another file of the second's is its own business.
    EXPECT_FALSE(second.openElsewhere(dir.filePath("other.tdf")));

    first.forgetFile();
    EXPECT_FALSE(second.openElsewhere(path));
    EXPECT_EQ(second.save(path, today), Document::SaveStatus::Written);
    // The second holds it now: a document opening it next hears of it.
    Document third;
    third.rememberFile(path, data::FileStamp::of(path));
    EXPECT_TRUE(third.openElsewhere(path));
}

TEST(DocumentSave, ModeBitsHoldForEveryone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("locked");
    QDir().mkpath(folder);
    const QString path = folder + "/anna.tdf";
    write(path, "before");
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    Document doc;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    EXPECT_EQ(doc.save(path, QDate(2026, 12, 13)), Document::SaveStatus::ReadOnly);
    ASSERT_TRUE(QFile::setPermissions(path, readOnly | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFileDevice::ExeOwner));
    EXPECT_EQ(doc.save(path, QDate(2026, 12, 13)), Document::SaveStatus::ReadOnly);
    EXPECT_EQ(doc.save(folder + "/new.tdf", QDate(2026, 12, 13)), Document::SaveStatus::ReadOnly);
    EXPECT_EQ(readAll(path), "before");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(DocumentPatient, TheUsersChangeModifiesTheProgramsFillDoesNot)
{
    Document doc;
    int changed = 0, loaded = 0;
    QObject::connect(&doc, &Document::patientChanged, [&changed] { ++changed; });
    QObject::connect(&doc, &Document::loaded, [&loaded] { ++loaded; });
    data::Patient p;
    p.name = QStringLiteral("Anna");
    doc.setPatient(p);
    EXPECT_FALSE(doc.state().modifiedFlag);
    EXPECT_EQ(changed, 1);
    p.city = QStringLiteral("Bern");
    doc.editPatient(p);
    EXPECT_TRUE(doc.state().modifiedFlag);
    EXPECT_EQ(changed, 2);
    doc.editPatient(p); // nothing new
    EXPECT_EQ(changed, 2);
    doc.announceLoaded();
    EXPECT_EQ(loaded, 1);
}

// Declining to save a download deletes its file only while the document knows the device it
// came from still holds the logs: an erase a session started on that device (or on one of its
// model whose serial number the session did not read), or a download an earlier run left, keeps
// the file, which the discard names.
TEST(DocumentDownload, ItsFileGoesOnlyWhileTheDeviceIsKnownToHoldTheLogs)
{
    using device::DeviceModel;
    enum class Data { Download, Card, LeftOver };
    const struct {
        const char *what;
        Data data;
        std::vector<device::LogsEraseStarted> erases;
        bool kept;
    } cases[] = {
        {"a download, no erase", Data::Download, {}, false},
        {"erased, the serial not read", Data::Download, {{DeviceModel::PeloraK5, ""}}, true},
        {"erased, the same serial", Data::Download, {{DeviceModel::PeloraK5, "A12345"}}, true},
        {"another device of the model erased", Data::Download, {{DeviceModel::PeloraK5, "B777"}}, false},
        {"another model erased", Data::Download, {{DeviceModel::PeloraK6, ""}, {DeviceModel::PeloraK2, "A12345"}}, false},
        {"another device, then this one", Data::Download, {{DeviceModel::PeloraK5, "B777"}, {DeviceModel::PeloraK5, ""}}, true},
        {"a card's data, a device erased", Data::Card, {{DeviceModel::PeloraK5, ""}}, false},
        {"a download an earlier run left", Data::LeftOver, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.filePath("~A12345_1710925200.TDF");
        Document doc;
        ASSERT_EQ(doc.save(file, QDate(2026, 12, 13)), Document::SaveStatus::Written);
        if (c.data == Data::Download)
            doc.downloaded(file, DeviceModel::PeloraK5, QStringLiteral("A12345"));
        else if (c.data == Data::Card)
            doc.cardDataKept(file);
        else
            doc.leftOverDownloadOpening(file);
        EXPECT_TRUE(doc.state().unsavedDeviceDataFlag);
        EXPECT_TRUE(doc.isOpen());
        for (const device::LogsEraseStarted &e : c.erases)
            doc.logsEraseStarted(e);
        EXPECT_EQ(doc.deviceDataFileDeletable(), !c.kept);
        int changes = 0;
        QObject::connect(&doc, &Document::stateChanged, [&changes] { ++changes; });
        EXPECT_EQ(doc.discarded(), c.kept ? file : QString());
        EXPECT_EQ(QFile::exists(file), c.kept);
        EXPECT_EQ(doc.state(), data::DocumentState{});
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(doc.isOpen());
    }
}

// Saved, the data are the saved file's: the temporary copies are no longer the document's, and
// a later erase or discard touches neither file.
TEST(DocumentDownload, SavedItIsAFileLikeAnyOther)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("~A12345_1710925200.TDF"), saved = dir.filePath("Anna_A12345.TDF");
    Document doc;
    ASSERT_EQ(doc.save(file, QDate(2026, 12, 13)), Document::SaveStatus::Written);
    doc.downloaded(file, device::DeviceModel::PeloraK2, QStringLiteral("A12345"));
    doc.saveStarted();
    EXPECT_FALSE(doc.takeSaved());
    ASSERT_EQ(doc.save(saved, QDate(2026, 12, 13)), Document::SaveStatus::Written);
    doc.saved(saved);
    EXPECT_EQ(doc.state().currentFile, saved);
    EXPECT_TRUE(doc.state().deviceDataFile.isEmpty());
    EXPECT_FALSE(doc.state().unsavedDeviceDataFlag);
    EXPECT_TRUE(doc.takeSaved());
    EXPECT_FALSE(doc.takeSaved()); // told once
    doc.logsEraseStarted({device::DeviceModel::PeloraK2, QString()});
    EXPECT_TRUE(doc.discarded().isEmpty());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(QFile::exists(file)); // the window's Save As deletes it, with its notes
}

namespace {

// A TDF file of the patient and device, with no logs.
void writeDownload(const QString &path, const QString &name, const QString &serial)
{
    data::PatientHeader header;
    header.patientName = name;
    header.firstName = QStringLiteral("Anna");
    header.serialNumber = serial;
    header.firmware = QStringLiteral("PK5 2.04");
    const std::optional<QByteArray> bytes = data::encodeTdf(header, data::LoadedDataSet());
    ASSERT_TRUE(bytes);
    write(path, *bytes);
}

} // namespace

// The temporary files of downloads and card imports an earlier run left, newest first, with
// their patient, device and time; files of other names, unreadable ones and one another running
// instance has open are no left-overs.
TEST(LeftOverDownloads, FoundByNameHeaderAndOpenMark)
{
    QTemporaryDir dir;
    writeDownload(dir.filePath("~A12345_1710925200.TDF"), QStringLiteral("Rossi"), QStringLiteral("A12345"));
    writeDownload(dir.filePath("~B7_1710928800.TDF"), QStringLiteral("Meyer"), QStringLiteral("B7"));
    writeDownload(dir.filePath("~C1_1710932400.TDF"), QStringLiteral("Live"), QStringLiteral("C1"));
    writeDownload(dir.filePath("~Rossi_A12345.TDF"), QStringLiteral("Rossi"), QStringLiteral("A12345")); // a deciphered copy
    writeDownload(dir.filePath("Rossi_A12345.TDF"), QStringLiteral("Rossi"), QStringLiteral("A12345"));
    write(dir.filePath("~D2_1710936000.TDF"), "not a data file");
    // Another instance's download, open there.
    platform::OpenFileLock live;
    ASSERT_TRUE(live.take(dir.filePath("~C1_1710932400.TDF")));

    const QList<data::LeftOverDownload> found = data::findLeftOverDownloads(dir.path());
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].path, dir.filePath("~B7_1710928800.TDF"));
    EXPECT_EQ(found[0].patientName, "Meyer Anna");
    EXPECT_EQ(found[0].serialNumber, "B7");
    EXPECT_EQ(found[0].firmware, "PK5 2.04");
    // The name counts the local clock's seconds as if they were UTC.
    EXPECT_EQ(found[0].taken, QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    EXPECT_EQ(found[1].path, dir.filePath("~A12345_1710925200.TDF"));
    EXPECT_EQ(found[1].taken, QDateTime(QDate(2024, 3, 20), QTime(9, 0)));

    // The live download is deleted by nobody else; a left-over is.
    EXPECT_FALSE(data::deleteLeftOverDownload(dir.filePath("~C1_1710932400.TDF")));
    EXPECT_TRUE(QFile::exists(dir.filePath("~C1_1710932400.TDF")));
    EXPECT_TRUE(data::deleteLeftOverDownload(found[1].path));
    EXPECT_FALSE(QFile::exists(found[1].path));
    // Once its instance let it go, it is a left-over too.
    live.release();
    EXPECT_EQ(data::findLeftOverDownloads(dir.path()).size(), 2);
}

} // namespace document_test
