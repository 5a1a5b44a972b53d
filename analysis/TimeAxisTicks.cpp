// The tick-label handlers of the breath view's time axes: one rule, four plots, each with its
// own place for the right-hand text.
#include "analysis/GraphViewParts.h"
#include "platform/plot/Tsp_Axis.h"
#include "shell/DetailPageHost.h"
#include "shell/MainForm.h"

void TMainForm::TimePlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    graphviews::labelTimeTick(tickContext(*this), analysis::TimeAxisPlot::TimeStrip, axis, index, value, label);
}

void TMainForm::LeakPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    graphviews::labelTimeTick(tickContext(*this), analysis::TimeAxisPlot::Breath, axis, index, value, label);
}

void TMainForm::BreaPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    graphviews::labelTimeTick(tickContext(*this), analysis::TimeAxisPlot::Breath, axis, index, value, label);
}

void TMainForm::SpO2PlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    graphviews::labelTimeTick(tickContext(*this), analysis::TimeAxisPlot::Breath, axis, index, value, label);
}
