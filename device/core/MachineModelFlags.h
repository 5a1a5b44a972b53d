#pragma once
#include "device/core/DeviceModel.h"

namespace device {

// One flag per model; after an identification at most one is set.
struct MachineModelFlags {
    bool isPeloraK1 = false;
    bool isPeloraK2 = false;
    bool isPeloraK3 = false;
    bool isPeloraK4 = false;
    bool isPeloraK5 = false;
    bool isPeloraK6 = false;
    bool isPeloraK7 = false;

    static MachineModelFlags forModel(DeviceModel model)
    {
        MachineModelFlags f;
        f.isPeloraK1 = model == DeviceModel::PeloraK1;
        f.isPeloraK2 = model == DeviceModel::PeloraK2;
        f.isPeloraK3 = model == DeviceModel::PeloraK3;
        f.isPeloraK4 = model == DeviceModel::PeloraK4;
        f.isPeloraK5 = model == DeviceModel::PeloraK5;
        f.isPeloraK6 = model == DeviceModel::PeloraK6;
        f.isPeloraK7 = model == DeviceModel::PeloraK7;
        return f;
    }

    // The first set flag; flags set by hand elsewhere are read in model order.
    DeviceModel model() const
    {
        if (isPeloraK1) return DeviceModel::PeloraK1;
        if (isPeloraK2) return DeviceModel::PeloraK2;
        if (isPeloraK3) return DeviceModel::PeloraK3;
        if (isPeloraK4) return DeviceModel::PeloraK4;
        if (isPeloraK5) return DeviceModel::PeloraK5;
        if (isPeloraK6) return DeviceModel::PeloraK6;
        if (isPeloraK7) return DeviceModel::PeloraK7;
        return DeviceModel::Unknown;
    }

    void clear() { *this = MachineModelFlags{}; }
    bool operator==(const MachineModelFlags &) const = default;
};

} // namespace device
