#pragma once
#include <QString>

namespace platform {

// "Beside the program": the executable's folder when it is writable, else
// $XDG_DATA_HOME/Pelora. Tests point it at a temporary folder.
class AppPaths {
public:
    static QString programFolder();            // absolute, no trailing separator
    static QString besideProgram(const QString &fileName);
    static QString iniPath();                  // PeloraK2.ini in the program folder
    static QString errorIniPath();             // Error.ini in the program folder
    static void setProgramFolder(const QString &folder); // empty restores the default
};

} // namespace platform
