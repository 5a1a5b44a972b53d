#pragma once
#include <QLockFile>
#include <QString>

namespace platform {

// Holds "<file>.lock" beside a file that program instances share, for one load-modify-save:
// two instances never interleave their changes, so neither write is lost. Not re-entrant:
// a holder must not lock the same file again.
class SharedFileLock {
public:
    static constexpr int kDefaultWaitMilliseconds = 10000;

    explicit SharedFileLock(const QString &filePath, int waitMilliseconds = kDefaultWaitMilliseconds);
    ~SharedFileLock();
    SharedFileLock(const SharedFileLock &) = delete;
    SharedFileLock &operator=(const SharedFileLock &) = delete;

    // False when the lock could not be had in time or not created at all (folder not writable).
    bool isLocked() const { return m_locked; }

    static QString lockPathFor(const QString &filePath);

private:
    QLockFile m_lock;
    bool m_locked = false;
};

} // namespace platform
