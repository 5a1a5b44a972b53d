#pragma once
// A therapy write as a plan: from what the device was read to hold and the change the user
// asked for, the point writes in the order that keeps the mode's rules at every step, or the
// reason nothing may be written.
#include <QHash>
#include <QList>

#include <optional>

#include "therapy/core/PressureChain.h"
#include "therapy/core/SettingsModel.h"

namespace therapy {

// The change the user asked for, in device units.
struct SettingsChange {
    // The mode whose pressures are written (0 for a K1/K2).
    int chainMode = 0;
    // The mode and running state the window showed the values in; the device must be found so.
    std::optional<qint32> expectedMode;
    std::optional<bool> expectedRunning;
    // The chosen values of the mode's pressures, carried ones (ramp start, Q-mode bounds) included.
    QList<PointWrite> pressures;
    // Written one by one after the pressures (ramp time, Velvi level).
    QList<PointWrite> others;
};

enum class PlanRefusal {
    None,
    Unread,         // a point the plan depends on was not read: point
    ModeChanged,    // the device holds another mode than the window showed
    RunningChanged, // the device runs or stands otherwise than the window showed
    DeviceChanged,  // a value the write keeps was changed on the device since it was read: point
    OutOfOrder,     // the pressures would break the mode's order: link
    OutOfLimits,    // a chosen value outside the model's limits: point
};
const char *planRefusalName(PlanRefusal refusal);

struct WritePlan {
    QList<PointWrite> writes; // in the order they are to be made
    PlanRefusal refusal = PlanRefusal::None;
    int point = kNoPoint;
    qint32 value = 0;         // OutOfLimits: the chosen value
    int link = -1;            // OutOfOrder: chain[link] would stand above chain[link + 1]
    QList<int> chain;         // the mode's pressure points, lowest first
    QHash<int, qint32> final; // the chain's values after the plan, as the rules were checked on
    bool refused() const { return refusal != PlanRefusal::None; }
};

// asShown: the model the window drew its values from. justRead: what the device was read to
// hold in the write's own session, just before it. A point the write keeps must be known in
// justRead, and where asShown knows it, hold the same value there.
WritePlan planSettingsWrite(const SettingsModel &asShown, const SettingsModel &justRead, const SettingsChange &change);

// A K1/K2 write: the ramp stopped, the three values, then the apply that makes them take effect.
WritePlan planK2Write(const SettingsModel &justRead, qint32 pressure, qint32 rampStart, qint32 rampTime);

// The Q-mode values a running K5 enters Q-mode with: its CPAP pressure as minimum and ramp
// start, and as maximum too when it stands above the maximum.
WritePlan planQmodeCarry(const SettingsModel &justRead);

// The lowest and highest value (0.1 cmH2O) a chosen pressure of the point may take.
std::pair<qint32, qint32> pressureLimits(DeviceModel model, int point);

} // namespace therapy
