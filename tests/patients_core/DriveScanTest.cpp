// The drive scan: which mounted file systems are walked, which files are accepted, and how fast a
// stop is honoured. The walk runs over a temporary tree named in a mount table of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <sys/stat.h>
#include <sys/types.h>

#include "patients/core/DiskScanThread.h"
#include "patients/core/ScanRoots.h"
#include "patients_core/TdfHeaderBuilder.h"
#include "platform/core/DriveWatch.h"

namespace {

using platform::MountEntry;

// Everything lies in one temporary folder: the walked tree in "drive", the mount table in "mounts"
// and the device facts in "sys". The last two are beside the tree, so a walk of the drive does not
// meet them.
class DriveScan : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath("drive");
        ASSERT_TRUE(QDir().mkpath(root));
    }
    void TearDown() override
    {
        // These names are state of the whole process. They are replaced here so that a later test
        // does not read a mount table from a folder that is already gone.
        platform::DriveWatch::setSystemFiles(QString(), QString());
        // Let the temporary folder be removed again.
        for (const QString &locked : lockedFolders)
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Returns the path as root, slash and relative name, the same spelling the walk reports, so
    // results compare as plain strings. It returns a value, so it can use EXPECT but not ASSERT,
    // which needs a void function.
    QString put(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = root + "/" + relative;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The mount table: the drive, and further mounts below it.
    void mountTable(const QList<QByteArray> &lines)
    {
        // The fields are those of a Linux mount table: device, mount point, type, options and two
        // numbers. The mount point is written in the bytes of the file name encoding.
        QByteArray table = "/dev/vdz " + QFile::encodeName(root) + " ext4 rw 0 0\n";
        for (const QByteArray &l : lines)
            table += l + "\n";
        QFile f(dir.filePath("mounts"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(table);
        // Closing flushes the buffered text, so the table is complete on disk before its name is
        // handed over.
        f.close();
        platform::DriveWatch::setSystemFiles(dir.filePath("mounts"), dir.filePath("sys"));
    }

    // A tree with every kind of entry the walk meets; returns the files it must accept.
    QStringList buildTree()
    {
        // The names and headers differ in one point at a time: extension case, version, header
        // length, missing base name, links and a pipe. Four files are accepted: three on the drive
        // itself and own.tdf on the second file system.
        QStringList expected;
        expected << put("a/new.tdf", tdftest::header({{0xFFA7, "New"}}, 3));
        expected << put("a/upper.TDF", tdftest::header({}, 3));
        expected << put("b/c/deep.Tdf", tdftest::header({}, 4)); // counted; its header is refused later
        put("a/OLD.TDF", tdftest::header({}, 2));
        // Read as a signed 16-bit number, 0x8003 is -32765, so a test for "at least 3" refuses it
        // although the unsigned value would pass.
        put("a/negative.tdf", tdftest::words({0xBBBB, 0x8003}));
        put("a/short.tdf", "ab");
        put("a/notes.txt", tdftest::header({}, 3));
        put("a/.tdf", tdftest::header({}, 3));
        // Following this link would enter the same tree again without end. The sideways link would
        // report the files of "a" a second time under "b/c/up".
        EXPECT_TRUE(QFile::link(root, root + "/loop"));          // a folder link back to the top
        EXPECT_TRUE(QFile::link(root + "/a", root + "/b/c/up")); // and one sideways
        EXPECT_TRUE(QFile::link(root + "/a/new.tdf", root + "/link.tdf"));
        // Opening a pipe for reading normally blocks until a writer comes, so a walk that looked
        // for a version in this entry would hang instead of failing.
        EXPECT_EQ(mkfifo(QFile::encodeName(root + "/pipe.tdf").constData(), 0600), 0);
        // Another file system below the drive: walked on its own, once.
        expected << put("second/own.tdf", tdftest::header({}, 3));
        // A pseudo file system below the drive: never entered.
        put("proc/fake.tdf", tdftest::header({}, 3));
        expected.sort();
        return expected;
    }

    QTemporaryDir dir;
    QString root;
    QStringList lockedFolders;
};

TEST_F(DriveScan, WalkedFileSystemsAndTheirKinds)
{
    // Device sdb is marked removable through this file, while sda has none. The mount names the
    // partition /dev/sdb1, so its kind can be found only by going from the partition to its disk.
    QDir().mkpath(dir.filePath("sys/block/sdb"));
    QFile removable(dir.filePath("sys/block/sdb/removable"));
    ASSERT_TRUE(removable.open(QIODevice::WriteOnly));
    removable.write("1\n");
    removable.close();
    platform::DriveWatch::setSystemFiles(QString(), dir.filePath("sys"));
    const QList<MountEntry> mounts = {
        {"/dev/sda1", "/", "ext4"},
        {"proc", "/proc", "proc"},
        {"sysfs", "/sys", "sysfs"},
        {"cgroup", "/sys/fs/cgroup/cpu", "cgroup"},
        {"tmpfs", "/run", "tmpfs"},
        {"tmpfs", "/run/user/1000", "tmpfs"},
        {"tmpfs", "/dev/shm", "tmpfs"},
        {"tmpfs", "/tmp", "tmpfs"},
        {"server:/export", "/mnt/nfs", "nfs4"},
        {"/dev/sr0", "/media/cd", "iso9660"},
        {"/dev/sdb1", "/media/usb", "vfat"},
        {"overlay", "/var/lib/docker/merged", "overlay"},
        {"/dev/sda1", "/", "ext4"},
        {"/dev/sda2", "/home", "ext4"},
        {"user@host:", "/mnt/ssh", "fuse.sshfs"},
        {"binfmt_misc", "/proc/sys/fs/binfmt_misc", "binfmt_misc"},
        {"relative", "none", "ext4"},
    };
    const auto describe = [](const QList<ScanRoot> &roots) {
        QStringList out;
        for (const ScanRoot &r : roots)
            out << r.path + ":" + QString::number(int(r.kind));
        return out;
    };
    const QString fixed = QString::number(int(DriveKind::Fixed));
    // Of the 17 mounts 8 remain, in table order. The kernel's own file systems, the tmpfs mounts
    // other than /tmp, the second "/" and the mount point that is no absolute path are left out.
    EXPECT_EQ(describe(ScanRoots::fromMounts(mounts, false)),
              (QStringList{"/:" + fixed, "/tmp:" + QString::number(int(DriveKind::RamDisk)),
                           "/mnt/nfs:" + QString::number(int(DriveKind::Network)),
                           "/media/cd:" + QString::number(int(DriveKind::CdRom)),
                           "/media/usb:" + QString::number(int(DriveKind::Removable)),
                           "/var/lib/docker/merged:" + QString::number(int(DriveKind::Other)), "/home:" + fixed,
                           "/mnt/ssh:" + QString::number(int(DriveKind::Network))}));
    // With true the network roots are dropped: the 8 roots less /mnt/nfs and /mnt/ssh leave 6.
    const QList<ScanRoot> local = ScanRoots::fromMounts(mounts, true);
    EXPECT_EQ(local.size(), 6);
    for (const ScanRoot &r : local)
        EXPECT_NE(r.kind, DriveKind::Network) << r.path.toStdString();
    EXPECT_TRUE(ScanRoots::anyNetwork(mounts));
    EXPECT_FALSE(ScanRoots::anyNetwork({mounts[0], mounts[1], mounts[7]}));
}

TEST_F(DriveScan, FindsExactlyTheDataFiles)
{
    const QStringList expected = buildTree();
    // "second" and "proc" are ordinary folders. These table lines alone make them file systems of
    // their own, so the test has to mount nothing.
    mountTable({"/dev/vdy " + QFile::encodeName(root + "/second") + " ext4 rw 0 0",
                "proc " + QFile::encodeName(root + "/proc") + " proc rw 0 0"});
    TDiskScanThread walker(true);
    QStringList found;
    QList<int> counts;
    QStringList drives;
    QObject::connect(&walker, &TDiskScanThread::fileFound, [&](const QString &path, int count) {
        found << path;
        counts << count;
    });
    QObject::connect(&walker, &TDiskScanThread::driveStarted,
                     [&](const QString &drive, int kind) { drives << drive + ":" + QString::number(kind); });
    // Called directly, the walk runs in this thread and has ended on return. The connected lambdas
    // run in the same thread, so their lists need no lock.
    walker.Execute();
    QStringList sorted = found;
    sorted.sort();
    EXPECT_EQ(sorted, expected);
    // The number sent with a file is the running total including that file, and it goes on across
    // drives instead of starting again at 1.
    EXPECT_EQ(counts, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(drives, (QStringList{root + ":" + QString::number(int(DriveKind::Fixed)),
                                   root + "/second:" + QString::number(int(DriveKind::Fixed))}));
    EXPECT_EQ(walker.foundCount(), 4);
}

TEST_F(DriveScan, UnreadableFoldersAreSkipped)
{
    QStringList expected = buildTree();
    put("locked/inside.tdf", tdftest::header({}, 3));
    put("locked/deeper/more.tdf", tdftest::header({}, 3));
    // A file outside the locked folder shows that a folder which cannot be listed does not end the
    // walk.
    expected << put("z/after.tdf", tdftest::header({}, 3));
    expected.sort();
    const QString locked = root + "/locked";
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    lockedFolders << locked;
    // The walker runs as an ordinary user, who may enter everything else.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // QTemporaryDir makes its folder for the owner alone. Without this an ordinary user could not
    // reach the drive, and the scan would miss every expected file.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), open));
    mountTable({"/dev/vdy " + QFile::encodeName(root + "/second") + " ext4 rw 0 0",
                "proc " + QFile::encodeName(root + "/proc") + " proc rw 0 0"});
    QFile::setPermissions(dir.filePath("mounts"), open);

    // Permission bits do not hold back root, so a walk inside this process would depend on who
    // runs the tests. The helper prints one path per line, and its error text is shown if it
    // fails.
    QProcess scan;
    scan.start(QStringLiteral(PATIENTS_DB_HELPER), {"scan", dir.filePath("mounts")});
    ASSERT_TRUE(scan.waitForFinished(60000));
    ASSERT_EQ(scan.exitCode(), 0) << scan.readAllStandardError().toStdString();
    QStringList found = QString::fromLocal8Bit(scan.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(DriveScan, StopIsHonouredAtTheNextEntry)
{
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 20; ++f)
            put(QStringLiteral("d%1/f%2.tdf").arg(d).arg(f), tdftest::words({0xBBBB, 3}));
    mountTable({});
    TDiskScanThread walker(true);
    // The observer counts in the walker's thread while this thread reads, hence the atomics.
    std::atomic<int> entries{0};
    std::atomic<int> afterStop{0};
    // Each entry takes a millisecond, so the walk would last about half a second.
    walker.setEntryObserver([&] {
        ++entries;
        if (walker.stopRequested())
            ++afterStop;
        QThread::msleep(1);
    });
    walker.start();
    QElapsedTimer waited;
    waited.start();
    // The time limit turns a walk that makes no progress into a failed assertion instead of an
    // endless loop.
    while (entries < 50 && waited.elapsed() < 20000)
        QThread::msleep(1);
    ASSERT_GE(entries.load(), 50);
    QElapsedTimer stop;
    stop.start();
    walker.requestStop();
    ASSERT_TRUE(walker.wait(10000));
    // The tree has 20 folders and 400 files, 420 entries. After 50 of them about 370 ms of
    // sleeping remain, so a walk that ran on to its end would exceed 100 ms.
    EXPECT_LT(stop.elapsed(), 100);
    // One entry is allowed because the stop can arrive after the walker's own check but before the
    // observer asks.
    EXPECT_LE(afterStop.load(), 1);
    EXPECT_LT(walker.foundCount(), 400);
}

TEST_F(DriveScan, AStopInsideAFolderLooksAtNoFurtherEntryOnTheWayOut)
{
    for (int d = 0; d < 3; ++d)
        for (int f = 0; f < 20; ++f)
            put(QStringLiteral("d%1/f%2.tdf").arg(d).arg(f), tdftest::words({0xBBBB, 3}));
    mountTable({});
    TDiskScanThread walker(true);
    int entries = 0;
    int afterStop = 0;
    // The root's listing takes the first entries; the stop comes while the first folder is listed.
    walker.setEntryObserver([&] {
        if (walker.stopRequested())
            ++afterStop;
        else if (++entries == 10)
            walker.requestStop();
    });
    walker.start();
    ASSERT_TRUE(walker.wait(10000));
    EXPECT_EQ(entries, 10);
    EXPECT_EQ(afterStop, 0);
    // Six data files had been listed before the stop and none was reported, so files are accepted
    // after their folder's listing is complete. The two remaining folders are not listed either.
    EXPECT_EQ(walker.foundCount(), 0);
}

} // namespace
