#include "platform/core/SharedFileLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

namespace platform {

namespace {

// Short polls: the lock file's own back-off waits up to seconds between tries.
constexpr int kMinPollMilliseconds = 1;
constexpr int kMaxPollMilliseconds = 8;

} // namespace

QString SharedFileLock::lockPathFor(const QString &filePath)
{
    return filePath + QStringLiteral(".lock");
}

SharedFileLock::SharedFileLock(const QString &filePath, int waitMilliseconds) : m_lock(lockPathFor(filePath))
{
    const QDeadlineTimer deadline(waitMilliseconds);
    for (;;) {
        if (m_lock.tryLock(0)) {
            m_locked = true;
            // The lock sits beside files with patient names; only the owner reads it.
            QFile::setPermissions(lockPathFor(filePath), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
        if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return;
        QThread::msleep(QRandomGenerator::global()->bounded(kMinPollMilliseconds, kMaxPollMilliseconds + 1));
    }
}

SharedFileLock::~SharedFileLock()
{
    if (m_locked)
        m_lock.unlock();
}

} // namespace platform
