// What the detail, breath and summary pages share: the texts of their lines, the stacked plot
// pictures and the breath statistics drawn for a window.
#include "reports/ReportWindow.h"
#include "platform/core/InterfaceNumbers.h"

#include <QMenu>

#include <cmath>

#include "analysis/BreathPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/TimeAxisLabels.h"
#include "data/core/SessionTree.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "shell/core/FontNames.h"
#include "shell/core/MenuAccelerators.h"

namespace reports {

QString pageDateTime(const TMainForm &f, double days)
{
    const QDateTime t = platform::DateTime::toQDateTime(days);
    return t.date().toString(f.shortDateFormat()) + QLatin1Char(' ') + t.time().toString(analysis::longTimeFormat(QLocale()));
}

DayPageTexts dayPageTexts(const TMainForm &f)
{
    DayPageTexts t;
    t.record = [&f](txt::Id record) { return f.recordText(record); };
    t.settingsCaption = shell::plainCaption(f.Edition1->title());
    t.dateTime = [&f](double days) { return pageDateTime(f, days); };
    t.locale = platform::InterfaceNumbers::locale();
    return t;
}

QList<TMainForm::PlotControl *> shownPlots(TMainForm &f, const std::array<TMainForm::PlotControl *, 4> &view)
{
    QList<TMainForm::PlotControl *> plots{view[0], view[1]};
    if (view[2]->isEnabled())
        plots << view[2];
    if (view[3]->isEnabled()) {
        if (PlotSeries *spo2 = graphviews::series(f, "SpO2Line")) {
            spo2->setPlot(view[3]);
            spo2->bringToFront();
        }
        plots << view[3];
    }
    return plots;
}

void drawPlotStack(TMainForm &f, PdfWriter &pdf, const QList<TMainForm::PlotControl *> &plots, float top, float stretch,
                   float controlStretch)
{
    constexpr float kLeft = 20, kWidth = 550, kGap = 25, kBottom = 50;
    const float h = (top - kBottom - 3 * kGap) / (3 + stretch);
    TMainForm::PlotControl *lowest = plots.isEmpty() ? nullptr : plots.last();
    const int lowestHeight = lowest ? lowest->height() : 0;
    float y = top + kGap;
    for (TMainForm::PlotControl *plot : plots) {
        const bool last = plot == lowest;
        const float height = last && plots.size() > 1 ? stretch * h : h;
        y -= height + kGap;
        if (last && plots.size() > 1)
            plot->resize(plot->width(), int(lowestHeight * controlStretch));
        f.drawPlotIntoReport(pdf, plot, kLeft, y, newReportPicture(f), kWidth, height);
    }
    // The control gets its own height back, not one shrunk by truncation.
    if (lowest && plots.size() > 1)
        lowest->resize(lowest->width(), lowestHeight);
}

bool wholeBreathWindow(const TMainForm &f, double &start, double &end)
{
    const QList<data::BreathSession> &sessions = f.loadedDataSet.breathSessions;
    if (sessions.isEmpty())
        return false;
    start = sessions.first().startTime;
    end = sessions.last().endTime;
    return true;
}

namespace {

QList<TMainForm::PlotControl *> breathPlots(const TMainForm &f)
{
    return {f.DetGraphs->PresPlot, f.DetGraphs->LeakPlot, f.DetGraphs->BreaPlot, f.DetGraphs->SpO2Plot, f.DetGraphs->TimePlot};
}

} // namespace

ViewsKept::ViewsKept(TMainForm &f) : m_f(f)
{
    m_detailRange = qMakePair(f.DetailMEM->RealTimePresPlot->bottomAxis().min(), f.DetailMEM->RealTimePresPlot->bottomAxis().max());
    m_breathRange = qMakePair(f.DetGraphs->PresPlot->bottomAxis().min(), f.DetGraphs->PresPlot->bottomAxis().max());
    for (TMainForm::PlotControl *p : {f.DetailMEM->RealTimePresPlot, f.DetailMEM->RealTimeFlowPlot, f.DetailMEM->RealTimeLeakPlot,
                                      f.DetailMEM->RealTimeSpO2Plot, f.DetGraphs->PresPlot, f.DetGraphs->LeakPlot, f.DetGraphs->BreaPlot, f.DetGraphs->SpO2Plot, f.DetGraphs->TimePlot,
                                      f.DetGraphs->PresStat, f.DetGraphs->LeakStat, f.DetGraphs->SpO2Stat, f.DetailMEM->DetailedSpO2Stat}) {
        const Tsp_Axis &a = p->bottomAxis();
        m_plots << PlotLook{p, p->isEnabled(), p->fontColor(), p->fieldColor(), a.noTicksLabel(), a.ticksAdjusted(), a.margin()};
    }
    for (const char *name : {"Volume", "Brea", "PresStatCum", "SpO2Line", "SpO2StatLine", "SpO2MeanMarker", "PresP95Mark", "presMeanMarker"})
        if (PlotSeries *s = graphviews::series(f, name))
            m_series << SeriesState{s, s->plot(), s->active()};
}

ViewsKept::~ViewsKept()
{
    for (const PlotLook &l : std::as_const(m_plots)) {
        l.plot->setEnabled(l.enabled);
        l.plot->setFontColor(l.font);
        l.plot->setFieldColor(l.field);
        Tsp_Axis &a = l.plot->bottomAxis();
        a.setNoTicksLabel(l.noTicksLabel);
        a.setTicksAdjusted(l.ticksAdjusted);
        a.setMargin(l.margin);
    }
    for (const SeriesState &s : std::as_const(m_series))
        s.series->setActive(s.active);
    // Each view's statistics, histograms and oximetry panel again for the window it shows.
    const data::LoadedDataSet &set = m_f.loadedDataSet;
    if (set.detailByteCount > 0)
        m_f.DetailMEM->fillPlotsForWindow(m_detailRange.first, m_detailRange.second);
    if (set.breathByteCount > 0)
        m_f.DetGraphs->fillPlotsForWindow(m_breathRange.first, m_breathRange.second);
    // The shared series where the view on show keeps them.
    for (const SeriesState &s : std::as_const(m_series)) {
        if (s.series->plot() != s.plot)
            s.series->setPlot(s.plot);
        s.series->setActive(s.active);
    }
}

BreathStatWindow::BreathStatWindow(TMainForm &f, double start, double end) : m_f(f)
{
    for (TMainForm::PlotControl *p : breathPlots(f))
        m_ranges << qMakePair(p->bottomAxis().min(), p->bottomAxis().max());
    f.DetGraphs->fillPlotsForWindow(start, end);
    m_stats = f.calcWindowStats(false, start, end);
}

BreathStatWindow::~BreathStatWindow()
{
    const QList<TMainForm::PlotControl *> plots = breathPlots(m_f);
    for (int i = 0; i < plots.size(); ++i)
        graphviews::setTimeRange(plots[i], m_ranges[i].first, m_ranges[i].second);
}

void BreathStatWindow::showMarkers()
{
    using graphviews::series;
    if (auto *p95 = series<Tsp_LineMarker>(m_f, "PresP95Mark")) {
        p95->setPosition(std::floor(m_stats.p95));
        p95->setVisible(true);
    }
    if (auto *mean = series<Tsp_LineMarker>(m_f, "presMeanMarker")) {
        mean->setPosition(std::floor(m_stats.meanPressure));
        mean->setVisible(true);
    }
    if (auto *cumulative = series(m_f, "PresStatCum"))
        cumulative->setActive(true);
    if (auto *leak = series<Tsp_LineMarker>(m_f, "LeakAMark"))
        leak->setPosition(std::floor(m_stats.meanLeak));
    if (m_f.HasOximetryData())
        if (auto *spo2 = series<Tsp_LineMarker>(m_f, "SpO2MeanMarker"))
            spo2->setPosition(std::floor(m_stats.meanSpO2));
}

} // namespace reports
