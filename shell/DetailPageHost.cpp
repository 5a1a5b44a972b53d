// The Detail page reads the texts, settings and tick-label context as they are when it asks.
#include "shell/DetailPageHost.h"

#include "analysis/BreathPage.h"
#include "analysis/core/PageContexts.h"
#include "analysis/GraphViewParts.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "shell/MainForm.h"
#include "shell/WindowServices.h"

namespace shell {

// Gathers the window's parts afresh at each call.
PageParts pageParts(TMainForm &f)
{
    return PageParts{f.pageSet, f.document, uiServices(f), f.programSettings, f.themeColours, f.userCountryName};
}

} // namespace shell

// Each function does its reading when the page calls it, so a changed setting or language needs no
// new host.
DetailPage::Host detailPageHost(const shell::PageParts &parts)
{
    DetailPage::Host host;
    host.treeTexts = [parts] { return analysis::sessionTreeTexts(parts.document, parts.ui, parts.settings); };
    // This one and the histogram below capture by reference, so the settings and the page set must
    // outlive the host.
    host.dayStart = [&settings = parts.settings] { return settings.sessions.dayStart; };
    host.tickContext = [parts] { return parts.pages.tickContext(parts.countryName, parts.ui.dateFormat()); };
    // The breath page is dereferenced at the call and must exist by then.
    host.spo2Histogram = [&pages = parts.pages] {
        return DetailPage::Spo2Histogram{pages.breath->spo2Bars(), pages.breath->spo2Mean()};
    };
    return host;
}

// The parts are a temporary here; the host's functions keep what they need of them.
DetailPage::Host detailPageHost(TMainForm &f)
{
    return detailPageHost(shell::pageParts(f));
}
