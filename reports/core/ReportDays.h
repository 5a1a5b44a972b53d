#pragma once
// The data set's detail days (breath false) or breath days (breath true) as the report offers
// them, each with its report tick.
#include <QtGlobal>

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

} // namespace reports
