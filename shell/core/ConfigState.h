#pragma once
#include <QSet>
#include <QString>

namespace shell {
class SettingsStore;
}

// Paths and names the main window needs at run time, set at start.
struct ConfigState {
    QString iniPath;
    // The settings over that ini, which every window asks: whoever makes the state hands it one.
    shell::SettingsStore *settings = nullptr;
    QString errorIniPath;
    QString sectionDir = QStringLiteral("Dir");
    QString sectionOrganization = QStringLiteral("Organization");
    QString sectionConfig = QStringLiteral("Config");
    QString cardFolder;
    bool cardFolderPrompted = false;
    int uiLanguageId = 0x0009;
    QString messagePrefix = QStringLiteral("Pelora:");
    // What the model named last sets beside the prefix for the rest of the run: the least usage
    // log worth decoding and worth a save offer, and whether a device's logs were erased in this
    // run (a model a file or a card names is identified with it).
    int minUsageLogBytes = 8;
    bool logsErasedThisRun = false;
    // The patient database file, found at start, and the font that draws the signs of the sexes
    // (empty when none is installed), found by each translation.
    QString patientDbPath;
    QString symbolFontName;
    // The damaged table files this run has told of, by file, line and kind: each is told once,
    // however many roads meet it.
    mutable QSet<QString> damagesTold;
};
