/*
 * Builds the breath view's texts from one translation in a single pass, joining several table
 * texts where a control needs them. Only the leak plot's axis caption depends on the context.
 */
#include "shell/core/BreathTexts.h"
#include "TextRecords.h"

#include "device/core/ModelTable.h"

BreathTexts breathTexts(const TranslatedTexts &t, const TranslationContext &c)
{
    BreathTexts x;
    x.windowButtons = windowButtonTexts(t);
    x.zoomIn = t.text(txt::zoomin);
    x.autoscale = t.text(txt::autoscale);
    x.zoomOut = t.text(txt::zoomout);
    x.indexEvents = t.text(txt::indexEvents);
    x.pressureHint = t.text(txt::graphsZoom_Hint);
    x.leakHint = t.text(txt::Main_hint_344) + QStringLiteral("\n") + t.text(txt::graphsZoom_Hint);
    x.breathHint = t.text(txt::graphsZoom_Hint);
    x.pressureAxis = t.text(txt::pressure);
    // All three conditions must hold, otherwise the caption names the leakage alone. With the
    // texts "Leak" and "Flow" it reads "Leak,Flow", without a space after the comma.
    const bool flow = device::modelDescriptor(device::DeviceModel(c.model)).hasBreathLog && c.hasBreathData && c.leakPlotShowsFlow;
    x.leakAxis = flow ? t.text(txt::leakage) + QStringLiteral(",") + t.text(txt::Flow) : t.text(txt::leakage);
    x.breathAxis = t.text(txt::response);
    x.spo2Axis = QStringLiteral("SpO2");
    x.pressureStatAxis = t.text(txt::pressure) + QStringLiteral(" ") + t.text(txt::unit);
    x.leakStatAxis = t.text(txt::leakage) + QLatin1Char(' ') + t.text(txt::litresPerMinute);
    x.spo2StatAxis = QStringLiteral("SpO2 %");
    return x;
}
