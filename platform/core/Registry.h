#pragma once
#include <QString>

#include <optional>

namespace platform {

// The current user's registry on a plain file: keys are backslash paths such as
// "Software\Aldmark\TDF_V3", matched without regard to case, each holding named
// string values; the empty name is the key's default value.
class Registry {
public:
    static constexpr int kMaxValueLength = 2047;

    // $XDG_CONFIG_HOME/Aldmark (~/.config/Aldmark when unset).
    static QString storeFolder();
    // Registry.ini in the store folder.
    static QString storePath();

    explicit Registry(QString path = storePath());

    const QString &path() const { return m_path; }

    // The value; nothing when the key or the value does not exist.
    std::optional<QString> readString(const QString &key, const QString &name = QString()) const;
    // Creates the store and the key as needed; false for a key, name or value the store
    // cannot hold (line breaks, brackets in a key, '=' in a name, a value longer than
    // kMaxValueLength) or a store that cannot be written.
    bool writeString(const QString &key, const QString &name, const QString &value);
    bool deleteValue(const QString &key, const QString &name = QString());

private:
    QString m_path;
};

} // namespace platform
