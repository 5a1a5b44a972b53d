#pragma once
// The desktop's user folders (home, configuration, data) in a temporary folder for the length of
// one test, and the program's folder as if installed; everything is put back at the end.
#include <QByteArray>
#include <QList>
#include <QString>

#include <tuple>

#include "platform/core/AppPaths.h"

class UserFoldersScope {
public:
    explicit UserFoldersScope(const QString &home)
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    }
    ~UserFoldersScope()
    {
        for (const auto &[name, value, set] : m_saved)
            set ? qputenv(name, value) : qunsetenv(name);
        platform::AppPaths::setExecutableFolder(QString());
    }
    UserFoldersScope(const UserFoldersScope &) = delete;
    UserFoldersScope &operator=(const UserFoldersScope &) = delete;

private:
    QList<std::tuple<const char *, QByteArray, bool>> m_saved;
};
