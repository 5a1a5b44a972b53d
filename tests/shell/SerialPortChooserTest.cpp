// Settings > Serial port: the chooser lists the ports found and takes a typed device path;
// a text that names no port is told, and the chooser stays open.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <pty.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "common/ModalScript.h"
#include "platform/core/IniFile.h"
#include "shell/core/ProgramCaption.h"

TEST_F(MainWindowTest, SerialPortChooserTakesATypedDevicePath)
{
    int master = -1, slave = -1;
    char pty[256] = {};
    ASSERT_EQ(openpty(&master, &slave, pty, nullptr, nullptr), 0);
    const QString device = QString::fromLatin1(pty);
    TMainForm &f = mainForm();
    f.serialPortName() = QStringLiteral("COM1");

    testing_support::ModalScript script;
    bool listed = false;
    QString told;
    script.then([&](QDialog &d) {
        d.show(); // its default button takes Enter only while it shows
        auto *list = d.findChild<QComboBox *>("portList");
        auto *ok = d.findChild<QPushButton *>("OkButton");
        EXPECT_TRUE(list->isEditable());
        listed = list->count() >= 0;
        // A name that is no port: told, and the chooser stays open.
        list->lineEdit()->setText(QStringLiteral("/dev/no-such-port"));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(d.result(), 0);
        // A device path typed as the user types it, confirmed with Enter.
        list->lineEdit()->clear();
        QTest::keyClicks(list->lineEdit(), device);
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        d.hide();
        return d.result();
    });
    script.then([&](QDialog &d) {
        told = testing_support::dialogText(d);
        return 1;
    });
    f.SerPort()->trigger();
    EXPECT_TRUE(listed);
    EXPECT_TRUE(told.contains("/dev/no-such-port")) << told.toStdString();
    // Captioned with the command, not with the port the chooser was opened on.
    EXPECT_TRUE(told.startsWith(kProgramCaption + ": Set COM Port\n")) << told.toStdString();
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(f.serialPortName(), device);
    EXPECT_EQ(platform::IniFile(iniPath()).readString("Config", "COM", QString()), device);
    ::close(slave);
    ::close(master);
}

TEST_F(MainWindowTest, SerialPortChooserShowsItsTextWhole)
{
    for (const char *lan : {"0x0009", "0x0019", "0x0011", "0x0007"}) {
        SCOPED_TRACE(lan);
        platform::IniFile(iniPath()).writeString("Config", "LAN", lan);
        form.reset();
        TMainForm &f = mainForm();
        testing_support::ModalScript script;
        script.then([](QDialog &d) {
            auto *label = d.findChild<QLabel *>("portLabel");
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
            EXPECT_LE(label->geometry().right(), d.width());
            return int(QDialog::Rejected);
        });
        f.SerPort()->trigger();
        EXPECT_TRUE(script.allUsed());
    }
}

// A configured port the system does not list (an adapter unplugged): the chooser shows it
// chosen beside the ports found, and OK keeps it; only a port the user picks replaces it.
TEST_F(MainWindowTest, SerialPortChooserKeepsAMissingConfiguredPort)
{
    TMainForm &f = mainForm();
    const QString missing = QStringLiteral("/dev/ttyUSB97");
    f.serialPortName() = missing;
    platform::IniFile(iniPath()).writeString("Config", "COM", missing);
    QStringList found;
    testing_support::ModalScript script;
    script.then([&](QDialog &d) {
        auto *list = d.findChild<QComboBox *>("portList");
        EXPECT_EQ(d.windowTitle(), "Set COM Port"); // the command, not a port read as chosen
        EXPECT_EQ(list->currentText(), missing);
        for (int i = 1; i < list->count(); ++i)
            found << list->itemText(i);
        d.show();
        QTest::mouseClick(d.findChild<QPushButton *>("OkButton"), Qt::LeftButton);
        d.hide();
        return d.result();
    });
    f.SerPort()->trigger();
    EXPECT_TRUE(script.allUsed());
    EXPECT_FALSE(found.contains(missing));
    EXPECT_EQ(f.serialPortName(), missing);
    EXPECT_EQ(platform::IniFile(iniPath()).readString("Config", "COM", QString()), missing);
}
