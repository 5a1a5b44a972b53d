#include "shell/OffLineFormHost.h"

#include <QLabel>
#include <QToolButton>

#include "data/PatientPage.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramIni.h"

TOffLineForm::Host offLineFormHost(TMainForm &main)
{
    TOffLineForm::Host host;
    host.texts = [&main] { return therapy::SettingsTexts::from(main.translatedTexts); };
    host.applyLanguageFont = [&main](QWidget *window) { ApplyLanguageFont(window, main.configState.uiLanguageId); };
    host.commandHint = [&main]() -> std::optional<QString> {
        if (!main.BtnSaveCard)
            return std::nullopt;
        return main.BtnSaveCard->toolTip();
    };
    host.colours = [&main] {
        return TOffLineForm::Host::Colours{main.themeColours.windowColour, main.themeColours.textColour,
                                           main.themeColours.shadeColour};
    };
    auto caption = [](const QLabel *label) -> std::optional<QString> {
        if (!label)
            return std::nullopt;
        return label->text();
    };
    host.firmwareCaption = [&main, caption] { return caption(main.Tabpat->firmwareLabel()); };
    host.serialCaption = [&main, caption] { return caption(main.Tabpat->serialLabel()); };
    host.cardFolder = [&main] { return main.configState.cardFolder; };
    host.cardFolderChosen = [&main](const QString &folder) {
        main.configState.cardFolder = folder;
        ProgramIni ini(main.configState.iniPath);
        // The chosen folder is used for this run even when the ini cannot keep it.
        const bool stored = ini.file().writeString(QStringLiteral("INI_DIR"), QStringLiteral("FlashCard"), folder)
            && ini.setFlashCard(folder);
        main.reportWrite(stored, main.configState.iniPath);
    };
    return host;
}
