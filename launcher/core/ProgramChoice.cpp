/*
 * Picks the program for a document from the registry or the launcher's own folder, then tests
 * whether it can be started.
 */
#include "launcher/core/ProgramChoice.h"

#include "platform/core/Registry.h"

#include <QDir>
#include <QFileInfo>

QString ProgramChoice::choose(bool olderDocument, const QString &ownPath, const platform::Registry &registry)
{
    const QString key = olderDocument ? olderProgramKey() : currentProgramKey();
    const QString set = registry.readString(key).value_or(QString());
    // An older document gets no fallback: an empty result reaches check, which reports NotSet.
    if (!set.isEmpty() || olderDocument)
        return set;
    return QFileInfo(ownPath).absoluteDir().filePath(currentProgramName());
}

ProgramChoice::Problem ProgramChoice::check(const QString &program, const QString &ownPath)
{
    if (program.isEmpty())
        return Problem::NotSet;
    const QFileInfo info(program);
    if (!info.exists())
        return Problem::NotFound;
    const QString own = QFileInfo(ownPath).canonicalFilePath();
    // Comparing canonical paths also catches a link to the launcher, which would otherwise start
    // itself again.
    if (!own.isEmpty() && info.canonicalFilePath() == own)
        return Problem::IsLauncher;
    // Directories can carry the execute permission too, hence isFile.
    if (!info.isFile() || !info.isExecutable())
        return Problem::NotExecutable;
    return Problem::None;
}
