#pragma once
// What the report window and the report's writer ask of the pages they draw and the program they
// stand in, read when they ask: settings, the pages, their plots and series, the clips, colours
// and the window their dialogs stand over.
// The texts, the short date, the language, the ini, messages and failed writes come as
// shell::UiServices, the patient, the loaded data and its file as the data::Document.
#include "TextRecords.h"
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

#include "shell/core/Message.h"
#include "shell/core/FontNames.h"

class CalendarPage;
class Clips;
class DataSummaryPage;
class DetailPage;
class PatientPage;
class PlotSeries;
class QLabel;
class QWidget;
class Tsp_LineMarker;
class Tsp_XYPlot;
class UsageProfilePage;
struct ProgramSettings;
struct TranslatedTexts;
namespace analysis {
struct UsageProfileDays;
struct WindowStats;
} // namespace analysis
namespace data {
class Document;
struct LoadedDataSet;
} // namespace data

namespace reports {

// The pages a report draws from: the breath page and, on it, the tab of its graphs.
struct ReportPages {
    PatientPage *patient = nullptr;
    CalendarPage *calendar = nullptr;
    UsageProfilePage *usageProfile = nullptr;
    DataSummaryPage *dataSummary = nullptr;
    DetailPage *detail = nullptr;
    QWidget *breath = nullptr;
    QWidget *breathGraphs = nullptr;
};

// The breath view's plots: the four time plots over the time strip, and the three histograms.
struct BreathPlots {
    Tsp_XYPlot *pressure = nullptr, *leak = nullptr, *breath = nullptr, *spo2 = nullptr, *time = nullptr;
    Tsp_XYPlot *pressureStat = nullptr, *leakStat = nullptr, *spo2Stat = nullptr;
};

// The series the report draws, turns on or off, widens and marks, as the pages hand them out:
// the Detail page's SpO2 curve (drawn on either page's SpO2 plot) and volume curve; the breath
// view's breath-index curve, the pressure histogram's cumulative curve, the SpO2 histogram's bars
// and the histograms' markers.
struct ReportSeries {
    PlotSeries *spo2 = nullptr, *volume = nullptr;
    PlotSeries *breathIndex = nullptr, *pressureCumulative = nullptr, *spo2Bars = nullptr;
    Tsp_LineMarker *pressureP95 = nullptr, *pressureMean = nullptr, *leakMean = nullptr, *spo2Mean = nullptr;
};

// The captions of the breath view's read-out that the report's statistics stand under.
struct BreathCaptions {
    QString durationIndex;
    QString oximetry;
};

struct ReportHost {
    // The window the report's dialogs stand over.
    std::function<QWidget *()> window;
    // The pages' series the report draws and marks.
    std::function<ReportSeries()> series;
    // The window's background, its text and its buttons' face.
    std::function<QColor()> windowColour;
    std::function<QColor()> textColour;
    std::function<QColor()> buttonFace;
    // Days of less treatment cannot be chosen for a report.
    std::function<int()> minTreatmentHours;
    std::function<Clips &()> clips;
    // Picture n of the tool bar's image list.
    std::function<QIcon(int index)> toolIcon;

    // ---- what the report's writer reads ----
    std::function<const ProgramSettings &()> settings;
    // What the settings hold before the user types anything: the provider's fields hold the
    // captions of their lines ("Address:"), which name an empty field.
    std::function<ProgramSettings()> settingsDefaults;
    // The report fonts of the interface language's code page.
    std::function<ReportFontSet()> fontSet;
    // The settings menu's caption.
    std::function<QString()> settingsCaption;
    // The period statistics' texts as the calendar shows them, and the usage profile's days.
    std::function<QStringList()> periodStatTexts;
    std::function<const analysis::UsageProfileDays &()> usageProfileDays;
    std::function<ReportPages()> pages;
    // The caption of a tab page of the main window.
    std::function<QString(QWidget *page)> tabCaption;
    // Pages never shown have no size: every page gets the size of the one on view and the
    // window lays them out, so that the plots are drawn into the report as a user sees them.
    std::function<void()> layOutPages;
    // The plots draw for the report (black texts, the report's time labels) from when a page
    // turns it on until the command that ran the report ends.
    std::function<void(bool on)> setReportDrawing;
    // The series the views share go to the plots of a page, and back to the page on view.
    std::function<void(QWidget *page)> moveSharedSeries;
    std::function<void()> sharedSeriesBack;

    // ---- the breath view, as the report draws it ----
    std::function<BreathPlots()> breathPlots;
    std::function<BreathCaptions()> breathCaptions;
    // The breath plots, histograms, markers and labels filled for a window.
    std::function<void(double start, double end)> fillBreathPlots;
    // The breath statistics of a window (the histograms as they are).
    std::function<analysis::WindowStats(double start, double end)> breathWindowStats;
    // The time axis labels on the lowest shown breath plot, and back on the time strip.
    std::function<void()> showBreathTimeAxis;
    std::function<void()> resetBreathTimeAxes;
};

} // namespace reports
