// Models the program has no name for, each one row of its own as a new model is added: a K5-
// family row and a bi-level row with the backup rate, each with a model value no row of the table
// holds, so that code finding a row by the model's value finds none.
#pragma once
#include "device/core/ModelTable.h"

namespace new_model {

inline constexpr auto kK5FamilyModel = device::DeviceModel(int(device::DeviceModel::PeloraK7) + 1);
inline constexpr auto kK7FamilyModel = device::DeviceModel(int(device::DeviceModel::PeloraK7) + 2);

// clang-format off
inline constexpr device::ModelDescriptor kK5FamilyRow{
    kK5FamilyModel, "PK9", "PeloraK9:", device::ModelFamily::K3K5K6, device::k3k5k6FamilyBackend,
    false, false, false, true, false, false, false, false,
    true, device::kGenericUsageLog, device::kUsageCapacity, true, true, true, false,
    device::UsageValues::PressureLeakAndAhi, true, false, device::CardVariant::B, 1, false, false};

inline constexpr device::ModelDescriptor kK7FamilyRow{
    kK7FamilyModel, "PK8", "PeloraK8:", device::ModelFamily::K4K7, device::k4k7FamilyBackend,
    false, true, false, false, false, true, true, false,
    true, device::kGenericUsageLog, device::kUsageCapacity, true, false, true, false,
    device::UsageValues::SingleValueWithAhi, true, false, device::CardVariant::A, 3, false, false};
// clang-format on

} // namespace new_model
