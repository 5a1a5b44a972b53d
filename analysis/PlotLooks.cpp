// The looks of plots kept and put back.
#include "analysis/PlotLooks.h"

#include "platform/plot/Tsp_XYPlot.h"

namespace graphviews {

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

} // namespace graphviews
