#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/plot/AxisScale.h"
#include "platform/plot/PlotField.h"

class Tsp_XYPlot;

// One of the four axes of a plot: its range, ticks, tick labels, caption, grid and margin.
// Every change asks the plot to repaint (through its field).
class Tsp_Axis {
public:
    enum Side { Left = 0, Bottom = 1, Right = 2, Top = 3 };

    // `field` is the plot's own field: the axis maps onto it and asks it to repaint.
    Tsp_Axis(Tsp_XYPlot &plot, plot::PlotField &field, Side side);
    Tsp_Axis(const Tsp_Axis &) = delete;
    Tsp_Axis &operator=(const Tsp_Axis &) = delete;

    Tsp_XYPlot &plot() const { return m_plot; }
    Side side() const { return m_side; }
    bool isHorizontal() const { return m_side == Bottom || m_side == Top; }

    // The limits as set. Drawing orders them and widens equal ones (see effectiveMin/Max).
    double min() const { return m_min; }
    double max() const { return m_max; }
    void setMin(double value);
    void setMax(double value);
    // Both limits at once, put in order; equal limits are widened. Non-numbers are ignored.
    void setMinMax(double min, double max);
    double effectiveMin() const;
    double effectiveMax() const;

    // Requested number of ticks (1..1000).
    int tickCount() const { return m_tickCount; }
    void setTickCount(int count);
    // On: ticks on round values; off: spread evenly from the minimum (tick 0) to the maximum.
    bool ticksAdjusted() const { return m_ticksAdjusted; }
    void setTicksAdjusted(bool adjusted);
    // On: the tick labels are not drawn (and no tick-label event is raised for this axis).
    bool noTicksLabel() const { return m_noTicksLabel; }
    void setNoTicksLabel(bool hidden);
    // The tick values as they are drawn now.
    std::vector<double> tickValues() const;

    // Pixels between the axis' texts and the edge of the plot.
    int margin() const { return m_margin; }
    void setMargin(int pixels);
    // Room for the tick labels of a vertical axis in pixels; 0 sizes it to the widest default
    // label. Plots stacked over one time axis give their value axes the same room.
    int labelExtent() const { return m_labelExtent; }
    void setLabelExtent(int pixels);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // Picture pattern of the default tick labels ("#0", "##0.#"); empty chooses the decimals.
    QString labelFormat() const { return m_labelFormat; }
    void setLabelFormat(const QString &pattern);
    // The label the axis writes for a tick before the tick-label event may change it.
    QString defaultLabel(double value) const;
    // The default labels of all current ticks, in tick order.
    QStringList defaultLabels() const;

    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible);
    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor &color);
    Qt::PenStyle gridStyle() const { return m_gridStyle; }
    void setGridStyle(Qt::PenStyle style);

    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);

    // Conversions with the plot's current field: pixel positions in the plot's coordinates
    // (x for the bottom and top axes, y for the left and right axes).
    double valueToPixel(double value) const;
    double pixelToValue(double pixel) const;
    plot::AxisScale scale() const;

private:
    void changed();

    Tsp_XYPlot &m_plot;
    plot::PlotField &m_field;
    Side m_side;
    double m_min = 0.0;
    double m_max = 100.0;
    int m_tickCount = 5;
    bool m_ticksAdjusted = true;
    bool m_noTicksLabel = false;
    int m_margin = 4;
    int m_labelExtent = 0;
    bool m_visible = true;
    QString m_caption;
    QString m_labelFormat;
    bool m_gridVisible = false;
    QColor m_gridColor = Qt::gray;
    Qt::PenStyle m_gridStyle = Qt::DotLine;
    QColor m_lineColor = Qt::black;
};
