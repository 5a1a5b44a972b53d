// Binding the device-link library the program carries, and the About window's use of it.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "device/LinkCallRunner.h"
#include "device/core/DeviceLinkBinding.h"
#include "platform/core/AppPaths.h"
#include "shell/core/ProgramCaption.h"

namespace {

QString libraryPath()
{
    return platform::AppPaths::besideProgram(QString::fromLatin1(device::kDeviceLinkFileName));
}

} // namespace

void TMainForm::ExtractQLXfromResource()
{
    deviceLinkTable.deviceLinkReady = true;
    QFile resource(carriedDeviceLinkResource);
    const QByteArray carried = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    // A file that is missing or differs is replaced; the load below reports any failure.
    if (device::installCarriedLibrary(carried, libraryPath()) != device::CarriedLibraryStatus::Ready)
        deviceLinkTable.deviceLinkReady = false;
}

void TMainForm::LinkDLL()
{
    const bool fileReady = deviceLinkTable.deviceLinkReady;
    deviceLinkTable.deviceLinkReady = true;
    const QString caption = kProgramCaption + QStringLiteral(": DLL");
    // A library kept from a failed attempt goes first: loading the same path again would
    // give back that copy, not the file that now lies there.
    if (deviceLinkTable.deviceLinkModule) {
        device::unloadLibrary(deviceLinkTable.deviceLinkModule);
        deviceLinkTable = DeviceLinkTable{};
        deviceLinkTable.deviceLinkReady = true;
    }
    // Only the file that was just checked against the carried copy is loaded.
    void *module = fileReady ? device::loadLibraryFile(libraryPath()) : nullptr;
    if (!module) {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + QString::fromLatin1(device::kDeviceLinkFileName)
            + QLatin1Char(':') + recordText(txt::function_not_found);
        MyMessageBox(shell::notice(text, caption, shell::MessageIcon::Error, 30));
        deviceLinkTable.deviceLinkReady = false;
        return;
    }
    deviceLinkTable.deviceLinkModule = module;
    for (const char *name : device::kBoundExportOrder)
        if (!checkQlxCommand(name))
            return;
}

bool TMainForm::checkQlxCommand(const char *name)
{
    void *entry = device::lookupExport(deviceLinkTable.deviceLinkModule, name);
    device::storeExport(deviceLinkTable, name, entry);
    if (!entry) {
        const QString caption = kProgramCaption + QStringLiteral(": DLL");
        const QString text = recordText(txt::function_not_found) + QStringLiteral(": ") + QString::fromLatin1(name) + QStringLiteral(" in DLL!");
        MyMessageBox(shell::notice(text, caption, shell::MessageIcon::Error, 40));
        deviceLinkTable.deviceLinkReady = false;
    }
    return deviceLinkTable.deviceLinkReady;
}

bool TMainForm::bindDeviceLinkIfNeeded()
{
    if (!deviceLinkTable.deviceLinkReady) {
        ExtractQLXfromResource();
        LinkDLL();
    }
    return deviceLinkTable.deviceLinkReady;
}

void TMainForm::freeDeviceLink()
{
    if (deviceLinkTable.deviceLinkModule)
        device::unloadLibrary(deviceLinkTable.deviceLinkModule);
    deviceLinkTable = DeviceLinkTable{};
}

device::DeviceSession &TMainForm::deviceSession()
{
    if (!deviceSessionObject) {
        deviceSessionObject = std::make_unique<device::DeviceSession>(deviceLinkTable);
        if (!linkCallRunner)
            linkCallRunner = new LinkCallRunner(this);
        linkCallRunner->attach(*deviceSessionObject);
    }
    return *deviceSessionObject;
}

bool TMainForm::deviceSessionBusy() const
{
    return (linkCallRunner && linkCallRunner->busy()) || (Timer1 && Timer1->isActive());
}

QString TMainForm::deviceLinkVersionText() const
{
    if (!deviceLinkTable.deviceLinkReady)
        return QString();
    return const_cast<TMainForm *>(this)->deviceSession().linkVersion();
}
