#pragma once
// The looks of plots kept while they are drawn for another purpose (a report), and put back.
#include <QColor>
#include <QList>

class PlotSeries;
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

// A view as a report finds it, put back after the report drew its plots in its own way: the
// plots' looks, the time range shown and the plots and drawn states of the series the report
// moves, widens or turns on and off (none: left out).
class KeptView {
public:
    KeptView() = default;
    KeptView(const QList<Tsp_XYPlot *> &plots, double shownFrom, double shownTo, const QList<PlotSeries *> &series);
    double shownFrom() const { return m_from; }
    double shownTo() const { return m_to; }
    // The plots' looks as they were.
    void restoreLooks() const;
    // The series drawn or not as they were.
    void restoreSeriesStates() const;
    // The series back on the plots they were on, drawn or not as they were.
    void restoreSeries() const;

private:
    struct SeriesState {
        PlotSeries *series = nullptr;
        Tsp_XYPlot *plot = nullptr;
        bool active = true;
    };
    PlotLooks m_looks;
    double m_from = 0, m_to = 0;
    QList<SeriesState> m_series;
};

} // namespace graphviews
