/*
 * Builds the list of serial ports offered for a device and checks port names that arrive as text.
 * GetComPorts collects tty entries from a sysfs folder, orders each kind by number, merges them
 * behind the entries passed in, adds the configured port last and keeps what its canOpen callback
 * accepts. The name checks build on each other: typedPortName trims the text and asks
 * isUsablePortName, which looks a path up on the file system and leaves other names to isPortName.
 */
#include "device/core/SerialPortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "devicelink/SerialTransport.h"

namespace device {

namespace {

// A ttyS entry with no hardware behind it reports port type 0.
bool hasSerialHardware(const QString &entry)
{
    QFile type(entry + QStringLiteral("/type"));
    // Without a readable type file, the presence of a device entry decides instead.
    if (!type.open(QIODevice::ReadOnly))
        return QFileInfo::exists(entry + QStringLiteral("/device"));
    // toInt gives 0 for text that is no number, so an empty type file counts as no hardware.
    return type.readAll().trimmed().toInt() != 0;
}

int numberAfter(const QString &name, int prefixLength)
{
    bool ok = false;
    // The whole rest of the name must be a number: "ttyS4" gives 4, while "ttySAC0" leaves "AC0"
    // and gives -1, which the callers drop.
    const int n = name.mid(prefixLength).toInt(&ok);
    return ok ? n : -1;
}

} // namespace

bool canOpenExclusively(const QString &portName)
{
    const std::string path = qlx::serialDevicePath(portName.toStdString());
    if (path.empty())
        return false;
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port
    // from becoming the controlling terminal of the process.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking. The lock is given up
    // again below, so the answer holds only for the moment of the call.
    const bool ok = ::isatty(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (ok)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return ok;
}

QString portShownName(const QString &portName)
{
    const QString path = QString::fromStdString(qlx::serialDevicePath(portName.trimmed().toStdString()));
    if (path.isEmpty() || path == portName.trimmed())
        return portName;
    return portName + QStringLiteral(" (") + path + QLatin1Char(')');
}

QStringList GetComPorts(const QStringList &list, const QString &configured, const QString &sysClassTty,
                        const std::function<bool(const QString &)> &canOpen)
{
    QList<int> com;
    QList<QPair<QString, int>> usb, acm;
    const QDir dir(sysClassTty);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QLatin1String("ttyS"))) {
            const int n = numberAfter(name, 4);
            // COM numbers run one ahead of the ttyS numbers: ttyS0 becomes COM1, ttyS30 becomes
            // COM31, and ttyS31 fails the range test.
            if (n >= 0 && n < kHighestComNumber && hasSerialHardware(dir.filePath(name)))
                com.append(n + 1);
        } else if (name.startsWith(QLatin1String("ttyUSB"))) {
            const int n = numberAfter(name, 6);
            if (n >= 0)
                usb.append({QStringLiteral("/dev/") + name, n});
        } else if (name.startsWith(QLatin1String("ttyACM"))) {
            const int n = numberAfter(name, 6);
            if (n >= 0)
                acm.append({QStringLiteral("/dev/") + name, n});
        }
    }
    // The folder listing is ordered by text, which puts ttyUSB10 before ttyUSB2, so each kind is
    // sorted again by its number.
    std::sort(com.begin(), com.end());
    auto byNumber = [](const QPair<QString, int> &a, const QPair<QString, int> &b) { return a.second < b.second; };
    std::sort(usb.begin(), usb.end(), byNumber);
    std::sort(acm.begin(), acm.end(), byNumber);

    QStringList candidates = list;
    auto add = [&candidates](const QString &name) {
        if (name.isEmpty())
            return;
        // Only the part before ":" is compared, so an entry "COM1:text" already in the list keeps
        // a second COM1 out.
        for (const QString &known : candidates)
            if (known.section(QLatin1Char(':'), 0, 0) == name)
                return;
        candidates.append(name);
    };
    for (int n : com)
        add(QStringLiteral("COM%1").arg(n));
    for (const auto &p : usb)
        add(p.first);
    for (const auto &p : acm)
        add(p.first);
    add(configured);

    QStringList ports;
    for (const QString &entry : candidates) {
        const QString port = entry.section(QLatin1Char(':'), 0, 0);
        // The bare port name is tested but the entry is kept whole, with its description. The
        // configured port has to pass as well.
        if (canOpen(port))
            ports.append(entry);
    }
    return ports;
}

bool isPortName(const QString &portName)
{
    if (portName.startsWith(QLatin1Char('/')))
        return true;
    if (portName.left(3).toUpper() != QLatin1String("COM"))
        return false;
    bool ok = false;
    portName.mid(3).toInt(&ok);
    return ok;
}

bool isUsablePortName(const QString &portName)
{
    // A device path names a port only while its device is there.
    if (portName.startsWith(QLatin1Char('/'))) {
        struct stat file {};
        // stat follows symbolic links, so a link that leads to a character device passes.
        return ::stat(QFile::encodeName(portName).constData(), &file) == 0 && S_ISCHR(file.st_mode);
    }
    return isPortName(portName);
}

QString typedPortName(const QString &text)
{
    const QString name = text.trimmed();
    return isUsablePortName(name) ? name : QString();
}

QString remoteLinkPortText(const QString &portName)
{
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    QString text = portName;
    text.insert(qMin<qsizetype>(9, text.size()), QLatin1Char(':'));
    return text;
}

} // namespace device
