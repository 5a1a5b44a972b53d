#pragma once
// The device commands as an object of their own: the download (its menu command),
// the remote control window, the serial port chooser and the bound device-link library with its
// one session. It owns the bound link and the download and is built from the parts they read (the
// device room's parts, the program's exclusive work, the link's function table and the commands
// it connects), never from the program window, so that a test runs it without one.
#include <QObject>
#include <QPointer>
#include <QString>

#include "device/core/DeviceLinkTable.h"
#include "shell/DeviceRoomParts.h"

class BoundDeviceLink;
class DeviceDownload;
class QToolButton;

namespace shell {

class ExclusiveWork;

struct DeviceCommandParts {
    // What the download and the remote control window are built from; its download command,
    // its remote control command and its serial port command are connected here. The
    // remote control window stands over its window, with that window's icon and the font of the
    // interface language its config names. Its link and download are this object's own.
    DeviceRoomParts room;
    // Held while a download runs; a device call or the erase wait is told to it as busy.
    ExclusiveWork &work;
    // The bound functions of the device-link library.
    device::DeviceLinkTable &linkTable;
};

class DeviceCommands : public QObject {
    Q_OBJECT
public:
    // Makes the bound link (unbound until a command needs it) and the download, and gives the
    // remote window's dialogs their parts for as long as this object lives.
    explicit DeviceCommands(const DeviceCommandParts &parts, QObject *parent = nullptr);
    ~DeviceCommands() override;

    // The commands call this object; the window's buttons are the window's to connect.
    void connectCommands();

    // "Download": nothing while other work runs; else the download holds the work until it ends.
    void download();
    // The progress box's Cancel during a download: the transfer stops after the exchange under way.
    void cancelDownload();
    // The remote control window, opened only when no device call runs and the library binds.
    void callRemote();
    // The serial port chooser; the port it leaves is kept in the ini.
    void choosePort();

    // The starters' first step: binds when not bound; false when device functions stay off.
    bool bindIfNeeded();
    // A device call or the erase wait holds the link.
    bool sessionBusy() const;
    // The bound library's version text; empty while it is not bound.
    QString linkVersionText() const;

    BoundDeviceLink &link() { return *m_link; }
    DeviceDownload &transfer();

Q_SIGNALS:
    // The download's tool bar names of the patient and of the device's serial number, and the
    // patient page it ends on.
    void patientShown(const QString &name);
    void deviceShown(const QString &serialNumber);
    void patientPageWanted();

private:
    DeviceCommandParts m_parts;
    BoundDeviceLink *m_link = nullptr;
    // Its timers and status window stand over the room's window, which is its parent too.
    QPointer<DeviceDownload> m_download;
};

} // namespace shell
