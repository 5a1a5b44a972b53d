#include "shell/OffLineFormHost.h"

#include <QLabel>
#include <QToolButton>

#include "data/PatientPage.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramIni.h"

TOffLineForm::Host offLineFormHost(const shell::DeviceRoomParts &parts)
{
    TOffLineForm::Host host;
    const shell::UiServices ui = parts.ui;
    ConfigState *const config = parts.config;
    host.texts = [ui] { return therapy::SettingsTexts::from(ui.translated()); };
    host.applyLanguageFont = [ui](QWidget *window) { ApplyLanguageFont(window, ui.languageId()); };
    host.commandHint = [button = parts.cardSettingsButton]() -> std::optional<QString> {
        if (!button)
            return std::nullopt;
        return button->toolTip();
    };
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
