#pragma once
// What this process has read, from the system's own count (/proc/self/io: the bytes handed out by
// read() and pread()), so that a test sees whether a file was read without timing anything; and a
// file far larger than the disk holds for it (sparse), to be refused from its size.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing_support {

// The bytes read by every thread of this process so far; -1 where the system does not tell.
inline qint64 bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A file of `size` bytes that starts with `head` and holds nothing else on the disk.
inline bool makeSparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

// Far above any read of the program's own (fonts, its table, an ini): a file of gigabytes read
// whole, or stamped, passes it thousands of times over.
inline constexpr qint64 kNothingOfItRead = 32LL * 1024 * 1024;

} // namespace testing_support
