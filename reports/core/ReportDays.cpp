#include "reports/core/ReportDays.h"

#include "data/core/LoadedDataSet.h"

namespace reports {

int reportDayCount(const data::LoadedDataSet &set, bool breath)
{
    return breath ? set.breathDayCount() : set.detailDayCount();
}

ReportDay reportDay(const data::LoadedDataSet &set, bool breath, int index)
{
    if (index < 0 || index >= reportDayCount(set, breath))
        return ReportDay{};
    if (breath) {
        const data::BreathDay &d = set.breathDays.at(index);
        return ReportDay{d.dayStart, d.dayEnd, d.breathSeconds, d.reportSelected};
    }
    const data::DetailDay &d = set.detailDays.at(index);
    return ReportDay{d.dayStart, d.dayEnd, d.detailSeconds, d.reportSelected};
}

void setReportDaySelected(data::LoadedDataSet &set, bool breath, int index, bool on)
{
    if (index < 0 || index >= reportDayCount(set, breath))
        return;
    if (breath)
        set.breathDays[index].reportSelected = on;
    else
        set.detailDays[index].reportSelected = on;
}

void clearReportDays(data::LoadedDataSet &set)
{
    for (bool breath : {false, true})
        for (int i = 0; i < reportDayCount(set, breath); ++i)
            setReportDaySelected(set, breath, i, false);
}

} // namespace reports
