#pragma once
// The settings half names the points as each family's backend numbers them.
#include "device/core/ModelTable.h"
#include "device/core/family/FamilyBackend.h"

namespace therapy {

using device::DeviceModel;
using device::ModelFamily;
using device::SettingsPoints;
using device::kNoPoint;
using device::kStartStopCommand;
using device::kUnlocked;
using device::settingsPoints;

} // namespace therapy
