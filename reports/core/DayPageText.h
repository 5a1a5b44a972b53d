#pragma once
// The texts of the report's detail-day and breath-day pages, computed from the data set alone:
// the window of a day, its settings line and the lines below it.
#include "TextRecords.h"
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

#include "analysis/core/WindowStats.h"
#include "data/core/BreathSession.h"
#include "data/core/DetailSession.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"

namespace reports {

// The time window of one report day.
struct DayWindow {
    double start = 0;
    double end = 0;
    int firstSession = -1; // first qualifying session of the day; -1 when it has none
    int lastSession = -1;  // last qualifying session of the day
};

// A session qualifies when it lasts longer than the minimum session (minutes). The window runs
// from the start of the day's first qualifying session to the end of its last one (sessions
// matched by day number); a day without one keeps its own start and end.
DayWindow detailDayWindow(const QList<data::DetailSession> &sessions, const data::DetailDay &day, int minSessionMinutes);
DayWindow breathDayWindow(const QList<data::BreathSession> &sessions, const data::BreathDay &day, int minSessionMinutes);

// What the page texts take besides the data.
struct DayPageTexts {
    std::function<QString(txt::Id)> record;    // a text of the language table
    QLocale locale;                            // decimal separator of the numbers
    QString settingsCaption;                   // the Settings menu caption without "&"
    std::function<QString(double)> dateTime;   // a date-time as the pages print it
};

// The Q-mode sign between a label and its pressures: ": ", the mean-pressure sign and a blank.
QString qmodeSign();

// How a detail page leaves the third detail plot of a K7.
enum class LeakPlotState { AsIs, Disabled, Enabled };

struct DetailDayText {
    DayWindow window;
    QString settingsLine;        // at 9.2 inches
    QStringList lines;           // from 9.0 inches downwards
    QStringList oximetryLines;   // the oximetry column from 9.2 inches
    LeakPlotState leakPlot = LeakPlotState::AsIs;
};

struct DetailDayModel {
    device::DeviceModel model = device::DeviceModel::Unknown;
    device::CapabilityFlags capabilities;
    bool oximetry = false;       // the model records oximetry and the data holds it
    int minSessionMinutes = 30;
};

// The texts of one detail day. The first qualifying session gives the settings; the means are
// weighted by duration over the qualifying sessions. A value without a session to give it prints
// "--", and a day without a qualifying session has no settings text.
DetailDayText detailDayText(const QList<data::DetailSession> &sessions, const data::DetailDay &day, const DetailDayModel &m,
                            const DayPageTexts &t);

enum class BreathPlotState { AsIs, Disabled, Enabled };

struct BreathDayText {
    DayWindow window;
    QStringList lines;           // from 9.2 inches downwards
    QStringList oximetryLines;   // the oximetry column from 9.2 inches; empty without SpO2
    BreathPlotState breathPlot = BreathPlotState::AsIs;
};

// The texts of one breath day: the settings averaged over the day's sessions of the mode they
// belong to, the means and oximetry of its window statistics.
BreathDayText breathDayText(const QList<data::BreathSession> &sessions, const data::BreathDay &day, int minSessionMinutes,
                            const analysis::WindowStats &stats, const DayPageTexts &t);

// "index: --", "index (mean): >30" or "index (mean): 4.2" of an AHI (255 = none).
QString ahiLine(float ahi, const DayPageTexts &t);

} // namespace reports
