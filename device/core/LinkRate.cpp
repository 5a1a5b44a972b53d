#include "device/core/LinkRate.h"

#include "device/core/LogDownload.h"

namespace device {

qint32 raiseLinkRate(DeviceLink &link)
{
    for (const qint32 rate : {kFastestBaudRate, kMiddleBaudRate})
        if (link.changeBauderate(rate) == 1)
            return rate;
    // A refused rate leaves the PC side at 9600; the device is told so too.
    link.changeBauderate(kBaseBaudRate);
    return kBaseBaudRate;
}

} // namespace device
