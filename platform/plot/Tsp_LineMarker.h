#pragma once
#include "platform/plot/PlotSeries.h"

// A straight line across the field at one value: horizontal at a left-axis value or vertical
// at a bottom-axis value (a limit, a mean, a percentile).
class Tsp_LineMarker : public PlotSeries {
    Q_OBJECT
public:
    enum Kind { Horizontal, Vertical };

    explicit Tsp_LineMarker(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    double position() const { return m_position; }
    void setPosition(double position);

    // Shown or hidden (the same flag as active).
    bool isVisible() const { return active(); }
    void setVisible(bool visible) { setActive(visible); }

    bool drawnBeforeSeries() const override { return m_drawnBeforeSeries; }
    void setDrawnBeforeSeries(bool before);

    void draw(QPainter &painter, const PlotDrawContext &context) override;

private:
    Kind m_kind = Horizontal;
    double m_position = 0.0;
    bool m_drawnBeforeSeries = false;
};
