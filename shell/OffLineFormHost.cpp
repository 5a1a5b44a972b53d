#include "shell/OffLineFormHost.h"

#include <QLabel>
#include <QToolButton>

#include "shell/ThemeColours.h"
#include "shell/core/ProgramIni.h"

TOffLineForm::Host offLineFormHost(const shell::DeviceRoomParts &parts)
{
    TOffLineForm::Host host;
    const shell::UiServices ui = parts.ui;
    ConfigState *const config = parts.config;
    host.colours = [colours = parts.colours] {
        return TOffLineForm::Host::Colours{colours->windowColour, colours->textColour, colours->shadeColour};
    };
    host.cardFolderChosen = [config, ui](const QString &folder) {
        config->cardFolder = folder;
        ProgramIni ini(config->iniPath);
        // The chosen folder is used for this run even when the ini cannot keep it.
        const bool stored = ini.file().writeString(QStringLiteral("INI_DIR"), QStringLiteral("FlashCard"), folder)
            && ini.setFlashCard(folder);
        ui.reportWrite(stored, config->iniPath);
    };
    return host;
}
