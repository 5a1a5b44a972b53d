// A model of the K5 family that the program has no name for: one row, as a new model is added.
#pragma once
#include "device/core/ModelTable.h"

namespace new_model {

// clang-format off
inline constexpr device::ModelDescriptor kK5FamilyRow{
    device::DeviceModel::Unknown, "PK9", "PeloraK9:", device::ModelFamily::K3K5K6,
    false, false, false, true, false, false, false, false,
    true, device::kGenericUsageLog, device::kUsageCapacity, true, true, true, false,
    device::UsageValues::PressureLeakAndAhi, true, false, device::CardVariant::B, 1};
// clang-format on

} // namespace new_model
