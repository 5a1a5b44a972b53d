#include "platform/core/FileAccess.h"

#include "platform/core/TempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex failuresMutex;
// Few paths fail at once; past this many, the notes start afresh.
constexpr qsizetype kMostNotedFailures = 64;
QHash<QString, FileFailure> &notedFailures()
{
    static QHash<QString, FileFailure> failures;
    return failures;
}

std::function<int(const QString &)> &writeErrorHook()
{
    static std::function<int(const QString &)> hook;
    return hook;
}

QString key(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool folderExists(const QString &path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

FileFailure failed(const QString &path, const FileFailure &failure)
{
    noteFileFailure(path, failure);
    return failure;
}

} // namespace

FileFailure writeFailureOf(const QString &path, int error)
{
    if (error != 0)
        return FileFailure::ofError(error, path);
    if (!folderExists(path))
        return FileFailure::of(FileFault::FolderGone);
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY)
            return FileFailure::of(FileFault::ReadOnlyDisk);
        if (disk.f_bavail == 0)
            return FileFailure::of(FileFault::NoSpace);
    }
    return FileFailure::of(FileFault::System);
}

FileFailure FileFailure::ofError(int error, const QString &path)
{
    switch (error) {
    case 0: return {};
    case ENOENT:
    case ENOTDIR:
        return of(!path.isEmpty() && !folderExists(path) ? FileFault::FolderGone : FileFault::Missing);
    case EACCES:
    case EPERM: return {FileFault::Permission, error, 0, 0};
    case EROFS: return {FileFault::ReadOnlyDisk, error, 0, 0};
    case ENOSPC:
    case EDQUOT: return {FileFault::NoSpace, error, 0, 0};
    case ENXIO:   // a socket, or a device without its driver
    case EISDIR:
    case ENODEV: return {FileFault::NotRegular, error, 0, 0};
    case EFBIG:
    case EOVERFLOW: return {FileFault::TooLarge, error, 0, 0};
    default: return {FileFault::System, error, 0, 0};
    }
}

FileFailure openForReading(QFile &file, const QString &path)
{
    if (path.isEmpty())
        return FileFailure::of(FileFault::Missing);
    // The program's own resources lie in its memory: nothing there waits.
    if (path.startsWith(QLatin1Char(':'))) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly) ? FileFailure() : failed(path, FileFailure::of(FileFault::Missing));
    }
    // Without blocking: a pipe with no writer, or a device, must not hold the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(path, FileFailure::ofError(errno, path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(path, FileFailure::ofError(error, path));
    }
    // The descriptor, not the name: the name may have been given to another file since it was looked at.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(path, {FileFault::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : 0, 0, 0});
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(path, FileFailure::of(FileFault::System));
    }
    return {};
}

FileBytes readFileBytes(const QString &path, qint64 maxBytes, BeyondLimit beyond)
{
    QFile file;
    if (const FileFailure failure = openForReading(file, path))
        return {QByteArray(), failure};
    return readFileBytes(file, path, maxBytes, beyond);
}

FileBytes readFileBytes(QFile &file, const QString &path, qint64 maxBytes, BeyondLimit beyond)
{
    FileBytes r;
    const qint64 size = file.size();
    if (size > maxBytes && beyond == BeyondLimit::Refuse) {
        r.failure = failed(path, {FileFault::TooLarge, 0, size, maxBytes});
        return r;
    }
    // Read to the end, not to the size first seen: a file that grows meanwhile is read as it is.
    // The end is asked for with one byte, in the room kept for it.
    constexpr qint64 kChunk = 1 << 20;
    r.bytes.reserve(qsizetype(std::min(size, maxBytes)) + 1);
    for (;;) {
        const qsizetype have = r.bytes.size();
        const qint64 next = have < size ? std::min(kChunk, size - have) : have == size ? 1 : kChunk;
        const qint64 want = std::min(next, maxBytes + 1 - have);
        r.bytes.resize(have + want);
        errno = 0;
        const qint64 got = file.read(r.bytes.data() + have, want);
        if (got < 0) {
            const int error = errno;
            r.bytes.clear();
            r.failure = failed(path, error ? FileFailure::ofError(error, path) : FileFailure::of(FileFault::System));
            return r;
        }
        r.bytes.resize(have + got);
        if (got == 0 || r.bytes.size() > maxBytes)
            break;
    }
    if (r.bytes.size() > maxBytes) {
        const qint64 seen = std::max<qint64>(file.size(), r.bytes.size());
        if (beyond == BeyondLimit::Refuse) {
            r.bytes.clear();
            r.failure = failed(path, {FileFault::TooLarge, 0, seen, maxBytes});
            return r;
        }
        r.bytes.truncate(qsizetype(maxBytes));
        r.failure = failed(path, {FileFault::ReadInPart, 0, seen, maxBytes});
        return r;
    }
    return r;
}

// The replacement file: it keeps the system's cause of the first write that failed.
class AtomicFileWriter::Device : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    int writeError = 0;
    bool writeFailed = false;

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        errno = 0;
        const qint64 written = QSaveFile::writeData(data, size);
        if (written != size && !writeFailed) {
            writeFailed = true;
            writeError = errno;
        }
        return written;
    }
};

AtomicFileWriter::AtomicFileWriter(const QString &path, const WriteOptions &options)
    : m_path(path), m_options(options), m_device(new Device(path))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    delete m_device; // an uncommitted replacement goes with it
}

QIODevice &AtomicFileWriter::device()
{
    return *m_device;
}

FileFailure AtomicFileWriter::open()
{
    const QFileInfo info(m_path);
    // A pipe or device in the file's place would make the write wait, or go nowhere.
    if (info.exists() && !info.isFile())
        return failed(m_path, {FileFault::NotRegular, 0, 0, 0});
    if (m_options.keepReadOnly && info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return failed(m_path, FileFailure::of(FileFault::ReadOnly));
    if (!folderExists(m_path))
        return failed(m_path, FileFailure::of(FileFault::FolderGone));
    removeStaleSaveTemporaries(m_path);
    errno = 0;
    // Unbuffered: a write the disk refuses fails at once, with the system's cause.
    if (!m_device->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(m_path, writeFailureOf(m_path, errno));
    using Access = WriteOptions::Access;
    // QSaveFile gives an old file's mode to its replacement; a new one would take the umask's.
    if (m_options.access == Access::Owner || (m_options.access == Access::OwnerWhenNew && !info.exists())) {
        if (::fchmod(m_device->handle(), S_IRUSR | S_IWUSR) != 0) {
            const int error = errno;
            m_device->cancelWriting();
            return failed(m_path, writeFailureOf(m_path, error));
        }
    }
    return {};
}

void AtomicFileWriter::cancel()
{
    m_device->cancelWriting();
}

FileFailure AtomicFileWriter::commit()
{
    // Not opened: the failure of the open is the one noted.
    if (!m_device->isOpen())
        return FileFailure::of(FileFault::System);
    const int injected = writeErrorHook() ? writeErrorHook()(m_path) : 0;
    if (injected != 0 || m_device->writeFailed) {
        m_device->cancelWriting();
        return failed(m_path, writeFailureOf(m_path, injected ? injected : m_device->writeError));
    }
    errno = 0;
    if (!m_device->commit())
        return failed(m_path, writeFailureOf(m_path, errno));
    noteFileFailure(m_path, {});
    return {};
}

FileFailure writeFileAtomically(const QString &path, QByteArrayView bytes, const WriteOptions &options)
{
    AtomicFileWriter file(path, options);
    if (const FileFailure failure = file.open())
        return failure;
    file.device().write(bytes.data(), bytes.size());
    return file.commit();
}

FileFailure renameInFolder(const QString &from, const QString &to)
{
    const int injected = writeErrorHook() ? writeErrorHook()(from) : 0;
    if (injected != 0)
        return failed(from, writeFailureOf(from, injected));
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // Without replacing: a file of the new name is another file, never overwritten.
    int error = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without that kind of rename: the new name is checked first.
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0)
            error = EEXIST;
        else
            error = ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    }
    if (error != 0)
        return failed(from, writeFailureOf(from, error));
    // The folder's entry reaches the disk: the new name outlives a power cut too.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    noteFileFailure(from, {});
    return {};
}

void noteFileFailure(const QString &path, const FileFailure &failure)
{
    const QMutexLocker lock(&failuresMutex);
    QHash<QString, FileFailure> &failures = notedFailures();
    if (!failure) {
        failures.remove(key(path));
        return;
    }
    if (failures.size() >= kMostNotedFailures)
        failures.clear();
    failures.insert(key(path), failure);
}

FileFailure noticedFileFailure(const QString &path)
{
    const QMutexLocker lock(&failuresMutex);
    return notedFailures().value(key(path));
}

FileFailure takeFileFailure(const QString &path)
{
    const QMutexLocker lock(&failuresMutex);
    return notedFailures().take(key(path));
}

void setWriteErrorForTests(std::function<int(const QString &path)> errorOf)
{
    writeErrorHook() = std::move(errorOf);
}

} // namespace platform
