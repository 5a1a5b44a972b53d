#include "shell/core/CardFolder.h"

#include <QChar>
#include <QStringList>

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

} // namespace shell
