#include "platform/core/FileIdentity.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    const QString own = info.canonicalFilePath();
    if (!own.isEmpty())
        return own;
    // A file that is gone (or not yet written) is named in its folder's own place.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

} // namespace platform
