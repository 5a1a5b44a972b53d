#include "platform/core/FileIdentity.h"

#include "platform/core/FileName.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace platform {

namespace {

// The path with links, "." and ".." resolved, by the names' own bytes (a link may lead to a name
// that is not text); empty when it does not exist.
QString canonical(const QString &path)
{
    if (path.isEmpty())
        return QString();
    char *resolved = ::realpath(fileNameBytes(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString own = fileNameFromBytes(resolved);
    std::free(resolved);
    return own;
}

} // namespace

QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    const QString own = canonical(info.absoluteFilePath());
    if (!own.isEmpty())
        return own;
    // A file that is gone (or not yet written) is named in its folder's own place.
    const QString folder = canonical(info.absolutePath());
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

} // namespace platform
