#pragma once
// The e-mail settings in the program ini, section [Email].
#include <QString>
#include <QStringList>

namespace platform {
class IniFile;
}
namespace shell {
class SettingsStore;
}

namespace reports {

struct EmailSettings {
    QString username;     // Username: the sender, display name and address in angle brackets
    QString mailServer;   // MailServer: the SMTP relay host
    bool forceMapi = false; // ForceMAPI: hand every mail to the desktop's mail client
    QStringList bodyLines;  // BodyMemo0 (count), BodyMemo1 .. BodyMemoN: body template lines
};

// Body lines beyond this count are not read (a damaged count cannot run away).
constexpr int kMaxBodyLines = 1000;

// Each key missing from the ini keeps the value of defaults.
EmailSettings readEmailSettings(const platform::IniFile &ini, const EmailSettings &defaults);
bool readForceMapi(const platform::IniFile &ini);
// Writes every key; false at the first write that fails.
bool writeEmailSettings(platform::IniFile &ini, const EmailSettings &settings);

// The same in the program's ini, the store's; `codePage` reads an ini copied from the older
// system in the interface language's code page.
EmailSettings readEmailSettings(const shell::SettingsStore &store, const EmailSettings &defaults, int codePage);
bool readForceMapi(const shell::SettingsStore &store, int codePage);
bool writeEmailSettings(const shell::SettingsStore &store, const EmailSettings &settings, int codePage);

} // namespace reports
