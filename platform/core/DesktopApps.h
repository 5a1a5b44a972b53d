#pragma once
// The desktop's file associations: which program opens a type, its name, and opening a
// file with it. Programs are started with argument lists, never through a shell.
#include <QString>

namespace platform {

// The desktop file id ("viewer.desktop") of the default program for a MIME type or URL
// scheme handler type; empty when none is set or xdg-mime is missing.
QString defaultDesktopApplication(const QString &mimeType);
// The default program for a file, by the type its name and content give.
QString defaultApplicationForFile(const QString &path);
// The Name of a desktop file id; the id without ".desktop" when its file is not found.
QString desktopApplicationName(const QString &desktopId);
// Starts the default program on a file and does not wait for it; false when it cannot start.
bool openWithDefaultApplication(const QString &path);

} // namespace platform
