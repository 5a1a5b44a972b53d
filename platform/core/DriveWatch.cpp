/*
 * Turns changes of the kernel's mount table into drive events. start() takes a first snapshot and
 * sets a notifier on the table; each notification reads a new snapshot, which is compared by mount
 * point with the last one. Mount points that are new are announced, and sysfs decides whether
 * their device also counts as media. The notifier needs a running event loop. The static queries
 * work without start() and share the two path overrides.
 */
#include "platform/core/DriveWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // The kernel writes a space in a name as \040: octal 040 is 32, one byte. Skipping three
        // digits here and the backslash by the loop's own step passes all four characters. A
        // backslash without three octal digits after it is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = false;
            const int v = oct.toInt(&ok, 8);
            if (ok && oct.size() == 3) {
                out.append(static_cast<char>(v));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString &mountsOverride()
{
    static QString path;
    return path;
}

QString &sysOverride()
{
    static QString path;
    return path;
}

QString mountsFile()
{
    return mountsOverride().isEmpty() ? QStringLiteral("/proc/self/mounts") : mountsOverride();
}

} // namespace

void DriveWatch::setSystemFiles(const QString &mountsFile, const QString &sysRoot)
{
    mountsOverride() = mountsFile;
    sysOverride() = sysRoot;
}

DriveWatch::DriveWatch(QObject *parent) : QObject(parent) {}

DriveWatch::~DriveWatch()
{
    stop();
}

bool DriveWatch::start()
{
    if (m_notifier)
        return true;
    m_fd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // Taken before the first notification, so that drives already mounted are not announced as
    // new.
    m_mounts = currentMounts();
    // The kernel flags a changed mount table as an exceptional condition (POLLPRI).
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DriveWatch::mountsChanged);
    return true;
}

void DriveWatch::stop()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed or reused
    // number.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void DriveWatch::setHeld(bool held)
{
    // The kernel keeps the table flagged until it is read again, so a held change is not lost.
    if (m_notifier)
        m_notifier->setEnabled(!held);
}

void DriveWatch::mountsChanged()
{
    // Re-reading the table from the start re-arms the notification.
    char buf[4096];
    ::lseek(m_fd, 0, SEEK_SET);
    while (::read(m_fd, buf, sizeof buf) > 0) {
    }
    const QList<MountEntry> now = currentMounts();
    const QList<MountEntry> before = m_mounts;
    // Stored before the events go out, so a slot that leads back here compares with the new table
    // and repeats nothing.
    m_mounts = now;
    compareAndNotify(before, now);
}

void DriveWatch::compareAndNotify(const QList<MountEntry> &before, const QList<MountEntry> &after)
{
    // Only the mount point is compared: an unmount emits nothing, nor does another device at a
    // mount point already known.
    QSet<QString> known;
    for (const MountEntry &e : before)
        known.insert(e.mountPoint);
    for (const MountEntry &e : after) {
        if (known.contains(e.mountPoint))
            continue;
        emit driveEvent(DriveAdded, e.mountPoint);
        if (isRemovableDevice(e.device))
            emit driveEvent(MediaInserted, e.mountPoint);
    }
}

QList<MountEntry> DriveWatch::parseMounts(const QByteArray &table)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : table.split('\n')) {
        // Splitting at spaces is sound because spaces inside names are still escaped here. The
        // empty piece after the last newline has too few fields and is skipped.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 3)
            continue;
        entries.append({unescapeMountField(f[0]), unescapeMountField(f[1]), QString::fromLatin1(f[2])});
    }
    return entries;
}

QList<MountEntry> DriveWatch::currentMounts()
{
    return parseMounts(readAll(mountsFile()));
}

bool DriveWatch::isRemovableDevice(const QString &device, const QString &sysRootGiven)
{
    const QString sysRoot = !sysRootGiven.isEmpty() ? sysRootGiven
                            : (sysOverride().isEmpty() ? QStringLiteral("/sys") : sysOverride());
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // Follows links such as those under /dev/disk to the real node; the result is empty when the
    // node does not exist, and the given name is used.
    QString name = QFileInfo(device).canonicalFilePath();
    if (name.isEmpty())
        name = device;
    name = QFileInfo(name).fileName();
    // The partition's disk: sdb1 -> sdb, mmcblk0p1 -> mmcblk0, nvme0n1p2 -> nvme0n1.
    static const QRegularExpression partition(QStringLiteral("^((?:mmcblk|nvme\\d+n|loop)\\d+)p\\d+$|^([a-z]+)\\d+$"));
    const QRegularExpressionMatch m = partition.match(name);
    // The full name is tried before the shortened one. For sdb1 there is no block/sdb1, so sdb
    // answers; sr0 would be shortened to sr, but its own entry is found first.
    QStringList candidates{name};
    if (m.hasMatch())
        candidates << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    for (const QString &disk : candidates) {
        const QByteArray flag = readAll(sysRoot + QStringLiteral("/block/") + disk + QStringLiteral("/removable")).trimmed();
        if (!flag.isEmpty())
            return flag == "1";
    }
    return false;
}

QStringList DriveWatch::removableRoots()
{
    QStringList roots;
    for (const MountEntry &e : currentMounts())
        if (isRemovableDevice(e.device))
            roots << e.mountPoint;
    return roots;
}

} // namespace platform
