// The device commands: the download, the remote control window, the serial port chooser and the
// bound device-link library they share.
#include "shell/DeviceCommands.h"

#include <QAction>
#include <QToolButton>

#include "device/DeviceLinkWindow.h"
#include "device/Download.h"
#include "therapy/RemoteC.h"
#include "device/RemoteDialogs.h"
#include "platform/ExecModal.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/ExclusiveWork.h"
#include "shell/LanguageFonts.h"

namespace shell {

// The order matters: the download is built on the link, and the dialogs' parts are taken once both
// stand in the room. The document, prompts, steps, serial port, config, settings and colours are
// dereferenced on the way and must be set.
DeviceCommands::DeviceCommands(const DeviceCommandParts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    DeviceRoomParts &room = m_parts.room;
    m_link = new BoundDeviceLink(room.ui, m_parts.linkTable, this);
    // Its parent is the room's window rather than this object, so the window may delete it first;
    // the QPointer then turns null.
    m_download = new DeviceDownload(*room.document, room.ui, downloadParts(room), *room.prompts, *room.steps, *m_link,
                                    room.owner());
    connect(m_download, &DeviceDownload::patientShown, this, &DeviceCommands::patientShown);
    connect(m_download, &DeviceDownload::deviceShown, this, &DeviceCommands::deviceShown);
    connect(m_download, &DeviceDownload::patientPageWanted, this, &DeviceCommands::patientPageWanted);
    // Written into this object's own copy of the parts, not the caller's. remoteParts dereferences
    // both pointers later.
    room.deviceLink = m_link;
    room.download = m_download;
    // A device call or the erase wait holds the link: no other work starts meanwhile.
    m_parts.work.addBusyCheck([commands = QPointer<DeviceCommands>(this)] { return commands && commands->sessionBusy(); });
    setRemoteDialogParts(dialogPartsOf(room));
    m_link->session();
}

DeviceCommands::~DeviceCommands()
{
    // The dialogs keep no parts once the commands have gone.
    setRemoteDialogParts({});
    // Deleted here by hand because the window is its parent. The link is a child of this object
    // and goes only afterwards, in the base destructor, so the download never outlives the link it
    // uses. If the window has already deleted the download, this deletes null, which does nothing.
    delete m_download.data();
}

// A command left null in the parts is simply not connected.
void DeviceCommands::connectCommands()
{
    const DeviceRoomParts &room = m_parts.room;
    if (room.downloadCommand)
        connect(room.downloadCommand, &QAction::triggered, this, &DeviceCommands::download);
    if (room.portCommand)
        connect(room.portCommand, &QAction::triggered, this, &DeviceCommands::choosePort);
    if (room.remoteCommand)
        connect(room.remoteCommand, &QAction::triggered, this, &DeviceCommands::callRemote);
}

void DeviceCommands::download()
{
    if (m_parts.work.running())
        return;
    // Held by scope: the work is released on leaving the function, however the run ends.
    const ExclusiveWork::Hold work(m_parts.work);
    m_download->run();
}

void DeviceCommands::cancelDownload()
{
    m_download->cancel();
}

// The port is stored after the chooser returns, whether or not it changed.
void DeviceCommands::choosePort()
{
    const DeviceRoomParts &room = m_parts.room;
    TRemote::SerPortClick(*room.serialPort, MessageIcon::Question, room.owner());
    storeSerialPort(room, *room.serialPort);
}

bool DeviceCommands::bindIfNeeded()
{
    return m_link->bindIfNeeded();
}

DeviceDownload &DeviceCommands::transfer()
{
    return *m_download;
}

// The download is tested for null because the busy check can still be asked after the window has
// deleted it.
bool DeviceCommands::sessionBusy() const
{
    return m_link->callRunning() || (m_download && m_download->eraseWaiting());
}

QString DeviceCommands::linkVersionText() const
{
    return m_link->versionText();
}

void DeviceCommands::callRemote()
{
    // Busy is tested first, so no binding is attempted while a call is running.
    if (sessionBusy() || !bindIfNeeded())
        return;
    const DeviceRoomParts &room = m_parts.room;
    QWidget *window = room.owner();
    auto *remote = new TRemote(room.ui, remoteParts(room), window);
    // A result of -1 from construction means the window is not shown at all; it is only deleted.
    if (remote->connectResult != -1) {
        if (window)
            remote->setWindowIcon(window->windowIcon());
        ApplyLanguageFont(remote, room.config->uiLanguageId);
        // The texts now have the language's font: the layout measures them again.
        remote->FormResize(remote);
        // Returns when the window closes; finishClose then runs while the object still exists,
        // before the delete below.
        platform::execModal(*remote);
        remote->finishClose();
    }
    delete remote;
}

} // namespace shell
