#include "analysis/core/ClipboardSummary.h"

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
    text += QLatin1Char('\n');
    appendBlock(text, input.administrative);
    text += QLatin1Char('\n');
    appendBlock(text, input.device);
    text += QLatin1Char('\n');
    appendLine(text, input.period.caption, input.period.value);
    appendLine(text, t.text(37), stats.totalUseText);
    appendLine(text, t.text(38), stats.sessionsPerDayText);
    appendLine(text, t.text(40), stats.periodDayCountText);
    appendLine(text, t.text(42), stats.meanUsePerPeriodDayText);
    appendLine(text, t.text(44), stats.usedDayCountText);
    appendLine(text, t.text(41), stats.meanUsePerUsedDayText);
    appendLine(text, t.text(39), stats.meanPressureText);
    appendLine(text, t.text(43), stats.maskOffPercentText + QStringLiteral(" %"));
    appendLine(text, t.usageDaysLimitText, stats.treatedDayCountText);
    appendLine(text, t.usageDaysPercentText, stats.treatedDayPercentText + QStringLiteral(" %"));
    text += t.text(328) + QStringLiteral(":\t") + stats.meanLeakText;
    text += t.text(35) + QLatin1Char(' ') + t.text(179) + QStringLiteral(" :\t") + stats.meanAhiText;
    return text;
}

QString sexWord(const QString &sexText, const TranslatedTexts &texts)
{
    if (sexText == QLatin1String("M"))
        return texts.text(125);
    if (sexText == QLatin1String("F"))
        return texts.text(126);
    return sexText;
}

} // namespace analysis
