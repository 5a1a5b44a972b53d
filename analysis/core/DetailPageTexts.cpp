/*
 * Gathers the Detail page's texts from the interface language's table; the flow and third plot's
 * captions also depend on the model and on whether detail data are loaded, so the texts must be
 * fetched again when either changes.
 */
#include "analysis/core/DetailPageTexts.h"

#include "TextRecords.h"
#include "device/core/ModelTable.h"
#include "shell/core/TranslatedTextsTable.h"

namespace analysis {

DetailPageTexts detailPageTexts(const TranslatedTexts &t, const device::ModelDescriptor &model, bool hasDetailData)
{
    DetailPageTexts d;
    d.windowButtons = windowButtonTexts(t);
    d.zoomIn = t.text(txt::zoomin);
    d.autoscale = t.text(txt::autoscale);
    d.zoomOut = t.text(txt::zoomout);
    // The pressure plot has no zoom menu, so its hint offers none.
    d.pressureHint = t.text(txt::graphsZoom_Hint);
    // Two lines: the flow plot's own hint, then the zoom hint the other plots show alone.
    d.flowHint = t.text(txt::Main_hint_344) + QStringLiteral("\n") + t.text(txt::graphsZoom_Hint);
    d.leakHint = t.text(txt::graphsZoom_Hint);
    d.pressureAxis = t.text(txt::pressure);
    const DetailPlotCaptions captions = detailPlotCaptions(t, model, hasDetailData);
    d.flowAxis = captions.flow;
    d.leakAxis = captions.third;
    d.spo2Axis = QStringLiteral("SpO2");
    d.spo2StatAxis = QStringLiteral("SpO2 %");
    return d;
}

} // namespace analysis
