#pragma once
#include "device/core/DeviceLink.h"

namespace device {

// Asks the device for 38400 baud, then 19200, and sets it back to 9600 when it takes neither;
// returns the rate the link runs at.
qint32 raiseLinkRate(DeviceLink &link);

} // namespace device
