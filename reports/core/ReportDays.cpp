/*
 * Serves the report from two lists of days, detail and breath, with a bool picking the list.
 * Reading copies a day into a ReportDay, so a tick changes only by index through
 * setReportDaySelected, which writes to the data set itself. Neither applies the minimum
 * treatment: reportDayChoosable is a separate test, and the message functions take the hours from
 * the caller.
 */
#include "reports/core/ReportDays.h"

#include "data/core/LoadedDataSet.h"
#include "shell/core/TranslatedTexts.h"

namespace reports {

int reportDayCount(const data::LoadedDataSet &set, bool breath)
{
    return breath ? set.breathDayCount() : set.detailDayCount();
}

ReportDay reportDay(const data::LoadedDataSet &set, bool breath, int index)
{
    // The empty day has 0 seconds, so a minimum of one hour or more rules it out.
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

bool reportDayChoosable(const ReportDay &day, int minTreatmentHours)
{
    // The bound is inclusive: 4 hours make 14400 seconds, so 14400 passes and 14399 does not.
    // Widening first keeps the product from overflowing int.
    return day.seconds >= qint64(minTreatmentHours) * 3600;
}

bool anyReportDayChoosable(const data::LoadedDataSet &set, bool breath, int minTreatmentHours)
{
    for (int i = 0; i < reportDayCount(set, breath); ++i)
        if (reportDayChoosable(reportDay(set, breath, i), minTreatmentHours))
            return true;
    return false;
}

namespace {

// The minimum treatment's name, its value in hours and the window that sets it.
QStringList minimumTreatment(const std::function<QString(txt::Id)> &record, int hours)
{
    // The '&' marks a shortcut key in Qt labels and would show in a running sentence.
    return {record(txt::MinDurTreat), QString::number(hours) + QLatin1Char(' ') + record(txt::Main_hour_325),
            QString(record(txt::SettingsPreferences)).remove(QLatin1Char('&'))};
}

} // namespace

QString daysTooShortText(const std::function<QString(txt::Id)> &record, int minTreatmentHours)
{
    const QStringList m = minimumTreatment(record, minTreatmentHours);
    return substitutePlaceholders(record(txt::reportDayTooShort), m);
}

QString noDayChosenText(const std::function<QString(txt::Id)> &record, const QString &box, bool anyChoosable,
                        int minTreatmentHours)
{
    if (anyChoosable)
        return substitutePlaceholders(record(txt::reportNoDayChosen), {box});
    const QStringList m = minimumTreatment(record, minTreatmentHours);
    // The box goes first, so the three values sit one place later than in daysTooShortText.
    return substitutePlaceholders(record(txt::reportNoDayLongEnough), QStringList{box} + m);
}

void clearReportDays(data::LoadedDataSet &set)
{
    for (bool breath : {false, true})
        for (int i = 0; i < reportDayCount(set, breath); ++i)
            setReportDaySelected(set, breath, i, false);
}

} // namespace reports
