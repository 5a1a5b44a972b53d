#pragma once
// The measure points the remote window reads of each model family, in the order the device
// is asked for them. A value whose read failed stays empty: it is shown as not read.
#include "device/core/DeviceLink.h"
#include "device/core/MachineModelFlags.h"
#include "device/core/MeasurePointCatalogue.h"

#include <optional>

namespace device {

struct FamilyReadout {
    quint8 usageKind = 0;
    qint32 usageMemoryBytes = 0;
    std::optional<qint32> runningState;
    std::optional<qint32> lock;
    std::optional<qint32> rampState;
    std::optional<qint32> remainingRampTime; // read while the ramp runs
    std::optional<qint32> pressure;          // CPAP, IPAP or Q-mode minimum by mode
    std::optional<qint32> rampStart;
    std::optional<qint32> rampTime;
    std::optional<qint32> machineHours;      // hours (K2 family) or seconds
    std::optional<qint32> patientHours;
    std::optional<qint32> clock;             // devicePackedDateTime
    std::optional<qint32> epapOrMaximum;
    std::optional<qint32> inspTrigger;
    std::optional<qint32> expTrigger;
    std::optional<qint32> backupRate;
    std::optional<qint32> riseTime;
    std::optional<qint32> velviLevel;
    std::optional<qint32> velviSetting;
    std::optional<qint32> modePoint;         // the K4/K7 family reads the mode once more
    std::optional<qint32> detailSize;
    std::optional<qint32> breathSize;
    std::optional<qint32> usageSize;         // not read on a K1
};

// Steps of the read-out after the device was identified and its mode read: the family's
// points, then the log sizes. deviceMode: 1 bi-level, 2 CPAP, 3 Q-mode, 0 not read.
FamilyReadout readFamilyValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model,
                               qint32 deviceMode);

// The size of a generic log, or nothing when the query failed.
std::optional<qint32> readLogSize(DeviceLink &link, quint8 kind);

} // namespace device
