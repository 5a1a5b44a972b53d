/*
 * Registers the launcher with the desktop for the current user. The desktop entry is made from a
 * carried template, with the launcher's path escaped into it, and is written beside the type
 * package and the icons. Only then do the desktop's tools run, since they work from those files,
 * and last the launcher is made the default. Nearly every step goes through helpers that report
 * failure by their result, which the top-level sequence ignores so that later steps still run.
 */
#include "launcher/core/FileAssociation.h"

#include "platform/core/AppPaths.h"
#include "platform/core/FileAccess.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Applies to the start and to the finish separately, so a tool can hold the caller for about twice
// this long.
constexpr int kToolTimeoutMs = 30000;

// An unreadable resource gives empty bytes, the same as an empty one.
QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves an identical file untouched so that the desktop sees no change.
bool writeIfDifferent(const QString &path, const QByteArray &bytes)
{
    const platform::FileBytes existing = platform::readFileBytes(path, bytes.size());
    // A failed read, as for a file not there yet, goes on to the write.
    if (!existing.failure && existing.bytes == bytes)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A desktop tool run with an argument list when it is installed; true when it ran and succeeded.
bool runTool(const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(kToolTimeoutMs))
        return false;
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        // The killed process is waited for, so that it has ended before its QProcess object is
        // destroyed.
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void writeIcons(const QString &themeFolder)
{
    const QString root = FileAssociation::iconsResource();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cutting off the root keeps the path below it: root plus "/48x48/apps/x.png" lands at the
        // theme folder plus "/48x48/apps/x.png".
        writeIfDifferent(themeFolder + source.mid(root.size()), resourceBytes(source));
    }
}

void makeDefault(const QString &configHome)
{
    // One call covers both types: the word "default", the desktop file name, then each type.
    QStringList arguments{QStringLiteral("default"), FileAssociation::desktopFileName()};
    arguments += FileAssociation::mimeTypes();
    if (runTool(QStringLiteral("xdg-mime"), arguments))
        return;
    // Without the desktop's tool the user's list is edited as it would edit it.
    QDir().mkpath(configHome);
    platform::IniFile list(configHome + QStringLiteral("/mimeapps.list"), 65001);
    // Each type is a key of its own, with the value "docrouter.desktop;", the semicolon closing
    // the list.
    for (const QString &type : FileAssociation::mimeTypes())
        list.writeString(QStringLiteral("Default Applications"), type, FileAssociation::desktopFileName() + QLatin1Char(';'));
}

} // namespace

QStringList FileAssociation::mimeTypes()
{
    return {QStringLiteral("application/x-pelora-tdf"), QStringLiteral("application/x-pelora-tef")};
}

QString FileAssociation::execProgram(const QString &programPath)
{
    QString quoted;
    for (QChar c : programPath) {
        // One control character refuses the whole path; desktopEntry then gives an empty entry
        // too.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
        // These characters keep a meaning inside double quotes, so each gets a backslash, which
        // the later doubling turns into two. The path /a$b ends up as "/a\\$b", and a single
        // backslash in a path ends up as four.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A lone '%' would read as a field code.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // The entry's own string escapes come on top of the quoting: every backslash doubles.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    // The outer quotes are added last, so the escaping does not touch them, and a path with spaces
    // stays one argument.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString FileAssociation::desktopEntry(const QString &launcherPath)
{
    const QString exec = execProgram(launcherPath);
    if (exec.isEmpty())
        return QString();
    // The template is read anew on each call; without it there is no entry to fill in.
    QString entry = QString::fromUtf8(resourceBytes(desktopTemplateResource()));
    if (entry.isEmpty())
        return QString();
    return entry.replace(QLatin1String("@DOCROUTER_EXEC@"), exec);
}

void FileAssociation::writeForUser(const QString &launcherPath)
{
    const QString dataHome = platform::AppPaths::userDataHome();
    const QString configHome = platform::AppPaths::userConfigHome();
    // Everything written here lies under the data folder, so without it nothing is done. A missing
    // configuration folder only skips the default at the end.
    if (dataHome.isEmpty())
        return;
    const QString applications = dataHome + QStringLiteral("/applications");
    const QString mime = dataHome + QStringLiteral("/mime");

    const QString entry = desktopEntry(launcherPath);
    // With no entry to write, one already on disk stays as it is, and the types and icons are
    // still written.
    if (!entry.isEmpty())
        writeIfDifferent(applications + QLatin1Char('/') + desktopFileName(), entry.toUtf8());
    writeIfDifferent(mime + QStringLiteral("/packages/") + mimePackageName(), resourceBytes(mimePackageResource()));
    writeIcons(dataHome + QStringLiteral("/icons/hicolor"));

    // The tools are given the folders just filled, so they must follow the writes; a tool that is
    // not installed is passed over.
    runTool(QStringLiteral("update-mime-database"), {mime});
    runTool(QStringLiteral("update-desktop-database"), {applications});
    if (!configHome.isEmpty())
        makeDefault(configHome);
}
