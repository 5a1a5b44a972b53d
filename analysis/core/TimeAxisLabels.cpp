#include "analysis/core/TimeAxisLabels.h"

#include "platform/core/DateTime.h"
#include "platform/core/LanguageLocale.h"

namespace analysis {

namespace {

const QString kUnitedStates = QStringLiteral("United States");

QString formatted(double value, const QString &format)
{
    return platform::DateTime::toQDateTime(value).toString(format);
}

// Left edge of the right-hand text by the plot's column of the rule.
int rightTextX(const TimeAxisTick &t, bool longSpan, bool us)
{
    switch (t.plot) {
    case TimeAxisPlot::Detail:
        if (t.reportPlotMode)
            return t.mainClientWidth - 105;
        return longSpan ? t.plotWidth - 30 : us ? t.plotWidth - 65 : t.plotWidth - 50;
    case TimeAxisPlot::TimeStrip:
        return longSpan ? t.plotWidth - 30 : us ? t.plotWidth - 65 : t.plotWidth - 60;
    case TimeAxisPlot::Breath:
        break;
    }
    return t.mainClientWidth - 105;
}

// The short date without its year, in the language's order ("yyyy/MM/dd" gives "MM/dd",
// "dd.MM.yyyy" "dd.MM"): the day and month every date label of an axis shows.
QString dayMonthFormat(const QString &shortDate)
{
    const qsizetype first = shortDate.indexOf(QLatin1Char('y'));
    if (first < 0)
        return shortDate;
    qsizetype last = first;
    while (last + 1 < shortDate.size() && shortDate.at(last + 1) == QLatin1Char('y'))
        ++last;
    const auto isField = [](QChar c) { return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'); };
    // The year leaves with the separator between it and the day or month next to it.
    if (first == 0) {
        while (last + 1 < shortDate.size() && !isField(shortDate.at(last + 1)))
            ++last;
        return shortDate.mid(last + 1);
    }
    qsizetype from = first;
    while (from > 0 && !isField(shortDate.at(from - 1)))
        --from;
    return shortDate.left(from) + shortDate.mid(last + 1);
}

} // namespace

TimeAxisLabel timeAxisTickLabel(const TimeAxisTick &t, const QLocale &locale)
{
    TimeAxisLabel out;
    // Strictly more than a day shows dates; exactly one day still shows times.
    const bool longSpan = t.axisMax - t.axisMin > 1.0;
    const bool us = t.countryName == kUnitedStates;
    const QString timeFormat = us ? platform::LanguageLocale::longTimeFormat(locale) : QStringLiteral("HH:mm:ss");
    // One date form on the axis, the language's: a date read in another order is another date.
    const QString dateFormat = dayMonthFormat(t.shortDateFormat);
    const QString &shortDate = t.shortDateFormat;
    const QString year = QStringLiteral("yyyy");
    const int h = t.surfaceHeight;

    if (t.index == 0) {
        out.label = formatted(t.value, longSpan ? dateFormat : timeFormat);
        const int x = t.plot == TimeAxisPlot::TimeStrip ? 20 : longSpan ? 40 : 20;
        out.drawn << PlacedText{x, h - 20, formatted(t.axisMin, longSpan ? year : shortDate)};
    } else if (t.index == t.tickCount - 1) {
        const int x = rightTextX(t, longSpan, us);
        out.drawn << PlacedText{x, h - 30, formatted(t.axisMax, longSpan ? dateFormat : timeFormat)};
        out.drawn << PlacedText{x, h - 20, formatted(t.axisMax, longSpan ? year : shortDate)};
    } else {
        out.label = formatted(t.value, longSpan ? dateFormat : timeFormat);
    }
    return out;
}

} // namespace analysis
