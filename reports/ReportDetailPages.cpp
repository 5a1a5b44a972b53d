// The detail pages of the report: one page for every ticked detail day, with the day's
// settings, means and oximetry, and the detail plots drawn for the day's window.
#include "reports/ReportWindow.h"

#include <QTabWidget>

#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "reports/core/PdfWriter.h"
#include "shell/Sett.h"

using namespace reports;

namespace reports {

// The window line of a page: start, "->", end and ":", bold and centred at 9.4 inches.
void windowLine(TMainForm &f, PdfWriter &pdf, double start, double end)
{
    const QSizeF size = f.getPrintableSize(pdf);
    pdf.setGrey(0);
    useFont(pdf, f, FontStyle::Bold, 0);
    pdf.drawAlignedText(float(size.width() / 2), 9.4f, 0, 1,
                        pageDateTime(f, start) + QStringLiteral("->") + pageDateTime(f, end) + QLatin1Char(':'));
}

// Lines at x 0.4 inch from y, 0.2 inch apart.
void writeLinesDown(PdfWriter &pdf, float x, float y, const QStringList &lines)
{
    for (const QString &line : lines) {
        pdf.drawText(x, y, 0, line);
        y -= 0.2f;
    }
}

} // namespace reports

namespace {

// The third detail plot of a K7 follows the mode of the page's first session.
void setLeakPlotState(TMainForm &f, LeakPlotState state)
{
    if (state == LeakPlotState::AsIs)
        return;
    const bool on = state == LeakPlotState::Enabled;
    graphviews::setPlotEnabledLook(f.DetailMEM->RealTimeLeakPlot, on);
    if (PlotSeries *volume = graphviews::series(f, "Volume"))
        volume->setActive(on);
}

} // namespace

int TMainForm::WriteDetailReportPages(PdfWriter &pdf, QStringList &, const QString &, const QString &, int total, int lastPage,
                                      float)
{
    if (!detailPagesWanted(pageInputs(*this)))
        return lastPage;
    reportDrawing = true;
    moveSharedSeries(DetailMEM);
    DetailPage &detail = *DetailMEM;
    for (PlotControl *p : {detail.RealTimePresPlot, detail.RealTimeFlowPlot, detail.RealTimeLeakPlot})
        p->setFontColor(Qt::black);
    if (HasOximetryData())
        detail.RealTimeSpO2Plot->setFontColor(Qt::black);

    DetailDayModel model;
    model.model = machineModelFlags;
    model.capabilities = capabilityFlags;
    model.oximetry = HasOximetryData();
    model.minSessionMinutes = statsSettings().minSessionMinutes;
    const DayPageTexts texts = dayPageTexts(*this);
    const QList<data::DetailSession> &sessions = loadedDataSet.detailSessions;
    for (const data::DetailDay &day : std::as_const(loadedDataSet.detailDays)) {
        if (!day.reportSelected)
            continue;
        const int page = ++lastPage;
        commonPageTop(*this, pdf, page, tabCaption(*this, DetailMEM));
        const DetailDayText text = detailDayText(sessions, day, model, texts);
        windowLine(*this, pdf, text.window.start, text.window.end);
        useFont(pdf, *this, FontStyle::Roman, 0);
        setLeakPlotState(*this, text.leakPlot);
        pdf.drawText(0.4f, 9.2f, 0, text.settingsLine);
        writeLinesDown(pdf, 0.4f, 9.0f, text.lines);
        writeLinesDown(pdf, 5.4f, 9.2f, text.oximetryLines);
        useFont(pdf, *this, FontStyle::Bold, 0);
        pdf.setGrey(0);
        writeReportPageFooter(pdf, page, total);
        pdf.endTextBlock();

        const Tsp_Axis &time = detail.RealTimePresPlot->bottomAxis();
        if (time.min() != text.window.start || time.max() != text.window.end)
            detail.fillPlotsForWindow(text.window.start, text.window.end);
        detail.showTimeAxisOnLowestPlot();
        const QList<PlotControl *> plots = shownPlots(*this, {detail.RealTimePresPlot, detail.RealTimeFlowPlot, detail.RealTimeLeakPlot, detail.RealTimeSpO2Plot});
        constexpr float kStretch = 1.18f;
        drawPlotStack(*this, pdf, plots, 580, kStretch, plots.last() == detail.RealTimeSpO2Plot ? 0.8f * kStretch : kStretch);
        pdf.endPage(page);
        detail.resetTimeAxisPlots();
    }
    detail.fillPlotsForWindow(loadedDataSet.recordingStart, loadedDataSet.recordingEnd);
    moveSharedSeries(PageControl1->currentWidget());
    return lastPage;
}
