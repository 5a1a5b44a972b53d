// The window's file and card commands: its menu items and buttons trigger the document's commands
// (shell/DocumentCommands.h) and the card commands (shell/CardCommands.h), and its method names
// that callers and tests use are forwards to them.
#include "shell/MainForm.h"

#include <QLabel>
#include <QAction>
#include <QToolButton>

#include "shell/CardCommands.h"
#include "shell/DeviceCommands.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DocumentCommands.h"

// Wires the file menu items and tool buttons straight to the document's command object, and gives
// the window thin methods that forward to that same object, so a click and a direct call end in
// the same command. The document commands must exist before the connections are made, and both
// they and the device commands before buildCardCommands, which dereferences the first and captures
// a pointer to the second. Only loadRunning and WndProc check for commands that are not built yet;
// the other forwards need them in place.
void TMainForm::connectFileCommands()
{
    shell::DocumentCommands *commands = documentCommands();
    // The command object is the receiver, so Qt drops these connections when it is destroyed; a
    // rebuilt object has to be connected again.
    connect(m_ui.Open1, &QAction::triggered, commands, &shell::DocumentCommands::open);
    connect(m_ui.OpenButton, &QToolButton::clicked, commands, &shell::DocumentCommands::open);
    connect(m_ui.Save1, &QAction::triggered, commands, &shell::DocumentCommands::save);
    connect(m_ui.SaveTDF, &QToolButton::clicked, commands, &shell::DocumentCommands::save);
    connect(m_ui.SaveAs1, &QAction::triggered, commands, &shell::DocumentCommands::saveAs);
    connect(m_ui.CloseFile, &QAction::triggered, commands, &shell::DocumentCommands::close);
    connect(m_ui.CloseFileButt, &QToolButton::clicked, commands, &shell::DocumentCommands::close);
}

bool TMainForm::Clear_Prev_Action()
{
    return documentCommands()->mayClear();
}

void TMainForm::Open1Click(QObject *)
{
    documentCommands()->open();
}

int TMainForm::ReadTdf(const QString &path)
{
    return documentCommands()->read(path);
}

void TMainForm::DecryptTEF(const QString &path)
{
    // An empty path falls back to the first command line entry. With no entries value(0) gives an
    // empty string, so openEnciphered can still be handed an empty path.
    documentCommands()->openEnciphered(path.isEmpty() ? commandLine().value(0) : path);
}

void TMainForm::openRecentFile(const QString &path)
{
    documentCommands()->openFile(path);
}

void TMainForm::AddMRUmenu(const QString &path)
{
    documentCommands()->addRecentFile(path);
}

void TMainForm::WriteTDF(const QString &path)
{
    documentCommands()->write(path);
}

void TMainForm::Save1Click(QObject *)
{
    documentCommands()->save();
}

void TMainForm::SaveAs1Click(QObject *)
{
    documentCommands()->saveAs();
}

void TMainForm::CloseFileClick(QObject *)
{
    documentCommands()->close();
}

void TMainForm::reportHandlerError(const QString &text)
{
    themedMessages().reportError(text);
}

void TMainForm::clear_edit()
{
    documentCommands()->clearPatient();
}

void TMainForm::discardTemporaryFiles()
{
    documentCommands()->discardTemporaryFiles();
}

void TMainForm::clear_prev_info()
{
    documentCommands()->clear();
}

void TMainForm::deleteTemporaryViewFiles()
{
    documentCommands()->deleteTemporaryViewFiles();
}

// Starts the follow-up without an argument and passes no result back; a caller that needs the
// outcome or wants to set announceEmpty uses loadFollowUp.
void TMainForm::ReadTDFService()
{
    documentCommands()->loadFollowUp();
}

bool TMainForm::loadFollowUp(bool announceEmpty)
{
    return documentCommands()->loadFollowUp(announceEmpty);
}

bool TMainForm::loadRunning() const
{
    // Answers false while the document commands are not built, so the question can be asked at any
    // stage of the window's making.
    return documentCommands() && documentCommands()->loadRunning();
}

void TMainForm::cancelLoad()
{
    documentCommands()->cancelLoad();
}

// The room's link and download pointers are filled only if the device commands exist at this
// moment, and cancelDownload keeps the pointer it captures here. Build the device commands first,
// and build this object again if they are ever replaced.
void TMainForm::buildCardCommands()
{
    m_cardCommands = std::make_unique<shell::CardCommands>(shell::CardCommandParts{
        .room = shell::deviceRoomParts(*this),
        .documentCommands = *documentCommands(),
        .work = exclusiveWork(),
        .cancelDownload = [commands = deviceCommands()] { commands->cancelDownload(); },
        .cardSettingsCommand = m_ui.SavesettingstoCard1});
    cardCommands()->connectCommands();
    // The card read names the patient and the device on the tool bar.
    connect(cardCommands(), &shell::CardCommands::patientShown, m_ui.Labelpat, &QLabel::setText);
    // The device download writes to the same two labels, so they show whichever of the two
    // reported last.
    connect(cardCommands(), &shell::CardCommands::deviceShown, m_ui.SernbLabel, &QLabel::setText);
    // The tool bar's buttons run the commands of their menu items.
    connect(m_ui.CFOpenButton, &QToolButton::clicked, cardCommands(), &shell::CardCommands::importCard);
    connect(m_ui.BtnSaveCard, &QToolButton::clicked, cardCommands(), &shell::CardCommands::editCardSettings);
}

void TMainForm::OpenFlashCardClick(QObject *)
{
    cardCommands()->importCard();
}

void TMainForm::WndProc(int event, const QString &path)
{
    // A notification delivered while the window is still being made finds no commands yet.
    if (cardCommands())
        cardCommands()->offerInsertedCard(event, path);
}
