// The window's report, e-mail and patient database commands: its menu items and buttons trigger
// the report commands (shell/ReportCommands.h), and its method names and the report's host that
// callers and tests use are forwards to them.
#include "shell/MainForm.h"

#include <QAction>
#include <QToolButton>

#include "analysis/DetailPage.h"
#include "shell/PageSet.h"
#include "shell/WindowServices.h"
#include "shell/ReportCommand.h"
#include "shell/ReportCommands.h"
#include "shell/UserGuide.h"
#include "shell/core/MenuAccelerators.h"

namespace shell {

// Connects the printing, e-mail, guide and patient database controls to their commands, and offers
// the same commands as window methods. buildReportCommands has to run first, because the
// connecting methods and the forwards use the object it makes without checking for it. That object
// in turn needs the document commands and the clip list, which are dereferenced while its parts
// are put together. The user guide and the tutorial are opened directly from their own parts,
// without the report commands.
QString pageCaption(const TMainForm &f, QWidget *page)
{
    return f.pageSet().caption(page);
}

GuideParts guideParts(TMainForm &f)
{
    return GuideParts{.document = f.document(), .ui = uiServices(f), .fonts = f.reportFontSet()};
}

} // namespace shell

reports::ReportProgram reportProgram(TMainForm &f)
{
    return f.reportCommands()->reportProgram();
}

// Several parts are handed over as functions, not values, so they are evaluated at the time of
// use. The title of Edition1, for example, is read on each call, and a caption changed after this
// point is picked up.
void TMainForm::buildReportCommands()
{
    m_reportCommands = std::make_unique<shell::ReportCommands>(shell::ReportCommandParts{
        .document = document(),
        .ui = shell::uiServices(*this),
        .messages = themedMessages(),
        .report = shell::ReportParts{shell::pageParts(*this), *m_state.ClipList, m_state.reportFontSet, periodAnalysis(),
                                       [menu = m_ui.Edition1] { return menu->title(); }},
        .email = EmailParts{.document = document(), .ui = shell::uiServices(*this), .colours = themeColours()},
        .patients = PatientsParts{.document = document(),
                                  .ui = shell::uiServices(*this),
                                  .patientPage = [page = m_ui.Tabpat]() -> const PatientPage & { return *page; },
                                  .colours = themeColours()},
        .documentCommands = *documentCommands(),
        .work = exclusiveWork(),
        .reportPath = reportPath(),
        .saveCommand = m_ui.Save1,
        .sendCommand = m_ui.SendByEmail1,
        .owner = [this] { return static_cast<QWidget *>(this); }});
    // After a report the pages and the tool bar's labels take the theme's colours again.
    connect(reportCommands(), &shell::ReportCommands::reportDrawingEnded, this, &TMainForm::FontColor);
}

void TMainForm::connectReportCommands()
{
    shell::ReportCommands *commands = reportCommands();
    connect(m_ui.Print1, &QAction::triggered, commands, &shell::ReportCommands::print);
    m_ui.Print1->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(m_ui.PrintPrevTDF, &QToolButton::clicked, commands, &shell::ReportCommands::print);
    // The guide's parts are read once; what they point to is read when the guide is written.
    const shell::GuideParts guide = shell::guideParts(*this);
    // Each connection holds its own copy of the guide's parts, so the local variable may go out of
    // scope when this method returns.
    connect(m_ui.Index1, &QAction::triggered, this, [guide] { shell::openUserGuide(guide); });
    m_ui.Index1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(m_ui.Tutorial1, &QAction::triggered, this, [guide] { shell::openTutorial(guide); });
    connect(m_ui.DBPatientButt, &QToolButton::clicked, commands, &shell::ReportCommands::openPatientDatabase);
}

void TMainForm::connectEmailCommand()
{
    m_ui.SendByEmail1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_ui.SendTDF->setToolTip(shell::plainCaption(m_ui.SendByEmail1->text()));
    // QAction emits changed for its text as well as for other properties, so the button's tip
    // follows a new caption, such as one set by a change of language. The direct call above is
    // still needed for the first tip, as nothing is emitted merely by connecting.
    connect(m_ui.SendByEmail1, &QAction::changed, this, [this] { m_ui.SendTDF->setToolTip(shell::plainCaption(m_ui.SendByEmail1->text())); });
    connect(m_ui.SendByEmail1, &QAction::triggered, reportCommands(), &shell::ReportCommands::sendByEmail);
    connect(m_ui.SendTDF, &QToolButton::clicked, reportCommands(), &shell::ReportCommands::sendByEmail);
}

// Turns the bool into a number for callers that expect one: 1 when writeReport succeeds, 0 when it
// does not.
int TMainForm::CreateReport()
{
    return reportCommands()->writeReport() ? 1 : 0;
}

// Calls the command directly and not through the Print1 action, so whether that menu item is
// enabled plays no part here.
void TMainForm::Print1Click(QObject *)
{
    reportCommands()->print();
}

void TMainForm::SendByEmail1Click(QObject *)
{
    reportCommands()->sendByEmail();
}

bool TMainForm::AskForReport()
{
    return reportCommands()->askForReport();
}

void TMainForm::CallPatientSet(QObject *)
{
    reportCommands()->openPatientDatabase();
}
