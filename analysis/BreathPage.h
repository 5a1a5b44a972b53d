#pragma once
// The breath view (the window's DetGraphs): the breath log's session tree, the pressure, leak,
// breath-index and SpO2 plots that follow the pressure plot's time range with the time strip
// under them, the cursor read-out, the window-length buttons with their scroll bar, the leak
// plot's zoom menu, and the histograms and statistics of the range on view.
#include "analysis/core/ChosenPeriod.h"
#include <QList>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

#include "TextRecords.h"
#include "analysis/DataPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/WindowStats.h"
#include "data/core/SessionTree.h"
#include "shell/core/BreathTexts.h"
#include "shell/core/UiServices.h"

namespace data {
class Document;
struct LoadedDataSet;
}
namespace analysis {
struct PeriodStats;
}
struct ProgramSettings;
struct ThemeColours;

class QAction;
class QColor;
class QRect;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollBar;
class QTreeWidget;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_SpectrLines;
class Tsp_XYPlot;
namespace graphviews {
class FieldAligner;
}

class BreathPage : public QWidget, public analysis::DataPage {
    Q_OBJECT
public:
    // The page itself (object name DetGraphs) over the document's data set; its controls come
    // with buildControls(). It groups and words its sessions by the settings, colours a plot
    // shown enabled with the theme's text colour, draws the statistics of the range on view from
    // the period's, labels its time axes from the tick source, borrows the Detail page's curves
    // (flow rates, leak limit, pressure limits, SpO2) for its plots and lends its SpO2 histogram,
    // both through `lent`.
    BreathPage(data::Document &document, shell::UiServices ui, const ProgramSettings &settings, const ThemeColours &theme,
               const analysis::PeriodStats &period, graphviews::TickSource ticks, graphviews::LentSeries &lent, QWidget *parent);

    // The plots, labels, scroll bar and buttons in the page's scrolled content, and the breath
    // tree on `treeParent` (the tab that holds the tree beside this page's page control).
    void buildControls(QWidget *treeParent);
    // The plots' fonts, the SpO2 histogram, the plots' axes and handlers, the series drawn on
    // them, the zoom menu, the buttons and the scroll bar; once, after the controls are built.
    void setUpPlots();
    // The stacked plots take one field edge again (new axis captions).
    void alignFields();
    // Kept hidden when its page control turns to it while the selection is too short.
    void pageControlChanged();

    // A load: the period it lists the days of, the flow on the leak plot with a detail log; with
    // a breath log, the recording span its days gave, the set's curves bound to it, its days and
    // its tree (the Data Summary filled from the same load before).
    void showLoad(const analysis::PageLoad &load) override;
    // The days grouped again (a new day start or session length), then their span.
    void regroupDays();
    // The pressure plot's time axis on the first session, the scroll bar back at its start.
    void showDays();
    // The tree built again from the set's sessions (after the Data Summary page is filled from
    // them), its last line selected and applied.
    void fillTree();
    // The period the user chose: the tree lists its days from the next fill on.
    void takePeriod(const analysis::ChosenPeriod &period) { m_chosen = period; }
    // The data closed: the whole recording checked, the scroll bar reset, the flow off the leak plot.
    void clear() override;
    // Whether the leak plot also carries the flow curve (detail data loaded); its caption says so.
    void showFlowOnLeakPlot(bool shown);
    // The captions, hints and axis texts in the interface language (through the page's UiServices).
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context) override;
    // The series the Detail page shares are drawn on this page's plots.
    void takeSharedSeries(bool oximetry);
    // The page's curves and session marks draw the decoded series of the data set (new points
    // handed over), and are drawn or not as the decoded series say.
    void bindSeries();
    void showSeriesStates();
    // The controls placed for the page's room.
    void layOut() override;

    // A selection of the tree applied: the chosen sessions, days and span.
    void applyTreeSelection(const data::TreeSelection &selection);
    void showTreeSelection();
    // The Data Summary page's click chose the days first .. last: the tree selects them and the
    // view follows.
    void chooseDays(int first, int last);
    void updateIndicesHistograms(bool noBreathIndex);
    void drawStatistics();
    void updateOximetryPanel(bool show);
    void setDefaultAxes();
    // Back to the whole span.
    void resetGraphs();
    // The time labels go to the lowest plot shown; gives how many plots are shown.
    int showTimeAxisOnLowestPlot();
    void resetTimeAxisPlots();
    // The plots show [start, end] with its statistics, without the page being shown (the report).
    void fillPlotsForWindow(double start, double end);

    // ---- what the window's theme, page set and report ask of the page ----
    // The plots' fields take the window's colour.
    void showBackground(const QColor &window);
    // The plots' texts, the read-out, the statistics' captions and the window-length buttons
    // take the theme's text colour (the SpO2 plot and histogram only with oximetry; the free-zoom
    // button keeps its own).
    void showTextColour(const QColor &text);
    // The SpO2 plot's caption.
    void showSpO2Caption();
    // Whether the controls are built (buildControls ran).
    bool controlsBuilt() const;
    // The breath tree placed on its tab beside the inner page control.
    void placeTree(const QRect &room);

    // ---- what the report asks of the page ----
    // The view as it is now, to be put back after a report: the plots' looks, the window shown,
    // and the series the report turns on or off, widens and marks (the breath-index curve, the
    // pressure histogram's cumulative curve, the SpO2 histogram's bars and the markers).
    graphviews::KeptView keptView() const;
    // The time ranges of the time plots and the time strip, and the same shown again.
    QList<analysis::TimeWindow> timeRanges() const;
    void showTimeRanges(const QList<analysis::TimeWindow> &ranges);
    // The histograms' markers at a window's statistics as the report shows them: the pressure's
    // P95 and mean and the leak's mean rounded down, the cumulative pressure curve drawn, and with
    // oximetry data the SpO2 mean rounded down.
    void showReportMarkers(const analysis::WindowStats &stats);
    // The time plots' texts in black for the paper (the SpO2 plot's with oximetry data).
    void useReportTextColour();
    // The histograms as the report draws them, their texts in black: `draw` gets each with its kind.
    enum class Histogram { Pressure, Leak, SpO2 };
    using DrawHistogram = std::function<void(Histogram kind, Tsp_XYPlot &plot)>;
    // The summary's: the pressure histogram on a white field, then the leak histogram.
    void drawSummaryHistograms(const DrawHistogram &draw);
    // The breath statistics': pressure, leak and, with spo2, the SpO2 histogram with its bars two
    // pixels wider while it is drawn (its texts black with oximetry data, drawn or not).
    void drawStatisticsHistograms(bool spo2, const DrawHistogram &draw);
    // The plots as the user sees them drawn by the report for [start, end] (filled for it unless
    // the time strip shows it): the pressure and leak plots, the breath-index and SpO2 plots while
    // they are on (the SpO2 curve on the SpO2 plot, in front), the time labels on the lowest.
    // breathPlotOn turns the breath-index plot and its curve on or off for the drawing (none: as
    // they are); afterwards both follow whether the plot was on, and the time labels go back.
    // `draw` gets the plots top down.
    void drawPlotsForReport(double start, double end, std::optional<bool> breathPlotOn,
                            const std::function<void(const QList<Tsp_XYPlot *> &plots)> &draw);
    // The captions the statistics of the report stand under, as the read-out shows them.
    QString durationIndexCaption() const;
    QString oximetryCaption() const;
    // The SpO2 histogram bars and mean marker, lent to the Detail page's oximetry panel.
    Tsp_SpectrLines *spo2Bars() const;
    Tsp_LineMarker *spo2Mean() const;

    // ---- what the page set, the texts and the report read of the page's state ----
    // The lines the session tree shows, and the last selection handed to the page.
    const QList<data::TreeLine> &treeLines() const { return breathTreeLines; }
    const data::TreeSelection &treeSelection() const { return breathTreeSelection; }
    // The leak plot also carries the flow curve (its caption names both).
    bool leakPlotShowsFlow() const { return m_leakPlotShowsFlow; }
    // The length of the last free zoom in seconds; 0 none.
    int freeZoomSeconds() const { return breathZoomWidth; }
    // The page is the one its page control shows (a too-short selection keeps it hidden there).
    bool onView() const;
    // What the time axes' tick labels read now.
    graphviews::TickContext tickContext() const;

Q_SIGNALS:
    // The tree chose the days first .. last (`whole`: the whole log), for the Data Summary to show.
    void daysSelected(int first, int last, bool whole);
    // A Data Summary click chose days up to `day`, which its selected row takes.
    void lastDayChosen(int day);

private:
    QList<data::TreeLine> breathTreeLines;   // the lines TreeView1 shows
    data::TreeSelection breathTreeSelection; // the last selection handed to the page
    bool m_leakPlotShowsFlow = false;        // the leak plot also carries the flow curve
    bool breathPageHidden = false;           // the selection is too short to show the graphs
    int breathZoomWidth = 0;                 // length of the last free zoom; 0 none

    QList<Tsp_XYPlot *> plots() const; // pressure, leak, breath index, SpO2
    QList<QRadioButton *> windowButtons() const;
    QList<QLabel *> oximetryLabels() const;
    void prepareTree();
    void setUpAxes();
    void addSeries();
    void connectNavigation();
    void showPage(bool shown);
    void pressureDrawEnd();
    void mouseMove(Tsp_XYPlot *under, int x, int y);
    void mouseDown(int x, int y);
    void doubleClick(Qt::KeyboardModifiers shift);
    void zoomPlots();
    void windowButtonClicked(QRadioButton *button);
    void scrolled(int position);
    void dragZoom(Tsp_Axis &axis, double newMin, double newMax);
    void scaleLeakToFit();
    analysis::NavigationView view() const;

    const data::Document &m_document;
    data::LoadedDataSet &m_set;
    shell::UiServices m_ui;
    const ProgramSettings &m_settings;
    const ThemeColours &m_theme;
    const analysis::PeriodStats &m_period;
    graphviews::TickSource m_ticks;
    // The Detail page's curves this page borrows and the SpO2 histogram it lends.
    graphviews::LentSeries &m_lent;
    graphviews::FieldAligner *m_aligner = nullptr;
    // The page's curves and session marks with the decoded series each draws.
    QList<graphviews::BoundSeries> m_bound;
    bool m_treePrepared = false;
    int m_pressX = 0;
    int m_pressY = 0;

    // The page's controls, by their object names (tests and the layout checks find them by these).
    QTreeWidget *TreeView1 = nullptr;
    Tsp_XYPlot *PresPlot = nullptr;
    Tsp_XYPlot *LeakPlot = nullptr;
    Tsp_XYPlot *BreaPlot = nullptr;
    Tsp_XYPlot *SpO2Plot = nullptr;
    Tsp_XYPlot *TimePlot = nullptr;
    QLabel *TimeLabel = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    QRadioButton *fullRecordingRadioBtnBreath = nullptr;
    QRadioButton *oneHourRadioBtnBreath = nullptr;
    QRadioButton *thirtyMinRadioBtnBreath = nullptr;
    QRadioButton *tenMinRadioBtnBreath = nullptr;
    QRadioButton *fiveMinRadioBtnBreath = nullptr;
    QRadioButton *twoMinRadioBtnBreath = nullptr;
    QRadioButton *thirtySecRadioBtnBreath = nullptr;
    QRadioButton *freeZoomingRadioBtnBreath = nullptr;
    QLabel *PmeanLabel = nullptr;
    QLabel *P95Label = nullptr;
    Tsp_XYPlot *PresStat = nullptr;
    QLabel *Lmean = nullptr;
    Tsp_XYPlot *LeakStat = nullptr;
    QLabel *SpO2MeanLabel = nullptr;
    Tsp_XYPlot *SpO2Stat = nullptr;
    QLabel *DurIndex_Label = nullptr;
    QLabel *ARDI_Label = nullptr;
    QLabel *AHI_Label = nullptr;
    QLabel *Oximetry_Label = nullptr;
    QLabel *ODI_Label = nullptr;
    QLabel *DesatDur_Label = nullptr;
    QLabel *SpO2Min_Label = nullptr;
    QLabel *DEBUG_Label = nullptr;
    QMenu *ZoomPopupMenuBreath = nullptr;
    QAction *ZoomInBreath = nullptr;
    QAction *AutoscaleBreath = nullptr;
    QAction *ZoomOutBreath = nullptr;
    analysis::ChosenPeriod m_chosen; // the days the tree lists
};
