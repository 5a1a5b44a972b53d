/*
 * Checks the plain text made from the patient, administrative, device and period lines and the
 * period's statistics, and the words for the patient's sex. The helpers build a small English text
 * table and fixed inputs, which the tests pass to clipboardSummaryText and then compare by line or
 * by ending. Nothing is loaded or calculated: the statistics go in as finished strings, so only
 * order, captions, units and line ends are tested.
 */
#include <gtest/gtest.h>
#include "TextRecords.h"

#include <utility>

#include "analysis/core/ClipboardSummary.h"
#include "shell/core/TranslatedTexts.h"

namespace clipboard_summary_test {

using namespace analysis;

namespace {

// The English records the text uses, set here so that the test needs no language table.
TranslatedTexts english()
{
    TranslatedTexts t;
    const std::pair<int, const char *> records[] = {
        {35, "Mean"},
        {37, "Total Power on time (h)"},
        {38, "Number of Power on episodes per day"},
        {39, "Average pressure (cmH2O)"},
        {40, "Total therapy period (days)"},
        {41, "Average usage per day (h)"},
        {42, "Average duration of usage periods (h)"},
        {43, "Average mask off percentage"},
        {44, "Number of days with usage"},
        {69, "Number of days with usage >"},
        {70, "% Usage days >"},
        {71, "Period"},
        {125, "Male"},
        {126, "Female"},
        {179, "AHI"},
        {328, "Mean leakage"},
    };
    for (const auto &[record, text] : records)
        t.setText(txt::record(record), QString::fromLatin1(text));
    // Runs once the records are set, because the captions expected below join their words with the
    // limit of 3 hours: "Number of days with usage >" becomes "Number of days with usage >3 h :".
    t.composeUsageDaysTexts(3);
    return t;
}

ClipboardSummaryInput fields()
{
    ClipboardSummaryInput in;
    for (int i = 0; i < 13; ++i)
        in.patient << ClipboardLine{QStringLiteral("P%1:").arg(i), QStringLiteral("p%1").arg(i)};
    // The empty values show that a line without a value still keeps its caption and tab, as in
    // "A0:\t".
    for (int i = 0; i < 6; ++i)
        in.administrative << ClipboardLine{QStringLiteral("A%1:").arg(i), QString()};
    in.device = {{"Firmware:", "PK5 1.20"}, {"Serial number:", "1234"}, {"Mask:", ""}};
    in.period = {"Period", "01/03/2024 - 08/03/2024"};
    return in;
}

// Each value is different, so a swapped pair of lines shows up. They also agree with each other:
// 48 hours over 7 days is 06:51, over 6 used days 08:00, and 4 of 7 days is 57 %.
PeriodStats stats()
{
    PeriodStats s;
    s.totalUseText = "48:00";
    s.periodDayCountText = "7";
    s.usedDayCountText = "6";
    s.meanPressureText = "9.5";
    s.treatedDayCountText = "4";
    s.sessionsPerDayText = "1";
    s.meanUsePerPeriodDayText = "06:51";
    s.meanUsePerUsedDayText = "08:00";
    s.maskOffPercentText = "3.13";
    s.treatedDayPercentText = "57";
    // Leak and AHI bring their own line feed, unlike the values above; the summary adds none after
    // them.
    s.meanLeakText = "20\n";
    s.meanAhiText = "7.2\n";
    return s;
}

} // namespace

TEST(ClipboardSummary, LinesInOrderWithLineFeedsOnly)
{
    const TranslatedTexts t = english();
    const QString text = clipboardSummaryText(fields(), stats(), t);
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Blocks of 13, 6 and 3 lines, each followed by an empty one, then the period and 12
    // statistics make 38. This is an ASSERT because the indexes below would otherwise run out of
    // range.
    ASSERT_EQ(lines.size(), 39); // 38 lines and nothing after the last line feed
    EXPECT_EQ(lines[0], QLatin1String("P0:\tp0"));
    EXPECT_EQ(lines[13], QString());
    EXPECT_EQ(lines[14], QLatin1String("A0:\t"));
    EXPECT_EQ(lines[20], QString());
    EXPECT_EQ(lines[21], QLatin1String("Firmware:\tPK5 1.20"));
    EXPECT_EQ(lines[24], QString());
    EXPECT_EQ(lines[25], QLatin1String("Period\t01/03/2024 - 08/03/2024"));
    EXPECT_EQ(lines[26], t.text(txt::totalPowerOnTime) + QStringLiteral("\t48:00"));
    EXPECT_EQ(lines[27], t.text(txt::numberOfPowerOn) + QStringLiteral("\t1"));
    // Up to the mask-off line the captions come from the same table as the summary, so these lines
    // check which caption goes with which value; the last four spell the wording out.
    EXPECT_EQ(lines[28], t.text(txt::totalTherapyPeriod) + QStringLiteral("\t7"));
    EXPECT_EQ(lines[29], t.text(txt::averageUsageDuration) + QStringLiteral("\t06:51"));
    EXPECT_EQ(lines[30], t.text(txt::numberOfPowerOnDays) + QStringLiteral("\t6"));
    EXPECT_EQ(lines[31], t.text(txt::averagePowerOn) + QStringLiteral("\t08:00"));
    EXPECT_EQ(lines[32], t.text(txt::averagePressure) + QStringLiteral("\t9.5"));
    EXPECT_EQ(lines[33], t.text(txt::averageMaskOff) + QStringLiteral("\t3.13 %"));
    EXPECT_EQ(lines[34], QStringLiteral("Number of days with usage >3 h :\t4"));
    EXPECT_EQ(lines[35], QStringLiteral("% Usage days >3(h)/Period:\t57 %"));
    EXPECT_EQ(lines[36], QStringLiteral("Mean leakage:\t20"));
    EXPECT_EQ(lines[37], QStringLiteral("Mean AHI :\t7.2"));
    EXPECT_EQ(lines[38], QString());
}

TEST(ClipboardSummary, ModelWithoutLeakOrAhiEndsWithTheCaptions)
{
    PeriodStats s = stats();
    s.meanLeakText.clear();
    s.meanAhiText.clear();
    const QString text = clipboardSummaryText(fields(), s, english());
    // With both texts empty their line feeds are gone too, so the two captions share the last
    // line.
    EXPECT_TRUE(text.endsWith(QStringLiteral("57 %\nMean leakage:\tMean AHI :\t"))) << qPrintable(text.right(60));
}

TEST(ClipboardSummary, SexWords)
{
    const TranslatedTexts t = english();
    EXPECT_EQ(sexWord("M", t), t.text(txt::Main_ReportSex_125));
    EXPECT_EQ(sexWord("F", t), t.text(txt::Main_ReportSex_126));
    // Anything but the two known letters is passed through unchanged, including an empty text.
    EXPECT_EQ(sexWord("x", t), QLatin1String("x"));
    EXPECT_EQ(sexWord("", t), QString());
}

} // namespace clipboard_summary_test
