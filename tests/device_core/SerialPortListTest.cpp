// The port list and the port names the windows pass to the device link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include "device/core/SerialPortList.h"

namespace serial_port_list_test {

using namespace device;

namespace {

void makeEntry(const QDir &root, const QString &name, const char *type = nullptr)
{
    root.mkpath(name + QStringLiteral("/device"));
    if (type) {
        QFile f(root.filePath(name + QStringLiteral("/type")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(type);
    }
}

} // namespace

TEST(SerialPortList, PortsFromSysfsThatOpenInOrder)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    makeEntry(root, "ttyS0", "4\n");
    makeEntry(root, "ttyS2", "4\n");
    makeEntry(root, "ttyS1", "0\n"); // no hardware behind it
    makeEntry(root, "ttyS10", "4\n");
    makeEntry(root, "ttyS40", "4\n"); // beyond COM31
    makeEntry(root, "ttyUSB1");
    makeEntry(root, "ttyUSB0");
    makeEntry(root, "ttyACM0");
    makeEntry(root, "tty5");
    QStringList asked;
    const auto opens = [&asked](const QString &port) {
        asked << port;
        return port != QLatin1String("COM3"); // held by another program
    };
    EXPECT_EQ(GetComPorts({}, QStringLiteral("/dev/pts/7"), dir.path(), opens),
              (QStringList{"COM1", "COM11", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/pts/7"}));
    EXPECT_TRUE(asked.contains("COM3"));
    // The configured port is not listed twice; a description after ":" does not stop the test.
    EXPECT_EQ(GetComPorts({QStringLiteral("COM1:on board")}, QStringLiteral("COM1"), dir.path(), opens),
              (QStringList{"COM1:on board", "COM11", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}));
}

TEST(SerialPortList, ExclusiveOpenOfAPseudoTerminal)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_TRUE(canOpenExclusively(QString::fromLatin1(name)));
    const int holder = ::open(name, O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(canOpenExclusively(QString::fromLatin1(name))); // another program holds it
    ::close(holder);
    EXPECT_FALSE(canOpenExclusively(QStringLiteral("LPT1")));
    EXPECT_FALSE(canOpenExclusively(QStringLiteral("/nonexistent/tty")));
    ::close(slave);
    ::close(master);
}

TEST(SerialPortList, PortNamesOfTheRemoteWindow)
{
    const struct {
        const char *name;
        bool usable;
        const char *linkText;
    } cases[] = {{"COM7", true, "COM7:"},        {"com7", true, "com7:"},      {"COM12", true, "COM12:"},
                 {"COMX", false, "COMX:"},       {"LPT1", false, "LPT1:"},     {"COM", false, "COM:"},
                 {"COM1234567", true, "COM123456:7"}};
    for (const auto &c : cases) {
        EXPECT_EQ(isUsablePortName(QString::fromLatin1(c.name)), c.usable) << c.name;
        EXPECT_EQ(remoteLinkPortText(QString::fromLatin1(c.name)), QString::fromLatin1(c.linkText)) << c.name;
    }
}

// A device path is a port while its device is there; a path that merely starts with "/" is none.
TEST(SerialPortList, ADevicePathIsAPortOnlyWhileItsDeviceIsThere)
{
    int master = -1, slave = -1;
    char pty[256] = {};
    ASSERT_EQ(openpty(&master, &slave, pty, nullptr, nullptr), 0);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("ttyS0")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString path;
        bool usable;
    } cases[] = {{QString::fromLatin1(pty), true},
                 {dir.filePath(QStringLiteral("ttyUSB0")), false}, // no such device
                 {plain.fileName(), false},                         // a file, no device
                 {dir.path(), false},                               // a folder
                 {QStringLiteral("/"), false}};
    for (const auto &c : cases) {
        EXPECT_EQ(isUsablePortName(c.path), c.usable) << c.path.toStdString();
        // Of the form of a port all the same: the chooser keeps such a port set before.
        EXPECT_TRUE(isPortName(c.path)) << c.path.toStdString();
        EXPECT_EQ(remoteLinkPortText(c.path), c.path) << c.path.toStdString();
    }
    for (const char *name : {"COMX", "LPT1", "ttyUSB0", ""})
        EXPECT_FALSE(isPortName(QString::fromLatin1(name))) << name;
    ::close(slave);
    ::close(master);
}

TEST(SerialPortList, TypedPortNames)
{
    int master = -1, slave = -1;
    char pty[256] = {};
    ASSERT_EQ(openpty(&master, &slave, pty, nullptr, nullptr), 0);
    QTemporaryDir dir;
    const QString device = QString::fromLatin1(pty);
    const struct {
        QString typed;
        QString port;
    } cases[] = {{QStringLiteral("COM3"), QStringLiteral("COM3")},
                 {QStringLiteral("  COM12 "), QStringLiteral("COM12")},
                 {device, device},
                 {QStringLiteral(" ") + device + QStringLiteral("\t"), device},
                 {QStringLiteral("/dev/ttyUSB99-none"), QString()}, // no such device
                 {dir.path(), QString()},                            // a folder
                 {QStringLiteral("ttyUSB0"), QString()},             // neither COM nor a path
                 {QStringLiteral("COMX"), QString()},
                 {QString(), QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(typedPortName(c.typed), c.port) << c.typed.toStdString();
    ::close(slave);
    ::close(master);
}

} // namespace serial_port_list_test
