#pragma once
// The checks of a therapy write under faults: what the settings half shows as read against
// the device, the texts of its messages, and the rules every state of the device keeps.
#include <QStringList>

#include <functional>
#include <map>

#include "therapy/core/SettingsController.h"

namespace therapy::testing {

// The edits shown as read whose value is not the device's, as "PMin shows 4.5, point 10 holds 100".
QStringList shownUnlikeDevice(DeviceModel model, int mode, const SettingsEdits &edits,
                              const std::function<qint32(int)> &devicePoint);

// The texts of the message boxes the effects show, as the English window words them.
QStringList messageBoxTexts(const Effects &effects, const QString &modelCaption);

// The rules a device state breaks: ramp start above its pressure, IPAP below EPAP, Q-mode
// minimum above its maximum, a pressure outside 4..20 cmH2O (IPAP and EPAP up to 25 on a K7).
// Empty when it keeps them.
QStringList brokenRules(DeviceModel model, const std::map<int, qint32> &points);

} // namespace therapy::testing
