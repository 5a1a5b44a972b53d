// The device room's hosts: the bound library's session, the download, the port choice and the
// control panel, each built from the device room's parts as they are when it asks.
#include "shell/DeviceRoomHosts.h"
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
#include "shell/LanguageFonts.h"
#include "shell/core/CardFolder.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/ProgramCaption.h"

namespace shell {

// The port may be the very string the parts point to, as when the port chooser passes it, so both
// arguments below can name one object.
void storeSerialPort(const DeviceRoomParts &parts, const QString &port)
{
    device::keepSerialPort(*parts.serialPort, parts.ui, port);
}

void findCardFolder(const DeviceRoomParts &parts)
{
    // The inner call is the overload taking the config, not this function again. Its result goes
    // to reportWrite with the ini's path, so a failed write can name the file.
    parts.ui.reportWrite(findCardFolder(*parts.config), parts.config->iniPath);
}

// The namespace in the call is needed: without it this function would call itself.
void takeModel(data::LoadedDataSet &set, ConfigState &config, const QString &text)
{
    device::takeModel(set, config, text);
}

// Port, config and settings are dereferenced and must be set; the progress view is handed on as a
// pointer and is not dereferenced here.
DeviceDownload::Parts downloadParts(const DeviceRoomParts &parts)
{
    return DeviceDownload::Parts{
        .serialPort = *parts.serialPort,
        .config = *parts.config,
        .settings = *parts.settings,
        .progress = parts.progress,
    };
}

// The link and download must already be in the parts. DeviceCommands puts its own there in its
// constructor, well before callRemote asks for these.
TRemote::Parts remoteParts(const DeviceRoomParts &parts)
{
    return TRemote::Parts{.commandLine = parts.commandLine,
                          .windowColour = parts.colours->windowColour,
                          .serialPort = *parts.serialPort,
                          .config = *parts.config,
                          .link = *parts.deviceLink,
                          .download = *parts.download};
}

// The owner is asked for once, at this call, and may be null; the colours must be set.
// DeviceCommands calls this while it is being constructed, so the dialogs get the window of that
// moment.
RemoteDialogParts dialogPartsOf(const DeviceRoomParts &parts)
{
    const ThemeColours &colours = *parts.colours;
    return RemoteDialogParts(parts.ui, parts.owner(), colours.windowColour, colours.textColour, colours.shadeColour);
}

} // namespace shell
