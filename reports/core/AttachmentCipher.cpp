/*
 * Derives the name of an enciphered attachment and runs one shared file transform in either
 * direction, turning its outcome into this module's own status codes.
 */
#include "reports/core/AttachmentCipher.h"

#include "data/core/TefFile.h"

namespace reports {

namespace {

// The whole-file cipher of .TEF files, keyed by the password's bytes in the interface's code page.
CipherStatus tefFileTransform(bool encipher, const QString &source, const QString &target, const QString &password,
                              int codePage)
{
    const std::optional<QByteArray> key = data::tefPasswordBytes(password, codePage);
    // The key is settled before the transform gets either path, so a password that does not
    // convert ends here.
    if (!key)
        return CipherStatus::PasswordNotInCodePage;
    const data::CipherResult result = data::BlowfishFileTransform(encipher, source, target, *key);
    switch (result.status) {
    case data::CipherStatus::Ok:
        return CipherStatus::Ok;
    case data::CipherStatus::CannotCreate:
        return CipherStatus::TargetUnwritable;
    // Any status besides Ok and CannotCreate ends up here, so callers cannot tell those causes
    // apart.
    default:
        return CipherStatus::SourceUnreadable;
    }
}

} // namespace

QString encipheredName(const QString &path)
{
    // Matching is case-sensitive: "a.pdf" gives "a.XDF", but "a.Pdf" matches no row. Each suffix
    // must stay four characters long, because exactly four are cut off.
    static const struct {
        const char *from;
        const char *to;
    } forms[] = {{".TDF", ".TEF"}, {".tdf", ".TEF"}, {".pdf", ".XDF"}, {".PDF", ".XDF"}};
    for (const auto &f : forms)
        if (path.endsWith(QLatin1String(f.from)))
            return path.left(path.size() - 4) + QLatin1String(f.to);
    return QString();
}

CipherStatus encipherAttachment(const QString &source, const QString &target, const QString &password, int codePage)
{
    return tefFileTransform(true, source, target, password, codePage);
}

CipherStatus decipherAttachment(const QString &source, const QString &target, const QString &password, int codePage)
{
    return tefFileTransform(false, source, target, password, codePage);
}

} // namespace reports
