#include "platform/core/SharedFileLock.h"
#include "platform/core/FileAccess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

// Short polls: the lock file's own back-off waits up to seconds between tries.
constexpr int kMinPollMilliseconds = 1;
constexpr int kMaxPollMilliseconds = 8;

// Which holding of the lock is on disk: each holder makes the lock file anew.
struct Holding {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};

    bool operator==(const Holding &o) const
    {
        return present == o.present && device == o.device && inode == o.inode &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

Holding holdingOf(const QByteArray &lockPath)
{
    struct stat st {};
    if (::stat(lockPath.constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_mtim};
}

} // namespace

QString SharedFileLock::lockPathFor(const QString &filePath)
{
    return filePath + QStringLiteral(".lock");
}

SharedFileLock::SharedFileLock(const QString &filePath, int waitMilliseconds) : m_lock(lockPathFor(filePath))
{
    // The wait is for one holding: while other instances keep taking the lock and giving it back,
    // the file is in use, not stuck, and the wait starts again with each new holder.
    const QByteArray lockPath = QFile::encodeName(lockPathFor(filePath));
    QDeadlineTimer deadline(waitMilliseconds);
    Holding seen = holdingOf(lockPath);
    for (;;) {
        errno = 0;
        if (m_lock.tryLock(0)) {
            m_locked = true;
            // The lock sits beside files with patient names; only the owner reads it.
            QFile::setPermissions(lockPathFor(filePath), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
        // The file's change cannot be made, and the message that names the file says why.
        if (m_lock.error() != QLockFile::LockFailedError) {
            noteFileFailure(filePath, writeFailureOf(filePath, errno));
            return;
        }
        const Holding now = holdingOf(lockPath);
        if (!(now == seen)) {
            seen = now;
            deadline.setRemainingTime(waitMilliseconds);
        } else if (deadline.hasExpired()) {
            noteFileFailure(filePath, FileFailure::of(FileFault::Locked));
            return;
        }
        QThread::msleep(QRandomGenerator::global()->bounded(kMinPollMilliseconds, kMaxPollMilliseconds + 1));
    }
}

SharedFileLock::~SharedFileLock()
{
    if (m_locked)
        m_lock.unlock();
}

} // namespace platform
