/*
 * Asks xdg-mime which program the desktop names for a file's type, then passes the file on through
 * QDesktopServices. A handler set beforehand answers in place of both steps.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

ShellOpenHandler &handler()
{
    static ShellOpenHandler h;
    return h;
}

} // namespace

QString associatedProgram(const QString &path)
{
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    // This blocks the caller for up to ten seconds. A tool that cannot start, crashes or exits
    // with an error counts as no program.
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

ShellOpenResult openWithAssociatedProgram(const QString &path)
{
    if (handler())
        return handler()(path);
    if (associatedProgram(path).isEmpty())
        return ShellOpenResult::NoAssociation;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) ? ShellOpenResult::Opened
                                                                                               : ShellOpenResult::Failed;
}

ShellOpenHandler setShellOpenHandler(ShellOpenHandler h)
{
    // The caller gets the earlier handler back and can set it again when done.
    ShellOpenHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

} // namespace platform
