/*
 * Enciphers plain data into TEF form and deciphers it again, 8 bytes at a time, with one flag
 * choosing the direction. Enciphering adds a final block holding the 0 to 7 left-over bytes and
 * their count, so the output is 1 to 8 bytes longer than the input. BFEncryptFile streams through
 * BFEncryptStream when no check is given; otherwise it transforms the input in memory, passes the
 * result to the check and writes only what that accepts. Failures come back as a CipherResult,
 * which cipherFailureText words for the user.
 */
#include "data/core/TefFile.h"

#include <QFile>

#include "data/core/TdfCodec.h"
#include "data/core/TdfFormat.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileAccess.h"

#include <cerrno>
#include <cstring>

namespace data {

namespace {

// Must stay a multiple of the block length: the streaming loop takes the smaller of this and a
// whole number of blocks.
constexpr qint64 kChunkBytes = 1024 * 1024;

bool writeAll(QIODevice &out, const char *bytes, qsizetype length)
{
    // A short write counts as a failure just like the -1 of an error.
    return out.write(bytes, length) == length;
}

CipherResult failed(CipherStatus status, const QString &error = QString())
{
    return CipherResult{status, error};
}

// The final block of an enciphered file: the bytes left over, zeros, and their count in byte 7.
void frameFinalBlock(char block[tef::kTefBlockBytes], const char *rest, qsizetype count)
{
    std::fill(block, block + tef::kTefBlockBytes, '\0');
    std::copy(rest, rest + count, block);
    // Goes in after the padding: left-over bytes 41 42 43 give 41 42 43 00 00 00 00 03. Callers
    // pass a count of at most 7, so data never reaches this byte.
    block[7] = char(count);
}

// The data bytes of a deciphered final block; nothing when its count is outside the format.
std::optional<int> finalBlockData(const char block[tef::kTefBlockBytes])
{
    const int count = tef::finalBlockCount(reinterpret_cast<const quint8 *>(block));
    // Zero is valid and means the plain length was a multiple of 8. A count above 7 cannot come
    // from frameFinalBlock. A wrong key can still yield a small count by chance, so passing here
    // does not prove the password.
    return count > 7 ? std::nullopt : std::optional<int>(count);
}

// The whole transform of bytes held in memory, in place.
CipherStatus transformInPlace(QByteArray &bytes, const tef::TefKey &key, bool encrypt)
{
    // No direction is passed on, here or in BFEncryptStream, so deciphering relies on the
    // transform undoing itself under the same key.
    const tef::BlockTransform transform(key);
    const qsizetype whole = bytes.size() / tef::kTefBlockBytes * tef::kTefBlockBytes;
    if (encrypt) {
        char last[tef::kTefBlockBytes];
        // Has to come before the resize, which drops the tail being copied here.
        frameFinalBlock(last, bytes.constData() + whole, bytes.size() - whole);
        bytes.resize(whole);
        // Added even when nothing was left over: 20 bytes become 24, 16 also become 24, and empty
        // input becomes 8.
        bytes.append(last, tef::kTefBlockBytes);
        transform.apply(bytes.data(), bytes.size());
        return CipherStatus::Ok;
    }
    // Bytes after the last whole block are not read.
    if (whole == 0)
        return CipherStatus::InvalidFileFormat;
    bytes.truncate(whole);
    transform.apply(bytes.data(), bytes.size());
    const std::optional<int> count = finalBlockData(bytes.constData() + whole - tef::kTefBlockBytes);
    if (!count)
        return CipherStatus::InvalidFileFormat;
    // With 24 bytes and a count of 4 this keeps 24 - 8 + 4 = 20.
    bytes.truncate(whole - tef::kTefBlockBytes + *count);
    return CipherStatus::Ok;
}

} // namespace

// Starts at the current position of in. On failure the chunks already written stay in out, so the
// caller must discard them, as BFEncryptFile does by cancelling its writer.
CipherResult BFEncryptStream(QIODevice &in, QIODevice &out, const tef::TefKey &key, bool encrypt)
{
    const tef::BlockTransform transform(key);
    const qint64 available = in.size() - in.pos();
    // Also keeps blocks - 1 below from going negative.
    if (!encrypt && available < tef::kTefBlockBytes)
        return failed(CipherStatus::InvalidFileFormat);
    // Deciphering holds the last whole block back: its byte 7 says how much of it is data.
    const qint64 blocks = available / tef::kTefBlockBytes;
    // Deciphering 24 bytes gives 16 here and leaves 8 for the final read; enciphering 20 starts at
    // 20, and the loop leaves 4.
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
        // Between 0 and 7 bytes remain; with 0 the final block is still written, since deciphering
        // needs its count.
        const QByteArray rest = in.read(leftBytes);
        if (rest.size() != leftBytes)
            return failed(CipherStatus::InvalidFileFormat);
        frameFinalBlock(last, rest.constData(), rest.size());
        transform.apply(last, tef::kTefBlockBytes);
        if (!writeAll(out, last, tef::kTefBlockBytes))
            return failed(CipherStatus::CannotCreate, out.errorString());
        return {};
    }
    if (in.read(last, tef::kTefBlockBytes) != tef::kTefBlockBytes)
        return failed(CipherStatus::InvalidFileFormat);
    transform.apply(last, tef::kTefBlockBytes);
    const std::optional<int> count = finalBlockData(last);
    if (!count)
        return failed(CipherStatus::InvalidFileFormat);
    if (!writeAll(out, last, *count))
        return failed(CipherStatus::CannotCreate, out.errorString());
    return {};
}

namespace {

// The system's words for why a file could not be opened or written.
QString failureReason(const platform::FileFailure &failure)
{
    using platform::FileFault;
    // The system's own error number is preferred; the fault kinds below stand in when there is
    // none.
    if (failure.error != 0)
        return QString::fromLocal8Bit(std::strerror(failure.error));
    switch (failure.fault) {
    case FileFault::NotRegular: return QStringLiteral("Not a regular file");
    case FileFault::Missing:
    case FileFault::FolderGone: return QString::fromLocal8Bit(std::strerror(ENOENT));
    case FileFault::ReadOnly: return QString::fromLocal8Bit(std::strerror(EACCES));
    case FileFault::ReadOnlyDisk: return QString::fromLocal8Bit(std::strerror(EROFS));
    case FileFault::NoSpace: return QString::fromLocal8Bit(std::strerror(ENOSPC));
    default: return QString();
    }
}

} // namespace

CipherResult BFEncryptFile(const QString &inPath, const QString &outPath, const tef::TefKey &key, bool encrypt,
                           const CipherOutputCheck &check)
{
    QFile in;
    // The input is opened first, so an unreadable one ends the call before the output is touched.
    if (const platform::FileFailure failure = platform::openForReading(in, inPath))
        return failed(CipherStatus::CannotOpen, failureReason(failure));
    platform::AtomicFileWriter writer(outPath, platform::kPatientDataFile);
    if (const platform::FileFailure failure = writer.open())
        return failed(CipherStatus::CannotCreate, failureReason(failure));
    QIODevice &out = writer.device();
    CipherResult result;
    if (!check) {
        result = BFEncryptStream(in, out, key, encrypt);
    } else if (in.size() > kCheckedOutputMaxBytes) {
        result.status = CipherStatus::InvalidFileFormat;
    } else {
        // A checked output is made in memory and judged whole before a byte of it is written.
        QByteArray bytes = in.read(in.size());
        if (bytes.size() != in.size())
            result = failed(CipherStatus::CannotOpen, in.errorString());
        if (result.status == CipherStatus::Ok)
            result.status = transformInPlace(bytes, key, encrypt);
        if (result.status == CipherStatus::Ok)
            result.status = check(bytes);
        // No cause is set here: the branch below takes it from the writer, replacing any text
        // BFEncryptStream supplied.
        if (result.status == CipherStatus::Ok && !writeAll(out, bytes.constData(), bytes.size()))
            result.status = CipherStatus::CannotCreate;
    }
    if (result.status != CipherStatus::Ok) {
        writer.cancel();
        // A write that failed: the commit of what was cancelled fails too, with the system's cause.
        if (result.status == CipherStatus::CannotCreate)
            result.systemError = failureReason(writer.commit());
        return result;
    }
    // The commit can fail even after every write succeeded, and the output then counts as not
    // created.
    if (const platform::FileFailure failure = writer.commit())
        return failed(CipherStatus::CannotCreate, failureReason(failure));
    return {};
}

CipherOutputCheck decipheredTdfCheck(bool loadedModelHasDetailLog)
{
    // The flag is captured by value because the check outlives this call. The magic is tested
    // first, so a wrong password is told apart from a TDF file that is cut short.
    return [loadedModelHasDetailLog](QByteArrayView output) {
        if (!startsWithTdfMagic(output))
            return CipherStatus::Rejected;
        return isWholeTdf(output, loadedModelHasDetailLog) ? CipherStatus::Ok : CipherStatus::InvalidFileFormat;
    };
}

std::optional<QByteArray> tefPasswordBytes(const QString &password, int codePage)
{
    bool lossless = false;
    // Without the lossless test, passwords differing only in characters the code page lacks could
    // lead to the same key.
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
    to = from.toByteArray();
    const CipherStatus status = transformInPlace(to, key, encrypt);
    // A failed decipher has already altered the copy, so it is emptied rather than handed out as
    // data.
    if (status != CipherStatus::Ok)
        to.clear();
    return CipherResult{status, QString()};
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
        // The two-argument arg() fills both places in one pass, so a path containing %1 or %2 is
        // not expanded itself.
        return QStringLiteral("Cannot open file \"%1\". %2").arg(inPath, result.systemError);
    case CipherStatus::CannotCreate:
        return QStringLiteral("Cannot create file \"%1\". %2").arg(outPath, result.systemError);
    case CipherStatus::InvalidFileFormat:
    case CipherStatus::Rejected:
        // The cipher cannot tell a wrong password from a damaged file (the window's English text).
        return QStringLiteral("The password is wrong or the file is damaged.");
    }
    return QString();
}

} // namespace data
