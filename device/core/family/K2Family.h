#pragma once
// The K1 and K2: a usage log only, settings staged and taken by an apply, hour counters in hours,
// and the K2's erase, which clears its usage log and gives the device its settings back.
#include "device/core/DeviceLink.h"
#include "device/core/LogErase.h"
#include "device/core/MeasurePointCatalogue.h"
#include "device/core/family/FamilyBackend.h"

#include <optional>

namespace device {

class K2Family : public FamilyBackend {
public:
    K2Family();
    void readValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                    qint32 deviceMode, FamilyReadout &r) const override;
    qint32 modeOfValues(const ModelDescriptor &row, std::optional<qint32> firstMode,
                        std::optional<qint32> modeWithValues) const override;
    PressurePoints pressurePointsRead(const ModelDescriptor &row, int mode) const override;
    bool showsBreathRow(const ModelDescriptor &row) const override;
    LogErase eraseLogs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                       const EraseTold &told) const override;
};

// The settings a K2 gets back after its log is cleared, in tenths of cmH2O and minutes.
struct K2Settings {
    qint32 pressure = 0;
    qint32 rampStart = 0;
    qint32 rampTime = 0;
};

// Values a K2 holds: pressure 4 to 20 cmH2O, a ramp start from 4 cmH2O up to the pressure,
// a ramp of at most 60 minutes.
bool k2SettingsValid(const K2Settings &s);

// The K2 settings as the device holds them (CPAP pressure, ramp start pressure, ramp time);
// nothing when any read fails.
std::optional<K2Settings> readK2Settings(DeviceLink &link, const MeasurePointCatalogue &catalogue);

// Clears a K2's usage log inside an open session and writes settings back: ramp state 0,
// pressure, ramp start, ramp time, then apply. Validated before anything is cleared; the first
// write the device does not take ends it, so the apply never follows a failed write.
EraseOutcome eraseK2Logs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const K2Settings &settings);

} // namespace device
