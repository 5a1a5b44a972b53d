#pragma once
// The Detail page: the detail log's session tree, the pressure, flow, leak and SpO2 plots that
// follow the pressure plot's time range, the cursor read-out, the window-length buttons with
// their scroll bar, the flow plot's zoom menu and the oximetry panel under the plots.
#include "analysis/core/ChosenPeriod.h"
#include <QList>
#include <QString>
#include <QTime>
#include <QWidget>

#include <array>

#include "TextRecords.h"
#include "analysis/DataPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/DetailPageTexts.h"
#include "data/core/SessionTree.h"
#include "shell/core/UiServices.h"

namespace data {
class Document;
struct LoadedDataSet;
}

class QAction;
class QColor;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollBar;
class QTimer;
class QTreeWidget;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_SpectrLines;
class Tsp_XYPlot;
namespace graphviews {
class FieldAligner;
}

struct ProgramSettings;

class DetailPage : public QWidget, public analysis::DataPage {
    Q_OBJECT
public:
    // The page itself (object name DetailMEM) over the document's data set; its controls come
    // with buildControls(). It groups and words its sessions by the settings and labels its time
    // axes from the tick source.
    // It lends its curves to the breath view and borrows its SpO2 histogram through `lent`.
    DetailPage(data::Document &document, shell::UiServices ui, const ProgramSettings &settings, graphviews::TickSource ticks,
               graphviews::LentSeries &lent, QWidget *parent);

    // The tree, the plots, the labels, the scroll bar and the buttons in the page's scrolled
    // content; the oximetry panel hidden.
    void buildControls();
    // The plots' fonts, axes and handlers, the series drawn on them, the zoom menu, the buttons
    // and the scroll bar; once, after the controls are built.
    void setUpPlots();
    // The stacked plots take one field edge again (new axis captions).
    void alignFields();

    // A load: the period it lists the days of; with a detail log, the recording span its days
    // gave, the set's curves bound to it, then fill().
    void showLoad(const analysis::PageLoad &load) override;
    // The detail log just read: its days, then the tree with its first line selected.
    void fill();
    // The days grouped again (a new day start or minimum treatment), then the tree.
    void regroupDays();
    // The plots' time axes on the first session, the scroll bar back at its start.
    void showDays();
    // The tree built again from the set's sessions, its first line selected and shown.
    void fillTree();
    // The period the user chose: the tree lists its days from the next fill on.
    void takePeriod(const analysis::ChosenPeriod &period) { m_chosen = period; }
    // The default value axes, the leak series on its model's plot and the oximetry panel;
    // true when the detail sessions carry SpO2.
    bool showLoaded();
    // The data closed: the span forgotten, the whole recording checked, the scroll bar reset.
    void clear() override;
    // The captions, hints and axis texts in the interface language (through the page's UiServices).
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context) override;
    // The controls placed for the page's room.
    void layOut() override;
    // The series the breath view shares are drawn on this page's plots again.
    void takeSharedSeries(bool oximetry);
    // The page's curves draw the decoded series of the data set (new points handed over), and
    // are drawn or not as the decoded series say.
    void bindSeries();
    void showSeriesStates();
    // The full-rate flow, read by the first window under five minutes, made ahead a part at a
    // time from a moment after the load is on view while the program waits for its user.
    void makeFlowAheadLater();

    // A selection of the tree applied: its span is shown whole unless shown already.
    void applyTreeSelection(const data::TreeSelection &selection);
    void showTreeSelection();
    // The leak plot greyed (with its volume curve off) for a span of CPAP sessions only.
    void updateVolumeGraph(bool cpapOnly);
    void setDefaultAxes();
    // The plots show [start, end] and the oximetry panel follows it.
    void fillPlotsForWindow(double start, double end);
    // The oximetry panel shown or hidden with the SpO2 plot, the page laid out again on a change.
    void updateOximetryPanel(bool show);
    void drawOximetryStat();
    // The time labels go to the lowest plot shown; gives how many plots are shown.
    int showTimeAxisOnLowestPlot();
    void resetTimeAxisPlots();
    // Back to the whole span.
    void resetGraphs();

    // ---- what the window's theme, page set and clips ask of the page ----
    // The plots' fields take the window's colour.
    void showBackground(const QColor &window);
    // The plots' texts, the read-out and the window-length buttons take the theme's text colour
    // (the SpO2 plot and histogram only with oximetry; the free-zoom button keeps its own).
    void showTextColour(const QColor &text);
    // The captions of the flow plot and of the third plot for the loaded model; the SpO2 plot's.
    void showAxisCaptions(const QString &flow, const QString &third);
    // How much of the page's left a picture of it leaves out: the session tree and its margin.
    int clipLeftCut() const;
    // What the time axes' tick labels read now.
    graphviews::TickContext tickContext() const;

    // ---- what the report asks of the page ----
    // The time range the plots show.
    analysis::TimeWindow shownWindow() const;
    // The plots' texts in black for the paper (the SpO2 plot and histogram only with oximetry).
    void useReportTextColour();
    // The view as it is now, to be put back after a report: the plots' looks, the window shown,
    // the volume curve (which the page greys for CPAP) and the SpO2 curve.
    graphviews::KeptView keptView() const;
    // The plots as the user sees them drawn by the report for [start, end] (filled for it unless
    // they show it): the pressure and flow plots, the third and the SpO2 plot while they are on
    // (the SpO2 curve on the SpO2 plot, in front), the time labels on the lowest. `draw` gets
    // them top down, and whether the lowest is the SpO2 plot; the time labels go back after it.
    void drawPlotsForReport(double start, double end, const std::function<void(const QList<Tsp_XYPlot *> &plots, bool spo2Lowest)> &draw);

    // ---- what the page set gives and asks of the page's state ----
    // The span the tree chose starts as the recording span the days just read gave.
    void takeRecordingSpan(double start, double end);
    // The lines the session tree shows, and the last selection handed to the page.
    const QList<data::TreeLine> &treeLines() const { return detailTreeLines; }
    const data::TreeSelection &treeSelection() const { return detailTreeSelection; }
    // The length of the last free zoom in seconds; 0 none.
    int freeZoomSeconds() const { return detailWindowSeconds; }

private:
    QList<data::TreeLine> detailTreeLines;   // the lines TreeView2 shows
    data::TreeSelection detailTreeSelection; // the last selection handed to the page
    int detailWindowSeconds = 0;             // length of the last free zoom; 0 none
    // The span the tree chose; 0 until one is chosen.
    double detailSpanStart = 0, detailSpanEnd = 0;

    // The window length the checked button chooses, in seconds; 0 the full recording.
    int windowLengthSeconds() const;
    QList<Tsp_XYPlot *> plots() const;
    QList<QRadioButton *> windowButtons() const;
    QList<QLabel *> oximetryLabels() const;
    void prepareTree();
    void pressureDrawEnd();
    void mouseMove(Tsp_XYPlot *under, Qt::KeyboardModifiers shift, int x, int y);
    void mouseDown(int x, int y);
    void doubleClick(Qt::KeyboardModifiers shift);
    void zoomPlots();
    void windowButtonClicked(QRadioButton *button);
    void scrolled(int position);
    void dragZoom(Tsp_Axis &axis, double newMin, double newMax);
    void scaleFlowToFit();
    void connectNavigation();
    void addSeries();
    analysis::NavigationView view() const;

    // The page's control texts in the interface language, for the loaded model.
    analysis::DetailPageTexts pageTexts() const;

    const data::Document &m_document;
    data::LoadedDataSet &m_set;
    shell::UiServices m_ui;
    const ProgramSettings &m_settings;
    graphviews::TickSource m_ticks;
    // The curves this page lends and the breath view's SpO2 histogram it borrows.
    graphviews::LentSeries &m_lent;
    graphviews::FieldAligner *m_aligner = nullptr;
    bool m_treePrepared = false;
    QTimer *m_flowAhead = nullptr;
    // The page's curves with the decoded series each draws.
    QList<graphviews::BoundSeries> m_bound;
    PlotSeries *m_volume = nullptr;
    int m_pressX = 0;
    int m_pressY = 0;
    // Whether the page is laid out with the oximetry panel: a report puts the plots' looks back
    // behind the panel's back, so the plot's enabled state does not tell.
    bool m_oximetryPanelShown = false;

    // The page's controls, by their object names (tests and the layout checks find them by these).
    QTreeWidget *TreeView2 = nullptr;
    Tsp_XYPlot *RealTimePresPlot = nullptr;
    Tsp_XYPlot *RealTimeFlowPlot = nullptr;
    Tsp_XYPlot *RealTimeLeakPlot = nullptr;
    Tsp_XYPlot *RealTimeSpO2Plot = nullptr;
    QLabel *LabelValuesT = nullptr;
    QScrollBar *ScrollBar2 = nullptr;
    QRadioButton *fullRecordingRadioBtnDetail = nullptr;
    QRadioButton *oneHourRadioBtnDetail = nullptr;
    QRadioButton *thirtyMinRadioBtnDetail = nullptr;
    QRadioButton *tenMinRadioBtnDetail = nullptr;
    QRadioButton *fiveMinRadioBtnDetail = nullptr;
    QRadioButton *twoMinRadioBtnDetail = nullptr;
    QRadioButton *thirtySecRadioBtnDetail = nullptr;
    QRadioButton *freeZoomingRadioBtnDetail = nullptr;
    QLabel *DetailedSpO2MeanLabel = nullptr;
    Tsp_XYPlot *DetailedSpO2Stat = nullptr;
    QLabel *DetailedOximetry_Label = nullptr;
    QLabel *DetailedODI_Label = nullptr;
    QLabel *DetailedDesatDur_Label = nullptr;
    QLabel *DetailedSpO2Min_Label = nullptr;
    QMenu *ZoomPopUpMenuDetail = nullptr;
    QAction *ZoomInDetail = nullptr;
    QAction *AutoscaleDetail = nullptr;
    QAction *ZoomOutDetail = nullptr;
    analysis::ChosenPeriod m_chosen; // the days the tree lists
};
