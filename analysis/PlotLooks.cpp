// The looks of plots kept and put back.
#include "analysis/PlotLooks.h"

#include "platform/plot/Tsp_XYPlot.h"
#include "platform/plot/PlotSeries.h"

namespace graphviews {

// The plots are held by pointer and not owned: none may be null, and each must still exist when
// restore runs.
PlotLooks::PlotLooks(const QList<Tsp_XYPlot *> &plots)
{
    for (Tsp_XYPlot *p : plots) {
        const Tsp_Axis &a = p->bottomAxis();
        m_looks << Look{p, p->isEnabled(), p->fontColor(), p->fieldColor(), a.noTicksLabel(), a.ticksAdjusted(), a.margin()};
    }
}

void PlotLooks::restore() const
{
    for (const Look &l : m_looks) {
        l.plot->setEnabled(l.enabled);
        l.plot->setFontColor(l.font);
        l.plot->setFieldColor(l.field);
        Tsp_Axis &a = l.plot->bottomAxis();
        a.setNoTicksLabel(l.noTicksLabel);
        a.setTicksAdjusted(l.ticksAdjusted);
        a.setMargin(l.margin);
    }
}

// Has to be made before the report changes anything, since it reads the states at once. Null
// series are skipped, but null plots are not.
KeptView::KeptView(const QList<Tsp_XYPlot *> &plots, double shownFrom, double shownTo, const QList<PlotSeries *> &series)
    : m_looks(plots), m_from(shownFrom), m_to(shownTo)
{
    for (PlotSeries *s : series)
        if (s)
            m_series << SeriesState{s, s->plot(), s->active()};
}

// Leaves the time range alone; the caller puts it back from shownFrom and shownTo.
void KeptView::restoreLooks() const
{
    m_looks.restore();
}

// For series that stayed on their plots; restoreSeries also moves them back.
void KeptView::restoreSeriesStates() const
{
    for (const SeriesState &s : m_series)
        s.series->setActive(s.active);
}

void KeptView::restoreSeries() const
{
    for (const SeriesState &s : m_series) {
        // A series that never moved is not attached again.
        if (s.series->plot() != s.plot)
            s.series->setPlot(s.plot);
        s.series->setActive(s.active);
    }
}

} // namespace graphviews
