// What the detail, breath and summary pages share: the texts of their lines, the stacked plot
// pictures and the breath statistics drawn for a window.
#include "reports/ReportWriter.h"
#include "platform/core/InterfaceNumbers.h"

#include <cmath>

#include "analysis/BreathPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/TimeAxisLabels.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "platform/core/LanguageLocale.h"

namespace reports {

QString ReportWriter::pageDateTime(double days) const
{
    const QDateTime t = platform::DateTime::toQDateTime(days);
    return t.date().toString(m_ui.dateFormat()) + QLatin1Char(' ') + t.time().toString(platform::LanguageLocale::longTimeFormat(QLocale()));
}

DayPageTexts ReportWriter::dayPageTexts() const
{
    DayPageTexts t;
    t.record = [this](txt::Id record) { return m_ui.text(record); };
    t.settingsCaption = m_program.settingsCaption;
    t.dateTime = [this](double days) { return pageDateTime(days); };
    t.locale = platform::InterfaceNumbers::locale();
    return t;
}

QList<Tsp_XYPlot *> ReportWriter::shownPlots(const std::array<Tsp_XYPlot *, 4> &view)
{
    QList<Tsp_XYPlot *> plots{view[0], view[1]};
    if (view[2]->isEnabled())
        plots << view[2];
    if (view[3]->isEnabled()) {
        if (PlotSeries *spo2 = m_pages.detailPage().sharedCurves().spo2) {
            spo2->setPlot(view[3]);
            spo2->bringToFront();
        }
        plots << view[3];
    }
    return plots;
}

void ReportWriter::drawPlotStack(PdfWriter &pdf, const QList<Tsp_XYPlot *> &plots, float top, float stretch, float controlStretch)
{
    constexpr float kLeft = 20, kWidth = 550, kGap = 25, kBottom = 50;
    const float h = (top - kBottom - 3 * kGap) / (3 + stretch);
    Tsp_XYPlot *lowest = plots.isEmpty() ? nullptr : plots.last();
    const int lowestHeight = lowest ? lowest->height() : 0;
    float y = top + kGap;
    for (Tsp_XYPlot *plot : plots) {
        const bool last = plot == lowest;
        const float height = last && plots.size() > 1 ? stretch * h : h;
        y -= height + kGap;
        if (last && plots.size() > 1)
            plot->resize(plot->width(), int(lowestHeight * controlStretch));
        drawPlot(pdf, plot, kLeft, y, kWidth, height);
    }
    // The control gets its own height back, not one shrunk by truncation.
    if (lowest && plots.size() > 1)
        lowest->resize(lowest->width(), lowestHeight);
}

bool ReportWriter::wholeBreathWindow(double &start, double &end) const
{
    const QList<data::BreathSession> &sessions = m_document.dataSet().breathSessions;
    if (sessions.isEmpty())
        return false;
    start = sessions.first().startTime;
    end = sessions.last().endTime;
    return true;
}

namespace {

QList<Tsp_XYPlot *> breathTimePlots(const BreathPage::ReportedPlots &b)
{
    return {b.pressure, b.leak, b.breath, b.spo2, b.time};
}

} // namespace

ViewsKept::ViewsKept(const ReportWriter &report) : m_report(report)
{
    DetailPage &detail = report.pages().detailPage();
    const BreathPage &breath = report.pages().breathPage();
    const BreathPage::ReportedPlots b = breath.reportedPlots();
    const analysis::TimeWindow detailShown = detail.shownWindow();
    m_detailRange = qMakePair(detailShown.lo, detailShown.hi);
    m_breathRange = qMakePair(b.pressure->bottomAxis().min(), b.pressure->bottomAxis().max());
    m_detailLooks = detail.keepPlotLooks();
    m_breathLooks = graphviews::PlotLooks({b.pressure, b.leak, b.breath, b.spo2, b.time, b.pressureStat, b.leakStat, b.spo2Stat});
    const BreathPage::ReportedSeries kept = breath.reportedSeries();
    for (PlotSeries *s : std::initializer_list<PlotSeries *>{detail.volumeCurve(), kept.breathIndex, kept.pressureCumulative,
                                                             detail.sharedCurves().spo2, kept.spo2Bars, kept.spo2Mean, kept.pressureP95,
                                                             kept.pressureMean})
        if (s)
            m_series << SeriesState{s, s->plot(), s->active()};
}

ViewsKept::~ViewsKept()
{
    m_detailLooks.restore();
    m_breathLooks.restore();
    for (const SeriesState &s : std::as_const(m_series))
        s.series->setActive(s.active);
    // Each view's statistics, histograms and oximetry panel again for the window it shows.
    ReportPageSet &pages = m_report.pages();
    const data::LoadedDataSet &set = m_report.document().dataSet();
    if (set.detailByteCount > 0)
        pages.detailPage().fillPlotsForWindow(m_detailRange.first, m_detailRange.second);
    if (set.breathByteCount > 0)
        pages.breathPage().fillPlotsForWindow(m_breathRange.first, m_breathRange.second);
    // The shared series where the view on show keeps them.
    for (const SeriesState &s : std::as_const(m_series)) {
        if (s.series->plot() != s.plot)
            s.series->setPlot(s.plot);
        s.series->setActive(s.active);
    }
}

BreathStatWindow::BreathStatWindow(const ReportWriter &report, double start, double end) : m_report(report)
{
    BreathPage &breath = report.pages().breathPage();
    for (Tsp_XYPlot *p : breathTimePlots(breath.reportedPlots()))
        m_ranges << qMakePair(p->bottomAxis().min(), p->bottomAxis().max());
    breath.fillPlotsForWindow(start, end);
    m_stats = report.pages().breathWindowStats(start, end);
}

BreathStatWindow::~BreathStatWindow()
{
    const QList<Tsp_XYPlot *> plots = breathTimePlots(m_report.pages().breathPage().reportedPlots());
    for (int i = 0; i < plots.size(); ++i)
        graphviews::setTimeRange(plots[i], m_ranges[i].first, m_ranges[i].second);
}

void BreathStatWindow::showMarkers()
{
    const BreathPage::ReportedSeries series = m_report.pages().breathPage().reportedSeries();
    if (Tsp_LineMarker *p95 = series.pressureP95) {
        p95->setPosition(std::floor(m_stats.p95));
        p95->setVisible(true);
    }
    if (Tsp_LineMarker *mean = series.pressureMean) {
        mean->setPosition(std::floor(m_stats.meanPressure));
        mean->setVisible(true);
    }
    if (PlotSeries *cumulative = series.pressureCumulative)
        cumulative->setActive(true);
    if (Tsp_LineMarker *leak = series.leakMean)
        leak->setPosition(std::floor(m_stats.meanLeak));
    if (m_report.document().dataSet().hasOximetryData())
        if (Tsp_LineMarker *spo2 = series.spo2Mean)
            spo2->setPosition(std::floor(m_stats.meanSpO2));
}

} // namespace reports
