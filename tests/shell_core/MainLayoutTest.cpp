/*
 * Checks the arithmetic that places the controls of each page, without creating a widget. A test
 * hands a MainLayout function the page size, the controls' own sizes and sometimes flags, then
 * compares the rectangles in the returned struct with worked-out pixel values. Rectangles are x,
 * y, width, height, and those inside a panel or legend count from that container's corner. Right
 * edges are computed as x + width because QRect::right() is one less. Besides exact positions,
 * some tests check rules that hold at several sizes, such as no control running past its row.
 */
#include <gtest/gtest.h>

#include "shell/core/MainLayout.h"

#include <functional>
#include <vector>

namespace {

// The breath view's own controls: eight window buttons, the scroll bar, the pressure mean label.
MainLayout::DetailedGraphsSizes breathViewSizes()
{
    // The text sizes are left empty; each test that uses this appends its own seven.
    MainLayout::DetailedGraphsSizes own;
    for (int i = 0; i < 8; ++i)
        own.buttons << QSize(40, 20);
    own.scrollBar = {100, 17};
    own.pmean = {50, 13};
    return own;
}

} // namespace

TEST(MainLayout, DetailPageHeightsForA430)
{
    // Client height 500 gives A = 430.
    const struct {
        // The heights must fit into A. Without oximetry 132 + 132 + 165 = 429, and with it 3 * 70
        // + 87 + 129 = 426, so whole-pixel heights leave a few pixels unused and do not overrun.
        bool oximetry;
        int plot, leak, spo2, statistics;
    } cases[] = {{true, 70, 70, 87, 129}, {false, 132, 165, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.oximetry);
        MainLayout::Flags flags;
        flags.detailSpO2 = c.oximetry;
        // The controls' own sizes are left empty because only heights are compared here. The last
        // argument is the SpO2 axis range.
        const auto d = MainLayout::detailPage({1000, 500}, 5, {}, flags, {80, 100});
        EXPECT_EQ(d.plotHeight, c.plot);
        EXPECT_EQ(d.statisticsHeight, c.statistics);
        EXPECT_EQ(d.pressure.height(), c.plot);
        EXPECT_EQ(d.flow.height(), c.plot);
        EXPECT_EQ(d.leak.height(), c.leak);
        // A graph that is not shown comes back as a null QRect, whose height is 0; that is how the
        // result tells "absent" from "placed".
        EXPECT_EQ(!d.spo2.isNull(), c.oximetry);
        EXPECT_EQ(d.spo2.height(), c.spo2);
        EXPECT_EQ(!d.spo2Stat.isNull(), c.oximetry);
    }
}

TEST(MainLayout, DetailPagePlacesTreePlotsScrollBarAndButtons)
{
    // The button, scroll bar and label sizes are inputs: the layout positions them but keeps their
    // width and height, except that the scroll bar is stretched to 663.
    MainLayout::DetailSizes own;
    for (int i = 0; i < 8; ++i)
        own.buttons << QSize(60, 20);
    own.scrollBar = {100, 17};
    own.spo2Mean = {80, 13};
    own.values = {200, 15};
    // Empty sizes still get their places: the first and last of the four texts are 39 pixels
    // apart, three rows of 13.
    own.oximetryTexts = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    MainLayout::Flags flags;
    flags.detailSpO2 = true;
    const auto d = MainLayout::detailPage({1000, 500}, 5, own, flags, {80, 100});
    // The column beside the tree starts at 5 + 272 + 5 = 282 and is 1000 - 282 - 5 = 713 wide. The
    // plots stack without gaps: 15 + 70 = 85, then 155, 225, and 225 + 87 = 312 for the scroll
    // bar. The buttons follow at 312 + 17 + 5 = 334. The values label is centred over the plot:
    // 282 + (713 - 200) / 2 = 538.
    const struct {
        const char *name;
        QRect placed, expected;
    } expected[] = {
        {"TreeView2", d.tree, {5, 15, 272, 470}},
        {"RealTimePresPlot", d.pressure, {282, 15, 713, 70}},
        {"LabelValuesT", d.values, {538, 0, 200, 15}},
        {"RealTimeFlowPlot", d.flow, {282, 85, 713, 70}},
        {"RealTimeLeakPlot", d.leak, {282, 155, 713, 70}},
        {"RealTimeSpO2Plot", d.spo2, {282, 225, 713, 87}},
        {"ScrollBar2", d.scrollBar, {327, 312, 663, 17}},
        {"fullRecordingRadioBtnDetail", d.buttons.value(0), {333, 334, 60, 20}},
        {"oneHourRadioBtnDetail", d.buttons.value(1), {406, 334, 60, 20}},
        {"thirtyMinRadioBtnDetail", d.buttons.value(2), {474, 334, 60, 20}},
        {"tenMinRadioBtnDetail", d.buttons.value(3), {547, 334, 60, 20}},
        {"freeZoomingRadioBtnDetail", d.buttons.value(7), {839, 334, 60, 20}},
        {"DetailedSpO2MeanLabel", d.spo2Mean, {457, 367, 80, 13}},
        {"DetailedSpO2Stat", d.spo2Stat, {457, 380, 175, 116}},
        {"DetailedOximetry_Label", d.oximetryTexts.value(0), {702, 406, 0, 0}},
        {"DetailedSpO2Min_Label", d.oximetryTexts.value(3), {702, 445, 0, 0}},
    };
    // The table above reads the lists with value(), which yields a null rectangle for an index
    // that does not exist. A short list therefore does not crash, and these two checks name the
    // real cause.
    ASSERT_EQ(d.buttons.size(), 8);
    ASSERT_EQ(d.oximetryTexts.size(), 4);
    for (const auto &e : expected)
        EXPECT_EQ(e.placed, e.expected) << e.name;
    EXPECT_EQ(d.spo2PenWidth, 8); // 175 / (100 - 80), truncated
    EXPECT_EQ(d.leakAxisMargin, 22);

    // The same sizes are laid out again without the SpO2 plot, so the three remaining plots grow
    // and the scroll bar moves to 15 + 132 + 132 + 165 = 444.
    flags.detailSpO2 = false;
    flags.tidalVolume = true;
    const auto plain = MainLayout::detailPage({1000, 500}, 5, own, flags, {});
    EXPECT_EQ(plain.scrollBar, QRect(327, 444, 663, 17));
    EXPECT_EQ(plain.leakAxisMargin, 15);
}

TEST(MainLayout, WideWindowButtonsPushTheNextOnes)
{
    // The step of 663 / 9 = 73 is narrower than a 100 pixel button, so placing by step alone would
    // overlap them. The 8 pixel distance has to win: 327 + 100 + 8 = 435.
    const QList<QRect> p = MainLayout::windowButtons(QRect(327, 312, 663, 17), 663 / 9, {{100, 20}, {100, 20}, {100, 20}});
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].x(), 327); // not left of the scroll bar
    EXPECT_EQ(p[1].x(), 435); // 8 right of the first one's right edge
    EXPECT_EQ(p[2].x(), 543); // and the third 8 right of the second's, not over its text
}

// A row too long for its edges is packed from the left edge, then goes on in a second row;
// none runs past the right edge.
TEST(MainLayout, WindowButtonsTooWideForThePageArePacked)
{
    const QRect bar(53, 300, 495, 17);
    // The widths add up to 505. Between 5 and 560 there are 555 pixels, too few for seven gaps of
    // 8 (561) but enough for gaps of 2 (519), so one row must do. Up to 450 there are only 445,
    // less than the buttons alone, which forces the second row.
    const QList<QSize> sizes{{150, 20}, {40, 20}, {60, 20}, {60, 20}, {55, 20}, {55, 20}, {45, 20}, {40, 20}};
    const QList<QRect> one = MainLayout::windowButtons(bar, bar.width() / 8, sizes, {5, 560});
    ASSERT_EQ(one.size(), 8);
    EXPECT_EQ(one[0].x(), 5);
    for (qsizetype i = 1; i < one.size(); ++i) {
        // Packing may shrink the gap below the usual 8 pixels, but at least 2 remain, so
        // neighbours never touch.
        EXPECT_GE(one[i].x(), one[i - 1].x() + one[i - 1].width() + 2) << i;
        EXPECT_EQ(one[i].y(), one[0].y()) << i;
    }
    EXPECT_LE(one.last().x() + one.last().width(), 560);

    const QList<QRect> two = MainLayout::windowButtons(bar, bar.width() / 8, sizes, {5, 450});
    EXPECT_GT(two.last().y(), two.first().y()); // the last ones in a second row
    for (const QRect &r : two)
        EXPECT_LE(r.x() + r.width(), 450);
}

TEST(MainLayout, GraphsPages)
{
    // The page control starts 5 pixels right of the tree (5 + 247 + 5 = 257) and reaches the right
    // and bottom edges of the page.
    const auto g = MainLayout::graphsPage({1000, 600});
    EXPECT_EQ(g.tree, QRect(5, 15, 247, 570));
    EXPECT_EQ(g.pageControl, QRect(257, 15, 743, 585));

    MainLayout::DetailedGraphsSizes own = breathViewSizes();
    for (int i = 0; i < 7; ++i)
        own.texts << QSize(0, 0);
    using G = MainLayout::DetailedGraphs;
    // A pointer to member can name a single field but not a list element, so these build accessors
    // of the same call form. The inner lambda copies the index because it outlives the call that
    // made it; a reference would dangle.
    const auto text = [](int i) { return [i](const G &d) { return d.texts.value(i); }; };
    const auto button = [](int i) { return [i](const G &d) { return d.buttons.value(i); }; };
    struct Expected {
        const char *name;
        // Holds either a pointer to a data member or one of the lambdas above; std::function calls
        // both with the layout as argument.
        std::function<QRect(const G &)> placed;
        QRect rect;
    };
    // Without SpO2 three plots of 90 end at 12 + 270 = 282, where the time plot begins; with it
    // four plots of 68 end at 284. Below, the width of 535 is shared by three columns, (535 - 10)
    // / 3 = 175, or by four, (535 - 10) / 4 = 131, each starting 5 pixels after the one before.
    // Texts follow in rows of 13, with one row left free before the oximetry group: 405, then 431.
    // The histograms end at the page bottom, 392 + 138 = 530.
    const struct {
        bool spo2;
        int plot;
        std::vector<Expected> placed;
    } cases[] = {
        {false, 90,
         {{"PresPlot", &G::pressure, {5, 12, 535, 90}},
          {"LeakPlot", &G::leak, {5, 102, 535, 90}},
          {"BreaPlot", &G::breath, {5, 192, 535, 90}},
          {"TimePlot", &G::timePlot, {15, 282, 520, 50}},
          {"ScrollBar1", &G::scrollBar, {53, 332, 475, 17}},
          {"fullRecordingRadioBtnBreath", button(0), {62, 354, 40, 20}},
          {"oneHourRadioBtnBreath", button(1), {114, 354, 40, 20}},
          {"PmeanLabel", &G::pmean, {5, 379, 50, 13}},
          {"P95Label", &G::p95, {65, 379, 0, 0}},
          {"PresStat", &G::presStat, {5, 392, 175, 138}},
          {"Lmean", &G::lmean, {185, 379, 0, 0}},
          {"LeakStat", &G::leakStat, {185, 392, 175, 138}},
          {"DurIndex_Label", text(0), {365, 379, 0, 0}},
          {"ARDI_Label", text(1), {365, 392, 0, 0}},
          {"AHI_Label", text(2), {365, 405, 0, 0}},
          {"Oximetry_Label", text(3), {365, 431, 0, 0}},
          {"SpO2Min_Label", text(6), {365, 470, 0, 0}}}},
        {true, 68,
         {{"PresPlot", &G::pressure, {5, 12, 535, 68}},
          {"SpO2Plot", &G::spo2, {5, 216, 535, 68}},
          {"TimePlot", &G::timePlot, {15, 284, 520, 50}},
          {"PresStat", &G::presStat, {5, 394, 131, 136}},
          {"LeakStat", &G::leakStat, {141, 394, 131, 136}},
          {"SpO2MeanLabel", &G::spo2Mean, {277, 381, 0, 0}},
          {"SpO2Stat", &G::spo2Stat, {277, 394, 131, 136}},
          {"DurIndex_Label", text(0), {413, 381, 0, 0}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spo2);
        const auto d = MainLayout::detailedGraphsPage({540, 530}, own, c.spo2, {80, 100});
        EXPECT_EQ(d.plotHeight, c.plot);
        EXPECT_EQ(!d.spo2.isNull(), c.spo2);
        for (const Expected &e : c.placed)
            EXPECT_EQ(e.placed(d), e.rect) << e.name;
        // The pen is as wide as one step of the axis: 131 / (100 - 80) = 6.55, truncated to 6.
        // Without the histogram it is 0.
        EXPECT_EQ(d.spo2PenWidth, c.spo2 ? 6 : 0);
    }
}

TEST(MainLayout, CalendarPage)
{
    MainLayout::CalendarSizes own;
    own.dataLabel = {80, 20};
    own.startPicker = {100, 22};
    own.auLabel = {20, 20};
    own.endPicker = {100, 22};
    own.reset = {75, 25};
    own.useTitle = {120, 20};
    own.pressureTitle = {100, 20};
    own.ahiTitle = {90, 20};
    own.useDate = {40, 15};
    own.useUnit = {50, 15};
    // noOfEpisodes, averageDuration, averageUsage, averageMaskOff, meanAHI, daysOfUsage
    own.rows = QList<QSize>(MainLayout::kStatisticsRows, QSize(10, 15));
    // These are positions in the list of row sizes and in the returned rows, so their order must
    // follow the order of the rows.
    enum { Episodes, AverageDuration, AverageUsage, AverageMaskOff, MeanAhi, DaysOfUsage };
    const auto p = MainLayout::calendarPage({1000, 600}, {1000, 600}, own, true);
    // The date controls run from left to right: 250 + 80 + 10 = 340, then 450 and 480, with a
    // wider gap of 20 before the reset button. Statistics rows step by their height, so the fourth
    // is at 55 + 3 * 15 = 100. Each plot title sits directly on its plot, and three blocks of 20 +
    // 130 fill the page from 150 to 600. Titles are centred over the plots: 440 + 120 / 2 = 500.
    const struct {
        const char *name;
        QRect placed;
        QRect expected;
    } placed[] = {{"DataLabel", p.dataLabel, {250, 15, 80, 20}},
                  {"CompDateStart", p.startPicker, {340, 15, 100, 22}},
                  {"AuLabel", p.auLabel, {450, 15, 20, 20}},
                  {"CompDateEnd", p.endPicker, {480, 15, 100, 22}},
                  {"ResetButton", p.reset, {600, 15, 75, 25}},
                  {"Label1Stat", p.label1Stat, {12, 55, 325, 95}},
                  {"Label3Stat", p.label3Stat, {357, 55, 162, 95}},
                  {"noOfEpisodesLabel", p.rows.value(Episodes), {519, 55, 325, 15}},
                  {"averageMaskOffLabel", p.rows.value(AverageMaskOff), {519, 100, 325, 15}},
                  {"meanAHILabel", p.rows.value(MeanAhi), {519, 115, 325, 15}},
                  {"daysOfUsageLabel", p.rows.value(DaysOfUsage), {519, 130, 325, 15}},
                  {"Label4Stat", p.label4Stat, {864, 55, 162, 95}},
                  {"UseTimeLabel", p.useTitle, {440, 150, 120, 20}},
                  {"sp_XYPlot5", p.usePlot, {100, 170, 800, 130}},
                  {"PresLabel", p.pressureTitle, {450, 300, 100, 20}},
                  {"sp_XYPlot4", p.pressurePlot, {100, 320, 800, 130}},
                  {"AHIPlotLabel", p.ahiTitle, {455, 450, 90, 20}},
                  {"AHIPlot", p.ahiPlot, {100, 470, 800, 130}},
                  {"Labelx5", p.useDate, {857, 270, 40, 15}},
                  {"Labely5", p.useUnit, {50, 170, 50, 15}}};
    for (const auto &e : placed)
        EXPECT_EQ(e.placed, e.expected) << e.name;

    // Without AHI values the days of usage come directly under the mask-off time.
    const auto q = MainLayout::calendarPage({1000, 600}, {1000, 600}, own, false);
    EXPECT_EQ(q.rows.value(DaysOfUsage).y(), 115);
    // The unused row is not dropped but swaps places with the days of usage, so the two cannot
    // overlap.
    EXPECT_EQ(q.rows.value(MeanAhi).y(), 130);

    // A low page keeps every statistics row above the plots, which share what is left.
    const auto low = MainLayout::calendarPage({1000, 400}, {1000, 400}, own, true);
    // The caption shrinks from 95 to exactly six rows of 15, the least that still holds all of
    // them.
    EXPECT_EQ(low.label1Stat.height(), 6 * 15);
    EXPECT_LE(low.rows.value(DaysOfUsage).bottom(), low.useTitle.top());
    EXPECT_LE(low.ahiPlot.y() + low.ahiPlot.height(), 400);
    // The height that remains is divided evenly; no single plot takes the whole loss.
    EXPECT_EQ(low.pressurePlot.height(), low.usePlot.height());

    // Captions wider than their share of the page move the values, not into them.
    own.label1Stat = {400, 90};
    // The sizes are changed only now, after the three layouts above were computed from the
    // original ones. The second row is widened, yet the first row is checked below, because all
    // values share the width of the widest.
    own.rows[AverageDuration] = {360, 15};
    const auto wide = MainLayout::calendarPage({1000, 600}, {1000, 600}, own, true);
    // A column is 10 pixels wider than its longest text (400 + 10), and the next starts 20 further
    // on. The value column follows the same rule, 360 + 10 = 370.
    EXPECT_EQ(wide.label1Stat.width(), 410);
    EXPECT_EQ(wide.label3Stat.x(), 12 + 410 + 20);
    EXPECT_EQ(wide.rows.value(Episodes).width(), 370);
    EXPECT_EQ(wide.label4Stat.x(), wide.rows.value(Episodes).x() + 370 + 20);
}

TEST(MainLayout, UsageProfileColumns)
{
    const int G = 981;
    // Each set of widths adds up to the full 981, with the second column taking what the others
    // leave. Capability E adds 140 + 50, so it falls from 546 to 356; capability F adds 50, giving
    // 496. On K6 the fourth column gives up 61 pixels (183 to 122) and the second gains them.
    const struct {
        const char *model;
        bool e, f, k6;
        QList<int> widths;
    } cases[] = {
        {"four columns", false, false, false, {102, 546, 150, 183}},
        {"four columns on K6", false, false, true, {102, 607, 150, 122}},
        {"capability E", true, false, false, {102, 356, 150, 183, 140, 50}},
        {"capability F", false, true, false, {102, 496, 150, 183, 50}},
    };
    for (const auto &c : cases) {
        MainLayout::Flags flags;
        flags.capabilityE = c.e;
        flags.capabilityF = c.f;
        flags.noAhi = c.k6;
        EXPECT_EQ(MainLayout::usageProfileColumns(G, flags), c.widths) << c.model;
        // The count comes from a separate function and must agree with the list of widths for the
        // same flags.
        EXPECT_EQ(MainLayout::usageProfileColumnCount(flags), c.widths.size()) << c.model;
    }

    // The legend's labels: ramp, session, alert.
    const auto u = MainLayout::usageProfilePage({1000, 600}, G, {{60, 15}, {70, 15}, {50, 15}}, {});
    EXPECT_EQ(u.grid, QRect(7, 20, 985, 555));
    EXPECT_EQ(u.legend, QRect(114, 0, 546, 20));
    // The labels start 546 / 3 = 182 pixels apart whatever their widths, and count from the
    // legend's left edge, not from the page's.
    EXPECT_EQ(u.legendLabels, (QList<QRect>{{61, 0, 60, 15}, {243, 0, 70, 15}, {425, 0, 50, 15}}));
}

TEST(MainLayout, PatientPanel)
{
    using P = MainLayout::PatientPanel;
    const P p = MainLayout::patientPanel({900, 600});
    // The boxes stack without gaps: 225, 225 + 148 = 373, 373 + 76 = 449. Panels count from their
    // box and fields from their panel, which is why Panel1 and Panel8 share the same corner. Most
    // rows are split into sixths, 890 / 6 = 148, or quarters, 890 / 4 = 222. Fields of 24 are
    // centred in height: (41 - 24) / 2 = 8 and (56 - 24) / 2 = 16.
    const struct {
        const char *name;
        // A pointer to member lets the table name a field before any layout is chosen, and the
        // loops below apply the same idea to several layouts.
        QRect P::*place;
        QRect rect;
    } expected[] = {{"GBoxPatientId", &P::patientIdBox, {0, 0, 900, 225}},
                    {"Panel1", &P::panel1, {5, 15, 890, 41}},
                    {"Panel5", &P::panel5, {5, 179, 890, 41}},
                    {"NameLabel", &P::nameLabel, {0, 0, 148, 41}},
                    {"NameEdit", &P::nameEdit, {148, 8, 148, 24}},
                    {"FirstnameLabel", &P::firstnameLabel, {296, 0, 148, 41}},
                    {"SexEdit", &P::sexEdit, {740, 8, 50, 24}},
                    {"IMCEdit", &P::bmiEdit, {740, 8, 148, 24}},
                    {"GBoxAdminInfo", &P::adminInfoBox, {0, 225, 900, 148}},
                    {"Panel8", &P::panel8, {5, 15, 890, 42}},
                    {"InsEdit", &P::insEdit, {222, 9, 222, 24}},
                    {"AdmNotesEdit", &P::admNotesEdit, {666, 9, 222, 24}},
                    {"GBoxDevice", &P::deviceBox, {0, 373, 900, 76}},
                    {"firmLabPanel", &P::firmLabPanel, {5, 15, 890, 56}},
                    {"FirmwareEdit", &P::firmwareEdit, {148, 16, 163, 24}},
                    {"MaskLabel", &P::maskLabel, {311, 0, 148, 56}},
                    {"SerialNbEdit", &P::serialNbEdit, {755, 16, 135, 24}},
                    {"AdressEdit", &P::adressEdit, {148, 8, 296, 24}},
                    {"CityEdit", &P::cityEdit, {592, 8, 296, 24}},
                    {"GroupBoxNotes", &P::notesBox, {0, 449, 900, 150}},
                    {"NotesMemo", &P::notesMemo, {10, 20, 880, 120}}};
    for (const auto &e : expected)
        EXPECT_EQ(p.*e.place, e.rect) << e.name;
    // Every field and label ends inside its row, at every width.
    const std::pair<const char *, QRect P::*> rows[] = {{"Panel1", &P::panel1}, {"Panel2", &P::panel2}, {"Panel3", &P::panel3},
                                                        {"Panel4", &P::panel4}, {"Panel5", &P::panel5}, {"Panel8", &P::panel8},
                                                        {"Panel9", &P::panel9}, {"Panel10", &P::panel10},
                                                        {"firmLabPanel", &P::firmLabPanel}};
    // Fields standing at the right end of a row; if these fit, the ones to their left do too.
    const std::pair<const char *, QRect P::*> lasts[] = {
        {"SexEdit", &P::sexEdit},     {"SSNBEdit", &P::ssnbEdit},   {"CityEdit", &P::cityEdit},
        {"Phone2Edit", &P::phone2Edit}, {"IMCEdit", &P::bmiEdit},   {"InsNbEdit", &P::insNbEdit},
        {"HosEdit", &P::hosEdit},     {"AdmNotesEdit", &P::admNotesEdit}, {"SerialNbEdit", &P::serialNbEdit}};
    // The widths are not all multiples of six or four, so rounding in the column widths gets
    // tested as well.
    for (int width : {780, 900, 1016, 1592}) {
        const P q = MainLayout::patientPanel({width, 600});
        for (const auto &[row, place] : rows)
            EXPECT_LE((q.*place).x() + (q.*place).width(), width - 5) << row;
        // The limit is 5 tighter than for the rows because these positions count from the row,
        // which itself begins 5 pixels in: at 900 a row is 890 wide.
        for (const auto &[last, place] : lasts)
            EXPECT_LE((q.*place).x() + (q.*place).width(), width - 10) << last << " at " << width;
    }
}

// The statistics texts beside the histograms keep their longest text whole: the histograms give
// them the room they lack, down to a least width.
TEST(MainLayout, BreathStatisticsTextsKeepTheirLongestTextWhole)
{
    MainLayout::DetailedGraphsSizes own = breathViewSizes();
    // None, a long text that can still be fitted, and one that cannot: 560 - 400 leaves 160
    // pixels, less than three histograms of the least width 60 need.
    for (const int longest : {0, 170, 400}) {
        SCOPED_TRACE(longest);
        // The sizes are reused between rounds. Without clearing, new entries would be appended
        // behind the old ones and index 5 would still hold the first round's text.
        own.texts.clear();
        for (int i = 0; i < 7; ++i)
            own.texts << QSize(i == 5 ? longest : 60, 13);
        const auto g = MainLayout::detailedGraphsPage({560, 460}, own, true, {});
        const int right = g.pressure.x() + g.pressure.width();
        if (longest <= 170) {
            EXPECT_LE(g.texts.value(5).x() + longest, right);
        }
        // At 400 this floor wins over keeping the text whole, so the histograms stay readable.
        EXPECT_GE(g.presStat.width(), 60);
        // The histograms give up room evenly, so they remain equally wide.
        EXPECT_EQ(g.leakStat.width(), g.presStat.width());
    }
    // Wide enough, the columns keep their quarters.
    own.texts.clear();
    for (int i = 0; i < 7; ++i)
        own.texts << QSize(60, 13);
    EXPECT_EQ(MainLayout::detailedGraphsPage({1000, 600}, own, true, {}).presStat.width(), (995 - 10) / 4);
}
