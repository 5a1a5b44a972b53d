#pragma once
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"

namespace data {

// The model's default therapy mode: 1 on K6/K7, 2 on K3/K4, 3 on K5, else 0.
int getLoadedDataKind(device::DeviceModel model, const device::CapabilityFlags &caps);
bool isBilevelSession(int mode, device::DeviceModel model, const device::CapabilityFlags &caps);
// On K2, K3 and K4 every mode counts as CPAP.
bool isCpapSession(int mode, device::DeviceModel model, const device::CapabilityFlags &caps);
bool isQmodeSession(int mode, device::DeviceModel model, const device::CapabilityFlags &caps);

} // namespace data
