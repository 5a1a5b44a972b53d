#pragma once
// What a part of the control panel asks of the panel around it: the device session and the model
// it identified, the texts and message boxes, and the few steps of the frame a part's command
// takes part in. A part holds this, never the panel window or the main window.
#include "TextRecords.h"
#include <QString>

#include <functional>

#include "device/core/DeviceSession.h"
#include "device/core/ModelTable.h"
#include "shell/core/Message.h"

class QWidget;

class RemotePanelContext {
public:
    virtual ~RemotePanelContext() = default;

    // The window the part's controls stand in.
    virtual QWidget &host() = 0;

    // ---- the device ----
    virtual device::DeviceSession &session() = 0;
    // A device call or an erase wait holds the session: a command does not start.
    virtual bool sessionBusy() const = 0;
    // The model of the last identification.
    virtual const device::ModelDescriptor &connectedDescriptor() const = 0;
    // "PeloraK5:", or the identification text of a device the program does not know.
    virtual QString modelCaption() const = 0;
    // A command's session: opened, the device identified and its model shown, the refresh
    // paused. False when the port did not open or no device answered: unread() has painted
    // what the command would change and the message is shown.
    virtual bool openCommandSession(const std::function<void()> &unread) = 0;
    // The command's session closed and the refresh resumed; a device lost or swapped while the
    // command asked its question is named, as at the command's start.
    virtual void endCommandSession() = 0;

    // ---- texts and messages ----
    virtual QString T(txt::Id record) const = 0;
    // The language's short date format.
    virtual QString shortDateFormat() const = 0;
    virtual QString panelTitle() const = 0;
    // The caption of the connection button, which a refusal names.
    virtual QString connectionCaption() const = 0;
    // The themed message box; returns the button pressed.
    virtual shell::MessageAnswer message(const shell::Message &m) = 0;
    // The tick-box confirmation: Yes when Yes was chosen with the box ticked, else No.
    virtual shell::MessageAnswer confirm(const QString &text, const QString &tickCaption, const QString &caption,
                                         shell::MessageIcon icon, int widthChars) = 0;
    virtual void communicationErrorMessage() = 0;
    virtual void notAnPeloraMessage() = 0;

    // ---- what follows a command ----
    // The device took a write the download must not read over: the download lock-out starts.
    virtual void startDownloadLockOut() = 0;
    // The settings are shown again as the device now holds them.
    virtual void showSettingsAgain() = 0;
    // The panel takes no input while the erase wait runs.
    virtual void setPanelEnabled(bool enabled) = 0;
    // After the erase wait: the device read again (the panel closes when that fails).
    virtual void readAgainAfterErase() = 0;
};
