#pragma once
#include "platform/core/SeriesData.h"

#include <QString>

namespace data {

// One series of the graph views as the decoders leave it: its points (shared with the plot
// series of the same name) and whether the views draw it.
struct GraphLine {
    platform::SharedSeries points = std::make_shared<platform::SeriesData>();
    bool active = false;

    platform::SeriesData &operator*() const { return *points; }
    platform::SeriesData *operator->() const { return points.get(); }
};

// The series the detail and breath decoders fill, named as the plot series that draw them.
// x is a date-time in days; y in the unit given. Copies of this struct share the points.
struct GraphSeries {
    // Detail view.
    GraphLine PressLine;     // pressure, cmH2O (one or ten points a second); -1 outside sessions
    GraphLine PMinLine;      // lower reference pressure, whole cmH2O; -1 outside; shared with the breath view
    GraphLine PMaxLine;      // upper reference pressure, whole cmH2O; -1 outside; shared with the breath view
    GraphLine FlowLine;      // flow, l/min, ten points a second
    GraphLine FlowLine2;     // flow, l/min, the mean of each second
    GraphLine LeakLine;      // leak, l/min
    GraphLine LeakLimitLine; // leak limit, l/min; shared with the breath view
    GraphLine SpO2Line;      // SpO2 in %, 0 where no valid value
    GraphLine Volume;        // K7: volume, ml
    GraphLine Response;      // K5: response value (mode 3), -1 in mode 2
    // Breath view.
    GraphLine Pres;          // pressure, cmH2O, every 30 s; -1 outside sessions
    GraphLine Leak;          // leak, l/min
    GraphLine Brea;          // breath index 0 to 100 (mode 3), -1 in mode 2
    GraphLine sessevt;       // 10 at every sample time of a session
    GraphLine SsTiEvt;       // 10 at every sample inside a ramp
    GraphLine EventLog;      // +10 per sample, -10 per sample inside a ramp; never drawn

    // Calls f(name, line) for every series.
    template <typename F>
    void forEach(F &&f)
    {
        f(QStringLiteral("PressLine"), PressLine);
        f(QStringLiteral("PMinLine"), PMinLine);
        f(QStringLiteral("PMaxLine"), PMaxLine);
        f(QStringLiteral("FlowLine"), FlowLine);
        f(QStringLiteral("FlowLine2"), FlowLine2);
        f(QStringLiteral("LeakLine"), LeakLine);
        f(QStringLiteral("LeakLimitLine"), LeakLimitLine);
        f(QStringLiteral("SpO2Line"), SpO2Line);
        f(QStringLiteral("Volume"), Volume);
        f(QStringLiteral("Response"), Response);
        f(QStringLiteral("Pres"), Pres);
        f(QStringLiteral("Leak"), Leak);
        f(QStringLiteral("Brea"), Brea);
        f(QStringLiteral("sessevt"), sessevt);
        f(QStringLiteral("SsTiEvt"), SsTiEvt);
        f(QStringLiteral("EventLog"), EventLog);
    }

    // Every series empty and not drawn.
    void clearAll()
    {
        forEach([](const QString &, GraphLine &line) {
            line->clear();
            line.active = false;
        });
    }
};

} // namespace data
