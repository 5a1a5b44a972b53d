/*
 * Checks which text a time axis shows at a tick and which extra texts are drawn at its two ends,
 * with their pixel positions. Each test describes one tick through tick(), passes it with a locale
 * to timeAxisTickLabel and compares the label and the drawn list. Two things steer the result:
 * whether the axis spans more than a day, and the country and short date format, which decide the
 * form of times and dates.
 */
#include <gtest/gtest.h>

#include "analysis/core/TimeAxisLabels.h"
#include "platform/core/DateTime.h"
#include "platform/core/LanguageLocale.h"

namespace time_axis_labels_test {

using analysis::PlacedText;
using analysis::TimeAxisPlot;
using analysis::TimeAxisTick;
using analysis::timeAxisTickLabel;

namespace {

double at(int day, int hour, int minute = 0, int second = 0)
{
    return platform::DateTime::encode(2024, 3, day, hour, minute, second);
}

// A plot 600 x 200 on a main window 1000 wide, ticks spread evenly over [min, max].
TimeAxisTick tick(TimeAxisPlot plot, int index, int count, double min, double max, const QString &country = QString())
{
    TimeAxisTick t;
    t.plot = plot;
    t.index = index;
    t.tickCount = count;
    t.axisMin = min;
    t.axisMax = max;
    // Ticks divide the axis evenly: index 2 of 6 between 22:00 and 00:00 lies 2/5 of two hours in,
    // at 22:48. A single tick takes the minimum, since count - 1 would be zero.
    t.value = count > 1 ? min + (max - min) * index / (count - 1) : min;
    t.countryName = country;
    // The three sizes differ so that an expected x tells which width it came from: 550 is 600 -
    // 50, while 895 is 1000 - 105. The heights 170 and 180 are 200 less 30 and 20.
    t.plotWidth = 600;
    t.surfaceHeight = 200;
    t.mainClientWidth = 1000;
    t.shortDateFormat = QStringLiteral("dd/MM/yyyy"); // the French interface's short date
    return t;
}

const QLocale kUk(QLocale::English, QLocale::UnitedKingdom);
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

} // namespace

TEST(TimeAxisLabels, LabelsAndEndTextsByTickAndSpan)
{
    // Two hours from here cross midnight, so the two ends of a short axis carry different dates.
    const double start = at(1, 22);
    // The label is the text at the tick itself, drawn holds the placed texts of the ends. An inner
    // tick expects an empty list and a last tick an empty label, with its time or date moved into
    // the list.
    struct Case {
        const char *what;
        TimeAxisTick tick;
        QString label;
        QList<PlacedText> drawn;
    } cases[] = {
        {"short span, first tick: its time, the date at the left",
         tick(TimeAxisPlot::Detail, 0, 6, start, at(2, 0)), "22:00:00", {{20, 180, "01/03/2024"}}},
        {"short span, inner tick: its time",
         tick(TimeAxisPlot::Detail, 2, 6, start, at(2, 0)), "22:48:00", {}},
        {"short span, last tick: blank, end time and date at width - 50",
         tick(TimeAxisPlot::Detail, 5, 6, start, at(2, 0)), "", {{550, 170, "00:00:00"}, {550, 180, "02/03/2024"}}},
        {"exactly one day is still short",
         tick(TimeAxisPlot::Detail, 5, 6, start, start + 1.0), "", {{550, 170, "22:00:00"}, {550, 180, "02/03/2024"}}},
        {"one day and a second is long: day/month at the first tick, the year at x 40",
         tick(TimeAxisPlot::Detail, 0, 6, start, start + 1.0 + 1.0 / 86400), "01/03", {{40, 180, "2024"}}},
        {"long span, inner tick: day and month as the ends show them",
         tick(TimeAxisPlot::Detail, 1, 6, at(1, 12), at(6, 12)), "02/03", {}},
        {"long span, last tick: day/month and year at width - 30",
         tick(TimeAxisPlot::Detail, 5, 6, at(1, 12), at(6, 12)), "", {{570, 170, "06/03"}, {570, 180, "2024"}}},
        {"time strip: short end at width - 60, the left date at 20 also when long",
         tick(TimeAxisPlot::TimeStrip, 5, 6, start, at(2, 1)), "", {{540, 170, "01:00:00"}, {540, 180, "02/03/2024"}}},
        {"time strip, long span: the year still at x 20",
         tick(TimeAxisPlot::TimeStrip, 0, 6, at(1, 12), at(6, 12)), "01/03", {{20, 180, "2024"}}},
        {"breath plots: the right end at the main window's width - 105",
         tick(TimeAxisPlot::Breath, 5, 6, start, at(2, 0)), "", {{895, 170, "00:00:00"}, {895, 180, "02/03/2024"}}},
        {"a single tick is a first tick: labelled, no right-hand text",
         tick(TimeAxisPlot::Detail, 0, 1, start, at(2, 0)), "22:00:00", {{20, 180, "01/03/2024"}}},
        {"a country other than the exact United States keeps the day/month order",
         tick(TimeAxisPlot::Detail, 0, 6, at(1, 12), at(6, 12), "united states"), "01/03", {{40, 180, "2024"}}},
    };
    for (const Case &c : cases) {
        // The British locale stays fixed, so differences between the rows come from the tick.
        const analysis::TimeAxisLabel l = timeAxisTickLabel(c.tick, kUk);
        EXPECT_EQ(l.label, c.label) << c.what;
        EXPECT_EQ(l.drawn, c.drawn) << c.what;
    }
}

TEST(TimeAxisLabels, UnitedStatesOrderAndPlaces)
{
    const QString us = QStringLiteral("United States");
    // The expected time is built with the locale's own format instead of a literal, because its
    // exact characters depend on the locale data.
    const QString longTime = platform::LanguageLocale::longTimeFormat(kUs);
    const double start = at(1, 22);
    TimeAxisTick firstTick = tick(TimeAxisPlot::Detail, 0, 6, at(1, 12), at(6, 12), us);
    firstTick.shortDateFormat = QStringLiteral("M/d/yyyy");
    EXPECT_EQ(timeAxisTickLabel(firstTick, kUs).label, "3/1");
    TimeAxisTick lastTick = tick(TimeAxisPlot::Detail, 5, 6, at(1, 12), at(6, 12), us);
    lastTick.shortDateFormat = QStringLiteral("M/d/yyyy");
    // On a long span the right text stays at 600 - 30 = 570, as for other countries; what changes
    // is the order, month before day.
    EXPECT_EQ(timeAxisTickLabel(lastTick, kUs).drawn.value(0), (PlacedText{570, 170, "3/6"}));
    // Short spans use the locale's long time format and move the right text to width - 65.
    const analysis::TimeAxisLabel inner = timeAxisTickLabel(tick(TimeAxisPlot::Detail, 1, 6, start, at(2, 0), us), kUs);
    // Index 1 of 6 over two hours is 24 minutes after 22:00.
    EXPECT_EQ(inner.label, platform::DateTime::toQDateTime(at(1, 22, 24)).toString(longTime));
    // Guards the comparison above: if the locale's format happened to be the plain 24-hour one,
    // that check would prove nothing about the country.
    EXPECT_NE(inner.label, "22:24:00");
    for (TimeAxisPlot p : {TimeAxisPlot::Detail, TimeAxisPlot::TimeStrip}) {
        TimeAxisTick english = tick(p, 5, 6, start, at(2, 0), us);
        english.shortDateFormat = QStringLiteral("M/d/yyyy");
        const analysis::TimeAxisLabel end = timeAxisTickLabel(english, kUs);
        // The texts are read by index next, so a wrong count must end the test here.
        ASSERT_EQ(end.drawn.size(), 2);
        // 600 - 65 = 535 holds for both plots, although they differ, 550 against 540, with the
        // 24-hour time.
        EXPECT_EQ(end.drawn[0].x, 535);
        EXPECT_EQ(end.drawn[1].text, "3/2/2024"); // the interface language's short date, never a two-digit year
    }
}

// Over more than a day every date label of an axis has one form, the interface language's day
// and month in its order: a Japanese axis never shows day/month beside year/month/day.
TEST(TimeAxisLabels, EveryDateOfAnAxisTakesTheLanguagesOrder)
{
    // Day, month, separator and leading zeros all come from the short date format of each
    // language; the year is left out of these labels and drawn below the last one.
    const struct {
        int language;
        const char *first, *inner, *last;
    } cases[] = {{0x0011, "03/01", "03/02", "03/06"}, {0x0007, "01.03", "02.03", "06.03"},
                 {0x0009, "3/1", "3/2", "3/6"},       {0x0013, "1-3", "2-3", "6-3"},
                 {0x000C, "01/03", "02/03", "06/03"}};
    for (const auto &c : cases) {
        const auto label = [&](int index) {
            // The axis covers five days with six ticks, so index 1 falls on noon of 2 March and
            // index 5 on noon of 6 March.
            TimeAxisTick t = tick(TimeAxisPlot::Detail, index, 6, at(1, 12), at(6, 12));
            t.shortDateFormat = platform::LanguageLocale::shortDateFormat(c.language);
            return timeAxisTickLabel(t, kUk);
        };
        EXPECT_EQ(label(0).label, c.first) << c.language;
        EXPECT_EQ(label(1).label, c.inner) << c.language;
        // The last tick has a blank label, so its date is found in the first drawn text and the
        // year in the second.
        EXPECT_EQ(label(5).drawn.value(0).text, c.last) << c.language;
        EXPECT_EQ(label(5).drawn.value(1).text, "2024") << c.language;
    }
}

TEST(TimeAxisLabels, ReportDrawingMovesOnlyTheDetailRightText)
{
    const double start = at(1, 22);
    // The short span lasts two hours and the long one three days, since the right text has a
    // different offset for each outside report drawing.
    for (const bool longSpan : {false, true}) {
        const double end = longSpan ? at(4, 22) : at(2, 0);
        TimeAxisTick detail = tick(TimeAxisPlot::Detail, 5, 6, start, end);
        detail.reportPlotMode = true;
        // In a report the detail text goes to 1000 - 105 = 895 for both spans, the place the
        // breath plots use.
        EXPECT_EQ(timeAxisTickLabel(detail, kUk).drawn.value(0).x, 895) << longSpan;
        TimeAxisTick strip = tick(TimeAxisPlot::TimeStrip, 5, 6, start, end);
        strip.reportPlotMode = true;
        // The strip ignores report mode and keeps its own offsets, 600 - 30 and 600 - 60.
        EXPECT_EQ(timeAxisTickLabel(strip, kUk).drawn.value(0).x, longSpan ? 570 : 540) << longSpan;
    }
}

} // namespace time_axis_labels_test
