#pragma once
// The K3, K5 and K6: a detail log (and the K5's breath log), the mode chosen by the mode point
// read before the values, Q-mode on the K5 and bi-level on the K6.
#include "device/core/LogErase.h"
#include "device/core/family/FamilyBackend.h"

namespace device {

class K3K5K6Family : public FamilyBackend {
public:
    K3K5K6Family();
    void readValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                    qint32 deviceMode, FamilyReadout &r) const override;
    qint32 modeOfValues(const ModelDescriptor &row, std::optional<qint32> firstMode,
                        std::optional<qint32> modeWithValues) const override;
    PressurePoints pressurePointsRead(const ModelDescriptor &row, int mode) const override;
    bool showsBreathRow(const ModelDescriptor &row) const override;
    LogErase eraseLogs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                       const EraseTold &told) const override;
};

} // namespace device
