#pragma once
#include <QString>
#include <QtGlobal>

namespace platform {
class Registry;
}

// Which program opens a document, and whether it can be started.
struct ProgramChoice {
    static constexpr quint16 kFirstCurrentVersion = 3;
    // Default values holding the full path of each program.
    static QString currentProgramKey() { return QStringLiteral("Software\\Aldmark\\TDF_V3"); }
    static QString olderProgramKey() { return QStringLiteral("Software\\Aldmark\\Corvid"); }
    static QString currentProgramName() { return QStringLiteral("PeloraK2"); }

    enum class Problem { None, NotSet, NotFound, NotExecutable, IsLauncher };

    // The program for a document: the current program for version 3 and later and for every
    // enciphered document (set in the registry, else the one beside the launcher), the older
    // program (set in the registry, else none) for the rest.
    static QString choose(bool olderDocument, const QString &ownPath, const platform::Registry &registry);

    // Whether program can be started: it is set, exists, is an executable file and is not
    // the launcher itself (after links are followed).
    static Problem check(const QString &program, const QString &ownPath);
};
