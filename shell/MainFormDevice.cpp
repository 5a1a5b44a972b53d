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
#include "platform/ProgressBox.h"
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
    parts.commandLine = f.commandLine();
    parts.window = [&f] { return static_cast<QWidget *>(&f); };
    parts.downloadCommand = f.Download1();
    parts.remoteCommand = f.RemoteControl1();
    parts.portCommand = f.SerPort();
    parts.cardCommand = f.OpenFlashCard();
    parts.saveCommand = f.Save1();
    parts.saveAsCommand = f.SaveAs1();
    parts.progress = f.progressView();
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
    // The download names the patient and the device on the tool bar and ends on the patient page.
    connect(deviceCommands(), &shell::DeviceCommands::patientShown, m_ui.Labelpat, &QLabel::setText);
    connect(deviceCommands(), &shell::DeviceCommands::deviceShown, m_ui.SernbLabel, &QLabel::setText);
    connect(deviceCommands(), &shell::DeviceCommands::patientPageWanted, this,
            [this] { m_ui.PageControl1->setCurrentWidget(m_ui.Tabpat); });
    // The tool bar's buttons run the commands of their menu items.
    connect(m_ui.DownloadBut, &QToolButton::clicked, deviceCommands(), &shell::DeviceCommands::download);
    connect(m_ui.SetButton, &QToolButton::clicked, deviceCommands(), &shell::DeviceCommands::callRemote);
}

platform::ProgressView *TMainForm::progressView() const
{
    return m_progressView;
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
