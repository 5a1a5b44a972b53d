/*
 * Checks how mounted drives are noticed: mount table text is parsed into entries, two such lists
 * are compared, and a mount point found only in the newer list is reported through the driveEvent
 * signal. Whether a device is removable is read from a sysfs tree, which the tests replace with a
 * temporary folder. Only the last test touches the real system.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/DriveWatch.h"

using platform::DriveWatch;
using platform::MountEntry;

namespace {
// Builds root/block/disk/removable, the layout sysfs uses; the flag carries a line break as the
// kernel writes it.
void writeFlag(const QString &root, const QString &disk, const char *flag)
{
    QDir().mkpath(root + "/block/" + disk);
    QFile f(root + "/block/" + disk + "/removable");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(flag);
}
} // namespace

TEST(DriveWatch, ParsesTheMountTable)
{
    const QList<MountEntry> m = DriveWatch::parseMounts(
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sdb1 /media/user/MY\\040CARD vfat rw 0 0\n"
        "garbage\n");
    // The line with too few fields is skipped, and the octal escape \040 in the second one becomes
    // a space.
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[1].device, "/dev/sdb1");
    EXPECT_EQ(m[1].mountPoint, "/media/user/MY CARD");
    EXPECT_EQ(m[1].fsType, "vfat");
}

TEST(DriveWatch, RemovableFromSysfs)
{
    QTemporaryDir sys;
    writeFlag(sys.path(), "sda", "0\n");
    writeFlag(sys.path(), "sdb", "1\n");
    writeFlag(sys.path(), "mmcblk0", "1\n");
    EXPECT_FALSE(DriveWatch::isRemovableDevice("/dev/sda1", sys.path()));
    EXPECT_TRUE(DriveWatch::isRemovableDevice("/dev/sdb1", sys.path()));
    // The partition must be traced back to its disk: sdb1 loses a digit, but mmcblk0p1 loses p1
    // and keeps the 0.
    EXPECT_TRUE(DriveWatch::isRemovableDevice("/dev/mmcblk0p1", sys.path()));
    EXPECT_FALSE(DriveWatch::isRemovableDevice("tmpfs", sys.path()));
    // A disk without a flag file counts as not removable.
    EXPECT_FALSE(DriveWatch::isRemovableDevice("/dev/sdz1", sys.path()));
}

TEST(DriveWatch, NewMountPointsAreAddedDrives)
{
    DriveWatch watch;
    QList<QPair<int, QString>> events;
    QObject::connect(&watch, &DriveWatch::driveEvent, [&](int e, const QString &p) { events.append({e, p}); });
    const QList<MountEntry> before{{"/dev/sda1", "/", "ext4"}};
    QList<MountEntry> after = before;
    after.append({"tmpfs", "/mnt/x", "tmpfs"});
    watch.compareAndNotify(before, after);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].first, DriveWatch::DriveAdded);
    EXPECT_EQ(events[0].second, "/mnt/x");
    events.clear();
    watch.compareAndNotify(after, before); // a removal is no event
    EXPECT_TRUE(events.isEmpty());
}

TEST(DriveWatch, StartsOnThisSystem)
{
    DriveWatch watch;
    EXPECT_TRUE(watch.start());
    EXPECT_TRUE(watch.isActive());
    watch.stop();
    EXPECT_FALSE(watch.isActive());
}
