#include "platform/core/FileIdentity.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    const QString own = info.canonicalFilePath();
    return own.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : own;
}

} // namespace platform
