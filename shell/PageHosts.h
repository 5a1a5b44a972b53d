#pragma once
// The hosts of the calendar, usage profile and Data Summary pages and of the clips, built from
// the parts of the program each reads, and what those parts give the pages.
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/ClipboardSummary.h"
#include "analysis/core/DataSummary.h"
#include "analysis/core/StatsService.h"
#include "analysis/core/UsageProfileTips.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTextsTable.h"
#include "shell/core/UiServices.h"

class DetailPage;
class QPlainTextEdit;
class QTabWidget;
struct ThemeColours;
namespace data {
class Document;
struct LoadedDataSet;
}

namespace shell {

} // namespace shell

// What the clips read: the window's pages (the breath tab's inner pages, the detail page whose
// tree a picture leaves out) and its colour.
struct ClipsParts {
    const ThemeColours &colours;
    const QTabWidget &pages;
    const QWidget *graphsPage = nullptr;
    const QTabWidget *graphsPages = nullptr;
    const DetailPage *detailPage = nullptr;
};
Clips::Host clipsHost(const ClipsParts &parts);
