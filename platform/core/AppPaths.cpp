#include "platform/core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QString defaultFolder()
{
    QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && ::access(QFile::encodeName(exeDir).constData(), W_OK) == 0)
        return QDir::cleanPath(exeDir);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(data + QStringLiteral("/Pelora"));
    QDir().mkpath(folder);
    return folder;
}
} // namespace

QString AppPaths::programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    static const QString folder = defaultFolder();
    return folder;
}

QString AppPaths::besideProgram(const QString &fileName)
{
    return programFolder() + QLatin1Char('/') + fileName;
}

QString AppPaths::iniPath()
{
    return besideProgram(QStringLiteral("PeloraK2.ini"));
}

QString AppPaths::errorIniPath()
{
    return besideProgram(QStringLiteral("Error.ini"));
}

void AppPaths::setProgramFolder(const QString &folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace platform
