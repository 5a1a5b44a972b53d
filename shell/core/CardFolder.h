#pragma once
// Where the memory cards are read from: the folder the user chose, else the removable drive
// found when the ini names no folder yet.
#include <QString>

#include "shell/core/UiServices.h"

struct ConfigState;

namespace shell {

// The removable drive found last becomes the card folder (with a closing '/'), stored in the ini
// at once; false when the ini could not be written. With no removable drive, or a drive list too
// long for the system's buffer, nothing changes and nothing is written.
bool findCardFolder(ConfigState &config);

// The card folder as the program keeps it, in its state and its ini; a write of the ini that
// failed is told through the face.
class CardFolderSetting {
public:
    CardFolderSetting(ConfigState &config, const UiServices &ui) : m_config(config), m_ui(ui) {}

    // The folder the user chose, else the removable drive found now.
    QString current() const;
    // A folder the user chose, kept for later imports (the ini's with a closing '/').
    void keep(const QString &folder) const;
    // True the first time in a run that a search found no card.
    bool firstFailedSearch() const;

private:
    ConfigState &m_config;
    UiServices m_ui;
};

} // namespace shell
