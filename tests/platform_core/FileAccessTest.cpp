// The one road of the program's reads and writes: a file that is no regular file is refused by
// what the opened descriptor is, at once; every failure keeps the cause the system gave, noted
// on the path until a message takes it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include "common/SpecialFiles.h"
#include "platform/core/FileAccess.h"
#include "platform/core/SharedFileLock.h"

namespace file_access_test {

using namespace platform;
using namespace testing_support;

namespace {

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// A pipe without writer, a socket, a device that reads without end and a folder, each under a
// file's name: refused without a wait, as no regular file, by both ways of reading.
TEST(FileAccess, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.csv");
    ASSERT_TRUE(makeFifo(fifo));
    const SocketFile socket(dir.filePath("socket.csv"));
    ASSERT_TRUE(socket.made());
    ASSERT_TRUE(linkToEndlessDevice(dir.filePath("zero.csv")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.csv"));
    for (const char *name : {"pipe.csv", "socket.csv", "zero.csv", "folder.csv"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        FileBytes read;
        FileFailure opened;
        EXPECT_TRUE(endsWithoutWaitingOn({fifo}, [&] {
            read = readFileBytes(path, 1 << 20);
            QFile file;
            opened = openForReading(file, path);
        }));
        EXPECT_EQ(read.failure.fault, FileFault::NotRegular);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_EQ(opened.fault, FileFault::NotRegular);
        EXPECT_EQ(takeFileFailure(path).fault, FileFault::NotRegular);
        EXPECT_FALSE(takeFileFailure(path)) << "told once";
    }
}

TEST(FileAccess, ReadFailuresKeepTheirCause)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.csv");
    ASSERT_TRUE(writeAll(secret, "names"));
    ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::Permissions()));
    {
        const AsOrdinaryUser user;
        EXPECT_EQ(readFileBytes(secret, 100).failure.fault, FileFault::Permission);
    }
    EXPECT_EQ(readFileBytes(dir.filePath("none.csv"), 100).failure.fault, FileFault::Missing);
    EXPECT_EQ(readFileBytes(dir.filePath("gone/none.csv"), 100).failure.fault, FileFault::FolderGone);

    const QString big = dir.filePath("big.ini");
    ASSERT_TRUE(writeAll(big, QByteArray(1000, 'x')));
    const FileBytes refused = readFileBytes(big, 999);
    EXPECT_EQ(refused.failure, (FileFailure{FileFault::TooLarge, 0, 1000, 999}));
    EXPECT_TRUE(refused.bytes.isEmpty());
    const FileBytes part = readFileBytes(big, 999, BeyondLimit::ReadPart);
    EXPECT_EQ(part.failure, (FileFailure{FileFault::ReadInPart, 0, 1000, 999}));
    EXPECT_EQ(part.bytes, QByteArray(999, 'x'));
    const FileBytes whole = readFileBytes(big, 1000, BeyondLimit::ReadPart);
    EXPECT_FALSE(whole.failure);
    EXPECT_EQ(whole.bytes.size(), 1000);
}

// A write that fails leaves the old file whole and says why: the disk full, the folder gone,
// the file made read-only, a pipe in its place.
TEST(FileAccess, WriteFailuresKeepTheOldFileAndTheirCause)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.csv");
    ASSERT_TRUE(writeAll(kept, "old"));
    ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner));
    EXPECT_EQ(writeFileAtomically(kept, "new").fault, FileFault::ReadOnly);
    EXPECT_EQ(contentsOf(kept), "old");
    EXPECT_EQ(takeFileFailure(kept).fault, FileFault::ReadOnly);

    EXPECT_EQ(writeFileAtomically(dir.filePath("gone/x.csv"), "new").fault, FileFault::FolderGone);
    const QString fifo = dir.filePath("pipe.csv");
    ASSERT_TRUE(makeFifo(fifo));
    EXPECT_TRUE(endsWithoutWaitingOn({fifo}, [&] { EXPECT_EQ(writeFileAtomically(fifo, "new").fault, FileFault::NotRegular); }));
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

    // A full disk: a small one of its own where the superuser may mount it, else the system's
    // answer put at the write.
    const QString full = dir.filePath("disk");
    const SmallDisk disk(full, 64 * 1024);
    const QString target = QDir(full).filePath("big.csv");
    ASSERT_TRUE(QDir().mkpath(full));
    ASSERT_TRUE(writeAll(target, "old"));
    if (!disk.mounted())
        setWriteErrorForTests([](const QString &) { return ENOSPC; });
    const FileFailure noSpace = writeFileAtomically(target, QByteArray(256 * 1024, 'x'));
    setWriteErrorForTests({});
    EXPECT_EQ(noSpace.fault, FileFault::NoSpace);
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(noticedFileFailure(target).fault, FileFault::NoSpace);
    // A write that succeeds clears the note.
    EXPECT_FALSE(writeFileAtomically(target, "new"));
    EXPECT_FALSE(noticedFileFailure(target));
    EXPECT_EQ(contentsOf(target), "new");
}

// A rename in the folder gives the file its new name whole, never over another file of that
// name; a failure keeps both names as they were and its cause, noted on the old path.
TEST(FileAccess, ARenameNeverReplacesAnotherFile)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("a.TDF"), to = dir.filePath("a_marked.TDF"), other = dir.filePath("b.TDF");
    ASSERT_TRUE(writeAll(from, "data"));
    ASSERT_TRUE(writeAll(other, "other"));
    EXPECT_EQ(renameInFolder(from, other).fault, FileFault::System);
    EXPECT_EQ(takeFileFailure(from).error, EEXIST);
    EXPECT_EQ(contentsOf(from), "data");
    EXPECT_EQ(contentsOf(other), "other");

    EXPECT_FALSE(renameInFolder(from, to));
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(contentsOf(to), "data");
    EXPECT_EQ(renameInFolder(from, dir.filePath("c.TDF")).fault, FileFault::Missing);
    setWriteErrorForTests([](const QString &) { return EIO; });
    EXPECT_EQ(renameInFolder(to, from), (FileFailure{FileFault::System, EIO, 0, 0}));
    setWriteErrorForTests({});
    EXPECT_EQ(contentsOf(to), "data");
    EXPECT_EQ(noticedFileFailure(to).error, EIO);
}

TEST(FileAccess, ErrnoNamesItsCause)
{
    QTemporaryDir dir;
    EXPECT_EQ(FileFailure::ofError(ENOSPC).fault, FileFault::NoSpace);
    EXPECT_EQ(FileFailure::ofError(EDQUOT).fault, FileFault::NoSpace);
    EXPECT_EQ(FileFailure::ofError(EACCES).fault, FileFault::Permission);
    EXPECT_EQ(FileFailure::ofError(EROFS).fault, FileFault::ReadOnlyDisk);
    EXPECT_EQ(FileFailure::ofError(ENOENT, dir.filePath("x")).fault, FileFault::Missing);
    EXPECT_EQ(FileFailure::ofError(ENOENT, dir.filePath("gone/x")).fault, FileFault::FolderGone);
    EXPECT_EQ(FileFailure::ofError(EIO), (FileFailure{FileFault::System, EIO, 0, 0}));
}


// A shared file whose lock another instance holds too long, or whose lock cannot be made: the
// change is not made, and the file's note says why.
TEST(FileAccess, ALockHeldTooLongOrNotMadeIsTheCause)
{
    QTemporaryDir dir;
    const QString database = dir.filePath("PeloraPatDB.csv");
    ASSERT_TRUE(writeAll(database, "rows"));
    {
        const SharedFileLock holder(database);
        ASSERT_TRUE(holder.isLocked());
        const SharedFileLock waiting(database, 50);
        EXPECT_FALSE(waiting.isLocked());
        EXPECT_EQ(takeFileFailure(database).fault, FileFault::Locked);
    }
    const QString gone = dir.filePath("gone/PeloraPatDB.csv");
    const SharedFileLock nowhere(gone, 50);
    EXPECT_FALSE(nowhere.isLocked());
    EXPECT_EQ(takeFileFailure(gone).fault, FileFault::FolderGone);
}

} // namespace file_access_test
