#include "platform/plot/PointSeries.h"

PointSeries::PointSeries(QObject *parent)
    : PlotSeries(parent)
    , m_data(std::make_shared<platform::SeriesData>())
{
}

void PointSeries::setData(platform::SharedSeries points)
{
    m_data = points ? std::move(points) : std::make_shared<platform::SeriesData>();
    changed();
}

void PointSeries::append(double x, double y)
{
    m_data->append(x, y);
    changed();
}

void PointSeries::append(const double *xs, const double *ys, int n)
{
    if (!xs || !ys || n <= 0)
        return;
    m_data->append(xs, ys, n);
    changed();
}

void PointSeries::clear()
{
    m_data->clear();
    changed();
}

void PointSeries::deleteFirst(int n)
{
    if (n <= 0 || m_data->isEmpty())
        return;
    m_data->deleteFirst(n);
    changed();
}

void PointSeries::deleteLast(int n)
{
    if (n <= 0 || m_data->isEmpty())
        return;
    m_data->deleteLast(n);
    changed();
}
