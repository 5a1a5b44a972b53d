#pragma once
// Opening a file or page with the program the desktop associates with it.
#include <QString>

#include <functional>

namespace platform {

enum class ShellOpenResult {
    Opened,
    NoAssociation, // the desktop names no program for files of this kind
    Failed,        // a program is named but the file could not be handed to it
};

// The desktop's program for the file's type (its .desktop name); empty when there is none.
QString associatedProgram(const QString &path);

// Hands the file to its associated program.
ShellOpenResult openWithAssociatedProgram(const QString &path);

// Tests answer here instead of starting programs; an empty handler restores the desktop.
using ShellOpenHandler = std::function<ShellOpenResult(const QString &path)>;
ShellOpenHandler setShellOpenHandler(ShellOpenHandler handler);

} // namespace platform
