#pragma once
// The window's pages as one set: the page control with the patient, calendar, usage profile,
// Detail and Graphs pages, and on the Graphs page the inner control with the breath view and the
// Data Summary. The set owns what the pages share beyond their own controls: the series the
// Detail and breath pages lend each other (every view's series are found under the page control),
// the statistics of a window of the breath log with their histograms, the layout of the pages for
// their room, and whether the plots draw for the report. The Detail page's host and the report's
// host are built from the set and the named parts they read, never from
// the window that shows the pages.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "analysis/Clips.h"
#include "analysis/DataPage.h"
#include "analysis/LentSeries.h"
#include "analysis/core/WindowStats.h"
#include "reports/ReportParts.h"
#include "shell/core/UiServices.h"

class BreathPage;
class QColor;
class QIcon;
class CalendarPage;
class DataSummaryPage;
class DetailPage;
class PatientPage;
class QTabWidget;
class QWidget;
class UsageProfilePage;
struct ProgramSettings;
struct ReportFontSet;
struct ThemeColours;
struct TranslatedTexts;
struct TranslationContext;
namespace analysis {
struct DataLoadResult;
struct PeriodAnalysis;
struct PeriodStats;
} // namespace analysis
namespace data {
class Document;
struct LoadedDataSet;
struct Patient;
struct TreeTexts;
} // namespace data
namespace graphviews {
struct TickContext;
}
namespace shell {

class RoomWatch;
struct SettingsChange;

class PageSet : public reports::ReportPageSet {
public:
    PageSet(data::LoadedDataSet &set, const analysis::PeriodStats &period);
    PageSet(const PageSet &) = delete;
    PageSet &operator=(const PageSet &) = delete;

    // The pages, set by whoever builds them; none before.
    QTabWidget *pageControl = nullptr;
    PatientPage *patient = nullptr;
    CalendarPage *calendar = nullptr;
    UsageProfilePage *usageProfile = nullptr;
    DetailPage *detail = nullptr;
    QWidget *graphs = nullptr;
    QTabWidget *graphsControl = nullptr;
    BreathPage *breath = nullptr;
    DataSummaryPage *dataSummary = nullptr;
    // The patient page as the set's roads take every page (it stands below the analysis pages).
    std::unique_ptr<analysis::DataPage> patientShown;
    // The series the Detail and breath pages lend each other, filled as each page makes them.
    graphviews::LentSeries lentSeries;

    // The plots draw for the report (black texts, the report's time labels) from when a report
    // page turns it on until the command that ran the report ends.
    bool reportDrawing = false;

    // Every page, in the order every road that treats them alike takes them (a load shown, the
    // data cleared, a new language, the layout): the calendar first, as a load's period is the one
    // it makes; the Data Summary before the breath view, whose tree's choice selects its rows.
    // None before the pages are built.
    std::vector<analysis::DataPage *> dataPages() const;

    // Every page's controls, the breath tree beside the Graphs page's inner control (its tabs on
    // the left), the calendar's time axes on the coming day until data are loaded. From then on a
    // page is laid out when its room changes size.
    void buildControls();
    // From now on the page turned to takes the shared series and the Detail page shown again draws
    // its volume graph afresh; once the pages stand as at the start (a second call adds nothing).
    void followPageOnView();
    // Each page sets up its plots (their fonts, axes, handlers and series); the breath plots on
    // their default axes.
    void setUpPlots();
    // The pages as the report reads them, their tabs' captions and what the set does for the
    // report (reports::ReportPageSet).
    const PatientPage &patientPage() const override { return *patient; }
    CalendarPage &calendarPage() override { return *calendar; }
    const UsageProfilePage &usageProfilePage() const override { return *usageProfile; }
    const DataSummaryPage &dataSummaryPage() const override { return *dataSummary; }
    DetailPage &detailPage() override { return *detail; }
    BreathPage &breathPage() override { return *breath; }
    QString tabCaption(Tab page) const override;
    void setReportDrawing(bool on) override { reportDrawing = on; }
    void lendSharedSeries(Tab page) override;
    analysis::WindowStats breathWindowStats(double start, double end) override;
    // The pages the clips are taken of.
    Clips::Pages clipPages() const;
    // The caption of the tab a page stands on; empty for a page on no tab.
    QString caption(QWidget *page) const;
    // The page on view (the Detail page or the Graphs page) draws the shared series on its plots.
    void moveSharedSeries(QWidget *page);
    // The shared series back on the page the page control shows.
    void sharedSeriesBack() override;
    // The Detail and breath pages' series draw the decoded series of the data set; and each is
    // drawn as the decoders left it.
    void bindSeries();
    void showSeriesStates();
    // After a change of the settings: when it changed a setting of the sessions, the calendar's
    // period statistics run again, the usage profile drawn again, and the days of the detail and
    // breath logs (with the breath tree and the Data Summary) grouped again where the changed
    // settings group them; any other change reruns nothing.
    void followSessionSettings(const SettingsChange &change);
    // The period the calendar made anew: the trees list its days and the Data Summary shows them.
    void followPeriod();
    // The patient fields' fonts and every page laid out for its room; nothing before the pages'
    // controls are built. From then on a page is laid out again whenever its room changes size.
    void layOut();
    // The same for the pages on view alone (after a load: what the user sees first); every other
    // page is laid out when it is next shown, before it paints, for the room it has then.
    void layOutShown();
    // Pages never shown have no size: every page gets the size of the one on view and is laid
    // out, so that the plots are drawn into the report as a user sees them.
    void layOutForReport() override;
    // The decoded data on the pages: the calendar's period and statistics, each log the load read
    // on its page and tab, the usage profile grid's header in the interface language, the patient
    // page in front and every page laid out for its room.
    void showLoaded(analysis::DataLoadResult &load, const TranslatedTexts &texts);
    // No data: every tab of the page control hidden, and the control with them.
    void hideAll();
    // A loaded detail log's plots: their captions, default axes, the leak series' plot and the
    // oximetry panels of both views; nothing without detail data.
    void showLoadedDetail(const TranslatedTexts &texts);
    // The tabs' captions and every page's controls worded in the interface language.
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context);
    // The theme's window colour on the pages' plots and the shade derived from it on the faces of
    // their pickers, grid headers and buttons; the shade lands in theme.
    void showBackground(ThemeColours &theme);
    // The theme's text colour (which lands in theme) on the pages' plots, texts and buttons, its
    // label colour on the patient page's captions and the calendar's values; the legends keep
    // their own colours. Gives the label colour.
    QColor showTextColours(ThemeColours &theme);

private:
    // The Graphs page's breath tree and inner control placed for its room.
    void layOutGraphs();
    // The pages in dataPages' order, each with its widget.
    std::vector<std::pair<analysis::DataPage *, QWidget *>> pagesWithWidgets() const;

    data::LoadedDataSet &m_set;
    const analysis::PeriodStats &m_period;
    bool m_followsPageOnView = false;
    // The rooms of the pages that lay out when shown; made with the controls.
    RoomWatch *m_rooms = nullptr;
};

// What the Detail page's and the report's hosts read besides the set. The parts are read when a page asks.
struct PageParts {
    PageSet &pages;
    const data::Document &document;
    UiServices ui;
    const ProgramSettings &settings;
    const ThemeColours &theme;
    // The English name of the user's country; "United States" orders the month first.
    const QString &countryName;
};

// What the report's host reads besides the page parts.
struct ReportParts {
    PageParts page;
    Clips &clips;
    const ReportFontSet &fonts;
    const analysis::PeriodAnalysis &period;
    // The settings menu's caption as it stands, which the report's settings lines take; none: the
    // menu's text in the interface language.
    std::function<QString()> settingsCaption = nullptr;
};

// What making the pages reads besides the page parts: the document the patient page edits, the
// period statistics the calendar runs, the texts it composes its captions into and the event log's
// text as it stands when the calendar exports it.
struct PageBuildParts {
    PageParts page;
    data::Document &document;
    analysis::PeriodAnalysis &period;
    TranslatedTexts &texts;
    // The event log of the loaded data, and the files it was written to for the text editor.
    std::function<QString()> eventLogText;
    QStringList &eventLogFiles;
};

// Makes the page control under parent with the patient, calendar, usage profile, Detail and Graphs
// pages on its tabs, and on the Graphs page the inner control with the breath view and the Data
// Summary, each page over the parts it reads; they stand in the set. The breath view reads the
// Detail page's curves, and tells the Data Summary the days its tree chose. The Data Summary's
// days chosen go to the breath view; pages laid out for a given room scroll in a smaller window.
// The pages' controls are buildControls'.
void buildPages(const PageBuildParts &parts, QWidget *parent);

// The usage profile made ready before each run of the calendar's statistics and its rows shown
// after; the files the calendar's event log was written to listed for the text editor.
void followCalendar(CalendarPage &calendar, UsageProfilePage &usageProfile, QStringList &eventLogFiles);

// The English name of the user's country, at most 32 characters; empty when unknown. The time
// axes of the Detail and breath views read it once a log of theirs is loaded.
QString englishCountryName();

// Picture n of the tool bar's image list.
QIcon toolIcon(int index);

} // namespace shell
