#include "patients/core/DiskScanThread.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Closes a descriptor when the walk leaves its folder.
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

TDiskScanThread::TDiskScanThread(bool skipNetworkDrives, QObject *parent)
    : QThread(parent), m_skipNetworkDrives(skipNetworkDrives)
{
}

TDiskScanThread::~TDiskScanThread()
{
    requestStop();
    wait();
}

bool TDiskScanThread::isCandidateName(const QByteArray &name)
{
    return name.size() > 4 && name.right(4).toLower() == ".tdf";
}

bool TDiskScanThread::entryAllowed()
{
    // Once stopped, no entry is looked at again on the way out of the folders walked into.
    if (stopRequested())
        return false;
    if (m_entryObserver)
        m_entryObserver();
    return !stopRequested();
}

void TDiskScanThread::Execute()
{
    const QList<platform::MountEntry> mounts = platform::DriveWatch::currentMounts();
    const QList<ScanRoot> roots = ScanRoots::fromMounts(mounts, m_skipNetworkDrives);
    m_otherMounts.clear();
    for (const platform::MountEntry &m : mounts)
        m_otherMounts.insert(QFile::encodeName(m.mountPoint));
    for (const ScanRoot &root : roots) {
        if (stopRequested())
            return;
        emit driveStarted(root.path, int(root.kind));
        scanDirectoryForTdf(root.path);
    }
}

void TDiskScanThread::scanDirectoryForTdf(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // The root itself may be reached through a link (a mount point never is); below it none is followed.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    walk(fd, path);
}

void TDiskScanThread::walk(int folderFd, const QByteArray &folderPath)
{
    const FdCloser closer{folderFd};
    struct stat st;
    if (::fstat(folderFd, &st) != 0 || m_seen.contains({quint64(st.st_dev), quint64(st.st_ino)}))
        return;
    m_seen.insert({quint64(st.st_dev), quint64(st.st_ino)});

    // Names first, then the work: the listing is closed before the walk goes deeper.
    std::vector<QByteArray> files;
    std::vector<QByteArray> folders;
    {
        const int listFd = ::dup(folderFd);
        DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (!dir) {
            if (listFd >= 0)
                ::close(listFd);
            return; // an unreadable folder yields nothing
        }
        while (const dirent *entry = ::readdir(dir)) {
            if (!entryAllowed())
                break;
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat es;
                if (::fstatat(folderFd, entry->d_name, &es, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(es.st_mode) ? DT_DIR : S_ISREG(es.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                folders.push_back(name);
            else if (type == DT_REG && isCandidateName(name))
                files.push_back(name);
        }
        ::closedir(dir);
    }
    for (const QByteArray &name : files) {
        if (!entryAllowed())
            return;
        checkFile(folderFd, folderPath, name);
    }
    for (const QByteArray &name : folders) {
        if (!entryAllowed())
            return;
        const QByteArray childPath = joined(folderPath, name);
        // Other mounts are walked as roots of their own, or are system mounts left out on purpose.
        if (m_otherMounts.contains(childPath))
            continue;
        const int childFd = ::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childFd >= 0)
            walk(childFd, childPath);
    }
}

void TDiskScanThread::checkFile(int folderFd, const QByteArray &folderPath, const QByteArray &name)
{
    // No links, and nothing that could block an open: only a regular file is read.
    const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    const FdCloser closer{fd};
    struct stat st;
    unsigned char lead[4];
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::pread(fd, lead, sizeof lead, 0) != ssize_t(sizeof lead))
        return;
    const qint16 version = qint16((lead[2] << 8) | lead[3]);
    if (version < kMinVersion)
        return;
    const int count = m_found.fetch_add(1, std::memory_order_relaxed) + 1;
    emit fileFound(QFile::decodeName(joined(folderPath, name)), count);
}
