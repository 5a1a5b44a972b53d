#pragma once
// The series the two graph pages lend each other. The page set holds them, so neither page
// needs the other: each fills the part it makes and reads the part it borrows.

class PlotSeries;
class Tsp_LineMarker;
class Tsp_SpectrLines;

namespace graphviews {

// The Detail page's curves the breath view borrows while it is on view: the flow at full rate and
// as the mean of each second, the leak limit, the pressure limits and SpO2.
struct SharedCurves {
    PlotSeries *flow = nullptr, *flowMean = nullptr, *leakLimit = nullptr;
    PlotSeries *pressureMin = nullptr, *pressureMax = nullptr, *spo2 = nullptr;
};

// The breath view's SpO2 histogram bars and mean marker, lent to the Detail page's oximetry panel.
struct Spo2Histogram {
    Tsp_SpectrLines *bars = nullptr;
    Tsp_LineMarker *mean = nullptr;
};

// What the two graph pages lend each other, each part filled by the page that makes it: the
// Detail page's curves and the breath view's SpO2 histogram; null until made.
struct LentSeries {
    SharedCurves curves;
    Spo2Histogram spo2;
};

} // namespace graphviews
