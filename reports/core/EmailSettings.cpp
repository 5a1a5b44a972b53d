/*
 * Maps the e-mail settings to keys of one ini section and back. The body is stored as a count in
 * BodyMemo0 followed by numbered lines from 1, so reading and writing must agree on that
 * numbering. The overloads taking a store open its ini file and pass it to the ones that do the
 * work.
 */
#include "reports/core/EmailSettings.h"

#include "platform/core/IniFile.h"
#include "shell/core/SettingsStore.h"

namespace reports {

namespace {

const QString kSection = QStringLiteral("Email");

QString bodyKey(int line)
{
    return QStringLiteral("BodyMemo%1").arg(line);
}

} // namespace

EmailSettings readEmailSettings(const platform::IniFile &ini, const EmailSettings &defaults)
{
    EmailSettings s;
    s.username = ini.readString(kSection, QStringLiteral("Username"), defaults.username);
    s.mailServer = ini.readString(kSection, QStringLiteral("MailServer"), defaults.mailServer);
    s.forceMapi = ini.readBool(kSection, QStringLiteral("ForceMAPI"), defaults.forceMapi);
    // A negative count becomes 0 and one of 5000 becomes 1000.
    const int count = std::clamp(ini.readInteger(kSection, bodyKey(0), 0), 0, kMaxBodyLines);
    // A missing count and a stored 0 read alike: both give the default body.
    if (count == 0) {
        s.bodyLines = defaults.bodyLines;
        return s;
    }
    // The body may hold up to a thousand lines: they are read together, not once per key.
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys << bodyKey(i);
    // A numbered line without a key falls back to empty text, not to the default body's line.
    s.bodyLines = ini.readStrings(kSection, keys, QString());
    return s;
}

bool readForceMapi(const platform::IniFile &ini)
{
    return ini.readBool(kSection, QStringLiteral("ForceMapi"), false);
}

bool writeEmailSettings(platform::IniFile &ini, const EmailSettings &settings)
{
    // One rewrite of the file for all keys: the settings land together or not at all.
    QList<QPair<QString, QString>> values = {
        {QStringLiteral("Username"), settings.username},
        {QStringLiteral("MailServer"), settings.mailServer},
        {QStringLiteral("ForceMAPI"), settings.forceMapi ? QStringLiteral("1") : QStringLiteral("0")},
        {bodyKey(0), QString::number(settings.bodyLines.size())}};
    // List index 0 goes to BodyMemo1, since BodyMemo0 holds the count. That count limits reading,
    // so higher keys from an earlier, longer body would be ignored.
    for (int i = 0; i < settings.bodyLines.size(); ++i)
        values.append({bodyKey(i + 1), settings.bodyLines.at(i)});
    return ini.writeStrings(kSection, values);
}

EmailSettings readEmailSettings(const shell::SettingsStore &store, const EmailSettings &defaults, int codePage)
{
    return readEmailSettings(platform::IniFile(store.path(), codePage), defaults);
}

bool readForceMapi(const shell::SettingsStore &store, int codePage)
{
    return readForceMapi(platform::IniFile(store.path(), codePage));
}

bool writeEmailSettings(const shell::SettingsStore &store, const EmailSettings &settings, int codePage)
{
    platform::IniFile ini(store.path(), codePage);
    return writeEmailSettings(ini, settings);
}

} // namespace reports
