// The breath pages of the report: the breath statistics page (the Data Summary table and the
// histograms of the whole breath recording) and one graph page for every ticked breath day.
#include "reports/ReportWindow.h"
#include "TextRecords.h"

#include <QLabel>
#include <QTableWidget>

#include "analysis/BreathPage.h"
#include "analysis/DetailPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/Readouts.h"
#include "data/core/AhiText.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "reports/core/PdfWriter.h"

using namespace reports;

namespace reports {

void windowLine(TMainForm &f, PdfWriter &pdf, double start, double end);
void writeLinesDown(PdfWriter &pdf, float x, float y, const QStringList &lines);

DataSummaryRows dataSummaryRows(const TMainForm &f)
{
    DataSummaryRows rows;
    const QTableWidget *grid = f.DataSum ? f.DataSum->grid() : nullptr;
    if (!grid)
        return rows;
    // Row 0 is the header, whether the grid keeps it as a row or as its header items.
    bool headerItems = false;
    for (int c = 0; c < grid->columnCount() && !headerItems; ++c)
        headerItems = grid->horizontalHeaderItem(c) != nullptr;
    const int first = headerItems ? 0 : 1;
    auto cells = [grid](auto item, int columns) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem *i = item(c);
            row << (i ? i->text() : QString());
        }
        return row;
    };
    const int columns = grid->columnCount();
    rows.header = headerItems ? cells([grid](int c) { return grid->horizontalHeaderItem(c); }, columns)
                              : cells([grid](int c) { return grid->item(0, c); }, columns);
    for (int r = first; r < grid->rowCount(); ++r) {
        rows.cells << cells([grid, r](int c) { return grid->item(r, c); }, columns);
        rows.shown << (grid->rowHeight(r) > 0 && !grid->isRowHidden(r));
    }
    return rows;
}

} // namespace reports

namespace {

QString number(const char *format, double value)
{
    return analysis::localeNumber(format, value);
}

// A label of the breath view given its report text, which is then written at (x, y) points.
void labelText(PdfWriter &pdf, QLabel *label, float x, float y, const QString &text)
{
    graphviews::setLabelText(label, text);
    pdf.drawTextPt(x, y, 0, text);
}

// The Data Summary table: columns 8 to 15 as their boxes show them, the statistics row of the
// selected days left out, the all days' row in red, at most 40 rows. Gives the height under it.
float writeDataSummaryTable(TMainForm &f, PdfWriter &pdf)
{
    const DataSummaryRows grid = dataSummaryRows(f);
    const float offsets[16] = {0, 50, 80, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 420, 450, 480};
    auto columnShown = [&](int c) { return f.DataSum->columnShown(c); };
    for (int c = 0; c < 16; ++c)
        if (columnShown(c))
            pdf.drawTextPt(30 + offsets[c], 680, 0, grid.header.value(c));
    pdf.setGrey(0);
    useFont(pdf, f, FontStyle::Roman, -1);
    const int rows = int(grid.cells.size());
    float y = 660;
    int written = 0;
    for (int r = 0; r < rows && written < 40; ++r) {
        if (!grid.shown.value(r) || r == rows - 2)
            continue;
        if (r == rows - 1)
            pdf.setColour(1, 0.1f, 0.1f);
        else
            pdf.setGrey(0);
        for (int c = 0; c < 16; ++c)
            if (columnShown(c))
                pdf.drawTextPt(30 + offsets[c], y, 0, grid.cells[r].value(c));
        y -= 10;
        ++written;
    }
    // The red row averages the days, not the recording: the grid's own legend line says so.
    const QStringList legend = f.recordText(txt::Main_hint_317).split(QLatin1Char('\n'));
    if (rows > 0 && grid.shown.value(rows - 1) && legend.size() > 4) {
        pdf.setColour(1, 0.1f, 0.1f);
        pdf.drawTextPt(30, y, 0, legend.at(4).trimmed());
        pdf.setGrey(0);
        y -= 10;
    }
    return y;
}

// The statistics of the whole breath recording under the table, as the breath view's labels
// show them.
void writeBreathStatTexts(TMainForm &f, PdfWriter &pdf, const analysis::WindowStats &st, float Y)
{
    useFont(pdf, f, FontStyle::Bold, -1);
    labelText(pdf, f.DetGraphs->PmeanLabel, 30, Y - 20, f.recordText(txt::Pmean) + QStringLiteral(": ") + number("%2.1f", st.meanPressure));
    pdf.setColour(0.45f, 0.27f, 0.09f);
    labelText(pdf, f.DetGraphs->P95Label, 100, Y - 20, st.p95 == -1 ? QStringLiteral("P95: --") : QStringLiteral("P95: ") + number("%2.1f", st.p95));
    pdf.setGrey(0);
    labelText(pdf, f.DetGraphs->Lmean, 170, Y - 20, f.recordText(txt::Lmean) + QStringLiteral(": ") + number("%3.1f", st.meanLeak));
    if (st.spo2SampleCount > 0)
        labelText(pdf, f.DetGraphs->SpO2MeanLabel, 310, Y - 20, f.recordText(txt::mean) + QStringLiteral(": ") + number("%3.1f", st.meanSpO2));
    pdf.drawTextPt(450, Y - 20, 0, f.DetGraphs->DurIndex_Label->text());
    useFont(pdf, f, FontStyle::Roman, -1);
    labelText(pdf, f.DetGraphs->ARDI_Label, 450, Y - 30,
              st.ardi == -1 ? QStringLiteral("ARDI (Anor/Total):--")
                            : QStringLiteral("ARDI (Anor/Total): ") + number("%4.1f", st.ardi) + QStringLiteral(" %"));
    const QString ahi = f.recordText(txt::mean) + QLatin1Char(' ') + f.recordText(txt::index);
    labelText(pdf, f.DetGraphs->AHI_Label, 450, Y - 40,
              // A recording's AHI of 0 counts as none here.
              ahi + QStringLiteral(": ")
                  + data::ahiText(st.ahi == 0 ? data::kNoAhi : st.ahi, [&](float v) { return number("%4.1f", v); }));
    pdf.setGrey(0);
}

// The oximetry figures of the recording under its statistics.
void writeOximetryTexts(TMainForm &f, PdfWriter &pdf, const analysis::WindowStats &st, float Y)
{
    useFont(pdf, f, FontStyle::Bold, -1);
    pdf.drawTextPt(450, Y - 60, 0, f.DetGraphs->Oximetry_Label->text());
    useFont(pdf, f, FontStyle::Roman, -1);
    labelText(pdf, f.DetGraphs->ODI_Label, 450, Y - 70, st.odi > 0 ? QStringLiteral("ODI: ") + number("%3.2f", st.odi) : QStringLiteral("ODI: --"));
    const QString desat = f.recordText(txt::DesatDurMeanString) + QStringLiteral(": ");
    labelText(pdf, f.DetGraphs->DesatDur_Label, 450, Y - 80,
              st.meanDesatDuration > 0 ? desat + number("%3.1f", st.meanDesatDuration) + QStringLiteral(" s") : desat + QStringLiteral("--"));
    const QString minimum = f.recordText(txt::SpO2MinString) + QStringLiteral(": ");
    labelText(pdf, f.DetGraphs->SpO2Min_Label, 450, Y - 90, st.minSpO2 >= 1 ? minimum + QString::number(st.minSpO2) + QStringLiteral(" %") : minimum + QStringLiteral("--"));
}

// The pressure, leak and (with oximetry) SpO2 histograms in black under the texts; the SpO2
// bars drawn wider for the page.
void drawBreathStatPlots(TMainForm &f, PdfWriter &pdf, bool spo2, float Y)
{
    for (TMainForm::PlotControl *p : {f.DetGraphs->PresStat, f.DetGraphs->LeakStat})
        p->setFontColor(Qt::black);
    if (f.HasOximetryData())
        for (TMainForm::PlotControl *p : {f.DetGraphs->SpO2Stat, f.DetailMEM->DetailedSpO2Stat})
            p->setFontColor(Qt::black);
    f.drawPlotIntoReport(pdf, f.DetGraphs->PresStat, 25, Y - 130, newReportPicture(f), 130, 100);
    f.drawPlotIntoReport(pdf, f.DetGraphs->LeakStat, 165, Y - 130, newReportPicture(f), 130, 100);
    if (spo2) {
        PlotSeries *bars = graphviews::series(f, "SpO2StatLine");
        if (bars)
            bars->setLineWidth(bars->lineWidth() + 2);
        f.drawPlotIntoReport(pdf, f.DetGraphs->SpO2Stat, 305, Y - 130, newReportPicture(f), 130, 100);
        if (bars)
            bars->setLineWidth(bars->lineWidth() - 2);
    }
}

} // namespace

int TMainForm::WriteBreathStatReportPage(PdfWriter &pdf, QStringList &, const QString &, const QString &, int total,
                                         int lastPage, float)
{
    double start = 0, end = 0;
    if (!breathStatPageWanted(pageInputs(*this)) || !wholeBreathWindow(*this, start, end))
        return lastPage;
    const int page = ++lastPage;
    commonPageTop(*this, pdf, page, tabCaption(*this, Graphs));
    pdf.setSolid();
    useFont(pdf, *this, FontStyle::Roman, 0);
    const float y = writeDataSummaryTable(*this, pdf);

    const float Y = y - 30;
    const QSizeF size = getPrintableSize(pdf);
    pdf.setGrey(0);
    useFont(pdf, *this, FontStyle::Bold, 0);
    pdf.drawAlignedText(float(size.width() / 2), Y / 72, 0, 1,
                        pageDateTime(*this, start) + QStringLiteral("->") + pageDateTime(*this, end) + QLatin1Char(' ')
                            + recordText(txt::includingRamp).replace(QStringLiteral("%s"), recordText(txt::Ramp)) + QLatin1Char(':'));

    // The window over the whole recording stays until its histograms are drawn.
    BreathStatWindow window(*this, start, end);
    const analysis::WindowStats &st = window.stats();
    const bool spo2 = st.spo2SampleCount > 0;
    window.showMarkers();
    writeBreathStatTexts(*this, pdf, st, Y);
    writeReportPageFooter(pdf, page, total);
    if (spo2)
        writeOximetryTexts(*this, pdf, st, Y);
    pdf.endTextBlock();
    drawBreathStatPlots(*this, pdf, spo2, Y);
    // The page is left open; finishing the document ends it.
    return lastPage;
}

int TMainForm::WriteBreathGraphsReportPage(PdfWriter &pdf, QStringList &, const QString &, const QString &, int total,
                                           int lastPage, float)
{
    if (!breathGraphPagesWanted(pageInputs(*this)))
        return lastPage;
    reportDrawing = true;
    moveSharedSeries(Graphs);
    for (PlotControl *p : {DetGraphs->PresPlot, DetGraphs->LeakPlot, DetGraphs->BreaPlot})
        p->setFontColor(Qt::black);
    if (HasOximetryData())
        DetGraphs->SpO2Plot->setFontColor(Qt::black);

    const DayPageTexts texts = dayPageTexts(*this);
    const int minSession = statsSettings().minSessionMinutes;
    PlotSeries *brea = graphviews::series(*this, "Brea");
    for (const data::BreathDay &day : std::as_const(loadedDataSet.breathDays)) {
        if (!day.reportSelected)
            continue;
        const int page = ++lastPage;
        commonPageTop(*this, pdf, page, tabCaption(*this, DetGraphs));
        const DayWindow w = breathDayWindow(loadedDataSet.breathSessions, day, minSession);
        windowLine(*this, pdf, w.start, w.end);
        const analysis::WindowStats st = calcWindowStats(false, w.start, w.end);
        const BreathDayText text = breathDayText(loadedDataSet.breathSessions, day, minSession, st, texts);
        useFont(pdf, *this, FontStyle::Roman, 0);
        const bool breaWasEnabled = DetGraphs->BreaPlot->isEnabled();
        if (text.breathPlot != BreathPlotState::AsIs) {
            const bool on = text.breathPlot == BreathPlotState::Enabled;
            graphviews::setPlotEnabledLook(DetGraphs->BreaPlot, on);
            if (brea)
                brea->setActive(on);
        }
        writeLinesDown(pdf, 0.4f, 9.2f, text.lines);
        writeLinesDown(pdf, 5.4f, 9.2f, text.oximetryLines);
        pdf.setGrey(0);
        writeReportPageFooter(pdf, page, total);
        pdf.endTextBlock();

        if (DetGraphs->TimePlot->bottomAxis().min() != w.start || DetGraphs->TimePlot->bottomAxis().max() != w.end)
            DetGraphs->fillPlotsForWindow(w.start, w.end);
        DetGraphs->showTimeAxisOnLowestPlot();
        const QList<PlotControl *> plots = shownPlots(*this, {DetGraphs->PresPlot, DetGraphs->LeakPlot, DetGraphs->BreaPlot, DetGraphs->SpO2Plot});
        constexpr float kStretch = 1.28f;
        drawPlotStack(*this, pdf, plots, 590, kStretch, kStretch);

        graphviews::setPlotEnabledLook(DetGraphs->BreaPlot, breaWasEnabled);
        if (brea)
            brea->setActive(breaWasEnabled);
        pdf.endPage(page);
        DetGraphs->resetTimeAxisPlots();
    }
    DetGraphs->fillPlotsForWindow(loadedDataSet.recordingStart, loadedDataSet.recordingEnd);
    moveSharedSeries(PageControl1->currentWidget());
    return lastPage;
}
