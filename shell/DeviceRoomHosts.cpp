// The device room's windows in the main window: the bound library and its session, the
// download, the port choice and the control panel, each answered from the window's document,
// texts, settings and controls as they are when it asks.
#include "shell/MainForm.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DeviceCommands.h"
#include "shell/DocumentCommands.h"
#include "shell/WindowServices.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "data/PatientPage.h"
#include "device/DeviceLinkWindow.h"
#include "device/DeviceRoomState.h"
#include "device/Download.h"
#include "device/LinkCallRunner.h"
#include "therapy/RemoteC.h"
#include "device/RemoteDialogs.h"
#include "device/core/ModelIdentification.h"
#include "platform/ExecModal.h"
#include "platform/ProgressBox.h"
#include "shell/LanguageFonts.h"
#include "shell/core/CardFolder.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/ProgramCaption.h"

namespace shell {

void storeSerialPort(const DeviceRoomParts &parts, const QString &port)
{
    device::keepSerialPort(*parts.serialPort, parts.ui, port);
}

void findCardFolder(const DeviceRoomParts &parts)
{
    parts.ui.reportWrite(findCardFolder(*parts.config), parts.config->iniPath);
}

void takeModel(data::LoadedDataSet &set, ConfigState &config, int &minUsageLogBytes, bool logsErasedThisRun,
               const QString &text)
{
    device::takeModel(set, config, minUsageLogBytes, logsErasedThisRun, text);
}

DeviceDownload::Parts downloadParts(const DeviceRoomParts &parts)
{
    return DeviceDownload::Parts{
        .serialPort = *parts.serialPort,
        .config = *parts.config,
        .minUsageLogBytes = *parts.minUsageLogBytes,
        .logsErasedThisRun = *parts.logsErasedThisRun,
        .settings = *parts.settings,
        .patientLabel = parts.patientLabel,
        .serialLabel = parts.serialLabel,
        .pages = parts.pages,
        .patientPage = parts.patientPage,
        .progressBox = DeviceDownload::ProgressBox{.box = parts.progressBox, .hourGlass = parts.hourGlass,
                                                   .text = parts.progressText, .cancel = parts.progressCancel, .lockedWhileBusy = {}},
        .lockedWhileBusy = parts.lockedWhileBusy,
    };
}

TRemote::Parts remoteParts(const DeviceRoomParts &parts)
{
    return TRemote::Parts{.commandLine = parts.commandLine,
                          .windowColour = parts.colours->windowColour,
                          .serialPort = *parts.serialPort,
                          .config = *parts.config,
                          .link = *parts.deviceLink,
                          .download = *parts.download};
}

RemoteDialogParts dialogPartsOf(const DeviceRoomParts &parts)
{
    const ThemeColours &colours = *parts.colours;
    return RemoteDialogParts(parts.ui, parts.window, colours.windowColour, colours.textColour, colours.shadeColour);
}

DeviceRoomParts deviceRoomParts(TMainForm &f)
{
    DeviceRoomParts parts;
    parts.document = &f.document;
    parts.ui = uiServices(f);
    parts.config = &f.configState;
    parts.colours = &f.themeColours;
    parts.settings = &f.programSettings();
    parts.serialPort = &f.serialPortName;
    parts.minUsageLogBytes = &f.minUsageLogBytes;
    parts.logsErasedThisRun = &f.logsErasedThisRun;
    parts.commandLine = f.commandLine();
    parts.window = &f;
    parts.downloadCommand = f.Download1();
    parts.remoteCommand = f.RemoteControl1();
    parts.portCommand = f.SerPort();
    parts.cardCommand = f.OpenFlashCard();
    parts.saveCommand = f.Save1();
    parts.saveAsCommand = f.SaveAs1();
    parts.downloadButton = f.DownloadBut();
    parts.cardSettingsButton = f.BtnSaveCard();
    parts.patientLabel = f.Labelpat();
    parts.serialLabel = f.SernbLabel();
    parts.pages = f.PageControl1();
    parts.patientPage = f.Tabpat();
    parts.progressBox = f.downloadProgressBox();
    parts.hourGlass = f.HourGlass();
    parts.progressText = f.eraselab();
    parts.progressCancel = f.CancelDLD();
    parts.lockedWhileBusy = {f.menuBar(), f.ToolBar1(), f.centralWidget()};
    if (f.deviceCommands) {
        parts.deviceLink = &f.deviceCommands->link();
        parts.download = &f.deviceCommands->transfer();
    }
    // The themed prompts and the document's commands (the save offer, the clearing, the load's
    // follow-up and the file's writing), each an object of its own.
    parts.prompts = &f.themedPrompts;
    parts.steps = f.documentCommands.get();
    return parts;
}

} // namespace shell

void TMainForm::buildDeviceCommands()
{
    deviceCommands = std::make_unique<shell::DeviceCommands>(shell::DeviceCommandParts{
        .room = shell::deviceRoomParts(*this), .work = exclusiveWork, .linkTable = deviceLinkTable, .remoteButton = m_ui.SetButton});
    download = &deviceCommands->transfer();
    deviceCommands->connectCommands();
}

void TMainForm::DownloadButClick(QObject *)
{
    deviceCommands->download();
}

bool TMainForm::bindDeviceLinkIfNeeded()
{
    return deviceCommands->bindIfNeeded();
}

bool TMainForm::deviceSessionBusy() const
{
    return deviceCommands && deviceCommands->sessionBusy();
}

QString TMainForm::deviceLinkVersionText() const
{
    return deviceCommands ? deviceCommands->linkVersionText() : QString();
}

void TMainForm::CallRemote(QObject *)
{
    deviceCommands->callRemote();
}
