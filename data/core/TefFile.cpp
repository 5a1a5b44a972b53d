#include "data/core/TefFile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include "data/core/TdfCodec.h"
#include "data/core/TdfFormat.h"
#include "platform/core/CodePage.h"

namespace data {

namespace {

constexpr qint64 kChunkBytes = 1024 * 1024;
bool writeAll(QIODevice &out, const char *bytes, qsizetype length)
{
    return out.write(bytes, length) == length;
}

CipherResult failed(CipherStatus status, const QString &error = QString())
{
    return CipherResult{status, error};
}

} // namespace

CipherResult BFEncryptStream(QIODevice &in, QIODevice &out, const tef::TefKey &key, bool encrypt)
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
        if (!writeAll(out, chunk.constData(), chunk.size()))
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
        if (!writeAll(out, last, tef::kTefBlockBytes))
            return failed(CipherStatus::CannotCreate, out.errorString());
        return {};
    }
    if (in.read(last, tef::kTefBlockBytes) != tef::kTefBlockBytes)
        return failed(CipherStatus::InvalidFileFormat);
    transform.apply(last, tef::kTefBlockBytes);
    const int count = tef::finalBlockCount(reinterpret_cast<const quint8 *>(last));
    if (count > 7)
        return failed(CipherStatus::InvalidFileFormat);
    if (!writeAll(out, last, count))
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
    CipherResult result;
    if (!check) {
        result = BFEncryptStream(in, out, key, encrypt);
    } else if (in.size() > kCheckedOutputMaxBytes) {
        result.status = CipherStatus::InvalidFileFormat;
    } else {
        // A checked output is made in memory and judged whole before a byte of it is written.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        result = BFEncryptStream(in, buffer, key, encrypt);
        if (result.status == CipherStatus::Ok)
            result.status = check(bytes);
        if (result.status == CipherStatus::Ok && out.write(bytes) != bytes.size())
            result = failed(CipherStatus::CannotCreate, out.errorString());
    }
    if (result.status != CipherStatus::Ok) {
        out.cancelWriting();
        return result;
    }
    if (!out.commit())
        return failed(CipherStatus::CannotCreate, out.errorString());
    return {};
}

CipherOutputCheck decipheredTdfCheck(bool loadedModelHasDetailLog)
{
    return [loadedModelHasDetailLog](QByteArrayView output) {
        if (!startsWithTdfMagic(output))
            return CipherStatus::Rejected;
        return isWholeTdf(output, loadedModelHasDetailLog) ? CipherStatus::Ok : CipherStatus::InvalidFileFormat;
    };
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
