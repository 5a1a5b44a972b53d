/*
 * Answers which therapy mode a session ran in by combining its mode number with the capability
 * flags; the DeviceModel parameters are unnamed because the flags supply the model.
 */
#include "data/core/SessionModes.h"

namespace data {

int getLoadedDataKind(device::DeviceModel , const device::CapabilityFlags &caps)
{
    return caps.model().defaultMode();
}

bool isBilevelSession(int mode, device::DeviceModel , const device::CapabilityFlags &caps)
{
    return caps.isBilevelGroup && mode == 1;
}

bool isCpapSession(int mode, device::DeviceModel , const device::CapabilityFlags &caps)
{
    // Where cpapInEveryMode is set, the mode number no longer matters.
    return ((caps.isBilevelGroup || caps.model().hasQmode) && mode == 2) || caps.model().cpapInEveryMode;
}

bool isQmodeSession(int mode, device::DeviceModel , const device::CapabilityFlags &caps)
{
    return caps.model().hasQmode && mode == 3;
}

} // namespace data
