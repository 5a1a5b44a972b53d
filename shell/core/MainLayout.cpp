/*
 * Turns page sizes, the controls' own text sizes and feature flags into rectangles for five kinds
 * of page, without creating or moving any control. Nothing is kept between calls: a page function
 * fills a fresh result from the top down, and later places are measured from rectangles already in
 * it, so the order of the statements matters. Both recording views send their window buttons
 * through windowButtons, which falls back to packedButtons when the row is too long. A second row
 * of buttons then moves the statistics below it, or takes height from them.
 */
#include "shell/core/MainLayout.h"

#include <QStringList>
#include <algorithm>

namespace {

// A caption at a plot's edge stands this far inside it, clear of the plot's frame.
constexpr int kPlotFrameInset = 3;

// Room a group box takes for its caption above the first row and for its border.
constexpr int kGroupCaption = 15;
constexpr int kGroupBorder = 5;

// A histogram never narrower than this, however long the texts beside it.
constexpr int kLeastHistogramWidth = 60;
// Window buttons packed for a narrow page keep this much apart.
constexpr int kLeastButtonGap = 2;

QRect at(int left, int top, QSize size) { return QRect(left, top, size.width(), size.height()); }
// QRect::right() and bottom() name the last pixel inside, one less than these. With the edge just
// past the rectangle, the next one can start exactly there without overlap or gap.
int rightOf(const QRect &r) { return r.x() + r.width(); }
int bottomOf(const QRect &r) { return r.y() + r.height(); }

} // namespace

// Spreads the column over the axis units, so a bar one unit wide fills its share: 100 pixels over
// the range 0 to 30 give a pen of 3. Truncating keeps the bars together, here 90 pixels, within
// the column.
int MainLayout::penWidth(int columnWidth, AxisRange axis)
{
    const double range = axis.max - axis.min;
    // An empty axis range would divide by zero: keep a hairline pen.
    if (!(range > 0))
        return 1;
    return static_cast<int>(columnWidth / range);
}

// The date row and the plots are measured from `client`, the statistics block mainly from `full`.
// The block has to be placed before the plots, because they start at its bottom edge.
MainLayout::CalendarPlaces MainLayout::calendarPage(QSize client, QSize full, const CalendarSizes &own, bool capabilityH)
{
    CalendarPlaces p;
    const int CW = client.width(), CH = client.height();
    const int W = full.width(), H = full.height();

    // The date row is a chain: only the first control has a place of its own, and a wider text
    // pushes all controls after it to the right.
    p.dataLabel = at(CW / 4, 15, own.dataLabel);
    p.startPicker = at(rightOf(p.dataLabel) + 10, 15, own.startPicker);
    p.auLabel = at(rightOf(p.startPicker) + 10, 15, own.auLabel);
    p.endPicker = at(rightOf(p.auLabel) + 10, 15, own.endPicker);
    p.reset = at(rightOf(p.endPicker) + 20, p.endPicker.y(), own.reset);

    // A list shorter than the row number yields an empty size, so missing captions neither widen
    // the column nor read past the end.
    const auto rowSize = [&own](int row) { return row < own.rows.size() ? own.rows[row] : QSize(0, 0); };
    // With H = 580 and a date label 13 high the block starts at 48 and its quarter share is 145 -
    // 48 = 97. Six rows of 13 need 78, so 97 stands; six rows of 20 need 120 and win.
    const int statTop = bottomOf(p.dataLabel) + 20;
    const int statWidth = (W - (CW / 80) * 2) / 3;
    // Captions keep one line: a column wider than its share moves the columns right of it.
    const int captionRoom = 10;
    // The rows beside Label4Stat are as high as one of its lines, so each value stands on its row.
    const int rowHeight = own.rowHeight >= 0 ? own.rowHeight : rowSize(0).height();
    // Without AHI values the days of usage come directly under the mask-off time.
    const QList<int> order = capabilityH ? QList<int>{0, 1, 2, 3, 4, 5} : QList<int>{0, 1, 2, 3, 5, 4};
    // A low window still shows every row of statistics; the plots below share what is left.
    const int statHeight = std::max({H / 4 - statTop, int(order.size()) * rowHeight, own.label1Stat.height(), own.label3Stat.height()});
    p.label1Stat = QRect(W / 80, statTop, std::max(statWidth, own.label1Stat.width() + captionRoom), statHeight);
    p.label3Stat = QRect(rightOf(p.label1Stat) + 20, statTop, statWidth / 2, p.label1Stat.height());

    // One width serves all the rows: the longest caption sets it, and Label4Stat then starts 20
    // pixels to the right of that common edge.
    int rowWidth = statWidth;
    for (int row : order)
        rowWidth = std::max(rowWidth, rowSize(row).width() + captionRoom);
    const int column = rightOf(p.label3Stat);
    // The list gets its full length first because the loop writes by row number, not by screen
    // position. Without AHI, row 5 is placed fifth and row 4 sixth, yet callers still find each
    // under its own number.
    p.rows = QList<QRect>(kStatisticsRows);
    for (int i = 0; i < order.size(); ++i)
        p.rows[order[i]] = QRect(column, p.label1Stat.y() + i * rowHeight, rowWidth, rowHeight);
    p.label4Stat = QRect(column + rowWidth + 20, p.label1Stat.y(), p.label3Stat.width(), p.label3Stat.height());

    // Three plots, each under its centred title, all as large as the first.
    const int plotLeft = CW / 10;
    const int plotWidth = CW - (CW / 10) * 2;
    int top = bottomOf(p.label1Stat);
    int plotHeight = 0;
    // The table holds pointers into `p`, so the loop below fills the result directly. The address
    // of usePlot also serves to recognise the first pass.
    const struct {
        QSize title;
        QRect *titleAt;
        QRect *plotAt;
    } plots[] = {{own.useTitle, &p.useTitle, &p.usePlot},
                 {own.pressureTitle, &p.pressureTitle, &p.pressurePlot},
                 {own.ahiTitle, &p.ahiTitle, &p.ahiPlot}};
    const int titlesHeight = own.useTitle.height() + own.pressureTitle.height() + own.ahiTitle.height();
    // The height is settled in the first pass, while `top` is still the bottom of the statistics,
    // and the other plots reuse it. With CH = 580, top = 165 and titles of 15, the limits are 145
    // - 15 = 130 and (580 - 165 - 45) / 3 = 123. At 123 the last plot ends at 579, still on the
    // page.
    for (const auto &plot : plots) {
        const QRect title = at(CW / 2 - plot.title.width() / 2, top, plot.title);
        if (plot.plotAt == &p.usePlot)
            plotHeight = std::min(CH / 4 - title.height(), (CH - top - titlesHeight) / 3);
        *plot.titleAt = title;
        *plot.plotAt = QRect(plotLeft, bottomOf(title), plotWidth, plotHeight);
        top = bottomOf(*plot.plotAt);
    }

    // The date captions have their top 30 pixels above the plot's bottom edge whatever their
    // height; only their width decides where they start.
    auto bottomRight = [](QSize s, const QRect &r) { return at(rightOf(r) - kPlotFrameInset - s.width(), bottomOf(r) - 30, s); };
    p.useDate = bottomRight(own.useDate, p.usePlot);
    p.pressureDate = bottomRight(own.pressureDate, p.pressurePlot);
    p.ahiDate = bottomRight(own.ahiDate, p.ahiPlot);
    // A unit ends exactly at the plot's left edge, in the page margin, level with the plot's top.
    auto leftOf = [](QSize s, const QRect &r) { return at(r.x() - s.width(), r.y(), s); };
    p.useUnit = leftOf(own.useUnit, p.usePlot);
    p.pressureUnit = leftOf(own.pressureUnit, p.pressurePlot);
    return p;
}

// Stacks the labels with 5 pixels between them, so heights of 13 give tops of 0, 18 and 36. An
// empty size still takes its gap.
MainLayout::CalendarLegend MainLayout::calendarLegend(const CalendarSizes &own)
{
    CalendarLegend l;
    l.mask = at(2, 0, own.legendMask);
    l.device = at(2, bottomOf(l.mask) + 5, own.legendDevice);
    l.minimum = at(2, bottomOf(l.device) + 5, own.legendMinimum);
    return l;
}

// When both flags are set, capabilityE wins. usageProfileColumns tests the flags in the same
// order, and must keep doing so, or it would write to columns the list does not have.
int MainLayout::usageProfileColumnCount(const Flags &flags)
{
    if (flags.capabilityE)
        return 6;
    if (flags.capabilityF)
        return 5;
    return 4;
}

// Column 1, which carries the bars, takes what the others leave, so the widths always add up to G
// and no truncated pixel is lost. With G = 700 and capabilityE the others are 67, 107, 136, 100
// and 50, which leaves 240 for the bars.
QList<int> MainLayout::usageProfileColumns(int G, const Flags &flags)
{
    QList<int> w(usageProfileColumnCount(flags), 0);
    w[0] = G / 8 - 20;
    w[2] = G * 2 / 13;
    if (flags.capabilityE) {
        w[3] = G / 6 + 20;
        w[4] = G / 7;
        w[5] = 50;
    } else if (flags.capabilityF) {
        w[3] = G / 6 + 20;
        w[4] = 50;
    } else {
        w[3] = flags.noAhi ? G / 8 : G / 6 + 20;
    }
    int others = 0;
    for (int i = 0; i < w.size(); ++i)
        if (i != 1)
            others += w[i];
    w[1] = G - others;
    return w;
}

// The 20 pixels left free at the top are the line in which usageProfilePage puts the legend. Of
// the other margins, 8 pixels stay free at the right and 25 at the bottom.
QRect MainLayout::usageProfileGrid(QSize page)
{
    return QRect(7, 20, page.width() - 15, page.height() - 45);
}

MainLayout::UsageProfile MainLayout::usageProfilePage(QSize page, int gridClientWidth, const QList<QSize> &legendLabels,
                                                     const Flags &flags)
{
    UsageProfile u;
    u.grid = usageProfileGrid(page);
    u.columnWidths = usageProfileColumns(gridClientWidth, flags);
    // The legend is one line of 20 pixels over the bar column; each label centred in its third.
    u.legend = QRect(u.grid.x() + u.columnWidths[0] + 5, 0, u.columnWidths[1], 20);
    // Only the first label's own width sets the start; the others follow at steps of one third.
    // With thirds of 80 and a first label 30 wide, the labels start at 25, 105 and 185.
    const int third = u.legend.width() / 3;
    int left = 0;
    for (qsizetype i = 0; i < legendLabels.size(); ++i) {
        left = i == 0 ? (third - legendLabels[i].width()) / 2 : left + third;
        u.legendLabels << at(left, 0, legendLabels[i]);
    }
    return u;
}

// Buttons start one ninth of the scroll bar apart, the third one 5 pixels earlier. With a bar of
// 450, a first cell of 50 and buttons 48 wide, the first two start at 1 and 51 from the bar's
// left; the third would start at 96, inside the second, which ends at 99, and moves to 107.
QList<QRect> MainLayout::windowButtons(QRect scrollBar, int firstCell, const QList<QSize> &sizes, std::pair<int, int> row)
{
    QList<QRect> out;
    const int top = bottomOf(scrollBar) + 5;
    const int step = scrollBar.width() / 9;
    QRect previous;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes[i];
        int left;
        if (i == 0)
            left = std::max(scrollBar.x() + (firstCell - size.width()) / 2, scrollBar.x());
        else
            left = previous.x() + step - (i == 2 ? 5 : 0);
        // A button wider than the step would lie over the next one's text: it pushes it on.
        if (i > 0 && left < rightOf(previous))
            left = rightOf(previous) + 8;
        previous = at(left, top, size);
        out << previous;
    }
    // No button starts before the end of the one before it, so the last one reaches furthest right
    // and is the only one to check against the edge.
    if (out.isEmpty() || rightOf(out.last()) <= row.second)
        return out;
    return packedButtons(row.first, top, sizes, row.second);
}

// Buttons side by side from `left`, as close as need be, in as many rows as the edge asks.
QList<QRect> MainLayout::packedButtons(int left, int top, const QList<QSize> &sizes, int rightEdge)
{
    // The spare width is shared among the gaps, within 2 to 8 pixels. Eight buttons of 45 in a row
    // of 400 leave 40, hence gaps of 5. Eight of 52 are too long even without gaps, so the gap is
    // 2 and the eighth button starts a second row.
    int total = 0;
    for (const QSize &s : sizes)
        total += s.width();
    const int gaps = int(sizes.size()) - 1;
    const int gap = gaps > 0 ? std::clamp((rightEdge - left - total) / gaps, kLeastButtonGap, 8) : 0;
    QList<QRect> out;
    int x = left, y = top, rowHeight = 0;
    for (const QSize &s : sizes) {
        // The test on `x` keeps a button wider than the whole row at the row's start; without it
        // such a button would leave an empty row above itself.
        if (x > left && x + s.width() > rightEdge) {
            x = left;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        out << at(x, y, s);
        x += s.width() + gap;
        rowHeight = std::max(rowHeight, s.height());
    }
    return out;
}

int MainLayout::lowestBottom(const QList<QRect> &rects, int otherwise)
{
    // Starts from a real rectangle, because starting from `otherwise` would turn that value into a
    // lower limit for a list that has entries.
    int bottom = rects.isEmpty() ? otherwise : bottomOf(rects.first());
    for (const QRect &r : rects)
        bottom = std::max(bottom, bottomOf(r));
    return bottom;
}

MainLayout::DetailPage MainLayout::detailPage(QSize client, int treeLeft, const DetailSizes &own, const Flags &flags, AxisRange spo2Axis)
{
    DetailPage d;
    const int CW = client.width(), CH = client.height();

    d.tree = QRect(treeLeft, 15, (CW - 30) / 4 + 30, CH - 30);

    // The last plot is a quarter higher than the others. With oximetry the stack is 4.25 P, hence
    // 4/17 of the plots' share; without it 3.25 P, hence 4/13 of A. For CH = 580, A is 510 and P
    // is 83 or 156.
    const int A = CH - 70;
    // The single-precision value lies just under 0.7, so 510 * share truncates to 356, where a
    // double 0.7 would give 357. Changing the type can move the plots by a pixel.
    const double share = static_cast<double>(kOximetryShare);
    int P, leakHeight, spo2Height = 0;
    if (flags.detailSpO2) {
        P = static_cast<int>(A * share) * 4 / 17;
        leakHeight = P;
        spo2Height = static_cast<int>(P * 1.25);
        d.statisticsHeight = static_cast<int>(A * (1.0 - share));
    } else {
        P = A * 4 / 13;
        leakHeight = static_cast<int>(P * 1.25);
    }
    d.plotHeight = P;

    const int plotLeft = rightOf(d.tree) + 5;
    d.pressure = QRect(plotLeft, d.tree.y(), CW - 5 - plotLeft, P);
    d.flow = QRect(d.pressure.x(), bottomOf(d.pressure), d.pressure.width(), P);
    d.leak = QRect(d.pressure.x(), bottomOf(d.flow), d.pressure.width(), leakHeight);
    QRect lowest = d.leak;
    if (flags.detailSpO2) {
        d.spo2 = QRect(d.pressure.x(), bottomOf(d.leak), d.pressure.width(), spo2Height);
        lowest = d.spo2;
    }
    d.values = at(d.pressure.x() + d.pressure.width() / 2 - own.values.width() / 2, 0, own.values);

    // The bar starts 45 pixels inside the plot and ends 5 before its right edge. The buttons may
    // use the full width of the plot, since their row limits are the plot's edges.
    d.scrollBar = QRect(d.pressure.x() + 45, bottomOf(lowest), d.pressure.width() - 50, own.scrollBar.height());
    d.buttons = windowButtons(d.scrollBar, d.scrollBar.width() / 9, own.buttons, {d.pressure.x(), rightOf(d.pressure)});

    d.leakAxisMargin = flags.tidalVolume ? 15 : 22;

    if (flags.detailSpO2) {
        const int C = static_cast<int>((d.pressure.width() - 10) * 0.25);
        const int X1 = d.pressure.x() + C;
        const int X2 = static_cast<int>((d.pressure.width() - 10) * 0.1) + X1 + C;
        const int L = own.spo2Mean.height();
        // Without buttons this is the line where their top would be, so the panel below keeps a
        // sensible start.
        const int buttonsBottom = lowestBottom(d.buttons, bottomOf(d.scrollBar) + 5);
        // A second row of buttons takes its height from the histogram.
        const int secondRow = d.buttons.isEmpty() ? 0 : buttonsBottom - bottomOf(d.buttons.first());
        d.spo2Mean = at(X1, buttonsBottom + L, own.spo2Mean);
        // What a second button row adds to the top is taken off the height again, so the
        // histogram's bottom edge stays where it is with one row.
        d.spo2Stat = QRect(X1, d.spo2Mean.y() + L, C, d.statisticsHeight - L - secondRow);
        d.spo2PenWidth = penWidth(C, spo2Axis);
        for (qsizetype i = 0; i < own.oximetryTexts.size(); ++i)
            d.oximetryTexts << at(X2, d.spo2Stat.y() + (2 + int(i)) * L, own.oximetryTexts[i]);
    }
    return d;
}

MainLayout::GraphsPage MainLayout::graphsPage(QSize client)
{
    GraphsPage g;
    const int CW = client.width(), CH = client.height();
    g.tree = QRect(5, 15, (CW - 10) / 4, CH - 30);
    // The page control runs to the right and bottom edges of the client area, while the tree stops
    // 15 pixels above the bottom.
    g.pageControl = QRect(rightOf(g.tree) + 5, 15, CW - g.tree.x() - g.tree.width() - 5, CH - 15);
    return g;
}

MainLayout::DetailedGraphs MainLayout::detailedGraphsPage(QSize client, const DetailedGraphsSizes &own, bool spo2Enabled,
                                                          AxisRange spo2Axis)
{
    DetailedGraphs g;
    const int A = client.height() - 30;
    // Four plots of 3/22 or three of 4/22 take the same 12/22 of the height, so what follows
    // starts at nearly the same place with or without oximetry. For A = 440 that is 4 * 60 or 3 *
    // 80, both 240.
    const int P = spo2Enabled ? A * 3 / 22 : A * 4 / 22;
    g.plotHeight = P;

    g.pressure = QRect(5, 12, client.width() - 5, P);
    const QRect pres = g.pressure;
    g.timeLabel = at(pres.width() / 2 - own.timeLabel.width() / 2, 0, own.timeLabel);
    g.leak = QRect(pres.x(), pres.y() + P, pres.width(), P);
    g.breath = QRect(pres.x(), g.leak.y() + P, pres.width(), P);
    QRect last = g.breath;
    if (spo2Enabled) {
        g.spo2 = QRect(pres.x(), g.breath.y() + P, pres.width(), P);
        last = g.spo2;
    }
    g.timePlot = QRect(pres.x() + 10, last.y() + P, pres.width() - 15, 50);
    g.scrollBar = QRect(g.timePlot.x() + 38, bottomOf(g.timePlot), g.timePlot.width() - 45, own.scrollBar.height());
    g.buttons = windowButtons(g.scrollBar, g.scrollBar.width() / 8, own.buttons, {pres.x(), rightOf(pres)});

    // The statistics stand under the buttons, a second row of them too.
    const int secondRow = g.buttons.isEmpty() ? 0 : lowestBottom(g.buttons, 0) - bottomOf(g.buttons.first());
    const int Y0 = bottomOf(g.scrollBar) + 30 + secondRow;
    const int L = own.pmean.height();
    const int Y1 = Y0 + L;
    const int histHeight = client.height() - Y1;
    const int histograms = spo2Enabled ? 3 : 2;
    int C = (pres.width() - 10) / (histograms + 1);
    // The texts' column keeps its longest text whole; the histograms give it the room it lacks.
    int textWidth = 0;
    for (const QSize &t : own.texts)
        textWidth = std::max(textWidth, t.width());
    // With a plot width of 610, three histograms and a longest text of 200, the even share of 150
    // shrinks to 410 / 3 - 5 = 131; the texts then start 408 pixels in and end at 608. The least
    // width is applied last, so on a very narrow page it wins over the room for the texts.
    C = std::max(std::min(C, (pres.width() - textWidth) / histograms - 5), kLeastHistogramWidth);
    const int X0 = pres.x();
    const int X1 = X0 + C + 5;
    const int X2 = X1 + C + 5;
    // With only two histograms the texts move up into the column the third would have had.
    const int X3 = (spo2Enabled ? X2 : X1) + C + 5;

    g.pmean = at(X0, Y0, own.pmean);
    g.p95 = at(rightOf(g.pmean) + 10, Y0, own.p95);
    g.presStat = QRect(X0, Y1, C, histHeight);
    g.lmean = at(X1, Y0, own.lmean);
    g.leakStat = QRect(X1, Y1, C, histHeight);
    if (spo2Enabled) {
        g.spo2Mean = at(X2, Y0, own.spo2Mean);
        g.spo2Stat = QRect(X2, Y1, C, histHeight);
        g.spo2PenWidth = penWidth(C, spo2Axis);
    }
    // The statistics texts stand in rows; the oximetry ones after an empty row, which a page
    // too low for it leaves out.
    const bool room = Y0 + 8 * L <= client.height();
    const int rows[] = {0, 1, 2, room ? 4 : 3, room ? 5 : 4, room ? 6 : 5, room ? 7 : 6};
    // `rows` has seven entries, so further texts get no place and the result can be shorter than
    // the list passed in.
    for (qsizetype i = 0; i < own.texts.size() && i < 7; ++i)
        g.texts << at(X3, Y0 + rows[i] * L, own.texts[i]);
    return g;
}

// The layout is written as tables of pointers to members, which the lambda `rows` walks to fill
// `p`. Boxes are stacked in the panel, but rows are relative to their box and cells to their row,
// so each level starts again near 0.
MainLayout::PatientPanel MainLayout::patientPanel(QSize panel)
{
    using P = PatientPanel;
    using Place = QRect P::*;
    P p;
    const int PH = panel.height(), PW = panel.width();

    struct Cell {
        Place place;
        enum Kind { Label, Field } kind;
        int extraWidth; // added to the cell width K
        int fixedWidth; // used instead of K when not 0
        int cells = 1;  // cells of width K the control spans
    };
    using Row = std::initializer_list<Cell>;

    // Lays out the rows of one box; `fieldTop` of -1 centres fields in the row.
    auto rows = [&](Place box, int boxTop, int boxHeight, int cells, std::initializer_list<Place> rowPlaces,
                    std::initializer_list<Row> contents, int rowHeight, int fieldTop) {
        const QRect boxRect(0, boxTop, PW, boxHeight);
        p.*box = boxRect;
        const int K = (boxRect.width() - 10) / cells;
        // Row places and row contents advance together and only the places end the loop, so every
        // place needs its own list of cells.
        auto rowPlace = rowPlaces.begin();
        auto content = contents.begin();
        for (int r = 0; rowPlace != rowPlaces.end(); ++r, ++rowPlace, ++content) {
            p.**rowPlace = QRect(kGroupBorder, kGroupCaption + r * rowHeight, boxRect.width() - 2 * kGroupBorder, rowHeight);
            const int editTop = fieldTop >= 0 ? fieldTop : (rowHeight - kEditHeight) / 2;
            int left = 0;
            const int rowWidth = boxRect.width() - 2 * kGroupBorder;
            // With PW = 610 and six cells, K is 100 and the row 600 wide. The firmware field's
            // extra 15 brings the first five cells to 515, so the last one is cut from 100 to 85.
            for (const Cell &cell : *content) {
                // No cell runs past the end of its row.
                const int width = std::min(cell.fixedWidth ? cell.fixedWidth : K * cell.cells + cell.extraWidth, rowWidth - left);
                if (cell.kind == Cell::Label)
                    p.*cell.place = QRect(left, 0, width, rowHeight);
                else
                    p.*cell.place = QRect(left, editTop, width, kEditHeight);
                left += width;
            }
        }
        return boxRect;
    };
    const auto L = Cell::Label;
    const auto F = Cell::Field;

    // The four box heights share out the panel: 1/3, 2/9, 1/9 and 1/3 of PH, with +25, +15, +10
    // and -50 cancelling out. Change one and another must make up for it. For PH = 580 they are
    // 218, 143, 74 and 143, together 578. The 20 taken off before dividing into rows is the
    // caption plus the bottom border.
    const int idHeight = PH / 3 + 25;
    const QRect id = rows(&P::patientIdBox, 0, idHeight, 6, {&P::panel1, &P::panel2, &P::panel3, &P::panel4, &P::panel5},
                          {{{&P::nameLabel, L, 0, 0}, {&P::nameEdit, F, 0, 0}, {&P::firstnameLabel, L, 0, 0},
                            {&P::firstNameEdit, F, 0, 0}, {&P::sexLabel, L, 0, 0}, {&P::sexEdit, F, 0, 50}},
                           {{&P::birthDateLabel, L, 0, 0}, {&P::birthDatePicker, F, 0, 0}, {&P::ageLabel, L, 0, 0},
                            {&P::ageEdit, F, 0, 0}, {&P::ssNumberLabel, L, 0, 0}, {&P::ssnbEdit, F, 0, 0}},
                           // Street and town take the two cells their row leaves free.
                           {{&P::adressLabel, L, 0, 0}, {&P::adressEdit, F, 0, 0, 2}, {&P::cityLabel, L, 0, 0},
                            {&P::cityEdit, F, 0, 0, 2}},
                           {{&P::phone1Label, L, 0, 0}, {&P::phone1Edit, F, 0, 0}, {&P::phone2Label, L, 0, 0},
                            {&P::phone2Edit, F, 0, 0}},
                           {{&P::heightLabel, L, 0, 0}, {&P::heightEdit, F, 0, 0}, {&P::weightLabel, L, 0, 0},
                            {&P::weightEdit, F, 0, 0}, {&P::bmiLabel, L, 0, 0}, {&P::bmiEdit, F, 0, 0}}},
                          (idHeight - 20) / 5, -1);

    const int adminHeight = (PH / 3) * 2 / 3 + 15;
    const QRect admin =
        rows(&P::adminInfoBox, bottomOf(id), adminHeight, 4, {&P::panel8, &P::panel9, &P::panel10},
             {{{&P::insuranceLabel, L, 0, 0}, {&P::insEdit, F, 0, 0}, {&P::insNbLabel, L, 0, 0}, {&P::insNbEdit, F, 0, 0}},
              {{&P::phyLabel, L, 0, 0}, {&P::phyEdit, F, 0, 0}, {&P::hospitalLabel, L, 0, 0}, {&P::hosEdit, F, 0, 0}},
              {{&P::employLabel, L, 0, 0}, {&P::employEdit, F, 0, 0}, {&P::admNotesLabel, L, 0, 0}, {&P::admNotesEdit, F, 0, 0}}},
             (adminHeight - 20) / 3, -1);

    const int deviceHeight = PH / 9 + 10;
    const QRect device = rows(&P::deviceBox, bottomOf(admin), deviceHeight, 6, {&P::firmLabPanel},
                              {{{&P::firmwareLabel, L, 0, 0}, {&P::firmwareEdit, F, 15, 0}, {&P::maskLabel, L, 0, 0},
                                {&P::maskEdit, F, 0, 0}, {&P::serialLabel, L, 0, 0}, {&P::serialNbEdit, F, 0, 0}}},
                              deviceHeight - 20, (deviceHeight - 44) / 2);

    p.notesBox = QRect(0, bottomOf(device), PW, PH / 3 - 50);
    // Relative to the notes box: 10 pixels free at the sides and at the bottom, and 20 at the top,
    // where the caption stands.
    p.notesMemo = QRect(10, kGroupCaption + 5, p.notesBox.width() - 20, p.notesBox.height() - 30);
    return p;
}
