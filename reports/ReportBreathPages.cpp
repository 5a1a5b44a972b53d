// The breath pages of the report: the breath statistics page (the Data Summary table and the
// histograms of the whole breath recording) and one graph page for every ticked breath day.
#include "reports/ReportWriter.h"
#include "TextRecords.h"

#include <QTableWidget>

#include "analysis/BreathPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/Readouts.h"
#include "data/core/AhiText.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "reports/PdfWriter.h"
#include "shell/core/ProgramSettings.h"

namespace reports {

void writeLinesDown(PdfWriter &pdf, float x, float y, const QStringList &lines);

DataSummaryRows ReportWriter::dataSummaryRows() const
{
    return m_pages.dataSummaryPage().shownRows();
}

namespace {

QString number(const char *format, double value)
{
    return analysis::localeNumber(format, value);
}

// A figure of the report at (x, y) points; the breath view's own labels keep what they show.
void figure(PdfWriter &pdf, float x, float y, const QString &text)
{
    pdf.drawTextPt(x, y, 0, text);
}

// The rows the table writes: the shown ones but the selected days' row, at most 40.
QList<int> writtenRows(const DataSummaryRows &grid)
{
    QList<int> rows;
    const int count = int(grid.cells.size());
    for (int r = 0; r < count && rows.size() < 40; ++r)
        if (grid.shown.value(r) && r != count - 2)
            rows << r;
    return rows;
}

// The x of each written column: each as wide as its widest text (the head in the face at
// headStep, the rows at rowStep) and a gap, from the table's left edge. Gives the right edge.
float columnPlaces(ReportWriter &r, PdfWriter &pdf, const DataSummaryRows &grid, const QList<int> &columns,
                   const QList<int> &rows, float headStep, float rowStep, QList<float> &x)
{
    QList<float> widths(columns.size(), 0.f);
    r.useFont(pdf, FontStyle::Roman, headStep);
    for (int i = 0; i < columns.size(); ++i)
        widths[i] = pdf.textWidth(grid.header.value(columns[i]));
    r.useFont(pdf, FontStyle::Roman, rowStep);
    const float gap = pdf.fontSize() * 0.8f;
    for (int row : rows)
        for (int i = 0; i < columns.size(); ++i)
            widths[i] = std::max(widths[i], pdf.textWidth(grid.cells[row].value(columns[i])));
    x.clear();
    float at = 30;
    for (float w : std::as_const(widths)) {
        x << at;
        at += w + gap;
    }
    return at;
}

// The Data Summary table: columns 8 to 15 as their boxes show them, the statistics row of the
// selected days left out, the all days' row in red, at most 40 rows. Each column as wide as its
// texts need, smaller faces where the page's room needs them. Gives the height under it.
float writeDataSummaryTable(ReportWriter &r, PdfWriter &pdf, float pageWidth)
{
    const DataSummaryRows grid = r.dataSummaryRows();
    const DataSummaryPage &dataSummary = r.pages().dataSummaryPage();
    QList<int> columns;
    for (int c = 0; c < 16; ++c)
        if (dataSummary.columnShown(c))
            columns << c;
    const QList<int> rows = writtenRows(grid);
    const float room = pageWidth - 30;
    QList<float> x;
    float headStep = 0, rowStep = -1;
    // A face a point smaller at a time, no smaller than five points, until the table fits.
    for (;;) {
        const float right = columnPlaces(r, pdf, grid, columns, rows, headStep, rowStep, x);
        r.useFont(pdf, FontStyle::Roman, rowStep);
        if (right <= room || pdf.fontSize() <= 5)
            break;
        headStep -= 0.5f;
        rowStep -= 0.5f;
    }
    r.useFont(pdf, FontStyle::Roman, headStep);
    for (int i = 0; i < columns.size(); ++i)
        pdf.drawTextPt(x[i], 680, 0, grid.header.value(columns[i]));
    pdf.setGrey(0);
    r.useFont(pdf, FontStyle::Roman, rowStep);
    float y = 660;
    const int last = int(grid.cells.size()) - 1;
    for (int row : rows) {
        if (row == last)
            pdf.setColour(1, 0.1f, 0.1f);
        else
            pdf.setGrey(0);
        for (int i = 0; i < columns.size(); ++i)
            pdf.drawTextPt(x[i], y, 0, grid.cells[row].value(columns[i]));
        y -= 10;
    }
    r.useFont(pdf, FontStyle::Roman, -1);
    const int rowCount = int(grid.cells.size());
    // The red row averages the days, not the recording: the grid's own legend line says so.
    const QStringList legend = r.ui().text(txt::Main_hint_317).split(QLatin1Char('\n'));
    if (rowCount > 0 && grid.shown.value(rowCount - 1) && legend.size() > 4) {
        pdf.setColour(1, 0.1f, 0.1f);
        pdf.drawTextPt(30, y, 0, legend.at(4).trimmed());
        pdf.setGrey(0);
        y -= 10;
    }
    return y;
}

// The statistics of the whole breath recording under the table, as the breath view's labels
// show them.
void writeBreathStatTexts(ReportWriter &r, PdfWriter &pdf, const analysis::WindowStats &st, float Y)
{
    const auto text = [&r](txt::Id record) { return r.ui().text(record); };
    r.useFont(pdf, FontStyle::Bold, -1);
    figure(pdf, 30, Y - 20, text(txt::Pmean) + QStringLiteral(": ") + number("%2.1f", st.meanPressure));
    pdf.setColour(0.45f, 0.27f, 0.09f);
    figure(pdf, 100, Y - 20, st.p95 == -1 ? QStringLiteral("P95: --") : QStringLiteral("P95: ") + number("%2.1f", st.p95));
    pdf.setGrey(0);
    figure(pdf, 170, Y - 20, text(txt::Lmean) + QStringLiteral(": ") + number("%3.1f", st.meanLeak));
    if (st.spo2SampleCount > 0)
        figure(pdf, 310, Y - 20, text(txt::mean) + QStringLiteral(": ") + number("%3.1f", st.meanSpO2));
    pdf.drawTextPt(450, Y - 20, 0, r.pages().breathPage().durationIndexCaption());
    r.useFont(pdf, FontStyle::Roman, -1);
    figure(pdf, 450, Y - 30,
              st.ardi == -1 ? QStringLiteral("ARDI (Anor/Total):--")
                            : QStringLiteral("ARDI (Anor/Total): ") + number("%4.1f", st.ardi) + QStringLiteral(" %"));
    // The recording's AHI, not a mean of the days as the red row above: labelled as the summary page labels it.
    const QString ahi = text(txt::index) + QStringLiteral(" (") + text(txt::full_recording) + QLatin1Char(')');
    figure(pdf, 450, Y - 40,
              // A recording's AHI of 0 counts as none here.
              ahi + QStringLiteral(": ")
                  + data::ahiText(st.ahi == 0 ? data::kNoAhi : st.ahi, [&](float v) { return number("%4.1f", v); }));
    pdf.setGrey(0);
}

// The oximetry figures of the recording under its statistics.
void writeOximetryTexts(ReportWriter &r, PdfWriter &pdf, const analysis::WindowStats &st, float Y)
{
    const auto text = [&r](txt::Id record) { return r.ui().text(record); };
    r.useFont(pdf, FontStyle::Bold, -1);
    pdf.drawTextPt(450, Y - 60, 0, r.pages().breathPage().oximetryCaption());
    r.useFont(pdf, FontStyle::Roman, -1);
    figure(pdf, 450, Y - 70, st.odi > 0 ? QStringLiteral("ODI: ") + number("%3.2f", st.odi) : QStringLiteral("ODI: --"));
    const QString desat = text(txt::DesatDurMeanString) + QStringLiteral(": ");
    figure(pdf, 450, Y - 80,
              st.meanDesatDuration > 0 ? desat + number("%3.1f", st.meanDesatDuration) + QLatin1Char(' ') + text(txt::sec) : desat + QStringLiteral("--"));
    const QString minimum = text(txt::SpO2MinString) + QStringLiteral(": ");
    figure(pdf, 450, Y - 90, st.minSpO2 >= 1 ? minimum + QString::number(st.minSpO2) + QStringLiteral(" %") : minimum + QStringLiteral("--"));
}

// The pressure, leak and (with oximetry) SpO2 histograms in black under the texts; the SpO2
// bars drawn wider for the page.
void drawBreathStatPlots(ReportWriter &r, PdfWriter &pdf, bool spo2, float Y)
{
    if (r.document().dataSet().hasOximetryData())
        r.pages().detailPage().useReportTextColour();
    r.pages().breathPage().drawStatisticsHistograms(spo2, [&](BreathPage::Histogram kind, Tsp_XYPlot &plot) {
        const float x = kind == BreathPage::Histogram::Pressure ? 25 : kind == BreathPage::Histogram::Leak ? 165 : 305;
        r.drawPlot(pdf, &plot, x, Y - 130, 130, 100);
    });
}

} // namespace

int ReportWriter::writeBreathStatPage(PdfWriter &pdf, int lastPage)
{
    double start = 0, end = 0;
    if (!breathStatPageWanted(pageInputs()) || !wholeBreathWindow(start, end))
        return lastPage;
    const int page = ++lastPage;
    commonPageTop(pdf, page, m_pages.tabCaption(ReportPageSet::Tab::Graphs));
    pdf.setSolid();
    useFont(pdf, FontStyle::Roman, 0);
    const QSizeF size = printableSize();
    const float y = writeDataSummaryTable(*this, pdf, float(size.width() * 72));

    const float Y = y - 30;
    pdf.setGrey(0);
    useFont(pdf, FontStyle::Bold, 0);
    pdf.drawAlignedText(float(size.width() / 2), Y / 72, 0, 1,
                        pageDateTime(start) + QStringLiteral("->") + pageDateTime(end) + QLatin1Char(' ')
                            + m_ui.text(txt::includingRamp).replace(QStringLiteral("%s"), m_ui.text(txt::Ramp)) + QLatin1Char(':'));

    // The window over the whole recording stays until its histograms are drawn.
    BreathStatWindow window(*this, start, end);
    const analysis::WindowStats &st = window.stats();
    const bool spo2 = st.spo2SampleCount > 0;
    window.showMarkers();
    writeBreathStatTexts(*this, pdf, st, Y);
    writePageFooter(pdf, page);
    if (spo2)
        writeOximetryTexts(*this, pdf, st, Y);
    pdf.endTextBlock();
    drawBreathStatPlots(*this, pdf, spo2, Y);
    // The page is left open; finishing the document ends it.
    return lastPage;
}

int ReportWriter::writeBreathGraphPages(PdfWriter &pdf, int lastPage)
{
    if (!breathGraphPagesWanted(pageInputs()))
        return lastPage;
    m_pages.setReportDrawing(true);
    m_pages.lendSharedSeries(ReportPageSet::Tab::Graphs);
    const data::LoadedDataSet &set = m_document.dataSet();
    BreathPage &breath = m_pages.breathPage();
    breath.useReportTextColour();

    const DayPageTexts texts = dayPageTexts();
    const int minSession = m_program.settings.sessions.minSessionMinutes;
    for (const data::BreathDay &day : std::as_const(set.breathDays)) {
        if (!day.reportSelected)
            continue;
        const int page = ++lastPage;
        commonPageTop(pdf, page, m_pages.tabCaption(ReportPageSet::Tab::BreathGraphs));
        const DayWindow w = breathDayWindow(set.breathSessions, day, minSession);
        windowLine(pdf, w.start, w.end);
        const analysis::WindowStats st = m_pages.breathWindowStats(w.start, w.end);
        const BreathDayText text = breathDayText(set.breathSessions, day, minSession, st, texts);
        useFont(pdf, FontStyle::Roman, 0);
        writeLinesDown(pdf, 0.4f, 9.2f, text.lines);
        writeLinesDown(pdf, 5.4f, 9.2f, text.oximetryLines);
        pdf.setGrey(0);
        writePageFooter(pdf, page);
        pdf.endTextBlock();

        const std::optional<bool> breathPlotOn =
            text.breathPlot == BreathPlotState::AsIs ? std::nullopt : std::optional<bool>(text.breathPlot == BreathPlotState::Enabled);
        breath.drawPlotsForReport(w.start, w.end, breathPlotOn, [&](const QList<Tsp_XYPlot *> &plots) {
            constexpr float kStretch = 1.28f;
            drawPlotStack(pdf, plots, 590, kStretch, kStretch);
        });
        pdf.endPage(page);
    }
    breath.fillPlotsForWindow(set.recordingStart, set.recordingEnd);
    m_pages.sharedSeriesBack();
    return lastPage;
}

} // namespace reports
