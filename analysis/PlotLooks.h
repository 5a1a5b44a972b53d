#pragma once
// The looks of plots kept while they are drawn for another purpose (a report), and put back.
#include <QColor>
#include <QList>

class Tsp_XYPlot;

namespace graphviews {

// The looks of plots as they are when kept, put back by restore(): enabled or greyed, the font
// and field colours and the time axis' labels and margin.
class PlotLooks {
public:
    PlotLooks() = default;
    explicit PlotLooks(const QList<Tsp_XYPlot *> &plots);
    void restore() const;

private:
    struct Look {
        Tsp_XYPlot *plot = nullptr;
        bool enabled = true;
        QColor font, field;
        bool noTicksLabel = false, ticksAdjusted = true;
        int margin = 0;
    };
    QList<Look> m_looks;
};

} // namespace graphviews
