// Binding the device-link library the program carries, and the session that uses it.
#include "device/DeviceLinkWindow.h"

#include <QFile>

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

BoundDeviceLink::BoundDeviceLink(shell::UiServices ui, device::DeviceLinkTable &table, QObject *parent)
    : QObject(parent), m_ui(std::move(ui)), m_table(table)
{
}

BoundDeviceLink::~BoundDeviceLink() = default;

void BoundDeviceLink::extractCarried()
{
    m_table.deviceLinkReady = true;
    QFile resource(carriedResource);
    const QByteArray carried = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    // A file that is missing or differs is replaced; the load below reports any failure.
    if (device::installCarriedLibrary(carried, libraryPath()) != device::CarriedLibraryStatus::Ready)
        m_table.deviceLinkReady = false;
}

void BoundDeviceLink::link()
{
    const bool fileReady = m_table.deviceLinkReady;
    m_table.deviceLinkReady = true;
    const QString caption = kProgramCaption + QStringLiteral(": DLL");
    // A library kept from a failed attempt goes first: loading the same path again would
    // give back that copy, not the file that now lies there.
    if (m_table.deviceLinkModule) {
        device::unloadLibrary(m_table.deviceLinkModule);
        m_table = device::DeviceLinkTable{};
        m_table.deviceLinkReady = true;
    }
    // Only the file that was just checked against the carried copy is loaded.
    void *module = fileReady ? device::loadLibraryFile(libraryPath()) : nullptr;
    if (!module) {
        const QString text = m_ui.messagePrefix() + QLatin1Char(' ') + QString::fromLatin1(device::kDeviceLinkFileName)
            + QLatin1Char(':') + m_ui.text(txt::function_not_found);
        m_ui.message(shell::notice(text, caption, shell::MessageIcon::Error, 30));
        m_table.deviceLinkReady = false;
        return;
    }
    m_table.deviceLinkModule = module;
    for (const char *name : device::kBoundExportOrder)
        if (!checkCommand(name))
            return;
}

bool BoundDeviceLink::checkCommand(const char *name)
{
    void *entry = device::lookupExport(m_table.deviceLinkModule, name);
    device::storeExport(m_table, name, entry);
    if (!entry) {
        const QString caption = kProgramCaption + QStringLiteral(": DLL");
        const QString text = m_ui.text(txt::function_not_found) + QStringLiteral(": ") + QString::fromLatin1(name) + QStringLiteral(" in DLL!");
        m_ui.message(shell::notice(text, caption, shell::MessageIcon::Error, 40));
        m_table.deviceLinkReady = false;
    }
    return m_table.deviceLinkReady;
}

bool BoundDeviceLink::bindIfNeeded()
{
    if (!m_table.deviceLinkReady) {
        extractCarried();
        link();
    }
    return m_table.deviceLinkReady;
}

void BoundDeviceLink::free()
{
    if (m_table.deviceLinkModule)
        device::unloadLibrary(m_table.deviceLinkModule);
    m_table = device::DeviceLinkTable{};
}

device::DeviceSession &BoundDeviceLink::session()
{
    if (!m_session) {
        m_session = std::make_unique<device::DeviceSession>(m_table);
        if (!m_runner)
            m_runner = new LinkCallRunner(this);
        m_runner->attach(*m_session);
    }
    return *m_session;
}

LinkCallRunner &BoundDeviceLink::callRunner()
{
    session();
    return *m_runner;
}

bool BoundDeviceLink::callRunning() const
{
    return m_runner && m_runner->busy();
}

QString BoundDeviceLink::versionText()
{
    if (!m_table.deviceLinkReady)
        return QString();
    return session().linkVersion();
}
