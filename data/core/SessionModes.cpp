#include "data/core/SessionModes.h"

namespace data {

int getLoadedDataKind(const device::MachineModelFlags &, const device::CapabilityFlags &caps)
{
    return caps.model().defaultMode();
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
