#include "therapy/core/WritePlan.h"

#include <algorithm>

#include "device/core/ModelTable.h"
#include "therapy/core/SettingLimits.h"

namespace therapy {

namespace {

constexpr qint32 kQmodeMode = 3;
constexpr qint32 kRampOn = 1;

WritePlan refusal(PlanRefusal why, int point = kNoPoint)
{
    WritePlan p;
    p.refusal = why;
    p.point = point;
    return p;
}

// A value chosen outside its setting's range; one the device already holds is no choice.
bool outsideRange(const SettingsModel &justRead, const PointWrite &w)
{
    const std::optional<LimitRange> range = pointRange(justRead.row(), w.point);
    return range && !range->contains(w.value) && justRead.value(w.point) != w.value;
}

// The first chosen value outside its range.
std::optional<PointWrite> outOfLimits(const SettingsModel &justRead, const QList<PointWrite> &writes)
{
    for (const PointWrite &w : writes)
        if (outsideRange(justRead, w))
            return w;
    return std::nullopt;
}

WritePlan limitRefusal(const PointWrite &w)
{
    WritePlan p = refusal(PlanRefusal::OutOfLimits, w.point);
    p.value = w.value;
    return p;
}

// The first of the points not read, kNoPoint when every one was.
int firstUnknown(const SettingsModel &justRead, std::initializer_list<int> points)
{
    for (int point : points)
        if (!justRead.known(point))
            return point;
    return kNoPoint;
}

WritePlan orderRefusal(const QList<int> &chain, const QHash<int, qint32> &final, int link)
{
    WritePlan p = refusal(PlanRefusal::OutOfOrder);
    p.link = link;
    p.chain = chain;
    p.final = final;
    return p;
}

// The first point the write depends on that was not read, or was read otherwise than shown.
// Each guard stands on a line of its own: a check on an unknown value has nothing to compare.
std::optional<WritePlan> dependsRefusal(const SettingsModel &asShown, const SettingsModel &justRead, const QList<int> &points)
{
    for (int point : points) {
        const Known now = justRead.value(point);
        if (!now) return refusal(PlanRefusal::Unread, point); // guard: point unknown
        // The change was chosen against the value shown: a device holding another now gets
        // nothing of it, and the read-out that follows shows what it holds.
        const Known shown = asShown.value(point);
        if (now && shown && *shown != *now) return refusal(PlanRefusal::DeviceChanged, point); // guard: device changed since read
    }
    return std::nullopt;
}

// The values shown were read from another device than the one just read: nothing of the change
// goes to it, whatever values the two hold.
std::optional<WritePlan> deviceRefusal(const SettingsModel &asShown, const SettingsModel &justRead)
{
    if (asShown.identified() && !asShown.readFrom(justRead.row(), justRead.serial())) return refusal(PlanRefusal::OtherDevice); // guard: another device than shown
    return std::nullopt;
}

// The mode and running state the change was chosen in, against what was just read.
std::optional<WritePlan> stateRefusal(const SettingsModel &justRead, std::optional<qint32> expectedMode,
                                      std::optional<bool> expectedRunning)
{
    const SettingsPoints &pt = justRead.points();
    if (expectedMode) {
        const Known mode = justRead.mode();
        if (!mode) return refusal(PlanRefusal::Unread, pt.mode); // guard: point unknown
        if (mode && *mode != *expectedMode) return refusal(PlanRefusal::ModeChanged, pt.mode); // guard: mode changed
    }
    if (expectedRunning) {
        const Known running = justRead.runningState();
        if (!running) return refusal(PlanRefusal::Unread, pt.runningState); // guard: point unknown
        if (running && (*running != 0) != *expectedRunning) return refusal(PlanRefusal::RunningChanged, pt.runningState); // guard: running state changed
    }
    return std::nullopt;
}

} // namespace

const char *planRefusalName(PlanRefusal refusal)
{
    switch (refusal) {
    case PlanRefusal::None: return "none";
    case PlanRefusal::Unread: return "unread";
    case PlanRefusal::ModeChanged: return "mode changed";
    case PlanRefusal::RunningChanged: return "running changed";
    case PlanRefusal::DeviceChanged: return "device changed";
    case PlanRefusal::OutOfOrder: return "out of order";
    case PlanRefusal::OutOfLimits: return "out of limits";
    case PlanRefusal::OtherDevice: return "other device";
    }
    return "?";
}

std::pair<qint32, qint32> pressureLimits(const device::ModelDescriptor &row, int point)
{
    const LimitRange range = pointRange(row, point).value_or(LimitRange{40, 200, 5});
    return {range.low, range.high};
}

WritePlan planSettingsWrite(const SettingsModel &asShown, const SettingsModel &justRead, const SettingsChange &change)
{
    const device::ModelDescriptor &row = justRead.row();
    if (const std::optional<WritePlan> refused = deviceRefusal(asShown, justRead))
        return *refused;
    if (const std::optional<WritePlan> refused = stateRefusal(justRead, change.expectedMode, change.expectedRunning))
        return *refused;
    if (const std::optional<PointWrite> w = outOfLimits(justRead, change.pressures + change.others)) return limitRefusal(*w); // guard: rule broken
    WritePlan plan;
    plan.confirmBy = change.confirmBy;
    QList<int> depends = change.depends;
    if (!change.pressures.isEmpty()) {
        plan.chain = pressureChain(row, change.chainMode);
        depends = plan.chain + depends;
    }
    if (const std::optional<WritePlan> refused = dependsRefusal(asShown, justRead, depends))
        return *refused;
    if (!change.pressures.isEmpty()) {
        QHash<int, qint32> current;
        for (int point : plan.chain)
            current[point] = justRead.value(point).value_or(0);
        plan.final = current;
        for (const PointWrite &t : change.pressures)
            plan.final[t.point] = t.value;
        if (const std::optional<int> link = brokenLink(plan.chain, plan.final)) return orderRefusal(plan.chain, plan.final, *link); // guard: rule broken
        plan.writes = orderChainWrites(plan.chain, current, change.pressures);
    }
    plan.writes += change.others;
    return plan;
}

WritePlan planK2Write(const SettingsModel &asShown, const SettingsModel &justRead, qint32 pressure, qint32 rampStart,
                      qint32 rampTime, std::optional<bool> expectedRunning)
{
    const SettingsPoints &pt = justRead.points();
    if (const std::optional<WritePlan> refused = deviceRefusal(asShown, justRead))
        return *refused;
    if (const std::optional<WritePlan> refused = stateRefusal(justRead, std::nullopt, expectedRunning))
        return *refused;
    const QList<PointWrite> three{{pt.cpapPressureWrite, pressure}, {pt.cpapRampStartWrite, rampStart}, {pt.rampTimeWrite, rampTime}};
    if (const std::optional<PointWrite> w = outOfLimits(justRead, three)) return limitRefusal(*w); // guard: rule broken
    if (const std::optional<WritePlan> refused =
            dependsRefusal(asShown, justRead, {pt.cpapPressureRead, pt.cpapRampStartRead, pt.rampTimeRead}))
        return *refused;
    WritePlan plan;
    plan.chain = {pt.cpapRampStartWrite, pt.cpapPressureWrite};
    plan.final = {{pt.cpapRampStartWrite, rampStart}, {pt.cpapPressureWrite, pressure}};
    if (rampStart > pressure) return orderRefusal(plan.chain, plan.final, 0); // guard: rule broken
    plan.writes = {{pt.rampState, 0}, {pt.cpapPressureWrite, pressure}, {pt.cpapRampStartWrite, rampStart},
                   {pt.rampTimeWrite, rampTime}, {pt.apply, 1}};
    // The staged values are read back as staged; the apply by every value it made effective.
    plan.confirmBy[pt.apply] = {{pt.cpapPressureRead, pressure}, {pt.cpapRampStartRead, rampStart}, {pt.rampTimeRead, rampTime}};
    return plan;
}

namespace {

// The carried Q-mode values of a running K5, from the CPAP pressure just read.
SettingsChange qmodeCarry(const SettingsModel &justRead)
{
    const SettingsPoints &pt = justRead.points();
    SettingsChange change;
    change.chainMode = kQmodeMode;
    change.depends = {pt.cpapPressureRead};
    const qint32 cpap = justRead.value(pt.cpapPressureRead).value_or(0);
    const qint32 max = justRead.value(pt.qmodeMaxPressure).value_or(0);
    change.pressures = {{pt.qmodeMinPressure, cpap}, {pt.qmodeRampStart, cpap}};
    if (cpap > max)
        change.pressures << PointWrite{pt.qmodeMaxPressure, cpap};
    return change;
}

} // namespace

WritePlan planQmodeCarry(const SettingsModel &justRead)
{
    const SettingsPoints &pt = justRead.points();
    if (const int p = firstUnknown(justRead, {pt.qmodeMinPressure, pt.cpapPressureRead, pt.qmodeRampStart, pt.qmodeMaxPressure}); p != kNoPoint) return refusal(PlanRefusal::Unread, p); // guard: point unknown
    return planSettingsWrite(SettingsModel(justRead.row(), justRead.serial()), justRead, qmodeCarry(justRead));
}

WritePlan planQmodeSwitch(const SettingsModel &asShown, const SettingsModel &justRead, qint32 shownMode, bool carry,
                          std::optional<bool> expectedRunning)
{
    const SettingsPoints &pt = justRead.points();
    SettingsChange change;
    if (carry) {
        if (const int p = firstUnknown(justRead, {pt.qmodeMinPressure, pt.cpapPressureRead, pt.qmodeRampStart, pt.qmodeMaxPressure}); p != kNoPoint) return refusal(PlanRefusal::Unread, p); // guard: point unknown
        change = qmodeCarry(justRead);
    }
    change.expectedMode = shownMode;
    change.expectedRunning = expectedRunning;
    change.others << PointWrite{pt.mode, kQmodeMode};
    if (shownMode != kQmodeMode)
        change.others << PointWrite{pt.rampState, kRampOn};
    return planSettingsWrite(asShown, justRead, change);
}

WritePlan planQmodeRestore(const SettingsModel &justRead, const QmodeRestore &restore)
{
    const SettingsPoints &pt = settingsPoints(justRead.row());
    struct Given {
        int point;
        qint32 saved, carried;
        bool carriedInto;
    } const given[] = {
        {pt.qmodeMinPressure, restore.savedMinPressure, restore.carriedMinPressure, true},
        {pt.qmodeRampStart, restore.savedRampStart, restore.carriedRampStart, true},
        {pt.qmodeMaxPressure, restore.savedMaxPressure, restore.carriedMaxPressure, restore.maxCarried},
    };
    const QList<int> chain = pressureChain(justRead.row(), kQmodeMode);
    QHash<int, qint32> target;
    for (int point : chain) {
        const Known now = justRead.value(point);
        if (!now) return refusal(PlanRefusal::Unread, point); // guard: point unknown
        target[point] = now.value_or(0);
    }
    QList<int> left, back, notBack;
    for (const Given &g : given) {
        const qint32 now = target.value(g.point);
        // A point that holds its own value again (a carry not taken) needs nothing.
        if (!g.carriedInto || now == g.saved)
            continue;
        // A value changed on the device since the carry is the user's: it stands.
        if (now != g.carried) { left << g.point; continue; } // guard: restore leaves a value changed on the keys
        // A saved value the model's limits do not take is not written back either.
        if (const std::optional<LimitRange> range = pointRange(justRead.row(), g.point); range && !range->contains(g.saved)) {
            notBack << g.point;
            continue;
        }
        back << g.point;
        target[g.point] = g.saved;
    }
    // Each point goes back where the values beside it let it: one that would break the order
    // keeps the carried value, and the others still go back.
    while (const std::optional<int> link = brokenLink(chain, target)) {
        QList<int> stay;
        for (int point : {chain[*link], chain[*link + 1]})
            if (back.contains(point))
                stay << point;
        // What stands on the device breaks the order by itself: nothing is given back.
        if (stay.isEmpty())
            stay = back;
        for (int point : stay) {
            back.removeOne(point);
            notBack << point;
            target[point] = justRead.value(point).value_or(0);
        }
        if (back.isEmpty())
            break;
    }
    // The device need not be in Q-mode: in another mode its Q-mode values are not in use either.
    SettingsChange change;
    change.chainMode = kQmodeMode;
    for (int point : back)
        change.pressures << PointWrite{point, target.value(point)};
    WritePlan plan = planSettingsWrite(justRead, justRead, change);
    plan.left = left;
    plan.notGivenBack = notBack;
    return plan;
}

} // namespace therapy
