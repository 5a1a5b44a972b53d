#include "data/core/SessionModes.h"

namespace data {

int getLoadedDataKind(const device::MachineModelFlags &, const device::CapabilityFlags &caps)
{
    if (caps.isBilevelGroup)
        return 1;
    if (caps.isCpapGroup)
        return 2;
    if (caps.model().hasQmode)
        return 3;
    return 0;
}

bool isBilevelSession(int mode, const device::MachineModelFlags &, const device::CapabilityFlags &caps)
{
    return caps.isBilevelGroup && mode == 1;
}

bool isCpapSession(int mode, const device::MachineModelFlags &, const device::CapabilityFlags &caps)
{
    return ((caps.isBilevelGroup || caps.model().hasQmode) && mode == 2) || caps.model().cpapInEveryMode;
}

bool isQmodeSession(int mode, const device::MachineModelFlags &, const device::CapabilityFlags &caps)
{
    return caps.model().hasQmode && mode == 3;
}

} // namespace data
