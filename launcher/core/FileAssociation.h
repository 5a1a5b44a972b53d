#pragma once
#include <QString>
#include <QStringList>

// The user's own association of data files with the launcher: the launcher's desktop entry,
// the data file types and the document icon in the user's data folder, and the launcher as
// the default application of those types.
class FileAssociation {
public:
    static QString desktopFileName() { return QStringLiteral("docrouter.desktop"); }
    static QString mimePackageName() { return QStringLiteral("pelora-tdf.xml"); }
    static QStringList mimeTypes();
    // The carried resources: the entry template, the type package and the icon theme folder.
    static QString desktopTemplateResource() { return QStringLiteral(":/launcher/docrouter.desktop.in"); }
    static QString mimePackageResource() { return QStringLiteral(":/launcher/pelora-tdf.xml"); }
    static QString iconsResource() { return QStringLiteral(":/launcher/hicolor"); }

    // The program as an Exec value: quoted, with the characters a desktop entry reserves
    // escaped; empty for a path with control characters, which no entry can hold.
    static QString execProgram(const QString &programPath);
    // The desktop entry that starts the launcher at launcherPath; empty when there is none.
    static QString desktopEntry(const QString &launcherPath);

    // Writes the entry, the type package and the icons under the user's data folder, brings
    // the desktop's databases up to date and makes the launcher the default for the types.
    // Each step that fails is left out; the others still run.
    static void writeForUser(const QString &launcherPath);
};
