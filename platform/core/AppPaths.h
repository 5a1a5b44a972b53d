#pragma once
#include <QString>

namespace platform {

// Where the program keeps its own files. A program in a folder of its own that it may write
// keeps everything there ("beside the program"); an installed program (its folder not writable,
// or a desktop install's prefix) uses the user's folders: the configuration folder for the ini
// files, the data folder for the language table, the database and the other files it writes,
// the documents folder for patient files. PeloraK2, Docrouter and pelora-inspect ask here.
// Tests point it at a temporary folder.
class AppPaths {
public:
    static QString programFolder();            // the program's own files, absolute, no trailing separator
    static QString besideProgram(const QString &fileName);
    static QString configFolder();             // the ini files
    static QString documentsFolder();          // patient files and reports start here
    static QString patientsFolder();           // "Patients" in the documents folder
    static QString iniPath();                  // PeloraK2.ini in the configuration folder
    static QString errorIniPath();             // Error.ini in the configuration folder
    static bool inUserFolders();               // the user's folders in place of the program's own

    // A folder "<prefix>/bin" whose prefix holds the program's installed desktop entry.
    static bool isInstalledPrefix(const QString &executableFolder);
    static QString desktopEntryName();         // "pelorak2.desktop"
    // The user's folders of the desktop ($XDG_CONFIG_HOME, $XDG_DATA_HOME and their defaults).
    static QString userConfigHome();
    static QString userDataHome();

    static void setProgramFolder(const QString &folder);    // every folder there; empty restores the default
    static void setExecutableFolder(const QString &folder); // the program's folder as if run from there; empty restores
};

} // namespace platform
