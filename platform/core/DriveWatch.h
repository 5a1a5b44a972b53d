#pragma once
#include <QObject>
#include <QStringList>

class QSocketNotifier;

namespace platform {

struct MountEntry {
    QString device;
    QString mountPoint;
    QString fsType;
};

// Drive and media notifications from mount-table changes: a new mount point is a drive
// added; a new mount of a removable device is also media inserted.
class DriveWatch : public QObject {
    Q_OBJECT
public:
    enum Event { MediaInserted = 32, DriveAdded = 256 };

    explicit DriveWatch(QObject *parent = nullptr);
    ~DriveWatch() override;

    bool start(); // false when the mount table cannot be watched
    void stop();
    bool isActive() const { return m_notifier != nullptr; }
    // While held, a change of the mount table is not looked at; it is told once the hold ends.
    void setHeld(bool held);

    // Parses a mount table in /proc/self/mounts form (octal escapes decoded).
    static QList<MountEntry> parseMounts(const QByteArray &table);
    static QList<MountEntry> currentMounts();
    // Whether the block device (e.g. /dev/sdb1) is removable, from /sys/block/<disk>/removable.
    static bool isRemovableDevice(const QString &device, const QString &sysRoot = QString());
    // Mount points of removable devices in mount-table order.
    static QStringList removableRoots();

    // Tests point the mount table and sysfs at files of their own (empty restores the system's).
    static void setSystemFiles(const QString &mountsFile, const QString &sysRoot);

    // Compares two tables and emits the events (public so that tests can feed tables).
    void compareAndNotify(const QList<MountEntry> &before, const QList<MountEntry> &after);

signals:
    void driveEvent(int event, const QString &mountPoint);

private slots:
    void mountsChanged();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QList<MountEntry> m_mounts;
};

} // namespace platform
