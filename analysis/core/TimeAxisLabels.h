#pragma once
// The one tick-label rule of every time axis of the graph views: inner ticks carry times (or
// dates beyond a day), the last tick is blank, and the left and right ends of the axis are
// written onto the plot under the labels.
#include <QList>
#include <QLocale>
#include <QString>

#include "platform/core/LanguageLocale.h"

namespace analysis {

// Which plot asks: they differ only in where the right-hand text goes.
enum class TimeAxisPlot {
    Detail,    // RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot
    TimeStrip, // TimePlot of the breath view
    Breath,    // LeakPlot, BreaPlot, SpO2Plot (shown only while the report draws them)
};

struct TimeAxisTick {
    TimeAxisPlot plot = TimeAxisPlot::Detail;
    int index = 0;          // tick index from 0
    int tickCount = 1;      // ticks of the axis
    double value = 0;       // the tick's date-time
    double axisMin = 0;     // date-times of the axis ends
    double axisMax = 0;
    QString countryName;    // English name of the user's country; only "United States" changes the formats
    int plotWidth = 0;      // width of the plot's drawing surface
    int surfaceHeight = 0;  // height of the plot's drawing surface
    int mainClientWidth = 0; // client width of the main window
    bool reportPlotMode = false; // the report draws the plots
    QString shortDateFormat = platform::LanguageLocale::shortDateFormat(0x0009); // the interface language's
};

// A text to write with its top-left corner at (x, y) of the drawing surface.
struct PlacedText {
    int x = 0;
    int y = 0;
    QString text;
    bool operator==(const PlacedText &) const = default;
};

struct TimeAxisLabel {
    QString label;             // the text under the tick
    QList<PlacedText> drawn;   // the end texts written onto the plot
};

// The label of a bottom-axis tick and the texts drawn with it; `locale` gives the long time
// format of the United States rule and the short date of the ends and the inner ticks.
TimeAxisLabel timeAxisTickLabel(const TimeAxisTick &tick, const QLocale &locale = QLocale());

} // namespace analysis
