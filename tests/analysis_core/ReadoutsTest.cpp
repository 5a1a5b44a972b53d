/*
 * Builds small graph series by hand, asks detailReadout and breathReadout for the boxes at one
 * moment, and compares their texts, plots and series names with literal strings. The series hold a
 * few points from kStart on, and a lookup function passed as the last argument supplies the words,
 * so the expected texts depend on no language file. The decimal sign comes from InterfaceNumbers,
 * which is shared by the whole process; a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include "analysis/core/Readouts.h"
#include "data/core/GraphSeries.h"
#include "platform/core/DateTime.h"

namespace readouts_test {

using analysis::ReadoutBox;
using analysis::ReadoutPlot;

namespace {

// Times are day numbers with the time of day as the fraction, which is why second() divides by
// 86400, the seconds in a day.
const double kStart = platform::DateTime::encode(2024, 3, 1, 22, 0, 0);

double second(double s)
{
    return kStart + s / 86400.0;
}

// An id without a text here comes back as its position number, so a read-out that asks for the
// wrong record shows that number in the failed comparison.
QString record(txt::Id id)
{
    if (id == txt::litresPerMinute)
        return QStringLiteral("l/min");
    switch (txt::position(id)) {
    case 18: return QStringLiteral("Pressure");
    case 48: return QStringLiteral("cmH2O");
    case 157: return QStringLiteral("Leakage");
    case 166: return QStringLiteral("Flow");
    case 313: return QStringLiteral("Abnormal Resp");
    case 363: return QStringLiteral("Tidal volume");
    }
    return QString::number(txt::position(id));
}

// Point i lies at step * i seconds after kStart. The count starts at 0 on each call, so filling
// the same line twice would make its times jump back.
void fill(data::GraphLine &line, double step, std::initializer_list<double> values)
{
    int i = 0;
    for (double v : values)
        line->append(second(step * i++), v);
}

// Detail series: pressure and flow ten a second, the rest once a second.
data::GraphSeries detailSeries()
{
    data::GraphSeries s;
    fill(s.PressLine, 0.1, {9.0, 9.5, 10.25, 11.0});
    fill(s.FlowLine, 0.1, {-5.4, 7.6, 123.0, -100.2});
    fill(s.FlowLine2, 1, {3.2, -0.4, 2});
    fill(s.LeakLine, 1, {14.4, 22.4, 30});
    fill(s.Volume, 1, {410, 512, 600});
    fill(s.Response, 1, {7, 12, 40});
    fill(s.SpO2Line, 1, {96, 95, 0});
    return s;
}

QStringList texts(const QList<ReadoutBox> &boxes)
{
    QStringList t;
    for (const ReadoutBox &b : boxes)
        t << b.text;
    return t;
}

} // namespace

TEST(Readouts, DetailValuesAtATime)
{
    const data::GraphSeries s = detailSeries();
    analysis::DetailReadoutInput k3;
    k3.t = second(0.15); // between samples: the next one counts
    k3.spo2Time = second(1);
    k3.fullRateFlow = true;
    k3.oximetry = true;
    // At 0.15 s the next pressure and flow samples are those at 0.2 s: 10.25 becomes 10.3 and
    // 123.0 becomes +123. The leak line has one point a second, so its next sample is 22.4 at 1 s,
    // shown as 22. SpO2 is read at its own time, 1 s, and gives 95.
    EXPECT_EQ(analysis::detailReadout(s, k3, record),
              (QList<ReadoutBox>{{ReadoutPlot::Pressure, "PressLine", " Pressure:10.3 cmH2O"},
                                 {ReadoutPlot::Flow, "FlowLine", " Flow:+123 l/min"},
                                 {ReadoutPlot::Leak, "LeakLine", " Leakage: 22 l/min"},
                                 {ReadoutPlot::SpO2, "SpO2", " SpO2 : 95 %"}}));

    // At 1 s the reduced flow is -0.4: it rounds to zero but keeps its sign, hence -00. A greyed
    // third plot still yields its box, with an empty text, so the list keeps its length and
    // positions.
    struct Case {
        const char *what;
        double t;
        bool fullRate, k5, k7, thirdEnabled;
        QStringList texts;
    } cases[] = {
        {"reduced flow: two leading blanks, a sign and two digits", second(1), false, false, false, true,
         {" Pressure:11.0 cmH2O", "  Flow:-00 l/min", " Leakage: 22 l/min"}},
        {"past the last point: the last values", second(9), true, false, false, true,
         {" Pressure:11.0 cmH2O", " Flow:-100 l/min", " Leakage: 30 l/min"}},
        {"K7: the tidal volume", second(1), false, false, true, true,
         {" Pressure:11.0 cmH2O", "  Flow:-00 l/min", " Leakage: 22 l/min", "  Tidal volume:512 ml"}},
        {"K7 with the third plot greyed: an empty box", second(1), false, false, true, false,
         {" Pressure:11.0 cmH2O", "  Flow:-00 l/min", " Leakage: 22 l/min", ""}},
        {"K5: the abnormal response", second(2), false, true, false, true,
         {" Pressure:11.0 cmH2O", "  Flow:+02 l/min", " Leakage: 30 l/min", " Abnormal Resp:040%"}},
    };
    for (const Case &c : cases) {
        analysis::DetailReadoutInput in;
        in.t = c.t;
        in.fullRateFlow = c.fullRate;
        // Both the volume and the response take the place of the leak on the third plot, so either
        // one moves the leak text to the flow plot.
        in.leakOnFlowPlot = c.k5 || c.k7;
        in.volume = c.k7;
        in.response = c.k5;
        in.thirdPlotEnabled = c.thirdEnabled;
        const QList<ReadoutBox> boxes = analysis::detailReadout(s, in, record);
        EXPECT_EQ(texts(boxes), c.texts) << c.what;
        // The leak box stays third in the list wherever it is drawn; what changes is its plot.
        // value() gives a default box when the list is too short, so the test fails instead of
        // reading past the end.
        EXPECT_EQ(boxes.value(2).plot, in.leakOnFlowPlot ? ReadoutPlot::Flow : ReadoutPlot::Leak) << c.what;
    }
}

TEST(Readouts, BreathValuesAtATime)
{
    data::GraphSeries s = detailSeries();
    fill(s.Pres, 30, {-1, 9.5, 12});
    fill(s.Leak, 30, {0, 18, 25});
    fill(s.Brea, 30, {-1, 7, 33});
    analysis::BreathReadoutInput in;
    // The breath lines have a point each 30 s, so 29 s picks the second one: 9.5, 18 and 7. The
    // detail lines ended long before and give their last values, flow 2 and SpO2 0.
    in.t = second(29);
    in.flowOnLeakPlot = true;
    in.detailData = true;
    in.oximetry = true;
    EXPECT_EQ(texts(analysis::breathReadout(s, in, record)),
              (QStringList{" Pressure:09.5 cmH2O", " Leakage: 18 l/min", "  Flow:+02 l/min", " Abnormal Resp:07%", " SpO2 :  0%"}));
    // Three switches go off but the list shrinks from five texts to four, the last two empty: a
    // switched-off value can leave an empty box behind.
    in.flowOnLeakPlot = false;
    in.breathIndexEnabled = false;
    in.oximetry = false;
    EXPECT_EQ(texts(analysis::breathReadout(s, in, record)),
              (QStringList{" Pressure:09.5 cmH2O", " Leakage: 18 l/min", "", ""}));
}

TEST(Readouts, EmptySeriesGiveEmptyTexts)
{
    const data::GraphSeries none;
    analysis::DetailReadoutInput in;
    // Oximetry is switched on so that its box is also asked for with no points behind it.
    in.oximetry = true;
    for (const ReadoutBox &b : analysis::detailReadout(none, in, record))
        EXPECT_TRUE(b.text.isEmpty()) << qPrintable(b.seriesName);
}

TEST(Readouts, LabelNumbersFollowTheLocale)
{
    // 5.25 is an exact half in binary, and 5,3 shows that it goes up; printf's usual half-to-even
    // would give 5,2. The width of 4 counts the comma and adds the leading blank.
    EXPECT_EQ(analysis::localeNumber("%4.1f", 5.25, QLocale(QLocale::German)), " 5,3");
    EXPECT_EQ(analysis::localeNumber("%3.2f", 1.5, QLocale(QLocale::English)), "1.50");
}

// The read-outs write their numbers with the interface's decimal sign, as the pages beside them
// do; a full stop in a name stays a full stop.
TEST(Readouts, NumbersTakeTheInterfacesDecimalSign)
{
    // The destructor runs on each way out of the test, so the language set below does not leak
    // into later tests.
    struct Reset {
        ~Reset() { platform::InterfaceNumbers::reset(); }
    } reset;
    // Overrides two names and leaves the rest to record(). The second name holds a full stop,
    // which must survive when the number beside it gets a comma.
    const auto dutch = [](txt::Id id) {
        switch (txt::position(id)) {
        case 18: return QStringLiteral("Druk");
        case 313: return QStringLiteral("Abnormale ademh. ");
        }
        return record(id);
    };
    const data::GraphSeries s = detailSeries();
    analysis::DetailReadoutInput in;
    in.t = second(2);
    in.response = true;
    for (const auto &[language, pressure] : {std::pair{0x13, " Druk:11,0 cmH2O"}, std::pair{0x09, " Druk:11.0 cmH2O"}}) {
        platform::InterfaceNumbers::setLanguage(language);
        const QStringList detail = texts(analysis::detailReadout(s, in, dutch));
        EXPECT_EQ(detail.value(0), pressure) << language;
        EXPECT_EQ(detail.value(3), " Abnormale ademh. :040%") << language;
    }
    data::GraphSeries b = detailSeries();
    fill(b.Pres, 30, {9.5});
    platform::InterfaceNumbers::setLanguage(0x13);
    analysis::BreathReadoutInput breath;
    // Pres has a single point, so 9.5 is the reading whatever time the default input holds.
    EXPECT_EQ(texts(analysis::breathReadout(b, breath, dutch)).value(0), " Druk:09,5 cmH2O");
}

} // namespace readouts_test
