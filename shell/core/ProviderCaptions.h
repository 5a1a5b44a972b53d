#pragma once
// The settings window once filled the provider's address, town and telephone with the patient
// page's captions ("Address:", "City:", "Phone ") of the language on view, and saved them as the
// clinic's: a stored value that is one of them, in any language, was never typed.
#include <QString>
#include <QStringList>

#include "shell/core/ProgramSettings.h"

struct ProviderCaptions {
    QStringList address, town, tel;
};

// The three fields' captions in every language of the table at path (the carried table when the
// file cannot be read).
ProviderCaptions providerCaptions(const QString &tablePath);

// The provider texts with each field that holds one of its captions, blanks around it aside, empty.
ProviderSettings withoutCaptions(ProviderSettings provider, const ProviderCaptions &captions);
