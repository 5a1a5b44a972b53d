#pragma once
// The data set's detail days (breath false) or breath days (breath true) as the report offers
// them, each with its report tick.
#include "TextRecords.h"
#include <QString>
#include <QtGlobal>

#include <functional>

namespace data {
struct LoadedDataSet;
}

namespace reports {

struct ReportDay {
    double dayStart = 0;
    double dayEnd = 0;
    qint32 seconds = 0;
    bool reportSelected = false;
};

int reportDayCount(const data::LoadedDataSet &set, bool breath);
// An empty day outside the list.
ReportDay reportDay(const data::LoadedDataSet &set, bool breath, int index);
// Nothing outside the list.
void setReportDaySelected(data::LoadedDataSet &set, bool breath, int index, bool on);
// Every day's tick off.
void clearReportDays(data::LoadedDataSet &set);

// A day may be chosen when it holds at least the minimum treatment per day of the settings.
bool reportDayChoosable(const ReportDay &day, int minTreatmentHours);
// Whether any day of the list may be chosen.
bool anyReportDayChoosable(const data::LoadedDataSet &set, bool breath, int minTreatmentHours);

// Under a list with days in red: why they cannot be chosen, naming the setting, its value and
// the window it is set in.
QString daysTooShortText(const std::function<QString(txt::Id)> &record, int minTreatmentHours);
// After OK with the graph pages of `box` ticked and no day chosen: that none could be, and why,
// when no day is long enough; else that none was chosen.
QString noDayChosenText(const std::function<QString(txt::Id)> &record, const QString &box, bool anyChoosable,
                        int minTreatmentHours);

} // namespace reports
