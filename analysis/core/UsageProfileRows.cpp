/*
 * Derives the column layout of the day grid from the device's capabilities and formats the cells
 * of a day from the per-day tables. The row function asks the cell function for each column in
 * turn, so painting cell by cell and fetching a whole row give the same texts.
 */
#include "analysis/core/UsageProfileRows.h"

#include "analysis/core/StatsFormat.h"
#include "analysis/core/UsageProfileDays.h"
#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"

namespace analysis {

ProfileColumns ProfileColumns::of(device::DeviceModel , const device::CapabilityFlags &c)
{
    ProfileColumns p;
    // For example, hasPressureAndLeak without isBilevelGroup gives six columns with pressure in 3,
    // leak in 4 and AHI in 5. In the bilevel group the leak takes column 3 and pressure has none.
    p.count = c.hasPressureAndLeak ? 6 : c.hasAhiSingleValue ? 5 : 4;
    p.pressure = c.isBilevelGroup ? -1 : 3;
    p.leak = c.isBilevelGroup ? 3 : c.hasPressureAndLeak ? 4 : -1;
    p.ahi = c.hasPressureAndLeak ? 5 : c.hasAhiSingleValue ? 4 : -1;
    return p;
}

QStringList profileRowTexts(const UsageProfileDays &p, int day, const ProfileColumns &columns, const QString &dateFormat)
{
    QStringList cells(columns.count);
    for (int column = 0; column < columns.count; ++column)
        cells[column] = profileCellText(p, day, columns, column, dateFormat);
    return cells;
}

QString profileCellText(const UsageProfileDays &p, int day, const ProfileColumns &columns, int column, const QString &dateFormat)
{
    // Rejecting negative columns here also keeps a missing column, stored as -1, from matching a
    // comparison below.
    if (day < 0 || day >= p.profileDayCount || column < 0 || column >= columns.count)
        return {};
    const auto valueText = [](float v) { return v > 0 ? formatFixed(v, 2, 1) : QStringLiteral("--"); };
    // The AHI table may be empty, so the fallback is kNoAhi rather than the 0 that value() would
    // give by default.
    if (column == columns.ahi)
        return data::ahiText(p.profileAhi.value(day, data::kNoAhi), ahiNumber(2));
    if (column == columns.leak)
        return valueText(p.profileLeak.value(day));
    if (column == columns.pressure)
        return valueText(p.profilePressure.value(day));
    if (column == 2)
        return formatUseTime(p.profileUseSeconds.value(day));
    if (column == 0)
        return platform::DateTime::toDate(p.profileDayStarts.value(day)).toString(dateFormat);
    return {};
}

} // namespace analysis
