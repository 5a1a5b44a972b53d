#include "reports/core/EmailSettings.h"

#include "platform/core/IniFile.h"

#include <QHash>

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
    // The body may hold up to a thousand lines: the section is read once, not once per key.
    QHash<QString, QString> values;
    for (const auto &[key, value] : ini.readSection(kSection))
        values.insert(key.toCaseFolded(), value);
    const auto text = [&values](const QString &key, const QString &def) {
        return values.value(key.toCaseFolded(), def);
    };
    const auto number = [&text](const QString &key, int def) {
        int v;
        return platform::IniFile::parseInteger(text(key, QString()), &v) ? v : def;
    };
    EmailSettings s;
    s.username = text(QStringLiteral("Username"), defaults.username);
    s.mailServer = text(QStringLiteral("MailServer"), defaults.mailServer);
    s.forceMapi = number(QStringLiteral("ForceMAPI"), defaults.forceMapi) != 0;
    const int count = std::clamp(number(bodyKey(0), 0), 0, kMaxBodyLines);
    if (count == 0) {
        s.bodyLines = defaults.bodyLines;
        return s;
    }
    for (int i = 1; i <= count; ++i)
        s.bodyLines << text(bodyKey(i), QString());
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
    for (int i = 0; i < settings.bodyLines.size(); ++i)
        values.append({bodyKey(i + 1), settings.bodyLines.at(i)});
    return ini.writeStrings(kSection, values);
}

} // namespace reports
