#pragma once
// The range each setting of a model may take, in the device's units, from the model's row: the
// step buttons move a value inside it and a write plan refuses a chosen value outside it.
#include <optional>

#include "therapy/core/SettingsPoints.h"
#include "therapy/core/SettingsEdits.h"

namespace therapy {

struct LimitRange {
    qint32 low = 0, high = 0;
    qint32 step = 1; // one press of a step button
    bool contains(qint32 value) const { return value >= low && value <= high; }
};

// The highest pressure of a bi-level model (0.1 cmH2O): IPAP and, up to IPAP, EPAP.
qint32 bilevelPressureMax(const device::ModelDescriptor &row);

// The range of the setting an edit shows in the mode; nothing where it shows none.
std::optional<LimitRange> editRange(const device::ModelDescriptor &row, SettingEdit edit, int mode);
// The range of the setting a written (or read) point holds on the row's model; nothing for a
// point that is no setting (the mode, the lock, the switches and commands).
std::optional<LimitRange> pointRange(const device::ModelDescriptor &row, int point);

} // namespace therapy
