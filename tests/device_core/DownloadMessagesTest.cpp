// The messages of a download that ended before its transfer: what each refusal says, under
// which caption, with which icon and in a box of which size.
#include <gtest/gtest.h>

#include <cerrno>

#include "TextRecords.h"
#include "device/core/DownloadMessages.h"
#include "device/core/SerialPortList.h"

namespace download_messages_test {

using namespace device;
using platform::Message;
using platform::MessageIcon;

namespace {

// Each record reads as its number in brackets, so a message shows which records it joined.
QString r(txt::Id record)
{
    return QStringLiteral("[%1]").arg(int(record));
}

} // namespace

TEST(DownloadMessages, EachRefusalIsAnOkMessageOfItsIconAndSize)
{
    const DownloadMessageContext c{QStringLiteral("Pelora Soft"), QStringLiteral("PeloraK5:"), QStringLiteral("/dev/ttyUSB0"),
                                   QStringLiteral("K5 1.02"), QStringLiteral("Download data"), QString(), QString(), QString()};
    const QString longText = r(txt::commErrorMsg);
    using S = PreparationStatus;
    const struct {
        S status;
        QString text, caption;
        MessageIcon icon;
        int widthChars, extraHeight;
    } rows[] = {
        {S::PortNotOpened, r(txt::failed_open_com) + ": /dev/ttyUSB0", "Pelora Soft: COM", MessageIcon::Error,
         int(QString(r(txt::failed_open_com) + ": /dev/ttyUSB0").size()), 30},
        {S::SettingsVersionUnread, longText, r(txt::commError), MessageIcon::Error, int(longText.size() / 2), 40},
        {S::RunningStateUnread, longText, r(txt::commError), MessageIcon::Error, int(longText.size() / 2), 40},
        {S::DeviceTooNew, r(txt::fwUpgradeMsg), "PC SW Information", MessageIcon::Warning,
         int(r(txt::fwUpgradeMsg).size() / 2), 40},
        {S::NoMemory, "PeloraK5: " + r(txt::NoMem), "Pelora Soft", MessageIcon::Warning,
         int(QString("PeloraK5: " + r(txt::NoMem)).size()), 30},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.status));
        const std::optional<Message> m = refusalMessage(row.status, c, r);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->text, row.text);
        EXPECT_EQ(m->caption, row.caption);
        EXPECT_EQ(m->icon, row.icon);
        EXPECT_EQ(m->buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(m->widthChars, row.widthChars);
        EXPECT_EQ(m->extraHeight, row.extraHeight);
    }
    EXPECT_FALSE(refusalMessage(S::Ready, c, r));
    for (S s : {S::NoLinkVersion, S::LogSizeRefused})
        EXPECT_EQ(refusalMessage(s, c, r)->icon, MessageIcon::Error) << int(s);
    for (S s : {S::NoResponse, S::UnknownModel, S::Running})
        EXPECT_EQ(refusalMessage(s, c, r)->icon, MessageIcon::Warning) << int(s);
}

// A port that does not open: the cause the system gave stands on a line of its own below the
// port; the usual causes in the table's words, any other in the system's.
TEST(DownloadMessages, APortThatDoesNotOpenSaysTheSystemsCause)
{
    const struct {
        int error;
        QString cause;
    } causes[] = {
        {0, QString()},
        {ENOENT, r(txt::portMissing)},
        {EACCES, r(txt::portPermission)},
        {EBUSY, r(txt::portBusy)},
        {ENOTTY, r(txt::portNotSerial)},
        {EIO, r(txt::fileSystemError) + " Input/output error"},
    };
    for (const auto &c : causes) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(portFailureText(c.error, r, 0x0009).toStdString(), c.cause.toStdString());
    }
    const DownloadMessageContext c{QStringLiteral("Pelora Soft"), QStringLiteral("Pelora:"), QStringLiteral("/dev/pts/13"),
                                   QString(), QStringLiteral("Download data"), QString(), QString(),
                                   QStringLiteral("Another program is using the port.")};
    const std::optional<Message> m = refusalMessage(PreparationStatus::PortNotOpened, c, r);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, r(txt::failed_open_com) + ": /dev/pts/13\nAnother program is using the port.");
    EXPECT_EQ(m->widthChars, c.portFailure.size());
    // A port's long path is not broken: the box is as wide as its line.
    DownloadMessageContext deep = c;
    deep.portName = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345XY-if00-port0");
    const std::optional<Message> wide = refusalMessage(PreparationStatus::PortNotOpened, deep, r);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->widthChars, (r(txt::failed_open_com) + ": " + deep.portName).size());
}

// A device that does not answer: the caption names the download, not the "Pelora:" of a model
// not known yet; the text names the port as the user named it and the device file it stands for.
TEST(DownloadMessages, NoResponseNamesTheCommandAndThePort)
{
    const struct {
        const char *port, *shown;
    } ports[] = {{"COM1", "COM1 (/dev/ttyS0)"}, {"COM12", "COM12 (/dev/ttyS11)"}, {"/dev/ttyUSB7", "/dev/ttyUSB7"}};
    for (const auto &p : ports) {
        const DownloadMessageContext c{QStringLiteral("Pelora Soft"), QStringLiteral("Pelora:"), QString::fromLatin1(p.port),
                                       QString(), QStringLiteral("Download data"), QString(), QString(), QString()};
        const std::optional<Message> m = refusalMessage(PreparationStatus::NoResponse, c, r);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->text, "Pelora: " + r(txt::RemoteNoResponse) + " " + QString::fromLatin1(p.shown));
        EXPECT_EQ(m->caption, "Pelora Soft: Download data");
        EXPECT_EQ(portShownName(QString::fromLatin1(p.port)), QString::fromLatin1(p.shown));
    }
}

TEST(DownloadMessages, AnEmptyLogIsAWarningUnderTheGivenCaption)
{
    const Message m = logsEmptyMessage(QStringLiteral("PeloraK3:"), QStringLiteral("Erase"), r);
    EXPECT_EQ(m.text, "PeloraK3:" + r(txt::memory) + " " + r(txt::empty));
    EXPECT_EQ(m.caption, "Erase");
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.widthChars, int(m.text.size()));
    EXPECT_EQ(m.extraHeight, 40);
}

// Another device on the port: the port as the user named it, the device found and the one the work
// began with, each in its place; a name that holds a placeholder itself stays as it is.
TEST(DownloadMessages, AnotherDeviceNamesThePortAndBothDevices)
{
    const RecordText T = [](txt::Id record) {
        return record == txt::otherDeviceOnPort ? QStringLiteral("On %s: %s, not %s.") : r(record);
    };
    const Message m = otherDeviceMessage(QStringLiteral("COM3"), QStringLiteral("ZX%s 1.00"), QStringLiteral("PeloraK5 A12345"),
                                         QStringLiteral("Pelora Soft: Download data"), T);
    EXPECT_EQ(m.text, "On COM3 (/dev/ttyS2): ZX%s 1.00, not PeloraK5 A12345.");
    EXPECT_EQ(m.caption, "Pelora Soft: Download data");
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, platform::MessageButtons::Ok);
    const DownloadMessageContext c{QStringLiteral("Pelora Soft"), QStringLiteral("PeloraK5:"), QStringLiteral("COM3"), QString(),
                                   QStringLiteral("Download data"), QStringLiteral("ZX%s 1.00"), QStringLiteral("PeloraK5 A12345"),
                                   QString()};
    EXPECT_EQ(refusalMessage(PreparationStatus::OtherDevice, c, T)->text, m.text);
}

} // namespace download_messages_test
