// Opening a data file from the database: in a new instance of the program (version 3 and later)
// or with the desktop's program for the file (older files); then a poll of the program ini for
// the other instance's save, which reloads the lists.
#include <QDesktopServices>
#include "TextRecords.h"
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "patients/PeloraPatDBSrce.h"
#include "patients/core/DataFileToOpen.h"
#include "shell/core/FileFailureText.h"
#include "shell/core/Message.h"

void TPeloraPatDBForm::spawn_exec(const QString &path)
{
    // Only an existing regular file named .tdf or .tef is ever handed to a program.
    const DataFileToOpen file = DataFileToOpen::check(path);
    if (file.status == DataFileToOpen::Unreadable) {
        // There, but not to be opened: said as it is, with the system's cause or its size.
        m_ui.message(shell::openFailedMessage(m_ui.messagePrefix(), path, m_ui.translated(),
                                              shell::fileFailureText(file.failure, m_ui.records(), m_ui.languageId())));
        return;
    }
    if (file.status != DataFileToOpen::Ok) {
        m_ui.message(shell::notice(m_ui.text(txt::file_not_ound) + QLatin1Char(' ') + path, hint(OpenTdf),
                                           shell::MessageIcon::Error, 40));
        return;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (file.opensInProgram()) {
        // The path is the one argument, never part of a command line.
        const QString program = programPath();
        QProcess::startDetached(program, {absolute}, QFileInfo(program).absolutePath());
    } else {
        m_ui.reportWrite(m_ui.settings().setOpenFromDB(true), m_ui.settings().path());
        QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
    }
    Timer1->start();
}

void TPeloraPatDBForm::Timer1Timer(QObject *)
{
    // A missing or unreadable key counts as a save.
    if (!m_ui.settings().takeAppliclose())
        return;
    Timer1->stop();
    reloadLists();
    afterFileChange();
}
