#include "patients/core/ScanHitRegister.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "patients/core/PatientKey.h"
#include "platform/core/SharedFileLock.h"
#include "shell/core/Mlb2.h"

namespace {

PatientDbResult withStatus(PatientDbStatus status)
{
    PatientDbResult result;
    result.status = status;
    return result;
}

// The file opened to take rows at its end; -1 when it may not be written.
int openForAppend(const QString &path)
{
    // Mode bits, as for every write of the database: a file the user made read-only stays so, for root too.
    if (!(QFileInfo(path).permissions() & QFileDevice::WriteOwner))
        return -1;
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

// Appends bytes to the file at path in one write and waits until the disk holds them; a write
// that does not go through whole is taken back, so the file stays as it was.
bool appendWhole(const QString &path, qint64 sizeBefore, const QByteArray &bytes)
{
    const int fd = openForAppend(path);
    if (fd < 0)
        return false;
    const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    bool whole = written == ssize_t(bytes.size()) && ::fdatasync(fd) == 0;
    if (!whole && ::ftruncate(fd, off_t(sizeBefore)) == 0)
        ::fdatasync(fd);
    whole = ::close(fd) == 0 && whole;
    return whole;
}

} // namespace

ScanHitRegister::ScanHitRegister(QString dbPath, int codePage) : m_dbPath(std::move(dbPath)), m_codePage(codePage) {}

ScanHitRegister::Stamp ScanHitRegister::stampOf(const QString &path)
{
    Stamp s;
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return s;
    s.regular = true;
    s.device = qint64(info.st_dev);
    s.inode = qint64(info.st_ino);
    s.size = qint64(info.st_size);
    s.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (s.size > 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        char last = 0;
        s.endsWithLine = fd >= 0 && ::pread(fd, &last, 1, off_t(s.size - 1)) == 1 && last == '\n';
        if (fd >= 0)
            ::close(fd);
    }
    return s;
}

PatientDbResult ScanHitRegister::open()
{
    const platform::SharedFileLock lock(m_dbPath);
    if (!lock.isLocked())
        return withStatus(PatientDbStatus::LockFailed);
    PatientDbResult result = readWhole({});
    // A database that takes no rows would lose every find: the scan is told before it starts.
    if (result.status == PatientDbStatus::Unchanged) {
        const int fd = openForAppend(m_dbPath);
        if (fd < 0)
            result.status = PatientDbStatus::WriteFailed;
        else
            ::close(fd);
    }
    return result;
}

PatientDbResult ScanHitRegister::add(const QStringList &tdfPaths)
{
    const platform::SharedFileLock lock(m_dbPath);
    if (!lock.isLocked())
        return withStatus(PatientDbStatus::LockFailed);
    // Only a file exactly as this scan left it takes rows at its end.
    if (m_known && m_stamp.regular && m_stamp.endsWithLine && stampOf(m_dbPath) == m_stamp)
        return append(tdfPaths);
    return readWhole(tdfPaths);
}

PatientDbResult ScanHitRegister::readWhole(const QStringList &tdfPaths)
{
    const PatientDbResult result = PatientDatabase::addFilesLocked(m_dbPath, tdfPaths, m_codePage, m_keys, m_fieldNames);
    m_known = result.status == PatientDbStatus::Written || result.status == PatientDbStatus::Unchanged;
    if (m_known)
        m_stamp = stampOf(m_dbPath);
    return result;
}

PatientDbResult ScanHitRegister::append(const QStringList &tdfPaths)
{
    TMlb2 rows;
    rows.fieldNames = m_fieldNames;
    QSet<QByteArray> added;
    for (const QString &path : tdfPaths) {
        const QByteArray key = PatientKey::ofPath(path).folded();
        if (m_keys.contains(key) || added.contains(key))
            continue;
        if (PatientDatabase::AddTDFFileToOpenDatabase(rows, path).rowAdded)
            added.insert(key);
    }
    PatientDbResult result;
    result.rowsAdded = rowCount(rows);
    result.rowAdded = result.rowsAdded > 0;
    if (!result.rowAdded)
        return result;
    if (!appendWhole(m_dbPath, m_stamp.size, rowLines(rows, 1))) {
        // Taken back, the file is the one whose rows are known; else the next batch reads it whole.
        const Stamp now = stampOf(m_dbPath);
        m_known = now.regular && now.size == m_stamp.size && now.inode == m_stamp.inode && now.device == m_stamp.device;
        m_stamp = now;
        result.rowsAdded = 0;
        result.rowAdded = false;
        result.status = PatientDbStatus::WriteFailed;
        return result;
    }
    m_keys.unite(added);
    m_stamp = stampOf(m_dbPath);
    result.status = PatientDbStatus::Written;
    return result;
}
