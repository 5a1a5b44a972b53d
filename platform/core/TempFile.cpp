/*
 * Makes private scratch files in the system's temporary folder and clears away what an interrupted
 * save left beside its target. The two jobs share no state: the first leaves each file to the
 * caller through a list of paths, the second judges a folder's entries by name and then by age
 * before it deletes.
 */
#include "platform/core/TempFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace platform {

QString NewTempFile(QStringList &list)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~XXXXXX.TMP"));
    // The QTemporaryFile is a local, so with auto-removal on its destructor would delete the file
    // before the caller could use the path.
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

namespace {

// "aB3xYz" passes; "backup" and "BACKUP" lack one of the cases and "Backup" is a capitalised word,
// so a copy someone named "scan.Backup" is kept.
bool looksLikeSaveSuffix(const QString &suffix)
{
    static const QRegularExpression random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    static const QRegularExpression word(QStringLiteral("^[A-Z][a-z]{5}$"));
    bool upper = false, lower = false;
    for (QChar c : suffix) {
        upper = upper || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        lower = lower || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    }
    return upper && lower && random.match(suffix).hasMatch() && !word.match(suffix).hasMatch();
}

} // namespace

int removeStaleSaveTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDateTime staleBefore = QDateTime::currentDateTime().addSecs(-kStaleSaveSeconds);
    int removed = 0;
    // Names are compared here, not as a listing pattern, which would read brackets in them as wildcards.
    QDirIterator it(folder.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = entry.fileName();
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix) || !looksLikeSaveSuffix(name.mid(prefix.size())))
            continue;
        // A file that cannot be removed is not counted and does not stop the scan.
        if (entry.lastModified() < staleBefore && QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace platform
