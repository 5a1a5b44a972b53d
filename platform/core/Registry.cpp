#include "platform/core/Registry.h"

#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
constexpr int kUtf8 = 65001;

// One spelling per key: backslashes, no separators at either end.
QString normalKey(const QString &key)
{
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QStringList parts = k.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

// The default value is stored under "@", as registry exports name it.
QString valueName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("@") : name;
}

bool storable(const QString &text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0))
            return false;
    return true;
}

// Names the profile format could not hold: they would read as a section, a comment or a split.
bool storableKey(const QString &key)
{
    return !key.isEmpty() && storable(key) && !key.contains(QLatin1Char('[')) && !key.contains(QLatin1Char(']'));
}

bool storableName(const QString &name)
{
    return storable(name) && !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char(';'))
        && !name.startsWith(QLatin1Char('[')) && name.trimmed() == name;
}
} // namespace

QString Registry::storeFolder()
{
    return AppPaths::userConfigHome() + QStringLiteral("/Aldmark");
}

QString Registry::storePath()
{
    return storeFolder() + QStringLiteral("/Registry.ini");
}

Registry::Registry(QString path) : m_path(std::move(path)) {}

std::optional<QString> Registry::readString(const QString &key, const QString &name) const
{
    const QString section = normalKey(key);
    if (!storableKey(section) || !storableName(name))
        return std::nullopt;
    const IniFile ini(m_path, kUtf8);
    if (!ini.valueExists(section, valueName(name)))
        return std::nullopt;
    return ini.readString(section, valueName(name), QString());
}

bool Registry::writeString(const QString &key, const QString &name, const QString &value)
{
    const QString section = normalKey(key);
    if (!storableKey(section) || !storableName(name) || value.size() > kMaxValueLength || !storable(value))
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    IniFile ini(m_path, kUtf8);
    // The profile quotes what its trimming would change.
    return ini.writeString(section, valueName(name), value);
}

bool Registry::deleteValue(const QString &key, const QString &name)
{
    const QString section = normalKey(key);
    if (!storableKey(section) || !storableName(name))
        return false;
    IniFile ini(m_path, kUtf8);
    return ini.deleteKey(section, valueName(name));
}

} // namespace platform
