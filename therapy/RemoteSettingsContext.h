#pragma once
// What the settings editor asks of the panel beside the device session and the frame: how the
// panel shows the connection and the running device, the other parts' controls a settings
// operation enables, and the texts and colours the editor draws with.
#include <QColor>
#include <QString>

#include <optional>

#include "therapy/core/SettingsEffects.h"
#include "therapy/core/SettingsTexts.h"

class RemoteSettingsContext {
public:
    virtual ~RemoteSettingsContext() = default;

    // ---- the connection and the running device as the panel shows them ----
    // The panel does not show the device as disconnected.
    virtual bool connectedShown() const = 0;
    // Shown running (true) or stopped (false); nothing while it is shown as neither.
    virtual std::optional<bool> runningShown() const = 0;
    virtual void showRunning(std::optional<bool> running) = 0;
    // No device answered: the panel says so and no value stands as read.
    virtual void showDisconnected() = 0;
    // A settings session identified the device: it counts as the panel's identification.
    virtual void noteIdentification(int pointCount) = 0;
    // The title names the model caption.
    virtual void showModelTitle(const QString &caption) = 0;
    // The header's "Ramp on", shown while the device's ramp runs.
    virtual void showRampOn(bool on) = 0;
    // The therapy mode the panel shows its values in.
    virtual int shownMode() const = 0;
    // The caption of the port button, the port a settings session opens.
    virtual QString portCaption() const = 0;

    // ---- the other parts' controls and what follows a write ----
    // A control of the read-out panel, the online view or the frame (clock, counters, logs,
    // Online, Refresh) takes input or not.
    virtual void enablePartGroup(therapy::ControlGroup group, bool on) = 0;
    // The date and time pickers follow the PC clock again.
    virtual void startClock() = 0;
    // The online view ends before a command that needs a link of its own.
    virtual void leaveOnlineView() = 0;
    // The download lock-out after a write; one already running is not restarted.
    virtual void startWriteLockOut() = 0;

    // ---- texts, colours and messages ----
    virtual therapy::SettingsTexts settingsTexts() const = 0;
    // The title of the settings group.
    virtual QString settingsGroupTitle() const = 0;
    // The main window's model label that begins a message.
    virtual QString messagePrefix() const = 0;
    // The face colour of the command buttons.
    virtual QColor buttonFaceColour() const = 0;
    virtual QColor textColour() const = 0;
    virtual void unitNotConnectedMessage() = 0;
    // The device's identification names a model the program does not know.
    virtual void notAnPeloraMessage(const QString &identification) = 0;
    // Another device than the window's is on the port: found, as messages name it, instead of work.
    virtual void otherDeviceMessage(const QString &found, const QString &work) = 0;
};

// What "Save on card" asks of the panel: the serial number it shows and the memory card's folder.
class RemoteCardContext {
public:
    virtual ~RemoteCardContext() = default;

    // The serial number the panel shows.
    virtual QString serialNumber() const = 0;
    // The caption of the main window's menu entry that opens the card.
    virtual QString cardMenuCaption() const = 0;
    virtual QString cardFolder() const = 0;
    // The card looked for on the drives, its folder kept when found.
    virtual void findCardFolder() = 0;
    // The folder the user chose is kept in the program's settings.
    virtual void keepCardFolder(const QString &folder) = 0;
};
