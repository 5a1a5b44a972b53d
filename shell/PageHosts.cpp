// The pages' hosts from the parts of the program each reads, and what those parts give them.
#include "shell/PageHosts.h"
#include "TextRecords.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "analysis/DetailPage.h"
#include "analysis/core/PageContexts.h"
#include "data/core/Document.h"
#include "data/core/PatientRules.h"
#include "platform/core/Clock.h"
#include "platform/core/InterfaceNumbers.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/FontNames.h"

namespace shell {

} // namespace shell

// Both callbacks read the page and colour when called, not now. They capture what parts refers to,
// so parts may go, but the widgets and colours must outlive the host.
Clips::Host clipsHost(const ClipsParts &parts)
{
    Clips::Host host;
    host.pageOnView = [&pages = parts.pages, graphs = parts.graphsPage, graphsPages = parts.graphsPages,
                       detail = parts.detailPage] {
        Clips::Host::Page onView;
        QWidget *page = pages.currentWidget();
        if (!page || !page->isVisible())
            return onView;
        // The graphs page only holds the inner control, so that control's current page is taken
        // instead, null if it has none.
        if (page == graphs && graphsPages)
            page = graphsPages->currentWidget();
        onView.page = page;
        // Testing detail first keeps a null page from matching a null detail page and being
        // dereferenced.
        onView.cut = detail && page == detail ? detail->clipLeftCut() : 0;
        return onView;
    };
    host.windowColour = [&colours = parts.colours] { return colours.windowColour; };
    return host;
}
