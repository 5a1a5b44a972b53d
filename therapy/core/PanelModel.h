#pragma once
// The control panel drawn from the settings model: what a read-out tells the model, the point
// each edit shows, and the controls whose write needs a point the model does not hold. An
// edit's text or colour is never asked: only what the device was read to hold.
#include <QList>

#include "device/core/FamilyReadout.h"
#include "therapy/core/SettingsEdits.h"
#include "therapy/core/SettingsModel.h"

namespace therapy {

// What a read-out of the panel read, point by point. The points read twice take the later
// read; a read that failed leaves its point unknown.
SettingsModel settingsModelFromReadout(const device::ModelDescriptor &row, const device::PanelReadout &readout);

// The measure point an edit shows in the mode the window shows; kNoPoint where it shows none.
int pointShownBy(SettingEdit edit, const device::ModelDescriptor &row, int shownMode);

// The model holds the mode the window shows its values in. Always true for a model without
// a choice of CPAP or another mode (its values do not depend on one).
bool modeHeldAsShown(const SettingsModel &model, int shownMode);

// The edit's value stands as read: its point and, where the point depends on it, the mode.
bool editHeld(SettingEdit edit, const SettingsModel &model, int shownMode);
// The value an edit shows as read, in the device's units; nothing where it is not held.
std::optional<qint32> heldValue(SettingEdit edit, const SettingsModel &model, int shownMode);

// The edit shows the value the model holds for it: the device's value as read back or taken
// by a write it acknowledged (money green), never a value chosen and not yet written.
bool editConfirmed(SettingEdit edit, const SettingsModel &model, int shownMode, std::optional<qint32> shownValue);

// The edits a button's step and write carry whose value the model does not hold.
QList<SettingEdit> unheldEditsOf(ActiveControl button, const SettingsModel &model, int shownMode);
// The button's write depends on the mode the window shows (every step button but the humidifier's).
bool writeNeedsMode(ActiveControl button, const device::ModelDescriptor &row);

// The controls of the panel whose write needs a point the model does not hold: disabled.
struct UnheldControls {
    QList<ActiveControl> stepButtons;
    bool modeChoices = false; // the mode (the Velvi setting of a K4) the choices show
    bool lockBox = false;     // the lock
    bool onOff = false;       // the running state
    // Delivery settings and Save on card: not offered unless the model holds the device
    // stopped and unlocked, and for the delivery settings every point they write (and the
    // mode that chooses them) as well.
    bool deliverySettings = false;
    bool saveOnCard = false;
};
UnheldControls unheldControls(const SettingsModel &model, int shownMode);

} // namespace therapy
