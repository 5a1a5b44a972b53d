#pragma once
#include <QLineF>
#include <vector>

#include "platform/plot/PointSeries.h"

// Vertical lines (bars) from a base value up or down to each point; with more points than
// pixel columns each column draws one line over the extremes of its bars.
class Tsp_SpectrLines : public PointSeries {
    Q_OBJECT
public:
    explicit Tsp_SpectrLines(QObject *parent = nullptr);

    double baseY() const { return m_baseY; }
    void setBaseY(double base);

    // Value texts at the tips of the bars.
    bool valueLabelsVisible() const { return m_valueLabelsVisible; }
    void setValueLabelsVisible(bool visible);
    QString valueLabelFormat() const { return m_valueLabelFormat; }
    void setValueLabelFormat(const QString &pattern);
    QColor valueLabelColor() const { return m_valueLabelColor; }
    void setValueLabelColor(const QColor &color);

    void draw(QPainter &painter, const PlotDrawContext &context) override;

    // The bar lines of the last draw (for checks of what was painted).
    const std::vector<QLineF> &lastBars() const { return m_bars; }

private:
    double m_baseY = 0.0;
    bool m_valueLabelsVisible = false;
    QString m_valueLabelFormat = QStringLiteral("###0.##");
    QColor m_valueLabelColor = Qt::black;
    std::vector<QLineF> m_bars;
};
