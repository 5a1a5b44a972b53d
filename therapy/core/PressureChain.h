#pragma once
// The pressures a device keeps in order in each mode: ramp start <= pressure (CPAP),
// ramp start <= EPAP <= IPAP (bi-level), ramp start <= minimum <= maximum (Q-mode); and the
// order in which a write of several of them keeps that order at every step.
#include <QHash>
#include <QList>

#include <optional>

#include "device/core/PointWrites.h"
#include "therapy/core/SettingsPoints.h"

namespace therapy {

// A point written with a value: the executor's own, shared with the device's other writes.
using PointWrite = device::PointWrite;

// The written points of the mode's pressures, lowest first, numbered as the row's family
// numbers them; empty for a model without them.
QList<int> pressureChain(const device::ModelDescriptor &row, int deviceMode);

// The first link i of the chain whose value is above the next one's (values by point).
std::optional<int> brokenLink(const QList<int> &chain, const QHash<int, qint32> &values);

// The targets in the order given when every state on the way keeps each link that holds both
// before and after; otherwise the lowered values from the bottom of the chain up, the unchanged
// ones, then the raised values from the top down, an order that always keeps them.
QList<PointWrite> orderChainWrites(const QList<int> &chain, const QHash<int, qint32> &current,
                                   const QList<PointWrite> &targets);

} // namespace therapy
