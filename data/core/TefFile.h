#pragma once
// Whole-file transform of TEF files (and of the e-mail window's enciphered attachments):
// the output is written beside its final name and takes that name only once every block
// checked out, so a failure never leaves a partial or empty file behind.
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

#include "data/core/BlowfishCipher.h"

namespace data {

enum class CipherStatus {
    Ok,
    CannotOpen,        // the input cannot be read
    CannotCreate,      // the output cannot be written
    InvalidFileFormat, // short input, or a final block outside the format
    Rejected,          // the caller's check found no file of the kind it expects (a wrong password)
};

struct CipherResult {
    CipherStatus status = CipherStatus::Ok;
    QString systemError; // the system's reason for CannotOpen and CannotCreate
};

// Sees the whole output before it takes its name: Ok lets it, any other status refuses it
// and nothing is left behind. Input of more than kCheckedOutputMaxBytes is refused unread.
using CipherOutputCheck = std::function<CipherStatus(QByteArrayView output)>;
inline constexpr qint64 kCheckedOutputMaxBytes = 256LL * 1024 * 1024 + 8;

// The check of a deciphered TDF file: Rejected when it does not start like one (a wrong
// password), InvalidFileFormat when the reader's structure checks find it cut or broken
// (read by the rules of the model loaded before when the header names none).
CipherOutputCheck decipheredTdfCheck(bool loadedModelHasDetailLog);

// Transforms what remains of in into out; Ok, InvalidFileFormat or CannotCreate (a write failed).
CipherResult BFEncryptStream(QIODevice &in, QIODevice &out, const tef::TefKey &key, bool encrypt);
// Input read only; output created with owner-only access, in place only after success.
CipherResult BFEncryptFile(const QString &inPath, const QString &outPath, const tef::TefKey &key, bool encrypt,
                           const CipherOutputCheck &check = {});
// The bytes of a typed password, from which the key is made: the password in the code page
// of the interface language, as every TEF file was keyed; nothing when that code page cannot
// carry one of its characters (its bytes would no longer be the password).
std::optional<QByteArray> tefPasswordBytes(const QString &password, int codePage);

// The key from the password's 8-bit bytes, then BFEncryptFile.
CipherResult BlowfishFileTransform(bool encipher, const QString &inPath, const QString &outPath,
                                   QByteArrayView password, const CipherOutputCheck &check = {});

// The same transform on a file image in memory.
CipherResult encipherTef(QByteArrayView plain, const tef::TefKey &key, QByteArray &tef);
CipherResult decipherTef(QByteArrayView tef, const tef::TefKey &key, QByteArray &plain);

// The message of a failed transform, as the system's error report words it.
QString cipherFailureText(const CipherResult &result, const QString &inPath, const QString &outPath);

} // namespace data
