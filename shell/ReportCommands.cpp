// The report's commands: built from their parts, the hosts they give the report's writer and the
// plots drawn for the screen again after a report. Print and the report's writing are in
// ReportCommand.cpp, the e-mail command in EmailCommand.cpp, the patient database window's command
// in PatientDatabaseCommand.cpp.
#include "shell/ReportCommands.h"

#include <QAction>

#include "shell/ReportCommand.h"
#include "shell/core/MenuAccelerators.h"

namespace shell {

ReportCommands::ReportCommands(const ReportCommandParts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
}

reports::ReportProgram ReportCommands::reportProgram() const
{
    return ::reportProgram(m_parts.report);
}

QString ReportCommands::commandCaption(const QAction *command) const
{
    return command ? plainCaption(command->text()) : QString();
}

void ReportCommands::endReportDrawing()
{
    m_parts.report.page.pages.reportDrawing = false;
    Q_EMIT reportDrawingEnded();
}

} // namespace shell
