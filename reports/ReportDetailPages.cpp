// The detail pages of the report: one page for every ticked detail day, with the day's
// settings, means and oximetry, and the detail plots drawn for the day's window.
#include "reports/ReportWriter.h"

#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "reports/PdfWriter.h"
#include "shell/core/ProgramSettings.h"

namespace reports {

// Writes one page for each ticked detail day, taking the last page number used and giving back the
// new one. The texts go first, into the text block that commonPageTop leaves open, and the plots
// follow once that block is ended. Plots and series are borrowed from the detail view, so after
// the last day the plots are refilled for the whole recording and the series handed back.
// windowLine and writeLinesDown serve the breath pages too.
void ReportWriter::windowLine(PdfWriter &pdf, double start, double end)
{
    const QSizeF size = printableSize();
    pdf.setGrey(0);
    useFont(pdf, FontStyle::Bold, 0);
    pdf.drawAlignedText(float(size.width() / 2), 9.4f, 0, 1, pageDateTime(start) + QStringLiteral("->") + pageDateTime(end) + QLatin1Char(':'));
}

// Lines at x 0.4 inch from y, 0.2 inch apart.
void writeLinesDown(PdfWriter &pdf, float x, float y, const QStringList &lines)
{
    for (const QString &line : lines) {
        pdf.drawText(x, y, 0, line);
        y -= 0.2f;
    }
}

namespace {

// The third detail plot of a K7 follows the mode of the page's first session.
void setLeakPlotState(DetailPage &detail, LeakPlotState state)
{
    // The flag is inverted: Enabled passes false, any other state but AsIs passes true. AsIs
    // leaves the plot as it stands, even as an earlier day's page set it.
    if (state != LeakPlotState::AsIs)
        detail.updateVolumeGraph(state != LeakPlotState::Enabled);
}

} // namespace

int ReportWriter::writeDetailPages(PdfWriter &pdf, int lastPage)
{
    if (!detailPagesWanted(pageInputs()))
        return lastPage;
    m_pages.setReportDrawing(true);
    DetailPage &detail = m_pages.detailPage();
    m_pages.lendSharedSeries(ReportPageSet::Tab::Detail);
    const data::LoadedDataSet &set = m_document.dataSet();
    detail.useReportTextColour();

    DetailDayModel model;
    model.model = set.deviceModel;
    model.capabilities = set.capabilityFlags;
    model.oximetry = set.hasOximetryData();
    model.minSessionMinutes = m_program.settings.sessions.minSessionMinutes;
    const DayPageTexts texts = dayPageTexts();
    const QList<data::DetailSession> &sessions = set.detailSessions;
    for (const data::DetailDay &day : std::as_const(set.detailDays)) {
        if (!day.reportSelected)
            continue;
        // Counted after the check above, so unticked days leave no gap in the page numbers.
        const int page = ++lastPage;
        commonPageTop(pdf, page, m_pages.tabCaption(ReportPageSet::Tab::Detail));
        const DetailDayText text = detailDayText(sessions, day, model, texts);
        windowLine(pdf, text.window.start, text.window.end);
        useFont(pdf, FontStyle::Roman, 0);
        setLeakPlotState(detail, text.leakPlot);
        pdf.drawText(0.4f, 9.2f, 0, text.settingsLine);
        // Starts at 9.0, one 0.2 inch step under the settings line, so both read as one column.
        writeLinesDown(pdf, 0.4f, 9.0f, text.lines);
        writeLinesDown(pdf, 5.4f, 9.2f, text.oximetryLines);
        useFont(pdf, FontStyle::Bold, 0);
        pdf.setGrey(0);
        writePageFooter(pdf, page);
        pdf.endTextBlock();

        detail.drawPlotsForReport(text.window.start, text.window.end, [&](const QList<Tsp_XYPlot *> &plots, bool spo2Lowest) {
            constexpr float kStretch = 1.18f;
            // With spo2Lowest the last factor shrinks to 0.8 * 1.18 = 0.944.
            drawPlotStack(pdf, plots, 580, kStretch, spo2Lowest ? 0.8f * kStretch : kStretch);
        });
        pdf.endPage(page);
    }
    detail.fillPlotsForWindow(set.recordingStart, set.recordingEnd);
    m_pages.sharedSeriesBack();
    return lastPage;
}

} // namespace reports
