#include "data/core/TefFile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include "platform/core/CodePage.h"

namespace data {

namespace {

constexpr qint64 kChunkBytes = 1024 * 1024;
constexpr qsizetype kHeadBytes = 16;

void keepHead(QByteArray *head, const char *bytes, qsizetype length)
{
    if (head && head->size() < kHeadBytes)
        head->append(bytes, std::min(length, kHeadBytes - head->size()));
}

bool writeAll(QIODevice &out, const char *bytes, qsizetype length, QByteArray *head)
{
    keepHead(head, bytes, length);
    return out.write(bytes, length) == length;
}

CipherResult failed(CipherStatus status, const QString &error = QString())
{
    return CipherResult{status, error};
}

} // namespace

CipherResult BFEncryptStream(QIODevice &in, QIODevice &out, const tef::TefKey &key, bool encrypt, QByteArray *head)
{
    const tef::BlockTransform transform(key);
    const qint64 available = in.size() - in.pos();
    if (!encrypt && available < tef::kTefBlockBytes)
        return failed(CipherStatus::InvalidFileFormat);
    // Deciphering holds the last whole block back: its byte 7 says how much of it is data.
    const qint64 blocks = available / tef::kTefBlockBytes;
    qint64 leftBytes = encrypt ? available : (blocks - 1) * tef::kTefBlockBytes;
    QByteArray chunk;
    while (leftBytes >= tef::kTefBlockBytes) {
        const qint64 n = std::min(kChunkBytes, leftBytes / tef::kTefBlockBytes * tef::kTefBlockBytes);
        chunk = in.read(n);
        if (chunk.size() != n)
            return failed(CipherStatus::InvalidFileFormat);
        transform.apply(chunk.data(), chunk.size());
        if (!writeAll(out, chunk.constData(), chunk.size(), head))
            return failed(CipherStatus::CannotCreate, out.errorString());
        leftBytes -= n;
    }
    char last[tef::kTefBlockBytes] = {};
    if (encrypt) {
        const QByteArray rest = in.read(leftBytes);
        if (rest.size() != leftBytes)
            return failed(CipherStatus::InvalidFileFormat);
        std::copy(rest.cbegin(), rest.cend(), last);
        last[7] = char(leftBytes);
        transform.apply(last, tef::kTefBlockBytes);
        if (!writeAll(out, last, tef::kTefBlockBytes, head))
            return failed(CipherStatus::CannotCreate, out.errorString());
        return {};
    }
    if (in.read(last, tef::kTefBlockBytes) != tef::kTefBlockBytes)
        return failed(CipherStatus::InvalidFileFormat);
    transform.apply(last, tef::kTefBlockBytes);
    const int count = tef::finalBlockCount(reinterpret_cast<const quint8 *>(last));
    if (count > 7)
        return failed(CipherStatus::InvalidFileFormat);
    if (!writeAll(out, last, count, head))
        return failed(CipherStatus::CannotCreate, out.errorString());
    return {};
}

CipherResult BFEncryptFile(const QString &inPath, const QString &outPath, const tef::TefKey &key, bool encrypt,
                           const CipherOutputCheck &check)
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly))
        return failed(CipherStatus::CannotOpen, in.errorString());
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return failed(CipherStatus::CannotCreate, out.errorString());
    // Deciphered files hold patient data in the clear.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray head;
    CipherResult result = BFEncryptStream(in, out, key, encrypt, &head);
    if (result.status == CipherStatus::Ok && check && !check(head))
        result.status = CipherStatus::Rejected;
    if (result.status != CipherStatus::Ok) {
        out.cancelWriting();
        return result;
    }
    if (!out.commit())
        return failed(CipherStatus::CannotCreate, out.errorString());
    return {};
}

std::optional<QByteArray> tefPasswordBytes(const QString &password, int codePage)
{
    bool lossless = false;
    QByteArray bytes = platform::CodePage::fromUnicode(codePage, password, &lossless);
    if (!lossless)
        return std::nullopt;
    return bytes;
}

CipherResult BlowfishFileTransform(bool encipher, const QString &inPath, const QString &outPath, QByteArrayView password,
                                   const CipherOutputCheck &check)
{
    return BFEncryptFile(inPath, outPath, tef::tefKeyFromPassword(password), encipher, check);
}

namespace {

CipherResult transformBytes(QByteArrayView from, const tef::TefKey &key, bool encrypt, QByteArray &to)
{
    QByteArray input = from.toByteArray();
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    to.clear();
    QBuffer out(&to);
    out.open(QIODevice::WriteOnly);
    const CipherResult result = BFEncryptStream(in, out, key, encrypt);
    if (result.status != CipherStatus::Ok)
        to.clear();
    return result;
}

} // namespace

CipherResult encipherTef(QByteArrayView plain, const tef::TefKey &key, QByteArray &tef)
{
    return transformBytes(plain, key, true, tef);
}

CipherResult decipherTef(QByteArrayView tef, const tef::TefKey &key, QByteArray &plain)
{
    return transformBytes(tef, key, false, plain);
}

QString cipherFailureText(const CipherResult &result, const QString &inPath, const QString &outPath)
{
    switch (result.status) {
    case CipherStatus::Ok:
        return QString();
    case CipherStatus::CannotOpen:
        return QStringLiteral("Cannot open file \"%1\". %2").arg(inPath, result.systemError);
    case CipherStatus::CannotCreate:
        return QStringLiteral("Cannot create file \"%1\". %2").arg(outPath, result.systemError);
    case CipherStatus::InvalidFileFormat:
    case CipherStatus::Rejected:
        return QStringLiteral("Invalid file format");
    }
    return QString();
}

} // namespace data
