#pragma once
// The device-link library the program carries: written beside the program, loaded and its
// exports bound when a device command first needs it, freed at the end; and the one session
// every device command goes through, its calls run off the GUI thread.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "TextRecords.h"
#include "device/core/DeviceLinkTable.h"
#include "device/core/DeviceSession.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

class LinkCallRunner;

class BoundDeviceLink : public QObject {
    Q_OBJECT
public:
    // The resource the carried library is written from.
    static inline QString carriedResource = QStringLiteral(":/QLXDLL");

    // The table the bound functions land in is the window's; it outlives this object. A failure
    // to load or bind is told through the UiServices, headed by the model's caption.
    BoundDeviceLink(shell::UiServices ui, device::DeviceLinkTable &table, QObject *parent);
    ~BoundDeviceLink() override;

    // Binds when not bound; false when device functions stay off (the failure was told).
    bool bindIfNeeded();
    // Unloads the library and forgets every bound function.
    void free();
    device::DeviceLinkTable &table() { return m_table; }

    // The one session; made with its call runner on first use.
    device::DeviceSession &session();
    LinkCallRunner &callRunner();
    // A device call is under way.
    bool callRunning() const;
    // The bound library's version text; empty while it is not bound.
    QString versionText();

private:
    // The carried library is written beside the program unless the same file lies there.
    void extractCarried();
    void link();
    bool checkCommand(const char *name);

    shell::UiServices m_ui;
    device::DeviceLinkTable &m_table;
    std::unique_ptr<device::DeviceSession> m_session;
    LinkCallRunner *m_runner = nullptr;
};
