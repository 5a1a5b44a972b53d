#include "shell/WinMain.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "platform/core/AppPaths.h"
#include "platform/core/LanguageLocale.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"
#include "shell/SplashScreen.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/CommandLine.h"
#include "shell/core/ProgramIni.h"
#include "shell/WorkAreaFit.h"

int WinMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        // Built now, shown when the main window first shows.
        auto *splash = new TForm_Splash(nullptr);
        ProgramIni ini(platform::AppPaths::iniPath());
        const int languageId = ini.languageId();
        ApplyLanguageFont(splash, languageId);
        QApplication::setApplicationName(QStringLiteral("Pelora Soft"));
        QGuiApplication::setDesktopFileName(QStringLiteral("pelorak2"));
        setApplicationTitle(QStringLiteral("Pelora Soft"));

        // The arguments Qt left, each path with its own bytes.
        const QStringList arguments = CommandLineRequest::arguments(argc, argv);
        TMainForm mainForm(arguments);
        mainForm.setSplashWindow(splash);
        // Reads the main window's captions, so it comes second.
        mainForm.setSettingsWindow(new TPeloraK2Set(&mainForm));
        // A screen smaller than the window's design (1024x740 with a panel, say) gets a window
        // that fits its work area instead of one whose bottom is cut.
        shell::WorkAreaFit::watch(&mainForm);
        if (!mainForm.startedRemoteMode())
            mainForm.show();
        else
            mainForm.showSplash(false); // a "/Remote" run shows no splash; free it
        app.exec();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Pelora Soft"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Pelora Soft"), QStringLiteral("Unexpected error"));
    }
    return 0;
}
