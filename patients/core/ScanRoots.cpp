/*
 * Picks from the mount table the file systems a drive scan walks and sorts them into drive kinds.
 * isWalked decides from type and mount point whether an entry counts at all; kindOf classes it by
 * file system type first and by device name last. fromMounts and anyNetwork both rely on these
 * two, so they agree on what a network drive is.
 */
#include "patients/core/ScanRoots.h"

#include <QSet>

namespace ScanRoots {

namespace {

bool isPseudoFileSystem(const QString &type)
{
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),      QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),     QStringLiteral("cgroup"),     QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("debugfs"),    QStringLiteral("tracefs"),
        QStringLiteral("pstore"),     QStringLiteral("bpf"),        QStringLiteral("configfs"),
        QStringLiteral("fusectl"),    QStringLiteral("mqueue"),     QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"),       QStringLiteral("selinuxfs"),
        QStringLiteral("nfsd"),       QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse"),
    };
    return pseudo.contains(type);
}

bool isNetworkFileSystem(const QString &type)
{
    // Names must match whole and in case: fuse.sshfs is listed, a plain fuse is not.
    static const QSet<QString> network = {
        QStringLiteral("nfs"),     QStringLiteral("nfs4"),      QStringLiteral("cifs"),        QStringLiteral("smbfs"),
        QStringLiteral("smb3"),    QStringLiteral("ncpfs"),     QStringLiteral("afs"),         QStringLiteral("coda"),
        QStringLiteral("9p"),      QStringLiteral("ceph"),      QStringLiteral("glusterfs"),   QStringLiteral("lustre"),
        QStringLiteral("davfs"),   QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.s3fs"), QStringLiteral("fuse.davfs2"),
    };
    return network.contains(type);
}

// The system's own mounts: run-time state, devices and kernel views, never user data.
bool isSystemMountPoint(const QString &path)
{
    for (const char *top : {"/proc", "/sys", "/dev", "/run"}) {
        const QLatin1String t(top);
        // The added slash keeps the match to whole path parts: /dev/shm is under /dev, /devices is
        // not.
        if (path == t || path.startsWith(t + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

DriveKind kindOf(const platform::MountEntry &mount)
{
    const QString &type = mount.fsType;
    if (isNetworkFileSystem(type))
        return DriveKind::Network;
    // Tested before the device name, or a disc mounted from /dev/sr0 would come out as Removable
    // or Fixed.
    if (type == QLatin1String("iso9660") || type == QLatin1String("udf"))
        return DriveKind::CdRom;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return DriveKind::RamDisk;
    // Only a source under /dev/ is asked whether it is removable; one with another name ends as
    // Other.
    if (mount.device.startsWith(QLatin1String("/dev/")))
        return platform::DriveWatch::isRemovableDevice(mount.device) ? DriveKind::Removable : DriveKind::Fixed;
    return DriveKind::Other;
}

bool isWalked(const platform::MountEntry &mount)
{
    // An entry whose mount point is not an absolute path gives the scan nowhere to start.
    return !isPseudoFileSystem(mount.fsType) && !isSystemMountPoint(mount.mountPoint)
        && mount.mountPoint.startsWith(QLatin1Char('/'));
}

QList<ScanRoot> fromMounts(const QList<platform::MountEntry> &mounts, bool skipNetwork)
{
    QList<ScanRoot> roots;
    QSet<QString> seen;
    for (const platform::MountEntry &m : mounts) {
        if (!isWalked(m) || seen.contains(m.mountPoint))
            continue;
        const DriveKind kind = kindOf(m);
        if (skipNetwork && kind == DriveKind::Network)
            continue;
        // Marked only once accepted: a skipped network mount leaves its mount point free for a
        // later entry, while of two acceptable entries the first wins.
        seen.insert(m.mountPoint);
        roots.append({m.mountPoint, kind});
    }
    return roots;
}

bool anyNetwork(const QList<platform::MountEntry> &mounts)
{
    // Entries that isWalked rejects do not count, so a network mount under /run alone gives false.
    for (const platform::MountEntry &m : mounts)
        if (isWalked(m) && kindOf(m) == DriveKind::Network)
            return true;
    return false;
}

} // namespace ScanRoots
