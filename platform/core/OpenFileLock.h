#pragma once
#include <QLockFile>
#include <QString>

#include <memory>

namespace platform {

// Marks a file as open in this instance of the program for as long as it is held: another running
// instance of the same user that opens the file learns that it is open here. The mark is a lock
// file in the user's runtime folder holding the owner's process id and host; the mark of a process
// that is gone is taken over, and so is one that names no holder long after it was made (its maker
// died making it). A file is held by one mark at a time, even within one process.
class OpenFileLock {
public:
    OpenFileLock() = default;
    ~OpenFileLock();
    OpenFileLock(const OpenFileLock &) = delete;
    OpenFileLock &operator=(const OpenFileLock &) = delete;

    // Holds filePath in place of the file held before. False when another running instance (or
    // another mark of this one) holds it; the file is then followed, and heldElsewhere() says so
    // until it is let go.
    bool take(const QString &filePath);
    void release();

    QString file() const { return m_file; }
    bool held() const { return m_held; }
    // Another holder has the file open now. A mark let go meanwhile is taken: false then.
    bool heldElsewhere();
    // The process that holds the file elsewhere (0 when none is known).
    qint64 holderPid() const;

    // One lock file for every spelling of a file's path.
    static QString lockPathFor(const QString &filePath);

private:
    bool tryHold();
    // Takes the mark over when its holder is gone; false leaves it.
    bool takeAbandonedMark();

    QString m_file;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace platform
