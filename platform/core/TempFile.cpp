#include "platform/core/TempFile.h"

#include <QDir>
#include <QTemporaryFile>

namespace platform {

QString NewTempFile(QStringList &list)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~XXXXXX.TMP"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // Clip pictures and report pages hold patient data.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString path = file.fileName();
    file.close();
    list.append(path);
    return path;
}

} // namespace platform
