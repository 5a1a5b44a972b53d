#include "data/core/SessionModes.h"

namespace data {

int getLoadedDataKind(const device::MachineModelFlags &model, const device::CapabilityFlags &caps)
{
    if (caps.isBilevelGroup)
        return 1;
    if (caps.isCpapGroup)
        return 2;
    if (model.isPeloraK5)
        return 3;
    return 0;
}

bool isBilevelSession(int mode, const device::MachineModelFlags &, const device::CapabilityFlags &caps)
{
    return caps.isBilevelGroup && mode == 1;
}

bool isCpapSession(int mode, const device::MachineModelFlags &model, const device::CapabilityFlags &caps)
{
    return ((caps.isBilevelGroup || model.isPeloraK5) && mode == 2) || caps.isCpapGroup || model.isPeloraK2;
}

bool isQmodeSession(int mode, const device::MachineModelFlags &model, const device::CapabilityFlags &)
{
    return model.isPeloraK5 && mode == 3;
}

} // namespace data
