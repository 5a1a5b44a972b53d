#include "shell/OffLineFormHost.h"

#include <QLabel>
#include <QToolButton>

#include "data/PatientPage.h"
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
    auto caption = [page = parts.patientPage](PatientPage::Field field) -> std::optional<QString> {
        if (!page)
            return std::nullopt;
        const std::optional<PatientPage::Caption> shown = page->caption(field);
        return shown ? std::optional<QString>(shown->text) : std::nullopt;
    };
    host.firmwareCaption = [caption] { return caption(PatientPage::Field::Firmware); };
    host.serialCaption = [caption] { return caption(PatientPage::Field::SerialNumber); };
    host.cardFolder = [config] { return config->cardFolder; };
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
