#pragma once
// What a file was when the document read or wrote it: a file changed since (replaced, written
// by another program or another window of this one) no longer has the same stamp.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace data {

struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    quint64 inode = 0;
    QByteArray hash; // a digest of the contents (a change shows, in-process)

    // The file as it is now.
    static FileStamp of(const QString &path);
    // The file as it is now, with the contents the caller has just written or read.
    static FileStamp of(const QString &path, QByteArrayView contents);
    // Whether the file is still as stamped: its contents are read only when its size, time and
    // inode agree, so a file replaced by a far larger one is told apart unread.
    bool matches(const QString &path) const;

    bool operator==(const FileStamp &) const = default;
};

} // namespace data
