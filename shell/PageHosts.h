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
// The patient page's lines of the clipboard summary: each caption with the document's value as shown.
analysis::ClipboardSummaryInput patientSummary(const data::Document &document, const TranslatedTexts &texts,
                                               const PatientPage &patientPage);

} // namespace shell

// The Data Summary page reads the statistics, the day settings and the colours as they are when it asks.
DataSummaryPage::Host dataSummaryHost(const analysis::PeriodAnalysis &analysis, const ProgramSettings &settings,
                                      const shell::UiServices &ui, const PatientPage &patientPage, const ThemeColours &colours);

// The usage profile reads the document's model, the settings and colours as they are when it
// asks.
UsageProfilePage::Host usageProfileHost(const data::Document &document, const ProgramSettings &settings,
                                        const ThemeColours &colours);

// What the calendar reads besides what its own document and face give, each read when it asks.
struct CalendarParts {
    // The model's capabilities its captions read and the patient of the clipboard summary.
    const data::Document &document;
    // The texts of the interface language; the statistics compose their treated-day captions into them.
    TranslatedTexts &texts;
    const ProgramSettings &settings;
    // The page whose captions head the patient's lines of the clipboard summary.
    const PatientPage &patientPage;
    // Made ready before each run of the statistics and showing its rows after.
    UsageProfilePage &usageProfile;
    // The event log of the loaded data, and the list of the files it was written to for the text editor.
    const QPlainTextEdit &eventLog;
    QStringList &eventLogFiles;
};
CalendarPage::Host calendarHost(const CalendarParts &parts);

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
