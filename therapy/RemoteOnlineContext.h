#pragma once
// What the online view asks of the panel beside the device session and the frame: the device on
// its own link identified and shown, and the settings half's state and messages.
#include "therapy/core/SettingsMessages.h"

class RemoteOnlineContext {
public:
    virtual ~RemoteOnlineContext() = default;

    // The view's link opened on the panel's port.
    virtual bool openLink() = 0;
    // The device on the open link identified, shown connected with its serial number; false
    // when no device answered.
    virtual bool identifyOnOpenLink() = 0;
    // The panel shows that no device answered, and says so.
    virtual void noAnswerMessage() = 0;
    // A settings operation or another device call runs, or the panel closes.
    virtual bool settingsBusy() const = 0;
    // A message of the settings half's kind.
    virtual void settingsMessage(therapy::MessageKind kind) = 0;
};
