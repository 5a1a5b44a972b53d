#include "shell/WinMain.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "platform/core/AppPaths.h"
#include "platform/core/LanguageLocale.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramIni.h"

int WinMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        ProgramIni ini(platform::AppPaths::iniPath());
        const int languageId = ini.languageId();
        Q_UNUSED(languageId);
        QApplication::setApplicationName(QStringLiteral("Pelora Soft"));
        QApplication::setApplicationDisplayName(QStringLiteral("Pelora Soft"));

        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        TMainForm mainForm(arguments);
        if (!mainForm.startedRemoteMode)
            mainForm.show();
        app.exec();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Pelora Soft"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Pelora Soft"), QStringLiteral("Unexpected error"));
    }
    return 0;
}
