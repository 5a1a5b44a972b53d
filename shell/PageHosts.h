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

// What the Data Summary page's rows are built from: the period statistics, the day settings, the
// texts of the interface language and the patient page's caption of the mask.
analysis::DataSummaryInput dataSummaryInput(const analysis::PeriodAnalysis &analysis, const analysis::StatsSettings &settings,
                                            const TranslatedTexts &texts, int languageId, const PatientPage &patientPage);
} // namespace shell

// The Data Summary page reads the statistics, the day settings and the colours as they are when it asks.
DataSummaryPage::Host dataSummaryHost(const analysis::PeriodAnalysis &analysis, const ProgramSettings &settings,
                                      const shell::UiServices &ui, const PatientPage &patientPage, const ThemeColours &colours);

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
