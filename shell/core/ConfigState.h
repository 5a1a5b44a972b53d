#pragma once
#include <QString>

// Paths and names the main window needs at run time, set at start.
struct ConfigState {
    QString iniPath;
    QString errorIniPath;
    QString sectionDir = QStringLiteral("Dir");
    QString sectionOrganization = QStringLiteral("Organization");
    QString sectionConfig = QStringLiteral("Config");
    QString cardFolder;
    bool cardFolderPrompted = false;
    int uiLanguageId = 0x0009;
    QString messagePrefix = QStringLiteral("Pelora:");
};
