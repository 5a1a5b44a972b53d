/*
 * Builds a critical message box with one OK button and runs it modally.
 */
#include "launcher/LauncherMessage.h"

#include "platform/ExecModal.h"

#include <QMessageBox>

void showLauncherMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
    platform::execModal(box);
}
