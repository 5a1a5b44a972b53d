#include "reports/core/EmailSettings.h"

#include "platform/core/IniFile.h"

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
    const int count = std::clamp(ini.readInteger(kSection, bodyKey(0), 0), 0, kMaxBodyLines);
    if (count == 0) {
        s.bodyLines = defaults.bodyLines;
        return s;
    }
    for (int i = 1; i <= count; ++i)
        s.bodyLines << ini.readString(kSection, bodyKey(i), QString());
    return s;
}

bool readForceMapi(const platform::IniFile &ini)
{
    return ini.readBool(kSection, QStringLiteral("ForceMapi"), false);
}

bool writeEmailSettings(platform::IniFile &ini, const EmailSettings &settings)
{
    platform::IniWriteBlock block(ini);
    block.writeString(kSection, QStringLiteral("Username"), settings.username);
    block.writeString(kSection, QStringLiteral("MailServer"), settings.mailServer);
    block.writeBool(kSection, QStringLiteral("ForceMAPI"), settings.forceMapi);
    block.writeInteger(kSection, bodyKey(0), int(settings.bodyLines.size()));
    for (int i = 0; i < settings.bodyLines.size(); ++i)
        block.writeString(kSection, bodyKey(i + 1), settings.bodyLines.at(i));
    return block.ok();
}

} // namespace reports
