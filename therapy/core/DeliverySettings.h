#pragma once
// The delivery settings of a model and mode: the values "Delivery settings" programs, and the
// point writes that carry them, numbered as the model's row numbers them.
#include <QList>

#include <optional>

#include "therapy/core/PressureChain.h"
#include "therapy/core/SettingsModel.h"

namespace therapy {

// The values of the delivery settings of a model and mode, as passed to the write routines.
struct DeliverySettings {
    float mainPressure = 0, rampStart = 0, rampTime = 0, secondPressure = 0;
    std::optional<int> inspTrigger;  // the inspiration trigger written afterwards
    std::optional<int> velviSetting; // the Velvi setting written afterwards
    bool bilevelK7 = false;          // expiration trigger 0, backup rate 4, rise time 2 written afterwards
};
// Nothing for a model and mode no row of the table serves. The row's facts choose: Velvi,
// Q-mode, bi-level with or without the backup rate.
std::optional<DeliverySettings> deliverySettingsFor(const device::ModelDescriptor &row, int mode);

// The writes of the delivery settings in the mode the window shows: the mode's pressures (in
// the order the plan finds for them) and the other values in the order they are made. A K1 or
// K2 takes its three values as others; a locked device only what the lock lets through (a
// K3..K7 the ramp time and a Velvi level, a K1 or K2 nothing).
struct DeliveryWrites {
    QList<PointWrite> pressures, others;
    QList<PointWrite> all() const { return pressures + others; }
};
DeliveryWrites deliveryWrites(const device::ModelDescriptor &row, int mode, bool locked = false);

// The writes that replace a value of the device as held knows it: one it holds already stays as
// it is, and the question does not name it as replaced.
QList<PointWrite> replacing(const QList<PointWrite> &writes, const SettingsModel &held);

// The points the delivery settings of a model write in the mode the device holds, numbered as
// the write numbers them; empty where no row of the table serves.
QList<int> deliveryPointsFor(const device::ModelDescriptor &row, int mode);

} // namespace therapy
