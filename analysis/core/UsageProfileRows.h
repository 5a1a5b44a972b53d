#pragma once
#include <QString>
#include <QStringList>

#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"

namespace analysis {

struct UsageProfileDays;

// Where the value columns of the usage-profile grid are for a model; -1 when it has none.
// Columns 0, 1 and 2 are always the date, the 24-hour bar and the use.
struct ProfileColumns {
    int count = 4;
    int pressure = 3;
    int leak = -1;
    int ahi = -1;
    static ProfileColumns of(device::DeviceModel model, const device::CapabilityFlags &capabilities);
};

// The texts a day row shows: the date, nothing on the bar, the use "hh:mm", then the mean
// pressure and leak ("%2.1f" or "--") and the AHI ("--", ">30" or "%2.1f") where the model has them.
QStringList profileRowTexts(const UsageProfileDays &profile, int day, const ProfileColumns &columns, const QString &dateFormat);
// The text of one of those cells (a grid paints cell by cell); empty outside the row.
QString profileCellText(const UsageProfileDays &profile, int day, const ProfileColumns &columns, int column,
                        const QString &dateFormat);

} // namespace analysis
