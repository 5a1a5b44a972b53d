#include "platform/core/FileAccess.h"

#include "platform/core/FileName.h"
#include "platform/core/TempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <cerrno>
#include <optional>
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
struct Noted {
    FileFailure failure;
    bool reading = false;
};

QHash<QString, Noted> &notedFailures()
{
    static QHash<QString, Noted> failures;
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

// By the name's own bytes: a folder whose name is not text exists as much as any other.
bool folderExists(const QString &path)
{
    return isFolder(QFileInfo(path).absolutePath());
}

FileFailure failed(const QString &path, const FileFailure &failure)
{
    noteFileFailure(path, failure);
    return failure;
}

FileFailure failedReading(const QString &path, const FileFailure &failure)
{
    noteFileFailure(path, failure, true);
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
    if (::statvfs(fileNameBytes(QFileInfo(path).absolutePath()).constData(), &disk) == 0) {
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

FileFailure openForReading(QFile &file, const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return FileFailure::of(FileFault::Missing);
    // The program's own resources lie in its memory: nothing there waits.
    if (path.startsWith(QLatin1Char(':'))) {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return failedReading(path, FileFailure::of(FileFault::Missing));
        if (maxBytes >= 0 && file.size() > maxBytes) {
            file.close();
            return failedReading(path, {FileFault::TooLarge, 0, file.size(), maxBytes});
        }
        return {};
    }
    // Without blocking: a pipe with no writer, or a device, must not hold the open.
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failedReading(path, FileFailure::ofError(errno, path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failedReading(path, FileFailure::ofError(error, path));
    }
    // The descriptor, not the name: the name may have been given to another file since it was looked at.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failedReading(path, {FileFault::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : 0, 0, 0});
    }
    // Judged by its size alone: a file too large for its kind is never read, not even to stamp it.
    if (maxBytes >= 0 && qint64(st.st_size) > maxBytes) {
        ::close(fd);
        return failedReading(path, {FileFault::TooLarge, 0, qint64(st.st_size), maxBytes});
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failedReading(path, FileFailure::of(FileFault::System));
    }
    return {};
}

FileBytes readFileBytes(const QString &path, qint64 maxBytes, BeyondLimit beyond)
{
    QFile file;
    if (const FileFailure failure = openForReading(file, path, beyond == BeyondLimit::Refuse ? maxBytes : -1))
        return {QByteArray(), failure};
    return readFileBytes(file, path, maxBytes, beyond);
}

FileBytes readFileBytes(QFile &file, const QString &path, qint64 maxBytes, BeyondLimit beyond)
{
    FileBytes r;
    const qint64 size = file.size();
    if (size > maxBytes && beyond == BeyondLimit::Refuse) {
        r.failure = failedReading(path, {FileFault::TooLarge, 0, size, maxBytes});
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
            r.failure = failedReading(path, error ? FileFailure::ofError(error, path) : FileFailure::of(FileFault::System));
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
            r.failure = failedReading(path, {FileFault::TooLarge, 0, seen, maxBytes});
            return r;
        }
        r.bytes.truncate(qsizetype(maxBytes));
        r.failure = failedReading(path, {FileFault::ReadInPart, 0, seen, maxBytes});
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
    // Qt's own files reach no such name: written through them, the bytes would go to another name.
    if (holdsKeptBytes(m_path))
        return failed(m_path, FileFailure::of(FileFault::NameNotText));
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
    // QSaveFile gives an old file's mode to its replacement, and a new one what the umask leaves of 0666.
    std::optional<mode_t> mode;
    if (m_options.access == Access::Owner || (m_options.access == Access::OwnerWhenNew && !info.exists()))
        mode = S_IRUSR | S_IWUSR;
    struct stat st {};
    if (m_options.access == Access::GroupWhenNew && !info.exists() && ::fstat(m_device->handle(), &st) == 0)
        mode = st.st_mode & (S_IRWXU | S_IRWXG);
    if (mode && ::fchmod(m_device->handle(), *mode) != 0) {
        const int error = errno;
        m_device->cancelWriting();
        return failed(m_path, writeFailureOf(m_path, error));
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

void noteFileFailure(const QString &path, const FileFailure &failure, bool reading)
{
    const QMutexLocker lock(&failuresMutex);
    QHash<QString, Noted> &failures = notedFailures();
    if (!failure) {
        failures.remove(key(path));
        return;
    }
    if (failures.size() >= kMostNotedFailures)
        failures.clear();
    failures.insert(key(path), {failure, reading});
}

FileFailure noticedFileFailure(const QString &path)
{
    const QMutexLocker lock(&failuresMutex);
    return notedFailures().value(key(path)).failure;
}

FileFailure takeFileFailure(const QString &path, bool *reading)
{
    const QMutexLocker lock(&failuresMutex);
    const Noted noted = notedFailures().take(key(path));
    if (reading)
        *reading = noted.reading;
    return noted.failure;
}

void setWriteErrorForTests(std::function<int(const QString &path)> errorOf)
{
    writeErrorHook() = std::move(errorOf);
}

} // namespace platform
