#pragma once
// The message boxes the settings half composes itself: the texts, caption, icon and size
// given to the themed message box. The remote window's own messages (communication error,
// no response, locked device, mode changed ...) belong to the window frame.
#include <QString>

#include <optional>

#include "platform/core/Message.h"
#include "therapy/core/SettingsPoints.h"
#include "therapy/core/SettingsEffects.h"
#include "therapy/core/SettingsTexts.h"
#include "therapy/core/StepRules.h"

namespace therapy {

// An OK message of the themed box.
using MessageBoxSpec = platform::Message;

// What the messages read from the window.
struct MessageContext {
    QString modelCaption;    // "PeloraK6:"
    QString windowTitle;     // the remote window's title
    QString settingsCaption; // the caption of the settings group (CPAPSet)
    QString lockBoxCaption;
};

// Nothing for the messages of the window frame.
std::optional<MessageBoxSpec> settingsMessageBox(const RemoteMessage &message, const MessageContext &context,
                                                 const SettingsTexts &texts);

// The name of a setting in the messages, as the edit's row means it in the model and mode.
QString settingName(SettingEdit edit, const device::ModelDescriptor &row, int deviceMode, const SettingsTexts &texts);

// The message of a refused first step: the limit message, or for a button without a setting
// in the device's mode the mode message with the CPAP name and the refresh button's caption.
RemoteMessage stepRefusalMessage(const StepOutcome &outcome, const QString &modelCaption,
                                 const SettingsTexts &texts);

} // namespace therapy
