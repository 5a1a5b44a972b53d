// The recent files: a file opened or saved is listed first, and a listed one opened again.
#include "data/core/Document.h"
#include "platform/core/FileName.h"
#include "shell/DocumentCommands.h"
#include "shell/ExclusiveWork.h"
#include "shell/core/CommandLine.h"
#include "shell/core/RecentFiles.h"

void shell::DocumentCommands::addRecentFile(const QString &path)
{
    // A deciphered copy goes with its document: it is no file to open again. A name that is not
    // text cannot be kept in the ini as it is, and is not listed rather than listed as another name.
    if (path.isEmpty() || path == m_parts.document.state().decipheredFile || platform::holdsKeptBytes(path))
        return;
    SettingsStore &settings = m_parts.ui.settings();
    bool written = true;
    settings.addRecentFile(RecentFiles::identity(path), &written);
    // Captions show what the file holds, also after a failed write, which the user is told of.
    Q_EMIT recentFilesChanged(settings.recentFiles());
    m_parts.ui.reportWrite(written, settings.path());
}


void shell::DocumentCommands::openRecentPlace(int place)
{
    if (workRunning())
        return;
    const ExclusiveWork::Hold work(*m_parts.work);
    // The place counts the files listed, as the item's caption does.
    const QString path = RecentFiles::listed(m_parts.ui.settings().recentFiles()).value(place - 1);
    if (path.isEmpty() || !platform::isRegularFile(path))
        return;
    if (!mayClear())
        return;
    openFile(RecentFiles::identity(path));
}

void shell::DocumentCommands::openFile(const QString &path)
{
    if (CommandLineRequest::kindOf(path) == CommandLineRequest::TefFile)
        openEnciphered(path);
    else
        read(path);
}

