/*
 * Builds the calendar page's texts from one translation: plain captions first, then the statistics
 * captions, whose lines vary with the context's capabilities. The texts are copies, so a change of
 * language or of data set needs a new call.
 */
#include "shell/core/CalendarTexts.h"
#include "TextRecords.h"

CalendarTexts calendarTexts(const TranslatedTexts &t, const TranslationContext &c)
{
    const QString nl = QStringLiteral("\n");
    CalendarTexts x;
    x.dataLabel = t.text(txt::complianceDataFrom);
    x.auLabel = QStringLiteral("-");
    x.endName = t.text(txt::periodEnd);
    x.reset = t.text(txt::Reset);
    x.resetHint = t.text(txt::Reset) + QStringLiteral("(") + t.text(txt::period) + QStringLiteral(")");
    x.useTitle = t.text(txt::duration) + QStringLiteral(" ") + t.text(txt::hoursUnit);
    x.pressureTitle = t.text(txt::pressure) + QStringLiteral(" ") + t.text(txt::unit);
    x.ahiTitle = t.text(txt::index);
    x.useUnit = t.text(txt::hoursUnit);
    x.pressureUnit = t.text(txt::unit);
    x.date = t.text(txt::date);
    x.useHint = t.text(txt::Sgraphs_Hint) + nl + QStringLiteral("___ ") + t.text(txt::MinDurTreat);
    x.pressureHint = t.text(txt::Sgraphs_Hint);
    x.legendMask = t.text(txt::maskOff);
    x.legendDevice = t.text(txt::device);
    x.legendMinimum = t.text(txt::min_time);

    // Each caption ends with a line break, so the pieces below can be joined in any order and
    // still keep one row each.
    auto stat = [&t, &nl](txt::Id n) { return t.text(n) + QStringLiteral(":") + nl; };
    const QString leak = t.text(txt::meanleakage) + QStringLiteral(" (") + t.text(txt::litresPerMinute) + QStringLiteral("):") + nl;
    const QString limit = t.usageDaysLimitText + nl;
    const QString head = stat(txt::totalPowerOnTime) + stat(txt::totalTherapyPeriod) + stat(txt::numberOfPowerOnDays);
    // The order of the tests matters: a data set with both capabilityB and capabilityE gets the
    // leak line but no average pressure. With E alone it gets both, with neither only the
    // pressure.
    if (c.capabilityB)
        x.label1Stat = head + leak + limit;
    else if (c.capabilityE)
        x.label1Stat = head + stat(txt::averagePressure) + leak + limit;
    else
        x.label1Stat = head + stat(txt::averagePressure) + limit;
    x.episodes = t.text(txt::numberOfPowerOn) + QStringLiteral(":");
    x.averageDuration = t.text(txt::averageUsageDuration) + QStringLiteral(":");
    x.averageUsage = t.text(txt::averagePowerOn) + QStringLiteral(":");
    x.averageMaskOff = t.text(txt::averageMaskOff) + QStringLiteral(":");
    x.daysOfUsage = t.usageDaysPercentText + nl;
    // Left empty without capabilityH, while the other captions are filled regardless of it.
    x.meanAhi = c.capabilityH ? t.meanAhiText : QString();
    return x;
}
