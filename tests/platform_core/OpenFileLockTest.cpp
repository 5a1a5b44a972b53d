// The mark of a file open in one instance of the program: another instance learns of it, across
// processes and for every spelling of the path, however long it has been open; the mark of a
// process that is gone is taken over.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "platform/core/OpenFileLock.h"

using platform::OpenFileLock;

namespace {

constexpr int kWaitMs = 30000;

// The holder started on a file, after it said whether it holds it.
struct Holder {
    QProcess process;
    QByteArray said;

    explicit Holder(const QString &file)
    {
        process.start(QStringLiteral(OPEN_FILE_HOLDER), {file});
        if (process.waitForReadyRead(kWaitMs))
            said = process.readLine().trimmed();
    }
    ~Holder()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kWaitMs);
        }
    }
    // Ends the way a window closes its file: the mark is let go.
    void close()
    {
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(kWaitMs));
        EXPECT_EQ(process.exitCode(), 0);
    }
};

QString touch(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return path;
}

} // namespace

TEST(OpenFileLock, AFileOpenInAnotherProcessIsHeldThereUntilItIsClosed)
{
    QTemporaryDir dir;
    const QString path = touch(dir, "anna.tdf");
    Holder other(path);
    ASSERT_EQ(other.said, "held");

    OpenFileLock mine;
    EXPECT_FALSE(mine.take(path));
    EXPECT_FALSE(mine.held());
    EXPECT_TRUE(mine.heldElsewhere());
    EXPECT_EQ(mine.holderPid(), other.process.processId());

    other.close();
    EXPECT_FALSE(mine.heldElsewhere());
    EXPECT_TRUE(mine.held());
    // Now the other way round.
    Holder third(path);
    EXPECT_EQ(third.said, "elsewhere");
}

// A process that ended without letting go (killed, crashed) holds nothing: its mark is taken over.
TEST(OpenFileLock, TheMarkOfAProcessThatIsGoneIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = touch(dir, "bert.tdf");
    {
        Holder other(path);
        ASSERT_EQ(other.said, "held");
        other.process.kill();
        ASSERT_TRUE(other.process.waitForFinished(kWaitMs));
    }
    ASSERT_TRUE(QFile::exists(OpenFileLock::lockPathFor(path)));
    OpenFileLock mine;
    EXPECT_TRUE(mine.take(path));
}

// A document stays open for hours: an old mark of a running process still holds.
TEST(OpenFileLock, AnOldMarkOfARunningProcessStillHolds)
{
    QTemporaryDir dir;
    const QString path = touch(dir, "carl.tdf");
    Holder other(path);
    ASSERT_EQ(other.said, "held");
    QFile mark(OpenFileLock::lockPathFor(path));
    ASSERT_TRUE(mark.open(QIODevice::ReadWrite));
    const QDateTime dayBefore = QDateTime::currentDateTimeUtc().addDays(-1);
    ASSERT_TRUE(mark.setFileTime(dayBefore, QFileDevice::FileModificationTime));
    mark.close();

    OpenFileLock mine;
    EXPECT_FALSE(mine.take(path));
    EXPECT_TRUE(mine.heldElsewhere());
    other.close();
}

// Within one process too, and whatever the spelling of the path; one mark follows one file.
TEST(OpenFileLock, OneFileHasOneHolderWhateverItsSpelling)
{
    QTemporaryDir dir;
    const QString path = touch(dir, "dora.tdf");
    const QString other = touch(dir, "emil.tdf");
    const QString folder = QFileInfo(dir.path()).fileName();
    const QString roundabout = dir.filePath(QStringLiteral("../") + folder + QStringLiteral("/./dora.tdf"));

    OpenFileLock first;
    ASSERT_TRUE(first.take(path));
    EXPECT_TRUE(first.take(roundabout)); // the file it holds already
    OpenFileLock second;
    EXPECT_FALSE(second.take(roundabout));
    EXPECT_TRUE(second.heldElsewhere());

    // The first moves on to another file: the second now holds its own.
    ASSERT_TRUE(first.take(other));
    EXPECT_FALSE(second.heldElsewhere());
    EXPECT_TRUE(second.held());
    first.release();
    OpenFileLock third;
    EXPECT_TRUE(third.take(other));
}

// An instance killed while it made its mark leaves one that names no holder (empty, or cut
// short): once its maker would long have written itself in, the mark is taken over. One being
// made right now still holds.
TEST(OpenFileLock, AMarkThatNamesNoHolderIsTakenOverOnceItsMakerIsSurelyGone)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray contents;
    } marks[] = {{"empty.tdf", QByteArray()}, {"cut.tdf", QByteArray("\n")}, {"garbage.tdf", QByteArray("\x01\xff\nx", 4)}};
    for (const auto &m : marks) {
        SCOPED_TRACE(m.name);
        const QString path = touch(dir, m.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(OpenFileLock::lockPathFor(path)).absolutePath()));
        QFile mark(OpenFileLock::lockPathFor(path));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(m.contents);
        mark.close();

        OpenFileLock early;
        EXPECT_FALSE(early.take(path));
        EXPECT_TRUE(early.heldElsewhere());
        early.release();

        ASSERT_TRUE(mark.open(QIODevice::ReadWrite));
        ASSERT_TRUE(mark.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
        mark.close();
        OpenFileLock mine;
        EXPECT_TRUE(mine.take(path));
        // Taken over for good: another instance now finds it held.
        Holder other(path);
        EXPECT_EQ(other.said, "elsewhere");
    }
}

// Instances that find the same abandoned mark at once: exactly one takes it over, and the others
// find it held by that one.
TEST(OpenFileLock, InstancesTakingOverOneAbandonedMarkAtOnceLeaveOneHolder)
{
    QTemporaryDir dir;
    const QString path = touch(dir, "fritz.tdf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(OpenFileLock::lockPathFor(path)).absolutePath()));
    QFile mark(OpenFileLock::lockPathFor(path));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    ASSERT_TRUE(mark.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
    mark.close();

    constexpr int kInstances = 6;
    std::vector<std::unique_ptr<QProcess>> started;
    for (int i = 0; i < kInstances; ++i) {
        started.push_back(std::make_unique<QProcess>());
        started.back()->start(QStringLiteral(OPEN_FILE_HOLDER), {path});
    }
    int held = 0, elsewhere = 0;
    for (const auto &p : started) {
        ASSERT_TRUE(p->waitForReadyRead(kWaitMs));
        const QByteArray said = p->readLine().trimmed();
        held += said == "held";
        elsewhere += said == "elsewhere";
    }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(elsewhere, kInstances - 1);
    for (const auto &p : started) {
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished(kWaitMs));
    }
}
