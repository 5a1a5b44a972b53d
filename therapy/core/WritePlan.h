#pragma once
// A therapy write as a plan: from what the device was read to hold and the change the user
// asked for, the point writes in the order that keeps the mode's rules at every step, or the
// reason nothing may be written. Every therapy write of the settings half is one.
#include <QHash>
#include <QList>

#include <optional>

#include "therapy/core/PressureChain.h"
#include "therapy/core/RemoteShared.h"
#include "therapy/core/SettingsModel.h"

namespace therapy {

// The change the user asked for, in device units: typed values, never an edit's text.
struct SettingsChange {
    // The mode whose pressures are written (0 for a K1/K2).
    int chainMode = 0;
    // The mode and running state the window showed the values in; the device must be found so.
    std::optional<qint32> expectedMode;
    std::optional<bool> expectedRunning;
    // The chosen values of the mode's pressures, carried ones (ramp start, Q-mode bounds) included.
    QList<PointWrite> pressures;
    // Written one by one after the pressures (ramp time, Velvi level, mode, lock, commands).
    QList<PointWrite> others;
    // The points the write depends on beside the pressure chain (the settings it writes, the
    // state a switch turns over): each read in the write's session and unchanged since the
    // window showed it.
    QList<int> depends;
    // How an unanswered write of a point is read back: the points and the values they read as
    // once the device took the write; a point not named here reads back as written.
    QHash<int, QList<PointWrite>> confirmBy;
};

enum class PlanRefusal {
    None,
    Unread,         // a point the plan depends on was not read: point
    ModeChanged,    // the device holds another mode than the window showed
    RunningChanged, // the device runs or stands otherwise than the window showed
    DeviceChanged,  // a value the write depends on was changed on the device since it was read: point
    OutOfOrder,     // the pressures would break the mode's order: link
    OutOfLimits,    // a chosen value outside the model's limits: point
    OtherDevice,    // the device found is another (model or serial number) than the window's values were read from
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
    QHash<int, QList<PointWrite>> confirmBy;
    // The Q-mode restore: points changed on the device since the carry, left as it holds them;
    // and points that still hold the carried value but could not be given back in order.
    QList<int> left, notGivenBack;
    bool refused() const { return refusal != PlanRefusal::None; }
    // The points and values an unanswered write of w reads back as when the device took it.
    QList<PointWrite> confirmation(const PointWrite &w) const { return confirmBy.value(w.point, {w}); }
};

// asShown: the model the window drew its values from. justRead: what the device was read to
// hold in the write's own session, just before it. Both must be of one device (model and serial
// number); every point the write depends on (the chain, the depends) must be known in justRead,
// and where asShown knows it, hold the same value there.
WritePlan planSettingsWrite(const SettingsModel &asShown, const SettingsModel &justRead, const SettingsChange &change);

// A K1/K2 write: the ramp stopped, the three values, then the apply that makes them take
// effect; the three settings as the device holds them must be the ones shown.
WritePlan planK2Write(const SettingsModel &asShown, const SettingsModel &justRead, qint32 pressure, qint32 rampStart,
                      qint32 rampTime, std::optional<bool> expectedRunning = std::nullopt);

// The K5's switch into Q-mode from the mode shown: the mode, then the ramp on. A running
// device enters Q-mode at its CPAP pressure: the minimum and ramp start take it, and the
// maximum too when it stands above it, in an order that keeps the rules, before the mode.
WritePlan planQmodeSwitch(const SettingsModel &asShown, const SettingsModel &justRead, qint32 shownMode, bool carry,
                          std::optional<bool> expectedRunning = std::nullopt);
// Only the carried values of a running switch; empty when nothing needs carrying.
WritePlan planQmodeCarry(const SettingsModel &justRead);

// The Q-mode values a K5 gets back once the ramp of its running switch is over, point by point:
// a point is given back where the device still holds the value carried into it and the order
// of the Q-mode pressures lets it back; a point changed since (on the device's keys) is left as
// the device holds it (plan.left), one the order does not let back keeps the carried value
// (plan.notGivenBack).
WritePlan planQmodeRestore(const SettingsModel &justRead, const QmodeRestore &restore);

// The lowest and highest value (0.1 cmH2O) a chosen pressure of the point may take on the
// row's model.
std::pair<qint32, qint32> pressureLimits(const device::ModelDescriptor &row, int point);

} // namespace therapy
