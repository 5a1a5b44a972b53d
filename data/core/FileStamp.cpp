#include "data/core/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace data {

namespace {

FileStamp statOf(const QString &path)
{
    FileStamp s;
    const QFileInfo info(path);
    if (!info.exists())
        return s;
    s.exists = true;
    s.size = info.size();
    s.modified = info.lastModified().toUTC();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        s.inode = quint64(st.st_ino);
    return s;
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    FileStamp s = statOf(path);
    if (!s.exists)
        return s;
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
    s.hash = hash.result();
    return s;
}

FileStamp FileStamp::of(const QString &path, QByteArrayView contents)
{
    FileStamp s = statOf(path);
    if (s.exists)
        s.hash = QCryptographicHash::hash(contents, QCryptographicHash::Sha256);
    return s;
}

} // namespace data
