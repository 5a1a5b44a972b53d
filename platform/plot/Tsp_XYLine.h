#pragma once
#include <functional>

#include "platform/plot/DecimatedPath.h"
#include "platform/plot/PointSeries.h"

// A curve through its points. Dense data are decimated to a few points per pixel column, so
// drawing cost follows the plot's width, not the point count.
class Tsp_XYLine : public PointSeries {
    Q_OBJECT
public:
    enum PointKind { NoPoints, Square, Circle, Triangle, DownTriangle, Cross, Custom };

    explicit Tsp_XYLine(QObject *parent = nullptr);

    PointKind pointKind() const { return m_pointKind; }
    void setPointKind(PointKind kind);
    int pointSize() const { return m_pointSize; }
    void setPointSize(int size);
    // Point marks are drawn only while the visible points are at most one per this many pixels.
    static constexpr int kPixelsPerMark = 3;

    // Draws the mark of a point when the kind is Custom (nothing drawn when unset).
    std::function<void(Tsp_XYLine &series, QPainter &painter, QPointF at, int index)> OnDrawCustomPoint;

    void draw(QPainter &painter, const PlotDrawContext &context) override;
    void drawLegendSample(QPainter &painter, const QRect &area) const override;

    // The decimated, clipped path of the last draw (for checks of what was painted).
    const plot::DecimatedPath &lastPath() const { return m_path; }

private:
    void drawMark(QPainter &painter, QPointF at, int index);

    PointKind m_pointKind = NoPoints;
    int m_pointSize = 5;
    plot::DecimatedPath m_path;
};
