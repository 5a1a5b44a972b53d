#pragma once
// Where the Data Summary page puts its grid and, under it, the boxes of the optional columns.
#include <QList>
#include <QRect>
#include <QSize>

namespace analysis {

struct DataSummaryPlaces {
    QRect grid;
    QList<QRect> boxes; // left to right, one a box size given
};

// The grid fills the page but for a margin; the boxes stand in a row under it, each as large as
// it asks to be, 10 pixels apart.
DataSummaryPlaces dataSummaryPlaces(QSize client, const QList<QSize> &boxSizes);

} // namespace analysis
