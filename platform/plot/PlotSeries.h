#pragma once
#include <QColor>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QString>

#include "platform/plot/AxisScale.h"
#include "platform/plot/Tsp_Axis.h"

class Tsp_XYPlot;

// What a series is given to draw itself with.
struct PlotDrawContext {
    QRect field;       // the plot field in drawing-surface pixels
    plot::AxisScale x; // the series' horizontal axis
    plot::AxisScale y; // the series' vertical axis
};

// Common part of everything a plot draws in its field: which plot, drawn or not, the pen,
// the legend text and the place in the plot's drawing order. A series may move between plots.
class PlotSeries : public QObject {
    Q_OBJECT
public:
    explicit PlotSeries(QObject *parent = nullptr);
    ~PlotSeries() override;

    Tsp_XYPlot *plot() const { return m_plot; }
    // Moves the series onto another plot (or none), in front of that plot's series.
    void setPlot(Tsp_XYPlot *plot);

    // The axes the points are read on: bottom or top for x, left or right for y.
    Tsp_Axis::Side xAxis() const { return m_xAxis; }
    void setXAxis(Tsp_Axis::Side side);
    Tsp_Axis::Side yAxis() const { return m_yAxis; }
    void setYAxis(Tsp_Axis::Side side);

    bool active() const { return m_active; }
    void setActive(bool active);

    // Drawing order inside the plot: the front is drawn last.
    void bringToFront();
    void sendToBack();

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int lineWidth() const { return m_lineWidth; }
    void setLineWidth(int width);
    Qt::PenStyle lineStyle() const { return m_lineStyle; }
    void setLineStyle(Qt::PenStyle style);
    QPen pen() const;

    QString legendText() const { return m_legendText; }
    void setLegendText(const QString &text) { m_legendText = text; }

    // While locked, changes do not ask the plot to repaint; unlocking asks once.
    bool repaintLocked() const { return m_repaintLocked; }
    void lockRepaint();
    void unlockRepaint();

    // Drawn before the plot's other series (markers behind the curves).
    virtual bool drawnBeforeSeries() const { return false; }

    // Draws the series into the field; the painter is clipped to the field.
    virtual void draw(QPainter &painter, const PlotDrawContext &context) = 0;
    // The sample a legend row shows for this series.
    virtual void drawLegendSample(QPainter &painter, const QRect &area) const;

protected:
    // Asks the plot to repaint unless locked.
    void changed();

private:
    friend class Tsp_XYPlot;
    Tsp_XYPlot *m_plot = nullptr;
    bool m_active = true;
    Tsp_Axis::Side m_xAxis = Tsp_Axis::Bottom;
    Tsp_Axis::Side m_yAxis = Tsp_Axis::Left;
    bool m_repaintLocked = false;
    QColor m_color = Qt::black;
    int m_lineWidth = 1;
    Qt::PenStyle m_lineStyle = Qt::SolidLine;
    QString m_legendText;
};
