#pragma once
// The K4 and K7: the mode read again with the values, Velvi on the K4, the backup rate, rise time
// and both triggers on the K7.
#include "device/core/LogErase.h"
#include "device/core/family/FamilyBackend.h"

namespace device {

class K4K7Family : public FamilyBackend {
public:
    K4K7Family();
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
