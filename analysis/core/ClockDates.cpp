/*
 * Finds the sessions and alerts whose year a device's clock cannot hold and words the warnings
 * about them. clockDates scans a data set once into a ClockDates, which holds the counts, the date
 * range and the therapy time. The message functions read only that result, and both build their
 * text through clockText, so the load warning and the refused-period warning describe the dates
 * alike.
 */
#include "analysis/core/ClockDates.h"
#include "TextRecords.h"

#include <QDate>

#include <algorithm>

#include "analysis/core/StatsFormat.h"
#include "analysis/core/PeriodOutcome.h"
#include "data/core/CardVerdict.h"
#include "data/core/LoadedDataSet.h"
#include "device/core/DevicePackedDateTime.h"
#include "platform/core/DateTime.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/TranslatedTexts.h"

namespace analysis {

namespace {

using platform::DateTime;

constexpr int kExtraHeight = 40;

// A date alone, or the first and the last.
QString datesText(double first, double last, const QString &dateFormat)
{
    // Times are reduced to dates before comparing, so two sessions on one day are named as a
    // single date, not as a range.
    const QDate a = DateTime::toDate(first), b = DateTime::toDate(last);
    return a == b ? a.toString(dateFormat) : a.toString(dateFormat) + QStringLiteral(" - ") + b.toString(dateFormat);
}

// The dates named, then what of them the period shown leaves out.
QString clockText(const ClockDates &dates, const TranslatedTexts &texts, const QString &dateFormat)
{
    QString text = substitutePlaceholders(texts.text(txt::deviceClockWrong),
                                          {datesText(dates.first, dates.last, dateFormat),
                                           QString::number(device::kFirstEncodableYear),
                                           QString::number(device::kLastEncodableYear)});
    // The therapy time is mentioned only when correctly dated data exist too. If every date is
    // outside the clock's years, nothing is left out and this sentence would be untrue.
    if (dates.leftOut())
        text += QLatin1Char(' ') + substitutePlaceholders(texts.text(txt::clockDatesLeftOut), {formatUseTime(dates.useSeconds)});
    return text;
}

shell::Message warning(const QString &messagePrefix, const QString &text)
{
    const QString shown = messagePrefix + QLatin1Char(' ') + text;
    // The size argument is half the text's length but never below the caption's length, so a short
    // text cannot make it smaller than the caption needs.
    return shell::notice(shown, kProgramCaption, shell::MessageIcon::Warning,
                         int(std::max(shown.size() / 2, kProgramCaption.size())), kExtraHeight);
}

} // namespace

QString clockDatesText(const ClockDates &dates, const TranslatedTexts &texts, const QString &dateFormat)
{
    return clockText(dates, texts, dateFormat);
}

bool insideDeviceClock(double days)
{
    return data::insideDeviceClock(DateTime::toDate(days).year());
}

ClockDates clockDates(const data::LoadedDataSet &set)
{
    ClockDates dates;
    const auto note = [&dates](double t) {
        // any() reads the counters, so note must run before they are incremented. On the first
        // date it is still false and t sets both ends; otherwise min would compare with the
        // initial 0.
        dates.first = dates.any() ? std::min(dates.first, t) : t;
        dates.last = dates.any() ? std::max(dates.last, t) : t;
    };
    // The smaller of the stated count and the list's size bounds the loop, so a count larger than
    // the list cannot index past its end.
    const int sessions = std::min<int>(set.sessionCount, int(set.sessionRecords.size()));
    for (int i = 0; i < sessions; ++i) {
        const data::SessionRecord &s = set.sessionRecords[i];
        if (insideDeviceClock(s.startTime)) {
            dates.othersInside = true;
            continue;
        }
        note(s.startTime);
        ++dates.sessions;
        // A negative duration counts as 0 and cannot reduce the total.
        dates.useSeconds += std::max(0, s.durationSeconds);
    }
    const int alarms = std::min<int>(set.alarmCount, int(set.alarmTimes.size()));
    for (int i = 0; i < alarms; ++i) {
        if (insideDeviceClock(set.alarmTimes[i])) {
            dates.othersInside = true;
            continue;
        }
        note(set.alarmTimes[i]);
        ++dates.alarms;
    }
    return dates;
}

qint64 maxPeriodDays()
{
    // Counts from 31 December before the first year up to, but excluding, 2 January after the
    // last. A clock holding a single 365-day year would give 367.
    return QDate(device::kFirstEncodableYear, 1, 1).addDays(-1).daysTo(QDate(device::kLastEncodableYear + 1, 1, 2));
}

shell::Message clockDatesMessage(const ClockDates &dates, const TranslatedTexts &texts, const QString &dateFormat,
                                 const QString &messagePrefix)
{
    // Tests any(), not leftOut(): a set with only impossible dates still gets the warning, without
    // the left-out sentence.
    return dates.any() ? warning(messagePrefix, clockText(dates, texts, dateFormat)) : shell::Message{};
}

shell::Message periodTooLongMessage(const PeriodOutcome &outcome, const ClockDates &dates, const TranslatedTexts &texts,
                                    const QString &dateFormat, const QString &messagePrefix)
{
    const QString period = outcome.startDate.toString(dateFormat) + QStringLiteral(" - ") + outcome.endDate.toString(dateFormat);
    QString text = substitutePlaceholders(texts.text(txt::periodTooLong),
                                          {period, QString::number(outcome.periodDayCount), QString::number(maxPeriodDays())});
    if (dates.any())
        text += QLatin1Char(' ') + clockText(dates, texts, dateFormat);
    return warning(messagePrefix, text);
}

} // namespace analysis
