#include "data/core/FileStamp.h"

#include <QHashFunctions>
#include <QtEndian>
#include <QFile>
#include <QDateTime>

#include <sys/stat.h>

#include "platform/core/FileAccess.h"
#include "platform/core/FileName.h"

#include <algorithm>

namespace data {

namespace {

// By the name's own bytes, whatever they are.
FileStamp statOf(const QString &path)
{
    FileStamp s;
    struct stat st {};
    if (path.isEmpty() || ::stat(platform::fileNameBytes(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    s.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
    s.inode = quint64(st.st_ino);
    return s;
}

// What the contents come to, in pieces of kDigestPiece bytes (the last one shorter): two keyed
// 64-bit hashes chained through the pieces. It tells a change, not a forgery, and it is quick:
// a large file is stamped as it is opened (a cryptographic digest took longer than the read).
constexpr qsizetype kDigestPiece = 64 * 1024;

class ContentDigest {
public:
    void add(QByteArrayView piece)
    {
        m_a = qHash(piece, m_a);
        m_b = qHash(piece, m_b ^ 0xa4093822299f31d0ULL);
    }
    QByteArray result() const
    {
        QByteArray out(2 * sizeof(quint64), Qt::Uninitialized);
        qToLittleEndian(quint64(m_a), out.data());
        qToLittleEndian(quint64(m_b), out.data() + sizeof(quint64));
        return out;
    }

private:
    size_t m_a = size_t(0x243f6a8885a308d3ULL);
    size_t m_b = size_t(0x13198a2e03707344ULL);
};

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    FileStamp s = statOf(path);
    if (!s.exists)
        return s;
    QFile f;
    ContentDigest digest;
    if (!platform::openForReading(f, path)) {
        // Piece by piece into one small buffer: stamping a large file brings in no memory of its size.
        QByteArray piece(kDigestPiece, Qt::Uninitialized);
        for (;;) {
            qsizetype filled = 0;
            while (filled < kDigestPiece) {
                const qint64 n = f.read(piece.data() + filled, kDigestPiece - filled);
                if (n <= 0)
                    break;
                filled += qsizetype(n);
            }
            if (filled == 0)
                break;
            digest.add(QByteArrayView(piece.constData(), filled));
            if (filled < kDigestPiece)
                break;
        }
    }
    s.hash = digest.result();
    return s;
}

bool FileStamp::matches(const QString &path) const
{
    const FileStamp now = statOf(path);
    if (now.exists != exists || now.size != size || now.modified != modified || now.inode != inode)
        return false;
    return !exists || of(path) == *this;
}

FileStamp FileStamp::of(const QString &path, QByteArrayView contents)
{
    FileStamp s = statOf(path);
    if (!s.exists)
        return s;
    ContentDigest digest;
    for (qsizetype at = 0; at < contents.size(); at += kDigestPiece)
        digest.add(contents.sliced(at, std::min(kDigestPiece, contents.size() - at)));
    s.hash = digest.result();
    return s;
}

} // namespace data
