/*
 * Works out once where the program keeps its files and hands out paths built on that answer. The
 * folder getters go through folders(), which locks the shared state, returns an override if one is
 * set, and otherwise computes the folders on first use and caches them. Both setters drop the
 * cache, so the next query sees the new setting; paths handed out earlier stay as they were.
 */
#include "platform/core/AppPaths.h"

#include "InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {
constexpr const char *kUserFolderName = "Pelora";

struct Folders {
    QString program;
    QString config;
    QString documents;
    bool user = false;
};

struct State {
    QMutex mutex; // the drive scan's thread asks too
    QString overrideFolder;
    QString executableFolder;
    bool computed = false;
    Folders folders;
};

State &state()
{
    static State s;
    return s;
}

bool writable(const QString &folder)
{
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// Creates the folder with any missing parents, so asking for a user folder for the first time also
// brings it into being.
QString made(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    QDir().mkpath(clean);
    return clean;
}

// Runs with the state's mutex held, and QMutex is not recursive, so nothing called from here may
// go back through folders().
Folders computeFolders(const QString &executableFolder)
{
    // Without a set executable folder this needs a QCoreApplication to exist already.
    const QString exeDir = !executableFolder.isEmpty() ? executableFolder : QCoreApplication::applicationDirPath();
    Folders f;
    // Being writable is not enough: a bin folder under the user's home is writable too, yet counts
    // as installed when the desktop entry is found.
    if (writable(exeDir) && !AppPaths::isInstalledPrefix(exeDir)) {
        f.program = f.config = f.documents = QDir::cleanPath(exeDir);
        return f;
    }
    const QString name = QString::fromLatin1(kUserFolderName);
    f.user = true;
    f.program = made(AppPaths::userDataHome() + QLatin1Char('/') + name);
    f.config = made(AppPaths::userConfigHome() + QLatin1Char('/') + name);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    f.documents = made(documents + QLatin1Char('/') + name);
    return f;
}

Folders folders()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Tested before the cache, so an override wins even over folders already computed, and
    // inUserFolders() then answers false.
    if (!s.overrideFolder.isEmpty())
        return Folders{s.overrideFolder, s.overrideFolder, s.overrideFolder, false};
    if (!s.computed) {
        s.folders = computeFolders(s.executableFolder);
        s.computed = true;
    }
    return s.folders;
}
} // namespace

QString AppPaths::programFolder()
{
    return folders().program;
}

QString AppPaths::besideProgram(const QString &fileName)
{
    return programFolder() + QLatin1Char('/') + fileName;
}

QString AppPaths::configFolder()
{
    return folders().config;
}

QString AppPaths::documentsFolder()
{
    return folders().documents;
}

QString AppPaths::patientsFolder()
{
    return documentsFolder() + QStringLiteral("/Patients");
}

QString AppPaths::iniPath()
{
    return configFolder() + QStringLiteral("/PeloraK2.ini");
}

QString AppPaths::errorIniPath()
{
    return configFolder() + QStringLiteral("/Error.ini");
}

bool AppPaths::inUserFolders()
{
    return folders().user;
}

bool AppPaths::isInstalledPrefix(const QString &executableFolder)
{
    if (executableFolder.isEmpty())
        return false;
    const QString entry = QDir(executableFolder).filePath(QString::fromLatin1(kInstallDataFromBin))
        + QStringLiteral("/applications/") + desktopEntryName();
    return QFileInfo(QDir::cleanPath(entry)).isFile();
}

QString AppPaths::desktopEntryName()
{
    return QStringLiteral("pelorak2.desktop");
}

QString AppPaths::userConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString AppPaths::userDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void AppPaths::setProgramFolder(const QString &folder)
{
    QMutexLocker lock(&state().mutex);
    // Made absolute now, so a later change of the working directory does not move it; empty stays
    // empty, which folders() reads as no override.
    state().overrideFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    state().computed = false;
}

void AppPaths::setExecutableFolder(const QString &folder)
{
    QMutexLocker lock(&state().mutex);
    state().executableFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The cached folders were derived from the former executable folder.
    state().computed = false;
}

} // namespace platform
