#include "analysis/core/UsageProfileRows.h"

#include "analysis/core/StatsFormat.h"
#include "analysis/core/UsageProfileDays.h"
#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"

namespace analysis {

ProfileColumns ProfileColumns::of(const device::MachineModelFlags &, const device::CapabilityFlags &c)
{
    ProfileColumns p;
    p.count = c.hasPressureAndLeak ? 6 : c.hasAhiSingleValue ? 5 : 4;
    p.pressure = c.isBilevelGroup ? -1 : 3;
    p.leak = c.isBilevelGroup ? 3 : c.hasPressureAndLeak ? 4 : -1;
    p.ahi = c.hasPressureAndLeak ? 5 : c.hasAhiSingleValue ? 4 : -1;
    return p;
}

QStringList profileRowTexts(const UsageProfileDays &p, int day, const ProfileColumns &columns, const QString &dateFormat)
{
    QStringList cells(columns.count);
    if (day < 0 || day >= p.profileDayCount)
        return cells;
    const auto valueText = [](float v) { return v > 0 ? formatFixed(v, 2, 1) : QStringLiteral("--"); };
    cells[0] = platform::DateTime::toDate(p.profileDayStarts.value(day)).toString(dateFormat);
    cells[2] = formatUseTime(p.profileUseSeconds.value(day));
    if (columns.pressure >= 0)
        cells[columns.pressure] = valueText(p.profilePressure.value(day));
    if (columns.leak >= 0)
        cells[columns.leak] = valueText(p.profileLeak.value(day));
    if (columns.ahi >= 0)
        cells[columns.ahi] = data::ahiText(p.profileAhi.value(day, data::kNoAhi), ahiNumber(2));
    return cells;
}

} // namespace analysis
