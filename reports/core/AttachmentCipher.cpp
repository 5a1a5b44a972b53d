#include "reports/core/AttachmentCipher.h"

namespace reports {

// The whole-file cipher of .TEF files (defined with it).
CipherStatus tefFileTransform(bool encipher, const QString &source, const QString &target, const QString &password);

QString encipheredName(const QString &path)
{
    static const struct {
        const char *from;
        const char *to;
    } forms[] = {{".TDF", ".TEF"}, {".tdf", ".TEF"}, {".pdf", ".XDF"}, {".PDF", ".XDF"}};
    for (const auto &f : forms)
        if (path.endsWith(QLatin1String(f.from)))
            return path.left(path.size() - 4) + QLatin1String(f.to);
    return QString();
}

CipherStatus encipherAttachment(const QString &source, const QString &target, const QString &password)
{
    return tefFileTransform(true, source, target, password);
}

CipherStatus decipherAttachment(const QString &source, const QString &target, const QString &password)
{
    return tefFileTransform(false, source, target, password);
}

} // namespace reports
