#include "platform/core/OpenFileLock.h"
#include "platform/core/FileIdentity.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

// The folder of the marks: in the user's runtime folder, else one of the user's own in the
// temporary folder (a folder of that name owned by someone else is not used).
QString marksFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("pelora-open-files"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("pelora-open-files-") + QString::number(::getuid()));
}

bool ownFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink() || info.ownerId() != ::getuid())
        return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A mark's maker writes itself in as it makes it: a mark that names no one after this long is
// one whose maker died first.
constexpr qint64 kMarkWrittenWithinMs = 10000;
// Two instances that find the same abandoned mark take turns to remove it.
constexpr int kRemovalWaitMs = 2000;

// The holder the mark names is gone: no process of its number on this host, or none named in
// it long after it was made. A holder on another host cannot be asked and stays.
bool abandoned(const QLockFile &mark, const QString &markPath)
{
    qint64 pid = 0;
    QString host, application;
    if (mark.getLockInfo(&pid, &host, &application)) {
        if (!host.isEmpty() && host != QSysInfo::machineHostName())
            return false;
        return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    const QFileInfo info(markPath);
    return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) > kMarkWrittenWithinMs;
}

} // namespace

QString OpenFileLock::lockPathFor(const QString &filePath)
{
    // Hashed: the marks' folder shows no patient's name.
    const QByteArray digest = QCryptographicHash::hash(fileIdentity(filePath).toUtf8(), QCryptographicHash::Sha256);
    return QDir(marksFolder()).filePath(QString::fromLatin1(digest.toHex().left(40)) + QStringLiteral(".lock"));
}

OpenFileLock::~OpenFileLock()
{
    release();
}

bool OpenFileLock::take(const QString &filePath)
{
    if (m_held && lockPathFor(filePath) == lockPathFor(m_file)) {
        m_file = filePath;
        return true;
    }
    release();
    m_file = filePath;
    const QString lockPath = lockPathFor(filePath);
    if (!ownFolder(QFileInfo(lockPath).absolutePath()))
        return false; // no mark can be made: nobody is told of this one, and it hears of nobody
    m_lock = std::make_unique<QLockFile>(lockPath);
    m_lockPath = lockPath;
    // A document stays open for days: only a holder that is gone makes a mark stale, never its age.
    m_lock->setStaleLockTime(0);
    return tryHold();
}

bool OpenFileLock::tryHold()
{
    m_held = m_lock && m_lock->tryLock(0);
    if (!m_held && m_lock && m_lock->error() == QLockFile::LockFailedError)
        m_held = takeAbandonedMark();
    return m_held;
}

bool OpenFileLock::takeAbandonedMark()
{
    if (!abandoned(*m_lock, m_lockPath))
        return false;
    // In turn, judged again: the instance before may have taken it over meanwhile.
    QLockFile removal(m_lockPath + QStringLiteral(".rmlock"));
    if (!removal.tryLock(kRemovalWaitMs) || !abandoned(*m_lock, m_lockPath))
        return false;
    // Qt removes a mark only when no live holder keeps it locked.
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

void OpenFileLock::release()
{
    if (m_held)
        m_lock->unlock();
    m_lock.reset();
    m_held = false;
    m_file.clear();
    m_lockPath.clear();
}

bool OpenFileLock::heldElsewhere()
{
    if (!m_lock || m_held)
        return false;
    if (tryHold())
        return false;
    // A mark that could not be made at all (no runtime folder) tells of no one.
    return m_lock->error() == QLockFile::LockFailedError;
}

qint64 OpenFileLock::holderPid() const
{
    qint64 pid = 0;
    QString host, application;
    if (m_lock && !m_held && m_lock->getLockInfo(&pid, &host, &application))
        return pid;
    return 0;
}

} // namespace platform
