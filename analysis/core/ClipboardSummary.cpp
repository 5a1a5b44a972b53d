/*
 * Builds the tab-separated clipboard text and picks the translated word for a sex code. The
 * patient, administrative and device blocks come first, then the period and the statistics. The
 * statistics arrive as finished texts, so only captions, separators and percent signs are added
 * here.
 */
#include "analysis/core/ClipboardSummary.h"
#include "TextRecords.h"

#include "shell/core/TranslatedTexts.h"

namespace analysis {

namespace {

void appendLine(QString &text, const QString &caption, const QString &value)
{
    text += caption + QLatin1Char('\t') + value + QLatin1Char('\n');
}

void appendBlock(QString &text, const QList<ClipboardLine> &lines)
{
    for (const ClipboardLine &l : lines)
        appendLine(text, l.caption, l.value);
}

} // namespace

QString clipboardSummaryText(const ClipboardSummaryInput &input, const PeriodStats &stats, const TranslatedTexts &t)
{
    QString text;
    appendBlock(text, input.patient);
    // Added whatever the block holds, so an empty block still leaves its blank line.
    text += QLatin1Char('\n');
    appendBlock(text, input.administrative);
    text += QLatin1Char('\n');
    appendBlock(text, input.device);
    text += QLatin1Char('\n');
    appendLine(text, input.period.caption, input.period.value);
    appendLine(text, t.text(txt::totalPowerOnTime), stats.totalUseText);
    appendLine(text, t.text(txt::numberOfPowerOn), stats.sessionsPerDayText);
    appendLine(text, t.text(txt::totalTherapyPeriod), stats.periodDayCountText);
    appendLine(text, t.text(txt::averageUsageDuration), stats.meanUsePerPeriodDayText);
    appendLine(text, t.text(txt::numberOfPowerOnDays), stats.usedDayCountText);
    appendLine(text, t.text(txt::averagePowerOn), stats.meanUsePerUsedDayText);
    appendLine(text, t.text(txt::averagePressure), stats.meanPressureText);
    appendLine(text, t.text(txt::averageMaskOff), stats.maskOffPercentText + QStringLiteral(" %"));
    appendLine(text, t.usageDaysLimitText, stats.treatedDayCountText);
    appendLine(text, t.usageDaysPercentText, stats.treatedDayPercentText + QStringLiteral(" %"));
    // The last two lines bypass appendLine: their colons are added here and no line feed follows
    // either value, so a break between them has to come from meanLeakText itself.
    text += t.text(txt::meanleakage) + QStringLiteral(":\t") + stats.meanLeakText;
    text += t.text(txt::mean) + QLatin1Char(' ') + t.text(txt::index) + QStringLiteral(" :\t") + stats.meanAhiText;
    return text;
}

QString sexWord(const QString &sexText, const TranslatedTexts &texts)
{
    // The match is exact and case-sensitive: "m" or an already translated word comes back
    // unchanged.
    if (sexText == QLatin1String("M"))
        return texts.text(txt::Main_ReportSex_125);
    if (sexText == QLatin1String("F"))
        return texts.text(txt::Main_ReportSex_126);
    return sexText;
}

} // namespace analysis
