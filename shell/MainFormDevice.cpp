// The main window's device room: the parts its device and card commands are built from, and the
// window's device commands that call them.
#include "shell/MainForm.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "data/PatientPage.h"

#include "shell/DeviceCommands.h"
#include "shell/DocumentCommands.h"
#include "shell/WindowServices.h"

namespace shell {

DeviceRoomParts deviceRoomParts(TMainForm &f)
{
    DeviceRoomParts parts;
    parts.document = &f.document();
    parts.ui = uiServices(f);
    parts.config = &f.configState();
    parts.colours = &f.themeColours();
    parts.settings = &f.programSettings();
    parts.serialPort = &f.serialPortName();
    parts.minUsageLogBytes = &f.minUsageLogBytes();
    parts.logsErasedThisRun = &f.logsErasedThisRun();
    parts.commandLine = f.commandLine();
    parts.window = &f;
    parts.downloadCommand = f.Download1();
    parts.remoteCommand = f.RemoteControl1();
    parts.portCommand = f.SerPort();
    parts.cardCommand = f.OpenFlashCard();
    parts.saveCommand = f.Save1();
    parts.saveAsCommand = f.SaveAs1();
    parts.patientLabel = f.Labelpat();
    parts.serialLabel = f.SernbLabel();
    parts.pages = f.PageControl1();
    parts.patientPage = f.Tabpat();
    parts.progressBox = f.downloadProgressBox();
    parts.hourGlass = f.HourGlass();
    parts.progressText = f.eraselab();
    parts.progressCancel = f.CancelDLD();
    parts.lockedWhileBusy = {f.menuBar(), f.ToolBar1(), f.centralWidget()};
    if (f.deviceCommands()) {
        parts.deviceLink = &f.deviceCommands()->link();
        parts.download = &f.deviceCommands()->transfer();
    }
    // The themed prompts and the document's commands (the save offer, the clearing, the load's
    // follow-up and the file's writing), each an object of its own.
    parts.prompts = &f.themedPrompts();
    parts.steps = f.documentCommands();
    return parts;
}

} // namespace shell


void TMainForm::buildDeviceCommands()
{
    m_deviceCommands = std::make_unique<shell::DeviceCommands>(shell::DeviceCommandParts{
        .room = shell::deviceRoomParts(*this), .work = exclusiveWork(), .linkTable = deviceLinkTable()});
    m_download = &deviceCommands()->transfer();
    deviceCommands()->connectCommands();
    // The tool bar's buttons run the commands of their menu items.
    connect(m_ui.DownloadBut, &QToolButton::clicked, deviceCommands(), &shell::DeviceCommands::download);
    connect(m_ui.SetButton, &QToolButton::clicked, deviceCommands(), &shell::DeviceCommands::callRemote);
}

void TMainForm::DownloadButClick(QObject *)
{
    deviceCommands()->download();
}

bool TMainForm::bindDeviceLinkIfNeeded()
{
    return deviceCommands()->bindIfNeeded();
}

bool TMainForm::deviceSessionBusy() const
{
    return deviceCommands() && deviceCommands()->sessionBusy();
}

QString TMainForm::deviceLinkVersionText() const
{
    return deviceCommands() ? deviceCommands()->linkVersionText() : QString();
}

void TMainForm::CallRemote(QObject *)
{
    deviceCommands()->callRemote();
}
