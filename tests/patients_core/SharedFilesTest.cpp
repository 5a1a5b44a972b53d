// Two program instances changing the patient database and the program ini at the same moment.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientKey.h"
#include "patients_core/TdfHeaderBuilder.h"
#include "platform/core/IniFile.h"
#include "platform/core/SharedFileLock.h"
#include "shell/core/Mlb2.h"

namespace {

constexpr int kPerInstance = 200;

// Starts both instances before waiting for either.
void runTogether(const QStringList &first, const QStringList &second)
{
    QProcess a, b;
    a.start(QStringLiteral(PATIENTS_DB_HELPER), first);
    b.start(QStringLiteral(PATIENTS_DB_HELPER), second);
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
}

TEST(SharedFiles, TwoInstancesAddingAtOnceLoseNoRow)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int n = 0; n < 2 * kPerInstance; ++n) {
        QFile f(QDir(folder).filePath(QStringLiteral("P%1.TDF").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tdftest::header({{0xFFA7, QStringLiteral("Patient %1").arg(n)}}));
    }
    const QString db = dir.filePath("PeloraPatDB.csv");
    runTogether({"add", db, folder, "0", QString::number(kPerInstance)},
                {"add", db, folder, QString::number(kPerInstance), QString::number(kPerInstance)});

    TMlb2 table;
    ASSERT_TRUE(loadFromFile(table, db));
    ASSERT_EQ(rowCount(table), 2 * kPerInstance);
    QSet<QByteArray> keys;
    for (int r = 1; r <= rowCount(table); ++r)
        keys.insert(PatientKey::ofRow(table, r).folded());
    EXPECT_EQ(keys.size(), 2 * kPerInstance);
    EXPECT_FALSE(QFile::exists(db + ".lock"));
}

TEST(SharedFiles, TwoInstancesWritingTheIniLoseNoKey)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("PeloraK2.ini");
    runTogether({"ini", ini, "A", "100"}, {"ini", ini, "B", "100"});
    EXPECT_EQ(platform::IniFile(ini).keyNames(QStringLiteral("Config")).size(), 200);
}

// Another instance writing one key after another takes the lock again the moment it gave it
// back, so a waiter seldom finds it free: a wait counted from its start ran out behind that
// busy spell, and the write failed. The wait is for one holding; each new holder starts it again.
// The other instance here hands its lock on with no free moment at all.
TEST(SharedFiles, AWaitOutlastsAnotherInstanceThatKeepsTakingTheLock)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("PeloraK2.ini");
    const QString lockPath = platform::SharedFileLock::lockPathFor(file);
    constexpr int kWaitMilliseconds = 500;
    const auto takeTheLockAnew = [&] {
        QFile next(dir.filePath("next.lock"));
        return next.open(QIODevice::WriteOnly) && next.write("another instance\n") > 0 &&
               (next.close(), std::rename(QFile::encodeName(next.fileName()).constData(),
                                          QFile::encodeName(lockPath).constData()) == 0);
    };
    ASSERT_TRUE(takeTheLockAnew());
    std::atomic<bool> busy{true};
    std::thread other([&] {
        const QDeadlineTimer spell(4 * kWaitMilliseconds);
        while (!spell.hasExpired()) {
            QThread::msleep(10);
            takeTheLockAnew();
        }
        busy.store(false);
        QFile::remove(lockPath);
    });
    const platform::SharedFileLock mine(file, kWaitMilliseconds);
    const bool lockedAfterTheSpell = mine.isLocked() && !busy.load();
    other.join();
    EXPECT_TRUE(lockedAfterTheSpell);
}

TEST(SharedFiles, ReadAndResetHappenUnderOneLock)
{
    QTemporaryDir dir;
    platform::IniFile ini(dir.filePath("PeloraK2.ini"));
    // A missing key counts as set and is reset.
    EXPECT_TRUE(ini.exchangeBool("Config", "Appliclose", true, false));
    EXPECT_EQ(ini.readString("Config", "Appliclose", "-"), "0");
    EXPECT_FALSE(ini.exchangeBool("Config", "Appliclose", true, false));
    ASSERT_TRUE(ini.writeBool("Config", "Appliclose", true));
    EXPECT_TRUE(ini.exchangeBool("Config", "Appliclose", true, false));
    EXPECT_FALSE(ini.readBool("Config", "Appliclose", true));
}

} // namespace
