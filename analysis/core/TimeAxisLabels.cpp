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

} // namespace

TimeAxisLabel timeAxisTickLabel(const TimeAxisTick &t, const QLocale &locale)
{
    TimeAxisLabel out;
    // Strictly more than a day shows dates; exactly one day still shows times.
    const bool longSpan = t.axisMax - t.axisMin > 1.0;
    const bool us = t.countryName == kUnitedStates;
    const QString timeFormat = us ? platform::LanguageLocale::longTimeFormat(locale) : QStringLiteral("HH:mm:ss");
    const QString dateFormat = us ? QStringLiteral("MM/dd") : QStringLiteral("dd/MM");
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
        out.label = formatted(t.value, longSpan ? shortDate : timeFormat);
    }
    return out;
}

} // namespace analysis
