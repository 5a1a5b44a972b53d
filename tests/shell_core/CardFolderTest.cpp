// The card folder found among the removable drives of a mount table of the test's own: the last
// removable drive is taken and stored in the ini; a failed write is returned, not hidden.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/DriveWatch.h"
#include "shell/core/CardFolder.h"
#include "shell/core/ConfigState.h"
#include "shell/core/ProgramIni.h"

namespace {

// Builds a mount table and a small sys tree in a temporary folder and points DriveWatch at them,
// so the result does not depend on the drives of the machine running the test.
class CardFolderSearch : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Withdraws the paths before dir is destroyed and the files they name are gone.
    void TearDown() override { platform::DriveWatch::setSystemFiles(QString(), QString()); }

    // Mounts each (device, folder); a device whose disk is named in removableDisks is removable.
    void mount(const QList<QPair<QString, QString>> &mounts, const QStringList &removableDisks)
    {
        // A row without a disk device, as a real table has. Names go in unescaped, so folders
        // passed to mount() must not contain spaces, which separate the fields.
        QByteArray table = "proc /proc proc rw 0 0\n";
        for (const auto &[device, folder] : mounts)
            table += QFile::encodeName(device) + ' ' + QFile::encodeName(folder) + " vfat rw 0 0\n";
        QFile file(dir.filePath("mounts"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
        file.close();
        // Disks are named without the partition number: "sdz" marks "/dev/sdz1". A disk not listed
        // gets no flag file at all.
        for (const QString &disk : removableDisks) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath("sys/block/" + disk)));
            QFile flag(dir.filePath("sys/block/" + disk + "/removable"));
            ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
            flag.write("1\n");
        }
        platform::DriveWatch::setSystemFiles(dir.filePath("mounts"), dir.filePath("sys"));
    }

    QTemporaryDir dir;
};

TEST_F(CardFolderSearch, TheLastRemovableDriveIsTakenAndStored)
{
    // The last row, /data, is not removable, so taking simply the last mount would fail, and so
    // would taking the first removable one.
    mount({{"/dev/sda1", "/"}, {"/dev/sdy1", "/media/first"}, {"/dev/sdz1", "/media/card"}, {"/dev/sdb1", "/data"}},
          {"sdy", "sdz"});
    ConfigState config;
    config.iniPath = dir.filePath("Pelora.ini");
    EXPECT_TRUE(shell::findCardFolder(config));
    EXPECT_EQ(config.cardFolder, "/media/card/");
    EXPECT_EQ(ProgramIni(config.iniPath).flashCard(), "/media/card/");
}

TEST_F(CardFolderSearch, WithoutARemovableDriveNothingChangesAndNothingIsWritten)
{
    mount({{"/dev/sda1", "/"}, {"/dev/sdb1", "/data"}}, {});
    ConfigState config;
    config.iniPath = dir.filePath("Pelora.ini");
    config.cardFolder = "/kept/";
    // Finding no drive counts as success; false is kept for a failed write.
    EXPECT_TRUE(shell::findCardFolder(config));
    EXPECT_EQ(config.cardFolder, "/kept/");
    EXPECT_FALSE(QFile::exists(config.iniPath));
}

TEST_F(CardFolderSearch, AnIniThatCannotBeWrittenIsReportedWithTheFolderStillTaken)
{
    // The folder already ends in a slash, and the result must not gain a second one.
    mount({{"/dev/sdz1", "/media/card/"}}, {"sdz"});
    // An ordinary file stands where the ini's folder would be, so the write fails whatever rights
    // the test runs with.
    QFile notAFolder(dir.filePath("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    ConfigState config;
    config.iniPath = dir.filePath("file/Pelora.ini");
    EXPECT_FALSE(shell::findCardFolder(config));
    EXPECT_EQ(config.cardFolder, "/media/card/");
}

} // namespace
