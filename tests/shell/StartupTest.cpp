#include <gtest/gtest.h>

#include <QDir>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

#include "analysis/Clips.h"
#include "analysis/DetailPage.h"
#include "common/ModalScript.h"
#include "common/SpecialFiles.h"
#include "common/UserFoldersScope.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/OpenFileLock.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"
#include "shell/core/ProgramCaption.h"

using testing_support::ModalScript;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
    }
    void TearDown() override { platform::AppPaths::setProgramFolder(QString()); }
    QString iniPath() const { return dir.filePath("PeloraK2.ini"); }
    QTemporaryDir dir;
};

// The themed box returns the modal results 6 Yes, 7 No, 2 Cancel.
int answer(QDialog &d, QMessageBox::StandardButton b)
{
    EXPECT_EQ(d.objectName(), "MyMessageBox");
    return b == QMessageBox::Yes ? 6 : b == QMessageBox::No ? 7 : 2;
}

} // namespace

TEST_F(StartupTest, NoIniFileCreatesItWithDefaults)
{
    TMainForm form({});
    EXPECT_TRUE(QFile::exists(iniPath()));
    platform::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Dir", "ExeDir", ""), dir.path() + "/");
    EXPECT_EQ(ini.readString("Config", "Appliclose", ""), "0");
    EXPECT_TRUE(ini.valueExists("Dir", "FlashCard"));
    EXPECT_EQ(form.serialPortName(), "COM1");
    EXPECT_EQ(form.themeColours().windowColour, QColor(0xC8, 0xDC, 0xFF));
    EXPECT_EQ(form.configState().uiLanguageId, 9);
    EXPECT_EQ(form.configState().errorIniPath, dir.filePath("Error.ini"));
    EXPECT_EQ(form.configState().messagePrefix, "Pelora:");
    EXPECT_EQ(form.patientDbPath(), dir.path() + "/PeloraPatDB.csv");
    EXPECT_FALSE(form.deviceLinkTable().deviceLinkReady);
    // Data pages and file buttons wait for data.
    EXPECT_FALSE(form.PageControl1()->isVisibleTo(&form));
    EXPECT_FALSE(form.SaveTDF()->isVisibleTo(&form));
    EXPECT_NE(form.findChild<QWidget *>("DetailMEM"), nullptr);
    EXPECT_NE(form.findChild<QWidget *>("eventLogMemo"), nullptr);
}

TEST_F(StartupTest, SettingsFromTheIni)
{
    {
        platform::IniFile ini(iniPath());
        ini.writeString("Config", "COM", "/dev/ttyUSB1");
        ini.writeInteger("Organization", "BckColor", 255);
        ini.writeString("Dir", "FlashCard", "/media/card/");
        ini.writeString("Dir", "PatDBPath", dir.path() + "/missing-folder");
        ini.writeString("Config", "LAN", "0x0007");
    }
    TMainForm form({});
    EXPECT_EQ(form.serialPortName(), "/dev/ttyUSB1");
    EXPECT_EQ(form.themeColours().windowColour, QColor(Qt::red));
    EXPECT_EQ(form.configState().cardFolder, "/media/card/");
    EXPECT_EQ(form.configState().uiLanguageId, 7);
    EXPECT_EQ(form.patientDbPath(), dir.path() + "/PeloraPatDB.csv");
}

TEST_F(StartupTest, LastRemovableDriveBecomesTheCardFolder)
{
    QTemporaryDir sys;
    for (const char *disk : {"sda", "sdb", "sdc"}) {
        QDir().mkpath(sys.path() + "/block/" + disk);
        QFile f(sys.path() + "/block/" + disk + "/removable");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(disk) == "sda" ? "0\n" : "1\n");
    }
    const QString mounts = sys.filePath("mounts");
    QFile f(mounts);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/E vfat rw 0 0\n/dev/sdc1 /media/F vfat rw 0 0\n");
    f.close();
    platform::DriveWatch::setSystemFiles(mounts, sys.path());
    {
        TMainForm form({});
        EXPECT_EQ(form.configState().cardFolder, "/media/F/");
    }
    EXPECT_EQ(platform::IniFile(iniPath()).readString("Dir", "FlashCard", ""), "/media/F/");
    platform::DriveWatch::setSystemFiles(QString(), QString());
}

TEST_F(StartupTest, ReadOnlyIniKeepsDefaultsAndStarts)
{
    {
        platform::IniFile ini(iniPath());
        ini.writeString("Config", "COM", "COM7");
        ini.writeInteger("Organization", "BckColor", 255);
    }
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner);
    TMainForm form({});
    // The block ends at its first write: colour and port keep their defaults.
    EXPECT_EQ(form.serialPortName(), "COM1");
    EXPECT_EQ(form.themeColours().windowColour, QColor(0xC8, 0xDC, 0xFF));
    // Shown, the window tells that its start could not be stored.
    ModalScript script;
    script.thenReturn(1);
    form.show();
    ASSERT_EQ(script.seen(), 1);
    EXPECT_TRUE(script.texts().first().contains("Could not save file")) << script.texts().first().toStdString();
    EXPECT_TRUE(script.texts().first().contains(iniPath()));
}

// A pipe or a socket in place of the language table or the patient database beside the program:
// the window starts and shows with the carried texts, its message names the table and why, and
// nothing waits on either (the database is read when a file asks for it).
TEST_F(StartupTest, PipesBesideTheProgramNeverHoldTheStart)
{
    const QString notRegular = "It is not a regular file (a pipe, socket, device or folder), so it is not opened.";
    const QString table = dir.filePath("PeloraLng.csv"), database = dir.filePath("PeloraPatDB.csv");
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipes" : "sockets");
        QFile::remove(table);
        QFile::remove(database);
        std::optional<testing_support::SocketFile> tableSocket, databaseSocket;
        if (pipe) {
            ASSERT_TRUE(testing_support::makeFifo(table));
            ASSERT_TRUE(testing_support::makeFifo(database));
        } else {
            ASSERT_TRUE(tableSocket.emplace(table).made());
            ASSERT_TRUE(databaseSocket.emplace(database).made());
        }
        ModalScript script;
        script.thenReturn(1);
        testing_support::PipeGuard guard({table, database});
        {
            TMainForm form({});
            EXPECT_EQ(script.seen(), 0) << "told before the window is there";
            form.show();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.configState().uiLanguageId, 9);
        }
        EXPECT_TRUE(guard.finish()) << "the start waited on a pipe";
        const QString told = script.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains("Could not open file: \n" + table + "\n" + notRegular)) << told.toStdString();
        EXPECT_TRUE(script.allUsed());
        EXPECT_FALSE(QFileInfo(table).isFile() || QFileInfo(database).isFile()) << "their places were taken";
    }
}

// An ini the start cannot take whole (larger than is read of it, or binary bytes): the window
// starts with the defaults, tells once that the ini could not be read and why (never that it could
// not be saved: nothing was written to it), and leaves the file byte for byte as it was (its last
// sections are not lost, nothing is converted).
TEST_F(StartupTest, AnIniNotTakenWholeIsKeptAndTheStartSaysWhy)
{
    QByteArray binary = "[Config]\nLAN=0x0019\nCOM=COM7\n";
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 131 + 7) & 0xFF);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *cause;
    } cases[] = {
        {"17 MB", "[Config]\nCOM=COM7\n[Big]\nFill=" + QByteArray(17 * 1000 * 1000, 'x') + "\n[Last]\nKey=1\n",
         "It is larger than 16,777,216 bytes: only its beginning was read, so it is kept as it is and not rewritten."},
        {"binary", binary, "It holds binary data, not text: it is kept as it is and not changed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        ModalScript script;
        script.thenReturn(1);
        {
            TMainForm form({});
            form.show();
            EXPECT_EQ(form.configState().uiLanguageId, 9);
        }
        EXPECT_TRUE(script.allUsed());
        const QString told = script.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains("Could not open file: \n" + iniPath() + "\n" + c.cause)) << told.toStdString();
        EXPECT_FALSE(told.contains("Could not save file")) << told.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == c.bytes) << "the ini was changed";
        file.close();
        EXPECT_FALSE(QFile::exists(iniPath() + ".bak"));
    }
}

// Run from a desktop install's prefix, the program writes nothing beside itself: the language
// chosen from the menu is stored in the user's configuration folder and the next start opens in it.
TEST_F(StartupTest, InstalledProgramKeepsItsSettingsInTheUserFolders)
{
    QTemporaryDir home;
    QTemporaryDir prefix;
    UserFoldersScope user(home.path());
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("bin")));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("share/applications")));
    QFile entry(prefix.filePath("share/applications/pelorak2.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    platform::AppPaths::setProgramFolder(QString());
    platform::AppPaths::setExecutableFolder(prefix.filePath("bin"));

    const QString ini = home.filePath("config/Pelora/PeloraK2.ini");
    {
        TMainForm form({});
        form.setSettingsWindow(new TPeloraK2Set(&form));
        EXPECT_EQ(form.configState().iniPath, ini);
        EXPECT_EQ(form.patientDbPath(), home.filePath("data/Pelora/PeloraPatDB.csv"));
        QAction *russian = nullptr;
        for (QAction *item : form.languageMenu())
            if (item->data().toInt() == 0x0019)
                russian = item;
        ASSERT_NE(russian, nullptr);
        russian->trigger();
    }
    EXPECT_EQ(platform::IniFile(ini).readString("Config", "LAN", ""), "0x0019");
    EXPECT_EQ(platform::IniFile(ini).readString("Dir", "ExeDir", ""), home.filePath("data/Pelora") + "/");
    EXPECT_TRUE(QFile::exists(home.filePath("data/Pelora/PeloraLng.csv")));
    EXPECT_EQ(QDir(prefix.filePath("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    TMainForm again({});
    EXPECT_EQ(again.configState().uiLanguageId, 0x0019);
    EXPECT_EQ(platform::IniFile(ini).readString("Config", "Appliclose", ""), "0");
}

TEST_F(StartupTest, RemoteCommandLine)
{
    // No port COM3 here: the remote window reports it and is not shown.
    ModalScript script;
    script.then([](QDialog &d) {
        EXPECT_TRUE(testing_support::dialogText(d).contains("Open Com Failed: COM3"));
        return 1;
    });
    TMainForm form({"/Remote", "/PORT:COM3"});
    EXPECT_TRUE(form.startedRemoteMode());
    EXPECT_EQ(form.serialPortName(), "COM3");
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
}

TEST_F(StartupTest, QuitQuestion)
{
    const struct {
        QMessageBox::StandardButton button;
        bool closes;
    } cases[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}, {QMessageBox::Cancel, false}};
    for (const auto &c : cases) {
        TMainForm form({});
        form.show();
        ModalScript script;
        QString seen;
        script.then([&](QDialog &d) {
            seen = testing_support::dialogText(d);
            return answer(d, c.button);
        });
        const bool closed = form.close();
        EXPECT_EQ(closed, c.closes) << c.button;
        EXPECT_TRUE(seen.contains("Pelora: Do you really want to quit?"));
        EXPECT_EQ(form.downloadProgressBox() == nullptr, c.closes);
    }
}

TEST_F(StartupTest, QuitWithUnsavedDataCancelledStaysOpen)
{
    TMainForm form({});
    form.show();
    form.document().deviceDataTaken();
    form.loadedDataSet().complianceByteCount = 40; // more than an empty usage log
    form.ClipList()->add("/tmp/clip1");
    ModalScript script;
    QString saveQuestion;
    script.thenReturn(6).then([&](QDialog &d) {
        saveQuestion = testing_support::dialogText(d);
        return 2; // Cancel
    });
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(saveQuestion.contains("Do you want to save the data?")) << saveQuestion.toStdString();
    EXPECT_EQ(form.ClipList()->files().size(), 1);
    EXPECT_NE(form.driveWatch(), nullptr);
}

namespace {

// A download of the K5 recording for the patient from the device, as the download names its file.
QString writeLeftOver(const QDir &dir, const QString &name, const QString &serial, qint64 seconds)
{
    data::PatientHeader header = recording_fixture::k5Header();
    header.patientName = name;
    header.serialNumber = serial;
    const QString path = dir.filePath(QStringLiteral("~%1_%2.TDF").arg(serial).arg(seconds));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(*data::encodeTdf(header, recording_fixture::k5Recording())) <= 0)
        ADD_FAILURE() << "not written: " << path.toStdString();
    return path;
}

// The themed box answered by a click on its button.
int click(QDialog &d, const char *button)
{
    auto *b = d.findChild<QPushButton *>(QLatin1String(button));
    EXPECT_NE(b, nullptr) << button;
    if (b)
        b->click();
    return d.result();
}

} // namespace

// Downloads an earlier run left unsaved beside the program (a crash, a power cut) are named at
// the next start in one question, each with its patient, device, date and place: Yes opens the
// newest as unsaved device data, which No to saving then keeps and names; No deletes them all;
// Cancel keeps them for the next start. A download another running instance has open is its own.
TEST_F(StartupTest, DownloadsLeftUnsavedAreNamedAtTheNextStart)
{
    for (const char *button : {"YesButton", "NoButton", "CancelButton"}) {
        SCOPED_TRACE(button);
        const QDir folder(dir.path());
        const QString older = writeLeftOver(folder, QStringLiteral("Rossi"), QStringLiteral("A12345"), 1710925200);
        const QString newer = writeLeftOver(folder, QStringLiteral("Meyer"), QStringLiteral("B7"), 1710928800);
        const QString live = writeLeftOver(folder, QStringLiteral("Live"), QStringLiteral("C1"), 1710932400);
        platform::OpenFileLock otherInstance;
        ASSERT_TRUE(otherInstance.take(live));

        ModalScript script;
        QString question;
        script.then([&](QDialog &d) {
            question = testing_support::dialogText(d);
            return click(d, button);
        });
        TMainForm form({});
        form.show();
        // Asked over the window once it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(script.allUsed(), 10000);
        for (const char *part : {"Data read from a device in an earlier run were never saved", "Meyer, PeloraK5 B7, 3/20/2024 10:00",
                                 "Rossi, PeloraK5 A12345, 3/20/2024 09:00", "Yes: Open the newest file", "No: Delete them all",
                                 "Cancel: Keep them"})
            EXPECT_TRUE(question.contains(QString::fromLatin1(part))) << part << " in:\n" << question.toStdString();
        EXPECT_TRUE(question.contains(older) && question.contains(newer)) << question.toStdString();
        EXPECT_LT(question.indexOf(newer), question.indexOf(older));
        EXPECT_FALSE(question.contains(live)) << question.toStdString();
        EXPECT_TRUE(QFile::exists(live));

        if (QLatin1String(button) == QLatin1String("YesButton")) {
            // The newest is unsaved device data again, in no file of its own until saved.
            EXPECT_EQ(form.document().patient().name, "Meyer");
            EXPECT_EQ(form.DocumentState().deviceDataFile, newer);
            EXPECT_TRUE(form.DocumentState().unsavedDeviceDataFlag);
            EXPECT_TRUE(form.DocumentState().currentFile.isEmpty());
            EXPECT_GT(form.loadedDataSet().sessionCount, 0);
            // Named in the title as a download's data are, not by their temporary file.
            EXPECT_EQ(form.windowTitle(), kProgramCaption + QStringLiteral(": Meyer B7 (not saved)"));
            QString saveQuestion, told;
            script.then([&](QDialog &d) {
                saveQuestion = testing_support::dialogText(d);
                return click(d, "NoButton");
            });
            script.then([&](QDialog &d) {
                told = testing_support::dialogText(d);
                return click(d, "OkButton");
            });
            EXPECT_TRUE(form.Clear_Prev_Action());
            EXPECT_TRUE(script.allUsed());
            // Whether its device still holds the logs is not known: no such claim, and it stays.
            EXPECT_FALSE(saveQuestion.contains("still holds")) << saveQuestion.toStdString();
            EXPECT_TRUE(told.contains(newer)) << told.toStdString();
            EXPECT_TRUE(QFile::exists(newer) && QFile::exists(older));
        } else if (QLatin1String(button) == QLatin1String("NoButton")) {
            EXPECT_FALSE(QFile::exists(newer) || QFile::exists(older));
            EXPECT_FALSE(form.document().isOpen());
        } else {
            EXPECT_TRUE(QFile::exists(newer) && QFile::exists(older));
            EXPECT_FALSE(form.document().isOpen());
        }
        for (const QString &path : {older, newer, live})
            QFile::remove(path);
    }
}
