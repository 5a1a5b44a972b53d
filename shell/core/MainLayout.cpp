#include "shell/core/MainLayout.h"

#include <QStringList>
#include <algorithm>

namespace {

// A caption at a plot's edge stands this far inside it, clear of the plot's frame.
constexpr int kPlotFrameInset = 3;

// Room a group box takes for its caption above the first row and for its border.
constexpr int kGroupCaption = 15;
constexpr int kGroupBorder = 5;

QRect at(int left, int top, QSize size) { return QRect(left, top, size.width(), size.height()); }
int rightOf(const QRect &r) { return r.x() + r.width(); }
int bottomOf(const QRect &r) { return r.y() + r.height(); }

QSize sizeOf(const MainLayout::Sizes &own, const QString &name) { return own.value(name, QSize(0, 0)); }

} // namespace

int MainLayout::penWidth(int columnWidth, AxisRange axis)
{
    const double range = axis.max - axis.min;
    // An empty axis range would divide by zero: keep a hairline pen.
    if (!(range > 0))
        return 1;
    return static_cast<int>(columnWidth / range);
}

MainLayout::CalendarPlaces MainLayout::calendarPage(QSize client, QSize full, const CalendarSizes &own, bool capabilityH)
{
    CalendarPlaces p;
    const int CW = client.width(), CH = client.height();
    const int W = full.width(), H = full.height();

    p.dataLabel = at(CW / 4, 15, own.dataLabel);
    p.startPicker = at(rightOf(p.dataLabel) + 10, 15, own.startPicker);
    p.auLabel = at(rightOf(p.startPicker) + 10, 15, own.auLabel);
    p.endPicker = at(rightOf(p.auLabel) + 10, 15, own.endPicker);
    p.reset = at(rightOf(p.endPicker) + 20, p.endPicker.y(), own.reset);

    const auto rowSize = [&own](int row) { return row < own.rows.size() ? own.rows[row] : QSize(0, 0); };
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

    int rowWidth = statWidth;
    for (int row : order)
        rowWidth = std::max(rowWidth, rowSize(row).width() + captionRoom);
    const int column = rightOf(p.label3Stat);
    p.rows = QList<QRect>(kStatisticsRows);
    for (int i = 0; i < order.size(); ++i)
        p.rows[order[i]] = QRect(column, p.label1Stat.y() + i * rowHeight, rowWidth, rowHeight);
    p.label4Stat = QRect(column + rowWidth + 20, p.label1Stat.y(), p.label3Stat.width(), p.label3Stat.height());

    // Three plots, each under its centred title, all as large as the first.
    const int plotLeft = CW / 10;
    const int plotWidth = CW - (CW / 10) * 2;
    int top = bottomOf(p.label1Stat);
    int plotHeight = 0;
    const struct {
        QSize title;
        QRect *titleAt;
        QRect *plotAt;
    } plots[] = {{own.useTitle, &p.useTitle, &p.usePlot},
                 {own.pressureTitle, &p.pressureTitle, &p.pressurePlot},
                 {own.ahiTitle, &p.ahiTitle, &p.ahiPlot}};
    const int titlesHeight = own.useTitle.height() + own.pressureTitle.height() + own.ahiTitle.height();
    for (const auto &plot : plots) {
        const QRect title = at(CW / 2 - plot.title.width() / 2, top, plot.title);
        if (plot.plotAt == &p.usePlot)
            plotHeight = std::min(CH / 4 - title.height(), (CH - top - titlesHeight) / 3);
        *plot.titleAt = title;
        *plot.plotAt = QRect(plotLeft, bottomOf(title), plotWidth, plotHeight);
        top = bottomOf(*plot.plotAt);
    }

    auto bottomRight = [](QSize s, const QRect &r) { return at(rightOf(r) - kPlotFrameInset - s.width(), bottomOf(r) - 30, s); };
    p.useDate = bottomRight(own.useDate, p.usePlot);
    p.pressureDate = bottomRight(own.pressureDate, p.pressurePlot);
    p.ahiDate = bottomRight(own.ahiDate, p.ahiPlot);
    auto leftOf = [](QSize s, const QRect &r) { return at(r.x() - s.width(), r.y(), s); };
    p.useUnit = leftOf(own.useUnit, p.usePlot);
    p.pressureUnit = leftOf(own.pressureUnit, p.pressurePlot);
    return p;
}

MainLayout::CalendarLegend MainLayout::calendarLegend(const CalendarSizes &own)
{
    CalendarLegend l;
    l.mask = at(2, 0, own.legendMask);
    l.device = at(2, bottomOf(l.mask) + 5, own.legendDevice);
    l.minimum = at(2, bottomOf(l.device) + 5, own.legendMinimum);
    return l;
}

int MainLayout::usageProfileColumnCount(const Flags &flags)
{
    if (flags.capabilityE)
        return 6;
    if (flags.capabilityF)
        return 5;
    return 4;
}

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
    const int third = u.legend.width() / 3;
    int left = 0;
    for (qsizetype i = 0; i < legendLabels.size(); ++i) {
        left = i == 0 ? (third - legendLabels[i].width()) / 2 : left + third;
        u.legendLabels << at(left, 0, legendLabels[i]);
    }
    return u;
}

void MainLayout::placeWindowButtons(Placements &out, const QStringList &names, QRect scrollBar, int firstCell, const Sizes &own)
{
    const int top = bottomOf(scrollBar) + 5;
    const int step = scrollBar.width() / 9;
    QRect previous;
    for (int i = 0; i < names.size(); ++i) {
        const QSize size = sizeOf(own, names[i]);
        int left;
        if (i == 0) {
            left = std::max(scrollBar.x() + (firstCell - size.width()) / 2, scrollBar.x());
        } else if (i == 1) {
            left = previous.x() + step;
            if (left < rightOf(previous))
                left = rightOf(previous) + 8;
        } else if (i == 2) {
            left = previous.x() + step - 5;
        } else {
            left = previous.x() + step;
        }
        previous = at(left, top, size);
        out[names[i]] = previous;
    }
}

MainLayout::DetailPage MainLayout::detailPage(QSize client, int treeLeft, const Sizes &own, const Flags &flags, AxisRange spo2Axis)
{
    DetailPage d;
    Placements &p = d.placements;
    const int CW = client.width(), CH = client.height();

    const QRect tree(treeLeft, 15, (CW - 30) / 4 + 30, CH - 30);
    p["TreeView2"] = tree;

    const int A = CH - 70;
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

    const int plotLeft = rightOf(tree) + 5;
    const QRect pres(plotLeft, tree.y(), CW - 5 - plotLeft, P);
    const QRect flow(pres.x(), bottomOf(pres), pres.width(), P);
    const QRect leak(pres.x(), bottomOf(flow), pres.width(), leakHeight);
    p["RealTimePresPlot"] = pres;
    p["RealTimeFlowPlot"] = flow;
    p["RealTimeLeakPlot"] = leak;
    QRect lowest = leak;
    if (flags.detailSpO2) {
        lowest = QRect(pres.x(), bottomOf(leak), pres.width(), spo2Height);
        p["RealTimeSpO2Plot"] = lowest;
    }
    const QSize values = sizeOf(own, "LabelValuesT");
    p["LabelValuesT"] = at(pres.x() + pres.width() / 2 - values.width() / 2, 0, values);

    const QRect scroll(pres.x() + 45, bottomOf(lowest), pres.width() - 50, sizeOf(own, "ScrollBar2").height());
    p["ScrollBar2"] = scroll;
    static const QStringList buttons{"fullRecordingRadioBtnDetail", "oneHourRadioBtnDetail", "thirtyMinRadioBtnDetail",
                                     "tenMinRadioBtnDetail", "fiveMinRadioBtnDetail", "twoMinRadioBtnDetail",
                                     "thirtySecRadioBtnDetail", "freeZoomingRadioBtnDetail"};
    placeWindowButtons(p, buttons, scroll, scroll.width() / 9, own);

    d.leakAxisMargin = flags.tidalVolume ? 15 : 22;

    if (flags.detailSpO2) {
        const int C = static_cast<int>((pres.width() - 10) * 0.25);
        const int X1 = pres.x() + C;
        const int X2 = static_cast<int>((pres.width() - 10) * 0.1) + X1 + C;
        const QSize mean = sizeOf(own, "DetailedSpO2MeanLabel");
        const int L = mean.height();
        const QRect meanRect = at(X1, bottomOf(p["fullRecordingRadioBtnDetail"]) + L, mean);
        const QRect stat(X1, meanRect.y() + L, C, d.statisticsHeight - L);
        p["DetailedSpO2MeanLabel"] = meanRect;
        p["DetailedSpO2Stat"] = stat;
        d.spo2PenWidth = penWidth(C, spo2Axis);
        const char *texts[] = {"DetailedOximetry_Label", "DetailedODI_Label", "DetailedDesatDur_Label", "DetailedSpO2Min_Label"};
        for (int i = 0; i < 4; ++i)
            p[texts[i]] = at(X2, stat.y() + (2 + i) * L, sizeOf(own, texts[i]));
    }
    return d;
}

MainLayout::Placements MainLayout::graphsPage(QSize client)
{
    Placements p;
    const int CW = client.width(), CH = client.height();
    const QRect tree(5, 15, (CW - 10) / 4, CH - 30);
    p["TreeView1"] = tree;
    p["PageControl2"] = QRect(rightOf(tree) + 5, 15, CW - tree.x() - tree.width() - 5, CH - 15);
    return p;
}

MainLayout::DetailedGraphs MainLayout::detailedGraphsPage(QSize client, const Sizes &own, bool spo2Enabled, AxisRange spo2Axis)
{
    DetailedGraphs g;
    Placements &p = g.placements;
    const int A = client.height() - 30;
    const int P = spo2Enabled ? A * 3 / 22 : A * 4 / 22;
    g.plotHeight = P;

    const QRect pres(5, 12, client.width() - 5, P);
    p["PresPlot"] = pres;
    const QSize time = sizeOf(own, "TimeLabel");
    p["TimeLabel"] = at(pres.width() / 2 - time.width() / 2, 0, time);
    QRect last = pres;
    QStringList plots{"LeakPlot", "BreaPlot"};
    if (spo2Enabled)
        plots << "SpO2Plot";
    for (const QString &name : plots) {
        last = QRect(pres.x(), last.y() + P, pres.width(), P);
        p[name] = last;
    }
    const QRect timePlot(pres.x() + 10, last.y() + P, pres.width() - 15, 50);
    p["TimePlot"] = timePlot;
    const QRect scroll(timePlot.x() + 38, bottomOf(timePlot), timePlot.width() - 45, sizeOf(own, "ScrollBar1").height());
    p["ScrollBar1"] = scroll;
    static const QStringList buttons{"fullRecordingRadioBtnBreath", "oneHourRadioBtnBreath", "thirtyMinRadioBtnBreath",
                                     "tenMinRadioBtnBreath", "fiveMinRadioBtnBreath", "twoMinRadioBtnBreath",
                                     "thirtySecRadioBtnBreath", "freeZoomingRadioBtnBreath"};
    placeWindowButtons(p, buttons, scroll, scroll.width() / 8, own);

    const int Y0 = bottomOf(scroll) + 30;
    const QSize pmean = sizeOf(own, "PmeanLabel");
    const int L = pmean.height();
    const int Y1 = Y0 + L;
    const int histHeight = client.height() - Y1;
    const int C = (pres.width() - 10) / (spo2Enabled ? 4 : 3);
    const int X0 = pres.x();
    const int X1 = X0 + C + 5;
    const int X2 = X1 + C + 5;
    const int X3 = (spo2Enabled ? X2 : X1) + C + 5;

    const QRect pmeanRect = at(X0, Y0, pmean);
    p["PmeanLabel"] = pmeanRect;
    p["P95Label"] = at(rightOf(pmeanRect) + 10, Y0, sizeOf(own, "P95Label"));
    p["PresStat"] = QRect(X0, Y1, C, histHeight);
    p["Lmean"] = at(X1, Y0, sizeOf(own, "Lmean"));
    p["LeakStat"] = QRect(X1, Y1, C, histHeight);
    if (spo2Enabled) {
        p["SpO2MeanLabel"] = at(X2, Y0, sizeOf(own, "SpO2MeanLabel"));
        p["SpO2Stat"] = QRect(X2, Y1, C, histHeight);
        g.spo2PenWidth = penWidth(C, spo2Axis);
    }
    const struct {
        const char *name;
        int rows;
    } texts[] = {{"DurIndex_Label", 0}, {"ARDI_Label", 1}, {"AHI_Label", 2}, {"Oximetry_Label", 4},
                 {"ODI_Label", 5},      {"DesatDur_Label", 6}, {"SpO2Min_Label", 7}};
    for (const auto &t : texts)
        p[t.name] = at(X3, Y0 + t.rows * L, sizeOf(own, t.name));
    return g;
}

MainLayout::Placements MainLayout::patientPanel(QSize panel)
{
    Placements p;
    const int PH = panel.height(), PW = panel.width();

    struct Cell {
        const char *name;
        enum Kind { Label, Field } kind;
        int extraWidth; // added to the cell width K
        int fixedWidth; // used instead of K when not 0
        int cells = 1;  // cells of width K the control spans
    };
    using Row = std::initializer_list<Cell>;

    // Lays out the rows of one box; `fieldTop` of -1 centres fields in the row.
    auto rows = [&](const char *box, int boxTop, int boxHeight, int cells, std::initializer_list<const char *> rowNames,
                    std::initializer_list<Row> contents, int rowHeight, int fieldTop) {
        const QRect boxRect(0, boxTop, PW, boxHeight);
        p[box] = boxRect;
        const int K = (boxRect.width() - 10) / cells;
        auto rowName = rowNames.begin();
        auto content = contents.begin();
        for (int r = 0; rowName != rowNames.end(); ++r, ++rowName, ++content) {
            p[*rowName] = QRect(kGroupBorder, kGroupCaption + r * rowHeight, boxRect.width() - 2 * kGroupBorder, rowHeight);
            const int editTop = fieldTop >= 0 ? fieldTop : (rowHeight - kEditHeight) / 2;
            int left = 0;
            const int rowWidth = boxRect.width() - 2 * kGroupBorder;
            for (const Cell &cell : *content) {
                // No cell runs past the end of its row.
                const int width = std::min(cell.fixedWidth ? cell.fixedWidth : K * cell.cells + cell.extraWidth, rowWidth - left);
                if (cell.kind == Cell::Label)
                    p[cell.name] = QRect(left, 0, width, rowHeight);
                else
                    p[cell.name] = QRect(left, editTop, width, kEditHeight);
                left += width;
            }
        }
        return boxRect;
    };
    const auto L = Cell::Label;
    const auto F = Cell::Field;

    const int idHeight = PH / 3 + 25;
    const QRect id = rows("GBoxPatientId", 0, idHeight, 6, {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"},
                          {{{"NameLabel", L, 0, 0}, {"NameEdit", F, 0, 0}, {"FirstnameLabel", L, 0, 0},
                            {"FirstNameEdit", F, 0, 0}, {"SexLabel", L, 0, 0}, {"SexEdit", F, 0, 50}},
                           {{"BirthDateLabel", L, 0, 0}, {"DateTimePickerBirthDate", F, 0, 0}, {"AgeLabel", L, 0, 0},
                            {"AgeEdit", F, 0, 0}, {"SSNumberLabel", L, 0, 0}, {"SSNBEdit", F, 0, 0}},
                           // Street and town take the two cells their row leaves free.
                           {{"AdressLabel", L, 0, 0}, {"AdressEdit", F, 0, 0, 2}, {"CityLabel", L, 0, 0}, {"CityEdit", F, 0, 0, 2}},
                           {{"Phone1Label", L, 0, 0}, {"Phone1Edit", F, 0, 0}, {"Phone2Label", L, 0, 0}, {"Phone2Edit", F, 0, 0}},
                           {{"HeightLabel", L, 0, 0}, {"HeightEdit", F, 0, 0}, {"WeightLabel", L, 0, 0},
                            {"WeightEdit", F, 0, 0}, {"IMCLabel", L, 0, 0}, {"IMCEdit", F, 0, 0}}},
                          (idHeight - 20) / 5, -1);

    const int adminHeight = (PH / 3) * 2 / 3 + 15;
    const QRect admin = rows("GBoxAdminInfo", bottomOf(id), adminHeight, 4, {"Panel8", "Panel9", "Panel10"},
                             {{{"iNSLabel", L, 0, 0}, {"InsEdit", F, 0, 0}, {"InsNbLabel", L, 0, 0}, {"InsNbEdit", F, 0, 0}},
                              {{"PhyLabel", L, 0, 0}, {"PhyEdit", F, 0, 0}, {"HospitalLabel", L, 0, 0}, {"HosEdit", F, 0, 0}},
                              {{"EmployLabel", L, 0, 0}, {"EmployEdit", F, 0, 0}, {"AdmNotesLabel", L, 0, 0},
                               {"AdmNotesEdit", F, 0, 0}}},
                             (adminHeight - 20) / 3, -1);

    const int deviceHeight = PH / 9 + 10;
    const QRect device = rows("GBoxDevice", bottomOf(admin), deviceHeight, 6, {"firmLabPanel"},
                              {{{"FirmwareLabel", L, 0, 0}, {"FirmwareEdit", F, 15, 0}, {"MaskLabel", L, 0, 0},
                                {"MaskEdit", F, 0, 0}, {"SerialLabel", L, 0, 0}, {"SerialNbEdit", F, 0, 0}}},
                              deviceHeight - 20, (deviceHeight - 44) / 2);

    const QRect notes(0, bottomOf(device), PW, PH / 3 - 50);
    p["GroupBoxNotes"] = notes;
    p["NotesMemo"] = QRect(10, kGroupCaption + 5, notes.width() - 20, notes.height() - 30);
    return p;
}
