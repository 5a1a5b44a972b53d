#pragma once
// Files that are no regular files, made where a test names them (a pipe, a socket, a link to a
// device), a file its reader may not read, a small disk that fills, and a guard for a call that
// must not wait on any of them: a call that still waits after a generous bound is released (the
// pipes are written to) and the test fails instead of hanging.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "common/TestTimeouts.h"

namespace testing_support {

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A listening socket bound at path; the socket file stays when the test ends (its folder goes).
class SocketFile {
public:
    explicit SocketFile(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_made = ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && ::listen(m_fd, 1) == 0;
    }
    ~SocketFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketFile(const SocketFile &) = delete;
    SocketFile &operator=(const SocketFile &) = delete;
    bool made() const { return m_made; }

private:
    int m_fd = -1;
    bool m_made = false;
};

// A name for a device that reads without end (/dev/zero).
inline bool linkToEndlessDevice(const QString &path)
{
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// While it lives, this thread's file accesses are those of an ordinary user, so that a file
// without read permission is refused even when the tests run as the superuser.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (::geteuid() == 0) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
        }
    }
    ~AsOrdinaryUser()
    {
        if (::geteuid() == 0) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    static constexpr uid_t kNobody = 65534;
};

// A small disk of its own (a tmpfs of `bytes`), mounted where the test says while it lives;
// only the superuser may mount one, and where it cannot, mounted() is false.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        m_mounted = QDir().mkpath(folder) && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Opens each pipe for writing and closes it, so that a reader waiting on it sees its end.
inline void releasePipes(const QStringList &fifos)
{
    for (const QString &fifo : fifos) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
}

// For work that must run on this thread (a window's): while it lives, a thread beside it waits a
// generous bound and then releases the pipes until the guard ends; released() says it had to.
class PipeGuard {
public:
    explicit PipeGuard(QStringList fifos)
        : m_fifos(std::move(fifos)), m_thread([this] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(testTimeoutMs(20000));
              while (!m_done && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              while (!m_done) {
                  m_released = true;
                  releasePipes(m_fifos);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~PipeGuard() { finish(); }
    PipeGuard(const PipeGuard &) = delete;
    PipeGuard &operator=(const PipeGuard &) = delete;
    // Ends the guard: true when the work ended without the pipes being released.
    bool finish()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        return !m_released;
    }

private:
    const QStringList m_fifos;
    std::atomic<bool> m_done{false}, m_released{false};
    std::thread m_thread;
};

// Runs the call on a thread of its own: true when it ended by itself within a generous bound;
// otherwise the pipes are released so that it ends, and the result is false.
inline bool endsWithoutWaitingOn(const QStringList &fifos, const std::function<void()> &call)
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::milliseconds(testTimeoutMs(20000))) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        releasePipes(fifos);
    return false;
}

} // namespace testing_support
