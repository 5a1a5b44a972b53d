/*
 * Asks the desktop which program opens a type or file by running the xdg tools as child processes.
 * Looking up a default blocks the caller until xdg-mime ends or the wait runs out, while opening a
 * file is detached. A failed lookup gives an empty or fallback name, not an error.
 */
#include "platform/core/DesktopApps.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include "platform/core/FileAccess.h"

namespace platform {

namespace {

constexpr int kQueryWaitMs = 5000;
constexpr qint64 kMaxDesktopFileBytes = 64 * 1024;

} // namespace

QString defaultDesktopApplication(const QString &mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // The wait also returns false when xdg-mime could not start, so a missing tool ends here as
    // well as a slow one.
    if (!query.waitForFinished(kQueryWaitMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(kQueryWaitMs);
        return QString();
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput().left(1024)).trimmed();
}

QString defaultApplicationForFile(const QString &path)
{
    return defaultDesktopApplication(QMimeDatabase().mimeTypeForFile(path).name());
}

QString desktopApplicationName(const QString &desktopId)
{
    if (desktopId.isEmpty())
        return QString();
    QString fallback = desktopId;
    if (fallback.endsWith(QLatin1String(".desktop")))
        fallback.chop(8);
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("applications/") + desktopId);
    const FileBytes file = readFileBytes(path, kMaxDesktopFileBytes, BeyondLimit::ReadPart);
    // ReadInPart still carries the first 64 KiB, which are searched for the name.
    if (path.isEmpty() || (file.failure && file.failure.fault != FileFault::ReadInPart))
        return fallback;
    bool inEntry = false;
    for (const QByteArray &raw : file.bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Other groups, such as actions, can have their own Name=, and a translated Name[de]= does
        // not match.
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.startsWith("Name="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return fallback;
}

bool openWithDefaultApplication(const QString &path)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

} // namespace platform
