#include "therapy/core/WritePlan.h"

#include <algorithm>

#include "device/core/ModelTable.h"

namespace therapy {

namespace {

constexpr qint32 kRampTimeMax = 60;

WritePlan refusal(PlanRefusal why, int point = kNoPoint)
{
    WritePlan p;
    p.refusal = why;
    p.point = point;
    return p;
}

bool isTarget(const QList<PointWrite> &targets, int point)
{
    return std::any_of(targets.begin(), targets.end(), [point](const PointWrite &t) { return t.point == point; });
}

// The first chosen value outside its limits.
std::optional<PointWrite> outOfLimits(DeviceModel model, const SettingsPoints &pt, const SettingsChange &change)
{
    for (const PointWrite &w : change.pressures) {
        const auto [low, high] = pressureLimits(model, w.point);
        if (w.value < low || w.value > high)
            return w;
    }
    for (const PointWrite &w : change.others)
        if (w.point == pt.rampTimeWrite && (w.value < 0 || w.value > kRampTimeMax))
            return w;
    return std::nullopt;
}

WritePlan limitRefusal(const PointWrite &w)
{
    WritePlan p = refusal(PlanRefusal::OutOfLimits, w.point);
    p.value = w.value;
    return p;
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
    }
    return "?";
}

std::pair<qint32, qint32> pressureLimits(DeviceModel model, int point)
{
    const SettingsPoints &pt = settingsPoints(model);
    if (point == pt.ipap && device::modelDescriptor(model).hasBackupRate)
        return {40, 250};
    return {40, 200};
}

WritePlan planSettingsWrite(const SettingsModel &asShown, const SettingsModel &justRead, const SettingsChange &change)
{
    const DeviceModel model = justRead.model();
    const SettingsPoints &pt = justRead.points();
    if (change.expectedMode) {
        const Known mode = justRead.mode();
        if (!mode)
            return refusal(PlanRefusal::Unread, pt.mode);
        if (*mode != *change.expectedMode)
            return refusal(PlanRefusal::ModeChanged, pt.mode);
    }
    if (change.expectedRunning) {
        const Known running = justRead.runningState();
        if (!running)
            return refusal(PlanRefusal::Unread, pt.runningState);
        if ((*running != 0) != *change.expectedRunning)
            return refusal(PlanRefusal::RunningChanged, pt.runningState);
    }
    if (const std::optional<PointWrite> w = outOfLimits(model, pt, change))
        return limitRefusal(*w);
    WritePlan plan;
    if (!change.pressures.isEmpty()) {
        plan.chain = pressureChain(model, change.chainMode);
        QHash<int, qint32> current;
        for (int point : plan.chain) {
            const Known now = justRead.value(point);
            if (!now)
                return refusal(PlanRefusal::Unread, point);
            // The window's values were checked against the ones it showed: a device holding
            // others now gets nothing of this change.
            const Known shown = asShown.value(point);
            if (shown && *shown != *now && !isTarget(change.pressures, point))
                return refusal(PlanRefusal::DeviceChanged, point);
            current[point] = *now;
        }
        plan.final = current;
        for (const PointWrite &t : change.pressures)
            plan.final[t.point] = t.value;
        if (const std::optional<int> link = brokenLink(plan.chain, plan.final)) {
            WritePlan refused = refusal(PlanRefusal::OutOfOrder);
            refused.link = *link;
            refused.chain = plan.chain;
            refused.final = plan.final;
            return refused;
        }
        plan.writes = orderChainWrites(plan.chain, current, change.pressures);
    }
    plan.writes += change.others;
    return plan;
}

WritePlan planK2Write(const SettingsModel &justRead, qint32 pressure, qint32 rampStart, qint32 rampTime)
{
    const SettingsPoints &pt = justRead.points();
    const DeviceModel model = justRead.model();
    for (const auto &[point, value] : {std::pair{pt.cpapPressureWrite, pressure}, std::pair{pt.cpapRampStartWrite, rampStart}}) {
        const auto [low, high] = pressureLimits(model, point);
        if (value < low || value > high)
            return limitRefusal({point, value});
    }
    if (rampTime < 0 || rampTime > kRampTimeMax)
        return limitRefusal({pt.rampTimeWrite, rampTime});
    WritePlan plan;
    plan.chain = {pt.cpapRampStartWrite, pt.cpapPressureWrite};
    plan.final = {{pt.cpapRampStartWrite, rampStart}, {pt.cpapPressureWrite, pressure}};
    if (rampStart > pressure) {
        plan.refusal = PlanRefusal::OutOfOrder;
        plan.link = 0;
        return plan;
    }
    plan.writes = {{pt.rampState, 0}, {pt.cpapPressureWrite, pressure}, {pt.cpapRampStartWrite, rampStart},
                   {pt.rampTimeWrite, rampTime}, {pt.apply, 1}};
    return plan;
}

WritePlan planQmodeCarry(const SettingsModel &justRead)
{
    const SettingsPoints &pt = justRead.points();
    for (int point : {pt.qmodeMinPressure, pt.cpapPressureRead, pt.qmodeRampStart, pt.qmodeMaxPressure})
        if (!justRead.known(point))
            return refusal(PlanRefusal::Unread, point);
    const qint32 cpap = *justRead.value(pt.cpapPressureRead);
    SettingsChange change;
    change.chainMode = 3;
    change.pressures = {{pt.qmodeMinPressure, cpap}, {pt.qmodeRampStart, cpap}};
    if (cpap > *justRead.value(pt.qmodeMaxPressure))
        change.pressures << PointWrite{pt.qmodeMaxPressure, cpap};
    return planSettingsWrite(SettingsModel(justRead.model()), justRead, change);
}

} // namespace therapy
