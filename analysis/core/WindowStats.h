#pragma once
#include "analysis/core/PeriodStats.h"

#include "data/core/SessionRecord.h"
#include "platform/core/SeriesData.h"

#include <QList>
#include <QPointF>
#include <QtGlobal>

namespace data {
struct LoadedDataSet;
}

namespace analysis {

// The statistics of one time window of the breath and oximetry recordings. A missing value
// keeps the value given for none.
struct WindowStats {
    float p95 = -1;               // 95th percentile of pressure, cmH2O; -1 = none
    float meanPressure = -1;      // cmH2O; -1 = none
    float ardi = -1;              // abnormal breathing, % of breath-index samples above 33; -1 = none
    float meanBreathIndex = -1;   // %; -1 = none
    float meanLeak = -1;          // l/min; -1 = none
    float maxPressure = 0;        // highest pressure sample; 0 = none
    float minPressure = 20.0f;    // lowest pressure sample above 2.0; 20.0 = none
    float p90 = -1;
    float p85 = -1;
    float p80 = -1;
    float ahi = data::kNoAhi;     // events per hour
    float odi = 0;                // desaturations per hour; 0 = none
    float meanDesatDuration = 0;  // s
    float meanSpO2 = 0;           // %
    qint32 minSpO2 = 0;           // %
    qint32 spo2SampleCount = 0;   // valid SpO2 samples (41 to 100 %)
};

// The oximetry half of a window (the detail view's panel).
struct SpO2Stats {
    float odi = 0;
    float meanDesatDuration = 0;
    float meanSpO2 = 0;
    qint32 minSpO2 = 0;
    qint32 spo2SampleCount = 0;
};

// Histogram points for the statistics plots, filled only when asked for.
struct WindowHistograms {
    QList<QPointF> pressureCumulative; // PresStatCum: x = pressure (cmH2O), y = samples up to it
    QList<QPointF> leak;               // LeakStatLine: x = leak (l/min), y = samples in the bin
    double pressureCountMax = 0;       // count axis maximum of PresStat (all pressure samples)
    QList<QPointF> spo2;               // SpO2StatLine: x = SpO2 (%), y = samples
    qint32 spo2CountMax = 0;           // count axis maximum of the SpO2 histogram plot
};

// Statistics of [start, end] over the breath series Pres, Leak and Brea and the SpO2 series of
// the set. A window equal to the whole breath recording takes the recording's AHI. Every
// figure is the breath recording's: `period` is not read, so that the report and the windows
// give the same figures for the same window. With `histograms` the histogram points are added there.
WindowStats calcWindowStats(const data::LoadedDataSet &set, const PeriodStats &period, double start, double end,
                            WindowHistograms *histograms = nullptr);
// The same without the five oximetry values (they stay 0), for callers that show none of them.
WindowStats calcBreathWindowStats(const data::LoadedDataSet &set, const PeriodStats &period, double start, double end);

// The oximetry values of [start, end]; all 0 outside the detail recording.
SpO2Stats calcSpO2Stats(const data::LoadedDataSet &set, double start, double end,
                        WindowHistograms *histograms = nullptr);

// The ODI of one-a-second SpO2 samples is data::calcODI (data/core/Oximetry.h).

// The window overlaps the detail recording and the set has oximetry data.
bool isInOximetryRange(const data::LoadedDataSet &set, double start, double end);
// ... and at least one inner SpO2 point of the window is valid.
bool hasSpO2InWindow(const data::LoadedDataSet &set, double start, double end);

// The window that covers the breath days firstDay .. lastDay (indexes into breathDays); a day
// window is the day clipped to its sessions. False, with start and end 0, for a day index
// outside the breath days.
bool findRecordRange(const data::LoadedDataSet &set, int firstDay, int lastDay, double &start, double &end);

// Per breath day, the first and the last session (array order) that start in it, -1 when none;
// built once where many day windows are looked up.
struct BreathDayIndex {
    QList<int> firstSession;
    QList<int> lastSession;
    static BreathDayIndex of(const data::LoadedDataSet &set);
};
bool findRecordRange(const data::LoadedDataSet &set, const BreathDayIndex &index, int firstDay, int lastDay,
                     double &start, double &end);

// Indexes a+1 .. b-1 of the points strictly inside [start, end] of a series: the first point at or after start and the last at or before end are
// left out. Sorted times are searched by bisection, others walked.
struct InnerRange {
    int first = 0;  // first inner index
    int last = -1;  // last inner index; last < first when there is none
};
InnerRange innerPoints(const platform::SeriesData &series, double start, double end);

} // namespace analysis
