/*
 * Turns the first command-line argument into a document run. The argument is checked by its name
 * alone, then an application object is made, with windows only if a display is found. Finally
 * runDocument gets the path, the launcher's own program path and a setup holding the registry
 * path, the system language and a way to report errors.
 */
#include "launcher/LauncherMain.h"

#include "launcher/LauncherMessage.h"
#include "launcher/core/DocumentHeader.h"
#include "launcher/core/FileAssociation.h"
#include "launcher/core/RunDocument.h"
#include "platform/core/LanguageLocale.h"
#include "platform/core/Registry.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <memory>

namespace {

// Without a display no one could answer a window; the message still goes to standard error.
bool hasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // These platforms draw nothing a user could see, so they count as no display even when DISPLAY
    // is set.
    if (platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal")))
        return false;
    // Any other platform name asked for explicitly is enough, even with both display variables
    // empty.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !platform.isEmpty();
}

QIcon documentIcon()
{
    QIcon icon;
    QDirIterator it(FileAssociation::iconsResource(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        icon.addFile(it.next());
    return icon;
}

} // namespace

int launcherMain(int argc, char **argv)
{
    if (argc < 2)
        return kLauncherDone;
    // Taken before the application object, which would take some arguments for itself.
    const QString document = QFile::decodeName(argv[1]);
    if (!isDocumentPath(document))
        return kLauncherDone;

    const bool display = hasDisplay();
    // Held through the base class so that either kind of application lives until runDocument has
    // returned.
    std::unique_ptr<QCoreApplication> app;
    if (display) {
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setWindowIcon(documentIcon());
        QGuiApplication::setDesktopFileName(QStringLiteral("docrouter"));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    LauncherSetup setup;
    setup.registryPath = platform::Registry::storePath();
    setup.languageId = platform::LanguageLocale::systemLanguageId();
    // The message box needs the QApplication, which exists only when display is true, so the
    // callback keeps its own copy of that flag.
    setup.showMessage = [display](const QString &text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (display)
            showLauncherMessage(text);
    };
    // applicationFilePath needs the application object, so this comes after its creation.
    return runDocument(document, QCoreApplication::applicationFilePath(), setup);
}
