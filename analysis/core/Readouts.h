#pragma once
// The values the graph views show beside their time cursors, and the number texts of their
// statistics labels.
#include "TextRecords.h"
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

#include "platform/core/InterfaceNumbers.h"

namespace data {
struct GraphSeries;
}

namespace analysis {

// The plot of a view a value box goes into.
enum class ReadoutPlot { Pressure, Flow, Leak, Breath, SpO2 };

// One value box: its plot, the series it names (which decides its colour) and its text.
struct ReadoutBox {
    ReadoutPlot plot = ReadoutPlot::Pressure;
    QString seriesName;
    QString text;
    bool operator==(const ReadoutBox &) const = default;
};

// A text of the language table.
using RecordText = std::function<QString(txt::Id)>;

struct DetailReadoutInput {
    double t = 0;               // the time under the pointer on the pressure plot
    double spo2Time = 0;        // the time under the pointer on the SpO2 plot
    bool fullRateFlow = false;  // FlowLine (ten a second) is drawn, else FlowLine2
    bool leakOnFlowPlot = false; // Pelora K5 and K7
    bool volume = false;        // Pelora K7: the third curve is the tidal volume
    bool response = false;      // Pelora K5: the third curve is the abnormal response
    bool thirdPlotEnabled = true; // RealTimeLeakPlot is not greyed
    bool oximetry = false;      // the data have oximetry
};

// The value boxes of the detail view at a time, in the order they are drawn. Values are
// those of the first point at or after the time (the last point when there is none); a
// series without points gives an empty text.
QList<ReadoutBox> detailReadout(const data::GraphSeries &series, const DetailReadoutInput &in, const RecordText &record);

struct BreathReadoutInput {
    double t = 0;               // the time under the pointer on the pressure plot
    bool flowOnLeakPlot = false; // every selected session has detail data
    bool detailData = false;    // the loaded data hold a detail log
    bool fullRateFlow = false;  // FlowLine is drawn, else FlowLine2
    bool breathIndexEnabled = true; // BreaPlot is not greyed
    bool oximetry = false;
};

// The value boxes of the breath view at a time.
QList<ReadoutBox> breathReadout(const data::GraphSeries &series, const BreathReadoutInput &in, const RecordText &record);

// A printf-style number in the C format, with the decimal separator of `locale`.
QString localeNumber(const char *format, double value, const QLocale &locale = platform::InterfaceNumbers::locale());

} // namespace analysis
