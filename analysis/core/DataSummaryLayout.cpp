#include "analysis/core/DataSummaryLayout.h"

namespace analysis {

DataSummaryPlaces dataSummaryPlaces(QSize client, const QList<QSize> &boxSizes)
{
    DataSummaryPlaces p;
    // The grid ends 5 pixels inside the page, as its left edge starts 35 in: no column or scroll bar is cut.
    p.grid = QRect(35, 20, client.width() - 40, client.height() - 55);
    int left = p.grid.x();
    for (const QSize &size : boxSizes) {
        const QRect r(left, p.grid.y() + p.grid.height() + 5, size.width(), size.height());
        p.boxes << r;
        left = r.x() + r.width() + 10;
    }
    return p;
}

} // namespace analysis
