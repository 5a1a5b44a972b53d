#pragma once
#include <QString>

#include <functional>

// Exit codes of the launcher.
enum LauncherExit {
    kLauncherDone = 0,               // nothing to do, or the started program ran
    kLauncherDocumentUnreadable = 1, // missing, unreadable or shorter than four bytes
    kLauncherProgramNotStarted = 2,  // no program set, not found, not executable, the launcher itself
};

struct LauncherSetup {
    QString registryPath;                            // the store of the program paths
    int languageId = 0x0009;                         // the language of the messages
    std::function<void(const QString &)> showMessage; // an error message, already composed
};

// Reads the document's version, starts the program for it with the document's absolute path
// as its one argument and waits until it ends; after an older document the user's association
// of data files goes back to the launcher. Returns the exit code.
int runDocument(const QString &document, const QString &ownPath, const LauncherSetup &setup);
