#pragma once
// The one road by which the program reads and replaces its own and its users' files. A file is
// read only when the descriptor opened is a regular file: a pipe, socket or device named like
// one would make the window wait for ever or read without end. Every failure keeps the cause
// the system gave, and the last failure on a path stays noted until the message that names the
// file takes it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QFile;
class QIODevice;

namespace platform {

enum class FileFault {
    None,
    Missing,      // no file of that name
    FolderGone,   // the folder the file is (or is to be) in does not exist
    NotRegular,   // a pipe, socket, device or folder: its contents are never read
    TooLarge,     // larger than such a file can be: nothing of it is read
    ReadInPart,   // larger than is read of it: its beginning was read, and it is never rewritten
    Permission,   // the system refused the access
    ReadOnly,     // the file or its folder carries no write permission
    ReadOnlyDisk, // the disk is mounted read-only
    NoSpace,      // the disk, or the user's share of it, is full
    Locked,       // another instance of the program held its lock too long
    NotText,      // binary bytes where a text file is expected: it is neither read nor rewritten
    NameNotText,  // its name holds bytes that are not text: read, but never written or kept under it
    System,       // any other failure: `error` holds the system's number
};

struct FileFailure {
    FileFault fault = FileFault::None;
    int error = 0;    // the system's errno, when it gave one
    qint64 size = 0;  // TooLarge and ReadInPart: the file's size, and the most that is read of it
    qint64 limit = 0;

    explicit operator bool() const { return fault != FileFault::None; }
    bool operator==(const FileFailure &) const = default;

    static FileFailure of(FileFault fault) { return {fault, 0, 0, 0}; }
    // The failure an errno stands for; `path` tells a missing file from a missing folder.
    static FileFailure ofError(int error, const QString &path = QString());
};

// Opens a regular file for reading without ever waiting on it: opened without blocking, judged
// by what the descriptor is, and only then handed to `file` (a resource of the program, ":/...",
// is opened as Qt opens it). A file larger than maxBytes (when given) is TooLarge from the size of
// the descriptor, before a byte of it is read. Noted on the path when it fails.
FileFailure openForReading(QFile &file, const QString &path, qint64 maxBytes = -1);

struct FileBytes {
    QByteArray bytes;
    FileFailure failure; // ReadInPart still gives the bytes read
};

enum class BeyondLimit {
    Refuse,   // a larger file is TooLarge and nothing of it is read
    ReadPart, // the first maxBytes are read, and the failure says ReadInPart
};

// The bytes of a regular file, at most maxBytes; noted on the path when it fails.
FileBytes readFileBytes(const QString &path, qint64 maxBytes, BeyondLimit beyond = BeyondLimit::Refuse);
// The same from a file openForReading opened.
FileBytes readFileBytes(QFile &file, const QString &path, qint64 maxBytes, BeyondLimit beyond);

struct WriteOptions {
    enum class Access {
        Kept,         // the old file's, or the usual one for a new file
        OwnerWhenNew, // a new file is for its owner only (a temporary copy of patient data); an old one keeps its own
        GroupWhenNew, // a new file has what the umask gives its owner and group, never others; an old one keeps its own
        Owner,        // for its owner only, before a byte is written
    };
    Access access = Access::Kept;
    bool keepReadOnly = true; // a file without write permission in its mode bits is left alone, for root too
};

// A new temporary file of patient data is for its owner only; an old one keeps the mode its owner gave it.
inline constexpr WriteOptions kPatientDataFile{WriteOptions::Access::OwnerWhenNew};
// A file the user saves (a data file, a report, the patient database) is shared as the umask shares
// it with the owner's group, the clinic, and never with others; an old one keeps its mode.
inline constexpr WriteOptions kSavedFile{WriteOptions::Access::GroupWhenNew};

// The streamed form of the road, for writers that hand their bytes on in pieces: the file is
// replaced atomically once commit() succeeds (the old file stays whole until then and after any
// failure), by the rules of writeFileAtomically. Each failure is noted on the path.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString &path, const WriteOptions &options = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Opens the file's replacement, its access set before a byte is written.
    FileFailure open();
    // Where the bytes go, once open() succeeded.
    QIODevice &device();
    // Drops what was written; the old file stays as it was.
    void cancel();
    // Puts the written bytes in the file's place, unless a write failed or it was cancelled.
    FileFailure commit();

private:
    class Device;
    QString m_path;
    WriteOptions m_options;
    Device *m_device;
};

// Replaces the file with the bytes atomically (the old file stays whole when it fails); a file
// that is not a regular file is never opened. Noted on the path when it fails, cleared when it
// succeeds.
FileFailure writeFileAtomically(const QString &path, QByteArrayView bytes, const WriteOptions &options = {});

// Gives a file a new name in the same folder in one step, never over another file, and makes the
// new name last past a power cut; noted on the old path when it fails.
FileFailure renameInFolder(const QString &from, const QString &to);

// Why a write of the path failed: the system's errno, or when it gave none, what the folder and
// the disk show (the folder gone, the disk read-only or full).
FileFailure writeFailureOf(const QString &path, int error);

// The failure of the last access to the path that failed and was not told yet; `reading` when it
// was the file's reading that failed (a write that follows is refused because of it, and the
// message says the file could not be read rather than not saved).
void noteFileFailure(const QString &path, const FileFailure &failure, bool reading = false);
FileFailure noticedFileFailure(const QString &path);
// The noted failure, which is forgotten: a message has told it. `reading` (when given) says
// whether it was the file's reading that failed.
FileFailure takeFileFailure(const QString &path, bool *reading = nullptr);

// Tests put a failure of the system where the disk cannot be made to fail: the function is asked
// as each atomic write is committed, and each file renamed, and its errno (0 for none) fails it.
void setWriteErrorForTests(std::function<int(const QString &path)> errorOf);

} // namespace platform
