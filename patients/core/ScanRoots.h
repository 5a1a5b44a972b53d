#pragma once
#include <QList>
#include <QString>

#include "platform/core/DriveWatch.h"

// The kinds of drive a scan walks, each shown with its own icon.
enum class DriveKind { Other, Removable, Fixed, Network, CdRom, RamDisk };

// One mounted file system the drive scan walks.
struct ScanRoot {
    QString path; // the mount point
    DriveKind kind = DriveKind::Other;
};

namespace ScanRoots {

// Mounted file systems worth walking, in mount-table order, each mount point once: pseudo
// file systems (proc, sysfs, cgroup ...) and the system's own mounts under /proc, /sys, /dev
// and /run are left out; so are network file systems when skipNetwork.
QList<ScanRoot> fromMounts(const QList<platform::MountEntry> &mounts, bool skipNetwork);
DriveKind kindOf(const platform::MountEntry &mount);
bool isWalked(const platform::MountEntry &mount);
// Whether any mounted file system is a network drive.
bool anyNetwork(const QList<platform::MountEntry> &mounts);

} // namespace ScanRoots
