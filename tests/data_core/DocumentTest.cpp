// One save for the document: the file's stamp decides whether it may be overwritten unasked,
// mode bits whether it may be written at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>

#include "data/core/Document.h"
#include "data/core/FileStamp.h"
#include "data/core/LeftOverDownloads.h"
#include "data/core/TdfCodec.h"
#include "platform/core/FileAccess.h"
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

// An erase command that went out to a device and was taken, or may have been.
void eraseStarted(Document &doc, const device::LogsEraseStarted &erase)
{
    EXPECT_TRUE(doc.logsEraseGoing(erase));
    doc.logsEraseEnded(erase, true);
}

// Declining to save a download deletes its file only while the document knows the device it
// came from still holds the logs: an erase a session started on that device (or on one of its
// model whose serial number the session did not read), or a download an earlier run left, keeps
// the file, which the discard names. An erase of that device also marks the file's name, so that
// a later run knows it too.
TEST(DocumentDownload, ItsFileGoesOnlyWhileTheDeviceIsKnownToHoldTheLogs)
{
    using device::DeviceModel;
    enum class Data { Download, Card, LeftOver };
    const struct {
        const char *what;
        Data data;
        std::vector<device::LogsEraseStarted> erases;
        bool kept;
        bool marked;
    } cases[] = {
        {"a download, no erase", Data::Download, {}, false, false},
        {"erased, the serial not read", Data::Download, {{DeviceModel::PeloraK5, ""}}, true, true},
        {"erased, the same serial", Data::Download, {{DeviceModel::PeloraK5, "A12345"}}, true, true},
        {"another device of the model erased", Data::Download, {{DeviceModel::PeloraK5, "B777"}}, false, false},
        {"another model erased", Data::Download, {{DeviceModel::PeloraK6, ""}, {DeviceModel::PeloraK2, "A12345"}}, false, false},
        {"another device, then this one", Data::Download, {{DeviceModel::PeloraK5, "B777"}, {DeviceModel::PeloraK5, ""}}, true, true},
        {"erased twice", Data::Download, {{DeviceModel::PeloraK5, "A12345"}, {DeviceModel::PeloraK5, "A12345"}}, true, true},
        {"a card's data, a device erased", Data::Card, {{DeviceModel::PeloraK5, ""}}, false, false},
        {"a download an earlier run left", Data::LeftOver, {}, true, false},
        {"a download an earlier run left, its device erased", Data::LeftOver, {{DeviceModel::PeloraK5, "A12345"}}, true, true},
        {"a download an earlier run left, another device erased", Data::LeftOver, {{DeviceModel::PeloraK5, "B777"}}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.filePath("~A12345_1710925200.TDF");
        const QString marked = dir.filePath("~A12345_1710925200_DEVICE-ERASED.TDF");
        Document doc;
        ASSERT_EQ(doc.save(file, QDate(2026, 12, 13)), Document::SaveStatus::Written);
        const QByteArray bytes = readAll(file);
        if (c.data == Data::Download) {
            doc.downloaded(file, DeviceModel::PeloraK5, QStringLiteral("A12345"));
        } else if (c.data == Data::Card) {
            doc.cardDataKept(file);
        } else {
            // Its device as its header names it, read into the document.
            doc.leftOverDownloadOpening(file);
            doc.dataSet().capabilityFlags = device::CapabilityFlags::derive(device::modelDescriptor(DeviceModel::PeloraK5), 0);
            data::Patient p = doc.patient();
            p.serialNumber = QStringLiteral("A12345");
            doc.setPatient(p);
        }
        EXPECT_TRUE(doc.state().unsavedDeviceDataFlag);
        EXPECT_TRUE(doc.isOpen());
        for (const device::LogsEraseStarted &e : c.erases)
            eraseStarted(doc, e);
        EXPECT_EQ(doc.deviceDataFileDeletable(), !c.kept);
        // The file under its marked name, whole, and the document's.
        const QString now = c.marked ? marked : file;
        EXPECT_EQ(doc.state().deviceDataFile, now);
        EXPECT_EQ(readAll(now), bytes);
        EXPECT_EQ(QFile::exists(c.marked ? file : marked), false);
        EXPECT_FALSE(doc.changedOnDisk(now));
        int changes = 0;
        QObject::connect(&doc, &Document::stateChanged, [&changes] { ++changes; });
        EXPECT_EQ(doc.discarded(), c.kept ? now : QString());
        EXPECT_EQ(QFile::exists(now), c.kept);
        EXPECT_EQ(doc.state(), data::DocumentState{});
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(doc.isOpen());
    }
}

// The mark goes on the file before the erase command goes out, and stays whatever the command
// ends in but a plain refusal, which takes back a mark made for it alone. A file that cannot take
// the mark keeps the command from going out, and says why.
TEST(DocumentDownload, TheEraseMarksTheFileBeforeItsCommandGoesOut)
{
    using device::DeviceModel;
    const device::LogsEraseStarted erase{DeviceModel::PeloraK2, QStringLiteral("A12345")};
    struct Fixture {
        QTemporaryDir dir;
        QString file = dir.filePath("~A12345_1710925200.TDF");
        QString marked = dir.filePath("~A12345_1710925200_DEVICE-ERASED.TDF");
        Document doc;
        Fixture()
        {
            EXPECT_EQ(doc.save(file, QDate(2026, 12, 13)), Document::SaveStatus::Written);
            doc.downloaded(file, DeviceModel::PeloraK2, QStringLiteral("A12345"));
        }
    };
    {
        SCOPED_TRACE("the command on its way: marked, and open here under its new name");
        Fixture f;
        ASSERT_TRUE(f.doc.logsEraseGoing(erase));
        EXPECT_FALSE(QFile::exists(f.file));
        EXPECT_TRUE(QFile::exists(f.marked));
        EXPECT_EQ(f.doc.state().deviceDataFile, f.marked);
        platform::OpenFileLock other;
        EXPECT_FALSE(other.take(f.marked));
        EXPECT_TRUE(other.take(f.file));
    }
    {
        SCOPED_TRACE("plainly refused: the mark is taken back");
        Fixture f;
        ASSERT_TRUE(f.doc.logsEraseGoing(erase));
        f.doc.logsEraseEnded(erase, false);
        EXPECT_TRUE(QFile::exists(f.file));
        EXPECT_FALSE(QFile::exists(f.marked));
        EXPECT_EQ(f.doc.state().deviceDataFile, f.file);
        EXPECT_TRUE(f.doc.deviceDataFileDeletable());
    }
    {
        SCOPED_TRACE("a later refused erase leaves the mark of an earlier one");
        Fixture f;
        eraseStarted(f.doc, erase);
        ASSERT_TRUE(f.doc.logsEraseGoing(erase));
        f.doc.logsEraseEnded(erase, false);
        EXPECT_TRUE(QFile::exists(f.marked));
        EXPECT_FALSE(f.doc.deviceDataFileDeletable());
    }
    {
        SCOPED_TRACE("the mark cannot be made: nothing changes, and the command may not go");
        Fixture f;
        platform::setWriteErrorForTests([](const QString &) { return EIO; });
        EXPECT_FALSE(f.doc.logsEraseGoing(erase));
        platform::setWriteErrorForTests({});
        EXPECT_EQ(f.doc.eraseMarkFailure(), (platform::FileFailure{platform::FileFault::System, EIO, 0, 0}));
        EXPECT_TRUE(QFile::exists(f.file));
        EXPECT_EQ(f.doc.state().deviceDataFile, f.file);
    }
    {
        SCOPED_TRACE("the file gone meanwhile: the data are in the window alone, the command may not go");
        Fixture f;
        ASSERT_TRUE(QFile::remove(f.file));
        EXPECT_FALSE(f.doc.logsEraseGoing(erase));
        EXPECT_EQ(f.doc.eraseMarkFailure().fault, platform::FileFault::Missing);
        EXPECT_FALSE(QFile::exists(f.marked));
    }
    {
        SCOPED_TRACE("a mark that cannot be taken back stays true to the file");
        Fixture f;
        ASSERT_TRUE(f.doc.logsEraseGoing(erase));
        platform::setWriteErrorForTests([](const QString &) { return EIO; });
        f.doc.logsEraseEnded(erase, false);
        platform::setWriteErrorForTests({});
        EXPECT_TRUE(QFile::exists(f.marked));
        EXPECT_FALSE(f.doc.deviceDataFileDeletable());
        EXPECT_EQ(f.doc.discarded(), f.marked);
    }
    {
        SCOPED_TRACE("an erase of another device marks nothing");
        Fixture f;
        EXPECT_TRUE(f.doc.logsEraseGoing({DeviceModel::PeloraK2, QStringLiteral("B777")}));
        EXPECT_TRUE(QFile::exists(f.file));
        EXPECT_TRUE(f.doc.deviceDataFileDeletable());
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
    eraseStarted(doc, {device::DeviceModel::PeloraK2, QString()});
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
    const auto neverAsked = [](const data::LeftOverDownload &) {
        ADD_FAILURE() << "asked by name";
        return true;
    };
    data::LeftOverDownload held = found[0];
    held.path = dir.filePath("~C1_1710932400.TDF");
    EXPECT_TRUE(data::deleteLeftOverDownloads({held}, neverAsked).isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("~C1_1710932400.TDF")));
    EXPECT_EQ(data::deleteLeftOverDownloads({found[1]}, neverAsked), QStringList{found[1].path});
    EXPECT_FALSE(QFile::exists(found[1].path));
    // Once its instance let it go, it is a left-over too.
    live.release();
    EXPECT_EQ(data::findLeftOverDownloads(dir.path()).size(), 2);
}

// A download whose device was sent an erase after it was read carries it in its name: it is
// found as one that may be the only copy, among the others by time. The one answer that deletes
// the others deletes it only when a question naming it alone says Yes.
TEST(LeftOverDownloads, OneWhoseDeviceWasErasedGoesOnlyWhenAskedAlone)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes to its own question" : "No to its own question");
        QTemporaryDir dir;
        const QString held = dir.filePath("~B7_1710928800.TDF");
        const QString erased = dir.filePath("~A12345_1710932400_DEVICE-ERASED.TDF");
        writeDownload(held, QStringLiteral("Meyer"), QStringLiteral("B7"));
        writeDownload(erased, QStringLiteral("Rossi"), QStringLiteral("A12345"));
        // A name no download gives: the mark twice.
        writeDownload(dir.filePath("~A12345_1710932400_DEVICE-ERASED_DEVICE-ERASED.TDF"), QStringLiteral("Rossi"),
                      QStringLiteral("A12345"));

        QList<data::LeftOverDownload> found = data::findLeftOverDownloads(dir.path());
        ASSERT_EQ(found.size(), 2);
        EXPECT_EQ(found[0].path, erased);
        EXPECT_TRUE(found[0].deviceErased);
        EXPECT_EQ(found[0].serialNumber, "A12345");
        EXPECT_EQ(found[0].taken, QDateTime(QDate(2024, 3, 20), QTime(11, 0)));
        EXPECT_EQ(found[1].path, held);
        EXPECT_FALSE(found[1].deviceErased);
        // The name decides, whatever the list holds of it.
        found[0].deviceErased = false;
        QStringList asked;
        const QStringList deleted = data::deleteLeftOverDownloads(found, [&](const data::LeftOverDownload &d) {
            asked << d.path;
            return yes;
        });
        EXPECT_EQ(asked, QStringList{erased});
        EXPECT_EQ(deleted, yes ? QStringList({erased, held}) : QStringList{held});
        EXPECT_EQ(QFile::exists(erased), !yes);
        EXPECT_FALSE(QFile::exists(held));
    }
}

} // namespace document_test
