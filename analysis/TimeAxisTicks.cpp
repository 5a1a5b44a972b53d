// The tick-label handlers of the time axes: one rule, seven plots, each with its own place for
// the right-hand text.
#include <QPainter>

#include "analysis/core/TimeAxisLabels.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/MainForm.h"

namespace {

void labelTimeTick(TMainForm &f, analysis::TimeAxisPlot kind, Tsp_Axis &axis, int index, double value, QString &label)
{
    Tsp_XYPlot &plot = axis.plot();
    if (&axis != &plot.bottomAxis())
        return;
    analysis::TimeAxisTick tick;
    tick.plot = kind;
    tick.index = index;
    tick.tickCount = int(axis.tickValues().size());
    tick.value = value;
    tick.axisMin = axis.min();
    tick.axisMax = axis.max();
    tick.countryName = f.userCountryName;
    tick.plotWidth = plot.canvasSize().width();
    tick.surfaceHeight = plot.canvasSize().height();
    tick.mainClientWidth = f.width();
    tick.reportPlotMode = f.reportPlotMode();
    tick.shortDateFormat = f.shortDateFormat();
    const analysis::TimeAxisLabel result = analysis::timeAxisTickLabel(tick);
    label = result.label;
    // An end text wider than the room the rule leaves it keeps to the drawing surface.
    if (QPainter *canvas = plot.canvas())
        for (const analysis::PlacedText &t : result.drawn) {
            const int room = tick.plotWidth - canvas->fontMetrics().horizontalAdvance(t.text) - 2;
            Tsp_XYPlot::textOut(*canvas, std::max(0, std::min(t.x, room)), t.y, t.text);
        }
}

} // namespace

void TMainForm::RealTimeFlowPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    labelTimeTick(*this, analysis::TimeAxisPlot::Detail, axis, index, value, label);
}

void TMainForm::RealTimeLeakPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    labelTimeTick(*this, analysis::TimeAxisPlot::Detail, axis, index, value, label);
}

void TMainForm::RealTimeSpO2PlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    labelTimeTick(*this, analysis::TimeAxisPlot::Detail, axis, index, value, label);
}

void TMainForm::RealTimePresPlotGetTickLabel(Tsp_Axis &, int, double, QString &)
{
    // The pressure plot never shows time labels; its default labels stay.
}

void TMainForm::TimePlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    labelTimeTick(*this, analysis::TimeAxisPlot::TimeStrip, axis, index, value, label);
}

void TMainForm::LeakPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    labelTimeTick(*this, analysis::TimeAxisPlot::Breath, axis, index, value, label);
}

void TMainForm::BreaPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    labelTimeTick(*this, analysis::TimeAxisPlot::Breath, axis, index, value, label);
}

void TMainForm::SpO2PlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    labelTimeTick(*this, analysis::TimeAxisPlot::Breath, axis, index, value, label);
}
