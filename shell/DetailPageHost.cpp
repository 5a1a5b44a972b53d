// The Detail page reads the window's texts, settings and tick-label context as they are when it
// asks; the window's load follow-up hands the detail log to the page here.
#include "shell/DetailPageHost.h"

#include "analysis/BreathPage.h"
#include "analysis/GraphViewParts.h"
#include "device/core/ModelTable.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "shell/MainForm.h"

graphviews::TickContext tickContext(const TMainForm &f)
{
    graphviews::TickContext context;
    context.countryName = f.userCountryName;
    context.mainClientWidth = f.width();
    context.reportPlotMode = f.reportPlotMode();
    context.shortDateFormat = f.shortDateFormat();
    return context;
}

DetailPage::Host detailPageHost(TMainForm &f)
{
    DetailPage::Host host;
    host.text = [&f](txt::Id record) { return f.recordText(record); };
    host.treeTexts = [&f] { return f.sessionTreeTexts(); };
    host.dayStart = [&f] { return f.programSettings.sessions.dayStart; };
    host.tickContext = [&f] { return tickContext(f); };
    host.pageTexts = [&f] {
        const device::ModelDescriptor &model = device::modelDescriptor(f.machineModelFlags.model());
        return analysis::detailPageTexts(f.translatedTexts, model, f.loadedDataSet.detailByteCount > 0);
    };
    host.spo2Histogram = [&f] {
        return DetailPage::Spo2Histogram{f.DetGraphs->spo2Bars(), f.DetGraphs->spo2Mean()};
    };
    host.relayout = [&f] { f.FormResize(&f); };
    return host;
}

void TMainForm::showDetailLog()
{
    bindGraphSeries();
    showGraphSeriesStates();
    DetailMEM->fill();
}

void TMainForm::showLoadedDetailView()
{
    const bool spo2 = DetailMEM->showLoaded();
    DetGraphs->updateOximetryPanel(spo2);
}
