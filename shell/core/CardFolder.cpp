#include "shell/core/CardFolder.h"

#include <QChar>
#include <QStringList>

#include <utility>

#include "platform/core/DriveWatch.h"
#include "shell/core/ConfigState.h"
#include "shell/core/ProgramIni.h"

namespace shell {

bool findCardFolder(ConfigState &config)
{
    const QStringList roots = platform::DriveWatch::removableRoots();
    // Drive lists too long for the system's buffer are not searched.
    if (roots.isEmpty() || roots.join(QChar(0)).size() + 1 >= 255)
        return true;
    // Each drive in turn was the folder: the last one stays, and is stored once.
    const QString folder = roots.last();
    config.cardFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return ProgramIni(config.iniPath).setFlashCard(config.cardFolder);
}

QString CardFolderSetting::current() const
{
    if (m_config.cardFolder.isEmpty())
        m_ui.reportWrite(findCardFolder(m_config), m_config.iniPath);
    return m_config.cardFolder;
}

void CardFolderSetting::keep(const QString &folder) const
{
    m_config.cardFolder = folder;
    const QString withSeparator = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_ui.reportWrite(ProgramIni(m_config.iniPath).setFlashCard(withSeparator), m_config.iniPath);
}

bool CardFolderSetting::firstFailedSearch() const
{
    return !std::exchange(m_config.cardFolderPrompted, true);
}

} // namespace shell
