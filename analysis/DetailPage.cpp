// The Detail page: its controls, the span a tree selection chooses, the plots that follow the
// pressure plot, the cursor read-out, the value boxes, the flow rate rule and the oximetry panel.
#include "analysis/DetailPage.h"
#include "platform/NamedChild.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/PlotSetup.h"
#include "analysis/core/DataLoad.h"
#include "analysis/core/PageContexts.h"
#include "analysis/core/Readouts.h"
#include "analysis/core/WindowStats.h"
#include "data/SessionTreeView.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/SessionDays.h"
#include "device/core/ModelTable.h"
#include "platform/core/DateTime.h"
#include "platform/core/InterfaceNumbers.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/PageScroll.h"
#include "platform/ControlColours.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"

using namespace graphviews;

// Only the references and the object name are set here. The controls come with buildControls() and
// the aligner with setUpPlots(), so layOut() and alignFields() test for them before they work.
DetailPage::DetailPage(data::Document &document, shell::UiServices ui, const ProgramSettings &settings, graphviews::TickSource ticks,
                       graphviews::LentSeries &lent, QWidget *parent)
    : QWidget(parent), m_document(document), m_set(document.dataSet()), m_ui(std::move(ui)), m_settings(settings), m_ticks(ticks),
      m_lent(lent)
{
    setObjectName(QStringLiteral("DetailMEM"));
}

graphviews::TickContext DetailPage::tickContext() const
{
    return graphviews::tickContext(m_ticks, *this, m_ui.dateFormat());
}

void DetailPage::buildControls()
{
    // The controls are children of the scrolled content, not of the page itself, so their
    // positions count from the content's corner.
    QWidget *page = platform::PageScroll::contentOf(this);
    TreeView2 = newSessionTree(page, "TreeView2");
    TreeView2->move(5, 15);
    RealTimePresPlot = platform::namedChild<Tsp_XYPlot>(page, "RealTimePresPlot");
    RealTimeFlowPlot = platform::namedChild<Tsp_XYPlot>(page, "RealTimeFlowPlot");
    RealTimeLeakPlot = platform::namedChild<Tsp_XYPlot>(page, "RealTimeLeakPlot");
    RealTimeSpO2Plot = platform::namedChild<Tsp_XYPlot>(page, "RealTimeSpO2Plot");
    // The enabled state of this plot serves as the page's mark for oximetry on view: layOut(),
    // showTimeAxisOnLowestPlot(), resetTimeAxisPlots() and drawPlotsForReport() all read it. It
    // has to start off.
    RealTimeSpO2Plot->setEnabled(false);
    RealTimeSpO2Plot->hide();
    LabelValuesT = platform::namedChild<QLabel>(page, "LabelValuesT");
    ScrollBar2 = platform::namedChild<QScrollBar>(page, "ScrollBar2");
    ScrollBar2->setOrientation(Qt::Horizontal);
    makeWindowButtons(page, "Detail",
                      {&fullRecordingRadioBtnDetail, &oneHourRadioBtnDetail, &thirtyMinRadioBtnDetail, &tenMinRadioBtnDetail,
                       &fiveMinRadioBtnDetail, &twoMinRadioBtnDetail, &thirtySecRadioBtnDetail, &freeZoomingRadioBtnDetail});
    DetailedSpO2MeanLabel = platform::namedChild<QLabel>(page, "DetailedSpO2MeanLabel");
    DetailedSpO2Stat = platform::namedChild<Tsp_XYPlot>(page, "DetailedSpO2Stat");
    DetailedOximetry_Label = platform::namedChild<QLabel>(page, "DetailedOximetry_Label");
    DetailedODI_Label = platform::namedChild<QLabel>(page, "DetailedODI_Label");
    DetailedDesatDur_Label = platform::namedChild<QLabel>(page, "DetailedDesatDur_Label");
    DetailedSpO2Min_Label = platform::namedChild<QLabel>(page, "DetailedSpO2Min_Label");
    DetailedSpO2Stat->hide();
    for (QLabel *l : oximetryLabels())
        l->hide();
    // The time axes show the coming day until data are loaded.
    const double now = platform::DateTime::now();
    RealTimePresPlot->bottomAxis().setMinMax(now, now + 1);
}

// The four plots over the shared time axis. DetailedSpO2Stat is left out because its bottom axis
// runs over saturation values, and a time range set on it would destroy its scale.
QList<Tsp_XYPlot *> DetailPage::plots() const
{
    return {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot};
}

// The order is relied on: retranslate() pairs the buttons with their texts by index, layOut() with
// their places, and showTextColour() takes the first seven, which leaves out free zoom at the end.
QList<QRadioButton *> DetailPage::windowButtons() const
{
    return {fullRecordingRadioBtnDetail, oneHourRadioBtnDetail, thirtyMinRadioBtnDetail, tenMinRadioBtnDetail,
            fiveMinRadioBtnDetail,       twoMinRadioBtnDetail,  thirtySecRadioBtnDetail, freeZoomingRadioBtnDetail};
}

QList<QLabel *> DetailPage::oximetryLabels() const
{
    return {DetailedSpO2MeanLabel, DetailedOximetry_Label, DetailedODI_Label, DetailedDesatDur_Label, DetailedSpO2Min_Label};
}

void DetailPage::setUpPlots()
{
    setPlotFonts(*this);
    QFont bold = LabelValuesT->font();
    bold.setBold(true);
    LabelValuesT->setFont(bold);
    // All four plots share the same handlers, so a press, double-click or drag means the same in
    // whichever plot it happens.
    for (Tsp_XYPlot *p : plots()) {
        setTimeZoomAndPan(p);
        p->setPanCursor(QCursor(Qt::SplitVCursor));
        p->setXCursorOn(true);
        p->OnMouseMove = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers k, int x, int y) { mouseMove(&plot, k, x, y); };
        p->OnMouseDown = [this](Tsp_XYPlot &, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { mouseDown(x, y); };
        p->OnDblClick = [this](Tsp_XYPlot &, Qt::KeyboardModifiers k) { doubleClick(k); };
        p->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &) { dragZoom(a, lo, hi); };
    }
    setTimeLabels(RealTimePresPlot, 6, false);
    setTimeLabels(RealTimeFlowPlot, 6, false);
    setTimeLabels(RealTimeLeakPlot, 6, true);
    setTimeLabels(RealTimeSpO2Plot, 5, true);
    RealTimePresPlot->leftAxis().setLabelFormat(QStringLiteral("#0"));
    // This is what makes the pressure plot lead: after each drawing it passes its time range to
    // the others, so most callers set only its range.
    RealTimePresPlot->OnDrawEnd = [this](Tsp_XYPlot &, QPainter &) { pressureDrawEnd(); };
    // A release in a following plot hands its time range to the others.
    for (Tsp_XYPlot *p : {RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot})
        p->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { copyTimeRange(&plot, plots()); };
    // The choice between the two flow series is made while the field is drawn, so it can follow
    // the range on view after every zoom or scroll.
    RealTimeFlowPlot->OnFieldDraw = [this](Tsp_XYPlot &plot, QPainter &) { chooseFlowRate(m_lent.curves.flow, m_lent.curves.flowMean, &plot); };
    // The pressure plot never shows time labels; its default labels stay.
    for (Tsp_XYPlot *p : {RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot})
        p->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) {
            labelTimeTick(tickContext(), analysis::TimeAxisPlot::Detail, a, i, v, l);
        };
    // The histogram's bottom axis is saturation in percent. Seven ticks from 70 to 100, both ends
    // counted, fall on every fifth value: 70, 75, 80 and so on.
    Tsp_Axis &a = DetailedSpO2Stat->bottomAxis();
    a.setMinMax(70, 100);
    a.setTickCount(7);
    a.setLabelFormat(QStringLiteral("##0"));
    DetailedSpO2Stat->leftAxis().setMinMax(0, 10);
    addSeries();
    connectNavigation();
    m_aligner = new FieldAligner(this, plots(), nullptr, kWidestValueLabel);
    // A press in the tree shows the chosen span whole, also the one the view opened in.
    connect(TreeView2, &QTreeWidget::itemPressed, this, [this] {
        // Clearing the span makes showTreeSelection() see a difference from the selection. Without
        // it, a press on the line already chosen would find the same span and keep the zoomed
        // window.
        detailSpanStart = detailSpanEnd = 0;
        showTreeSelection();
    });
    setDefaultAxes();
    showTimeAxisOnLowestPlot();
}

void DetailPage::alignFields()
{
    // The aligner is made in setUpPlots(); a call before that does nothing.
    if (m_aligner)
        m_aligner->alignTimeStrip();
}

// The series drawn once the decoders fill them; the flow, leak limit, pressure limits and SpO2
// series are lent to the breath view while it is on view, through the page set's lent series.
void DetailPage::addSeries()
{
    // Each series is created under a name, by which other methods find it again with series(),
    // whichever plot holds it at the time. A renamed series would no longer be found there.
    Tsp_XYLine *pressure = curve(this, "PressLine", RealTimePresPlot, winColour(31694));
    Tsp_XYLine *pmin = curve(this, "PMinLine", RealTimePresPlot, Qt::blue, Qt::DotLine);
    pmin->setPointKind(Tsp_XYLine::DownTriangle);
    Tsp_XYLine *pmax = curve(this, "PMaxLine", RealTimePresPlot, Qt::red, Qt::DotLine);
    pmax->setPointKind(Tsp_XYLine::Triangle);
    Tsp_XYLine *flow = curve(this, "FlowLine", RealTimeFlowPlot, Qt::blue);
    Tsp_XYLine *flowMean = curve(this, "FlowLine2", RealTimeFlowPlot, Qt::blue);
    Tsp_XYLine *leak = curve(this, "LeakLine", RealTimeLeakPlot, Qt::red);
    Tsp_XYLine *leakLimit = curve(this, "LeakLimitLine", RealTimeLeakPlot, kMaroon, Qt::DotLine);
    Tsp_XYLine *volume = curve(this, "Volume", RealTimeLeakPlot, winColour(9745736));
    Tsp_XYLine *response = curve(this, "Response", RealTimeLeakPlot, kPurple);
    Tsp_XYLine *spo2 = curve(this, "SpO2Line", RealTimeSpO2Plot, kFuchsia);
    using G = data::GraphSeries;
    // In the data set's order: the series are given their points and states in it.
    m_bound = {{pressure, &G::PressLine}, {pmin, &G::PMinLine}, {pmax, &G::PMaxLine}, {flow, &G::FlowLine},
               {flowMean, &G::FlowLine2}, {leak, &G::LeakLine}, {leakLimit, &G::LeakLimitLine}, {spo2, &G::SpO2Line},
               {volume, &G::Volume}, {response, &G::Response}};
    // The order here is that of the lent curves' fields, which differs from that of m_bound: the
    // leak limit comes before the pressure limits.
    m_lent.curves = {flow, flowMean, leakLimit, pmin, pmax, spo2};
    // Volume is not among the lent curves; the page keeps its own pointer for keptView().
    m_volume = volume;
}

void DetailPage::bindSeries()
{
    graphviews::bindSeries(m_bound, m_set.graphSeries);
}

void DetailPage::showSeriesStates()
{
    graphviews::showSeriesStates(m_bound, m_set.graphSeries);
}

// Brings the series shared with the breath view back to this page's plots. The drawOnTop() calls
// are ordered, because a later one lands over an earlier one: the leak limit over the leak curve,
// PMinLine over PMaxLine.
void DetailPage::takeSharedSeries(bool oximetry)
{
    lendSeries(series(*this, "FlowLine"), RealTimeFlowPlot);
    lendSeries(series(*this, "FlowLine2"), RealTimeFlowPlot);
    PlotSeries *leak = series(*this, "LeakLine");
    drawOnTop(leak);
    // The limit belongs beside the leak curve, which showLoaded() puts on the flow plot for some
    // models. The third plot is the fallback when the leak curve has no plot.
    lendSeries(series(*this, "LeakLimitLine"), leak && leak->plot() ? leak->plot() : RealTimeLeakPlot);
    drawOnTop(series(*this, "LeakLimitLine"));
    lendSeries(series(*this, "PMinLine"), RealTimePresPlot);
    lendSeries(series(*this, "PMaxLine"), RealTimePresPlot);
    drawOnTop(series(*this, "PMaxLine"));
    drawOnTop(series(*this, "PMinLine"));
    // Without oximetry the SpO2 curve is left where it is.
    if (oximetry) {
        lendSeries(series(*this, "SpO2Line"), RealTimeSpO2Plot);
        drawOnTop(series(*this, "SpO2Line"));
    }
}

void DetailPage::showLoad(const analysis::PageLoad &load)
{
    takePeriod(load.period);
    const analysis::DataLoadResult &result = load.result;
    // The period is taken even when the load read no detail log; the data set's span, the series
    // and the tree then stay as they are.
    if (!result.detailRead)
        return;
    // The view starts from the recording span its days gave, as when the logs are read in turn.
    m_set.recordingStart = result.detailRecording.start;
    m_set.recordingEnd = result.detailRecording.end;
    takeRecordingSpan(result.detailRecording.start, result.detailRecording.end);
    load.bindSeries();
    fill();
}

// The axes are set before the tree. Filling the tree applies its first line, which may set a
// window of its own; in the other order showDays() would overwrite that window with the first
// session's.
void DetailPage::fill()
{
    showDays();
    fillTree();
}

void DetailPage::regroupDays()
{
    // The sessions are grouped anew with the day start from the settings. The span is read from
    // the data set only after this, then the axes and the tree are built again as in fill().
    data::detailedDays(m_set, m_settings.sessions.dayStart, platform::DateTime::now());
    takeRecordingSpan(m_set.recordingStart, m_set.recordingEnd);
    showDays();
    fillTree();
}

void DetailPage::takeRecordingSpan(double start, double end)
{
    // showTreeSelection() compares a selection with this span: when the two agree, the window on
    // view is kept, and when they differ, the new span is shown whole.
    detailSpanStart = start;
    detailSpanEnd = end;
}

void DetailPage::showDays()
{
    const data::LoadedDataSet &set = m_set;
    // The axes always take this data set's span: a session without length still gets its second,
    // and a log without a session shows its own empty moment, never the dates of the data before.
    double start = set.recordingStart, end = set.recordingStart;
    // A negative index stands for no session; the span then starts and ends at the recording's
    // start.
    if (set.firstDetailSession >= 0) {
        const data::DetailSession &first = set.detailSessions[set.firstDetailSession];
        start = first.startTime;
        end = first.endTime;
    }
    // Times count in days, so 1.0 / 86400 is one second. A start and end both at 45000.25 give an
    // axis up to about 45000.2500116, and the axes never get an end at or before their start.
    end = std::max(end, start + 1.0 / 86400);
    for (Tsp_XYPlot *plot : {RealTimePresPlot, RealTimeLeakPlot, RealTimeFlowPlot, RealTimeSpO2Plot})
        plot->bottomAxis().setMinMax(start, end);
    // With the whole span on view there is nothing to scroll. The bar is enabled again when a
    // window length is chosen.
    ScrollBar2->setValue(0);
    ScrollBar2->setEnabled(false);
}

void DetailPage::prepareTree()
{
    // fillTree() comes through here at each fill, but the connection below must be made once: a
    // second one would run the handler twice for every change.
    if (m_treePrepared)
        return;
    m_treePrepared = true;
    prepareSessionTree(*TreeView2, false);
    connect(TreeView2, &QTreeWidget::itemSelectionChanged, this, [this] {
        int first = 0, last = 0;
        // When no usable lines are selected, the selection applied last stays in force.
        if (!selectedSessionTreeLines(*TreeView2, first, last))
            return;
        detailSpanStart = detailSpanEnd = 0; // what the user picks is shown whole
        applyTreeSelection(data::detailTreeSelection(m_set, detailTreeLines, first, last));
    });
}

// The lines are stored before the tree is filled, because the handler set up in prepareTree()
// reads detailTreeLines as soon as the tree reports a selection.
void DetailPage::fillTree()
{
    prepareTree();
    detailTreeLines = data::detailTreeLines(m_set, analysis::sessionTreeTexts(m_document, m_ui, m_settings, m_chosen));
    fillSessionTree(*TreeView2, detailTreeLines);
    selectSessionTreeLine(*TreeView2, 0);
    // Applied directly as well, so the first line takes effect whether or not the tree reports a
    // changed selection.
    applyTreeSelection(data::detailTreeSelection(m_set, detailTreeLines, 0, 0));
}

void DetailPage::clear()
{
    // Otherwise the timer would go on making flow points of data that are being closed.
    if (m_flowAhead)
        m_flowAhead->stop();
    detailSpanStart = detailSpanEnd = 0;
    fullRecordingRadioBtnDetail->setChecked(true);
    ScrollBar2->setValue(0);
    ScrollBar2->setEnabled(false);
}

// The texts depend on the loaded model and on whether detail data are there, not on the language
// alone.
analysis::DetailPageTexts DetailPage::pageTexts() const
{
    const device::ModelDescriptor &model = device::modelDescriptor(m_set.deviceModel);
    return analysis::detailPageTexts(m_ui.translated(), model, m_set.detailByteCount > 0);
}

void DetailPage::retranslate(const TranslatedTexts &, const TranslationContext &)
{
    // The zoom actions are made last among the texts' owners, in connectNavigation(). Until they
    // exist there is nothing to caption, so an early call returns.
    if (!ZoomInDetail)
        return;
    const analysis::DetailPageTexts t = pageTexts();
    const QList<QRadioButton *> buttons = windowButtons();
    // The loop stops at the shorter of the two lists, so a missing text leaves its button as it
    // was.
    for (qsizetype i = 0; i < t.windowButtons.size() && i < buttons.size(); ++i)
        buttons[i]->setText(t.windowButtons[i]);
    ZoomInDetail->setText(t.zoomIn);
    AutoscaleDetail->setText(t.autoscale);
    ZoomOutDetail->setText(t.zoomOut);
    RealTimePresPlot->setToolTip(t.pressureHint);
    RealTimeFlowPlot->setToolTip(t.flowHint);
    RealTimeLeakPlot->setToolTip(t.leakHint);
    const std::pair<Tsp_XYPlot *, QString> axes[] = {
        {RealTimePresPlot, t.pressureAxis}, {RealTimeFlowPlot, t.flowAxis}, {RealTimeLeakPlot, t.leakAxis}, {RealTimeSpO2Plot, t.spo2Axis}};
    for (const auto &[plot, caption] : axes) {
        plot->leftAxis().setCaption(caption);
        plot->update();
    }
    DetailedSpO2Stat->bottomAxis().setCaption(t.spo2StatAxis);
    DetailedSpO2Stat->update();
}

void DetailPage::applyTreeSelection(const data::TreeSelection &selection)
{
    // The selection is kept because a press in the tree shows it again without a new selection,
    // and because mouseMove() reads its level.
    detailTreeSelection = selection;
    showTreeSelection();
}

// Works in three steps: the third plot is switched for the sessions' mode, the window is set if
// the span is a new one, and the cursors and their read-out are cleared. A selection without a
// span stops after the first step.
void DetailPage::showTreeSelection()
{
    const data::TreeSelection &sel = detailTreeSelection;
    if (sel.level < 0 || sel.level >= 4)
        return;
    const data::LoadedDataSet &set = m_set;
    const int c = sel.firstSession, n = sel.lastSession;
    // Levels 0 and 1 cover a range, so every session from c to n must have mode 2: modes 2, 2, 1
    // end the loop with false. Deeper levels look at session c alone. An index range outside the
    // list also gives false, which leaves the third plot enabled.
    if (set.model().leakOnFlowPlot()) {
        // A range whose sessions are all CPAP has no third curve to show.
        bool cpapOnly = c >= 0 && n >= c && n < set.detailSessions.size();
        if (cpapOnly && sel.level <= 1) {
            for (int i = c; i <= n && cpapOnly; ++i)
                cpapOnly = set.detailSessions[i].mode == 2;
        } else if (cpapOnly) {
            cpapOnly = set.detailSessions[c].mode == 2;
        }
        updateVolumeGraph(cpapOnly);
    }
    if (!sel.hasSpan())
        return;
    // An unchanged span keeps the zoom. A new one goes to the data set as well as to the page, so
    // recordingStart and recordingEnd then hold the selected span, not that of the whole log.
    if (sel.start != detailSpanStart || sel.end != detailSpanEnd) {
        setTimeRange(RealTimePresPlot, sel.start, sel.end);
        m_set.recordingStart = detailSpanStart = sel.start;
        m_set.recordingEnd = detailSpanEnd = sel.end;
        fullRecordingRadioBtnDetail->setChecked(true);
        resetBar(ScrollBar2);
    }
    // The read-out of the span shown before (of this data set or the one loaded before) goes.
    for (Tsp_XYPlot *p : plots()) {
        p->setXCursorPosition(0);
        p->unsetCursor();
    }
    LabelValuesT->clear();
}

// The plot and its Volume series are switched together. The plot's enabled state also decides
// which plot carries the time labels, whether the cursor reads values from it and whether the
// report includes it.
void DetailPage::updateVolumeGraph(bool cpapOnly)
{
    setPlotEnabledLook(RealTimeLeakPlot, !cpapOnly);
    if (auto *volume = series(*this, "Volume"))
        volume->setActive(!cpapOnly);
}

void DetailPage::setDefaultAxes()
{
    struct Axes {
        double presMax;
        int presTicks;
        double leakMax;
        int leakTicks;
    };
    const device::ModelDescriptor &m = m_set.model();
    // Tidal volume is tested first, so a model with both features gets the 0 to 2000 scale. The
    // tick counts include both ends: 5 ticks up to 2000 stand 500 apart, and 4 ticks up to 150
    // stand 50 apart.
    const Axes a = m.hasTidalVolume ? Axes{25, 6, 2000, 5}
                   : m.hasQmode     ? Axes{20, 5, 100, 5}
                                    : Axes{20, 5, 150, 4};
    RealTimePresPlot->leftAxis().setMinMax(0, a.presMax);
    RealTimePresPlot->leftAxis().setTickCount(a.presTicks);
    RealTimeLeakPlot->leftAxis().setMinMax(0, a.leakMax);
    RealTimeLeakPlot->leftAxis().setTickCount(a.leakTicks);
    RealTimeFlowPlot->leftAxis().setMinMax(-100, 150);
    RealTimeSpO2Plot->leftAxis().setMinMax(80, 100);
}

namespace {
// The wait before the full-rate flow is made ahead (the load's pages are painted meanwhile) and
// the points made at a time: well under a millisecond of the window's thread.
constexpr int kFlowAheadDelayMs = 250;
constexpr std::size_t kFlowAheadStepPoints = 50000;
} // namespace

void DetailPage::makeFlowAheadLater()
{
    // One timer is made at the first load and used again. Starting it while it runs begins the
    // delay anew, so a second load soon after the first does not leave two chains running.
    if (!m_flowAhead) {
        m_flowAhead = new QTimer(this);
        m_flowAhead->setSingleShot(true);
        connect(m_flowAhead, &QTimer::timeout, this, [this] {
            // False means there is more to make. Starting again with 0 returns to the event loop
            // between two steps, so input and painting are handled while the flow is made.
            if (!m_set.graphSeries.FlowLine->makeAhead(kFlowAheadStepPoints))
                m_flowAhead->start(0);
        });
    }
    m_flowAhead->start(kFlowAheadDelayMs);
}

bool DetailPage::showLoaded()
{
    setDefaultAxes();
    makeFlowAheadLater();
    // The leak curve and its limit move together, to the flow plot or to the third plot as the
    // model needs. This is repeated for each load, since the next log can come from another model.
    Tsp_XYPlot *leakPlot = m_set.model().leakOnFlowPlot() ? RealTimeFlowPlot : RealTimeLeakPlot;
    for (const char *name : {"LeakLine", "LeakLimitLine"})
        if (PlotSeries *s = series(*this, name))
            s->setPlot(leakPlot);
    // Over the detail sessions from the first to the last in list order.
    const QList<data::DetailSession> &sessions = m_set.detailSessions;
    // The empty list is tested first because first() and last() need at least one session.
    const bool spo2 = !sessions.isEmpty() && analysis::hasSpO2InWindow(m_set, sessions.first().startTime, sessions.last().endTime);
    updateOximetryPanel(spo2);
    return spo2;
}

// Runs after each drawing of the pressure plot, and directly from fillPlotsForWindow(). It shows
// or hides the oximetry panel for the window on view, so the panel can come and go while the user
// scrolls, and then hands the window on.
void DetailPage::pressureDrawEnd()
{
    const analysis::TimeWindow w = timeRange(RealTimePresPlot);
    const bool spo2 = analysis::hasSpO2InWindow(m_set, w.lo, w.hi);
    updateOximetryPanel(spo2);
    if (spo2)
        drawOximetryStat();
    // The SpO2 plot takes the range even while hidden, so it shows the right window as soon as it
    // appears.
    for (Tsp_XYPlot *p : {RealTimeLeakPlot, RealTimeFlowPlot, RealTimeSpO2Plot})
        setTimeRange(p, w.lo, w.hi);
}

void DetailPage::mouseMove(Tsp_XYPlot *under, Qt::KeyboardModifiers shift, int X, int Y)
{
    // With nothing selected in the tree the level counts as -1, which turns the read-out off even
    // though an older selection is still stored.
    const int level = TreeView2->selectedItems().isEmpty() ? -1 : detailTreeSelection.level;
    double t = 0;
    // The read-out needs level 2 or 3, no Alt or Ctrl, a pointer inside the pressure plot's time
    // range and a height inside the flow plot's value range. The time t is filled in by this test
    // and stays 0 when an earlier condition fails.
    const bool active = (level == 2 || level == 3) && !(shift & (Qt::AltModifier | Qt::ControlModifier))
        && timeInRange(RealTimePresPlot, X, &t) && valueInRange(RealTimeFlowPlot, Y);
    if (!pointAtReadout(active, under, plots()))
        return;
    RealTimePresPlot->setXCursorPosition(t);
    setCentredText(LabelValuesT, cursorTimeText(t), RealTimePresPlot);
    // Each plot turns the same pixel into a time with its own axis. The cursors mark one moment
    // only because the plots share their range and the left margin set in layOut().
    RealTimeFlowPlot->setXCursorPosition(RealTimeFlowPlot->bottomAxis().pixelToValue(X));
    RealTimeLeakPlot->setXCursorPosition(RealTimeLeakPlot->bottomAxis().pixelToValue(X));

    analysis::DetailReadoutInput in;
    in.t = t;
    in.fullRateFlow = series(*this, "FlowLine") && series(*this, "FlowLine")->active();
    in.leakOnFlowPlot = m_set.model().leakOnFlowPlot();
    in.volume = m_set.model().hasTidalVolume;
    // Tidal volume wins over the response here too, as it does for the axis in setDefaultAxes().
    in.response = m_set.model().hasQmode && !in.volume;
    in.thirdPlotEnabled = RealTimeLeakPlot->isEnabled();
    in.oximetry = m_set.hasOximetryData();
    if (in.oximetry) {
        in.spo2Time = RealTimeSpO2Plot->bottomAxis().pixelToValue(X);
        RealTimeSpO2Plot->setXCursorPosition(in.spo2Time);
    }
    // The null entry keeps the SpO2 plot in the fifth place; this page has no plot for the fourth.
    drawReadouts({RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, nullptr, RealTimeSpO2Plot},
                 analysis::detailReadout(m_set.graphSeries, in, m_ui.records()), in.leakOnFlowPlot);
}

void DetailPage::updateOximetryPanel(bool show)
{
    // The method is called after every drawing of the pressure plot. Only a real change may move
    // the time labels or lay the page out, since a layout on each call could bring on the next
    // drawing.
    const bool changed = show != m_oximetryPanelShown;
    m_oximetryPanelShown = show;
    if (show) {
        // This must come before the SpO2 plot is enabled below: resetTimeAxisPlots() returns at
        // once when that plot is enabled, and the upper plots would keep their time labels.
        if (changed)
            resetTimeAxisPlots();
        for (Tsp_XYPlot *p : {RealTimeSpO2Plot, DetailedSpO2Stat}) {
            setPlotEnabledLook(p, true);
            p->show();
        }
        for (QLabel *l : oximetryLabels()) {
            l->setEnabled(true);
            l->show();
        }
    } else {
        // Disabled first, so that showTimeAxisOnLowestPlot() below no longer takes the SpO2 plot
        // for the lowest one and gives the labels to a plot above it.
        for (Tsp_XYPlot *p : {RealTimeSpO2Plot, DetailedSpO2Stat}) {
            p->setEnabled(false);
            p->hide();
        }
        // The marker is lent, so it is reset only while it stands on this page's plot; on the
        // breath view it is left alone.
        if (auto *mean = m_lent.spo2.mean; mean && mean->plot() == DetailedSpO2Stat)
            mean->setPosition(0);
        for (QLabel *l : oximetryLabels()) {
            l->setEnabled(false);
            // Emptied texts make the next drawOximetryStat() report a change, which lays the
            // labels out again for their new texts.
            setLabelText(l, QString());
            l->hide();
        }
        if (changed)
            showTimeAxisOnLowestPlot();
    }
    // The oximetry panel came or went: the page is laid out again.
    if (changed)
        layOut();
}

void DetailPage::drawOximetryStat()
{
    // The SpO2 histogram and its mean marker are the breath view's, lent to this page.
    const Spo2Histogram histogram = m_lent.spo2;
    Tsp_SpectrLines *bars = histogram.bars;
    Tsp_LineMarker *mean = histogram.mean;
    // Until the breath view's histogram has been lent there is nothing to draw with.
    if (!bars || !mean)
        return;
    moveHistogramBars(bars, DetailedSpO2Stat);
    // Repainting is held back while the bars are emptied and filled again; the unlock below must
    // be reached on every path from here.
    bars->lockRepaint();
    bars->clear();
    mean->setPlot(DetailedSpO2Stat);
    bool changed = false;
    const analysis::TimeWindow w = timeRange(RealTimePresPlot);
    analysis::WindowHistograms histograms;
    const analysis::SpO2Stats s = analysis::calcSpO2Stats(m_set, w.lo, w.hi, &histograms);
    for (const QPointF &p : std::as_const(histograms.spo2))
        bars->append(p.x(), p.y());
    // Without samples in the window the bars stay empty, and the labels, the marker's position and
    // the left axis keep their last state.
    if (s.spo2SampleCount > 0) {
        // At least 1, so the axis never shrinks to the empty range 0 to 0.
        DetailedSpO2Stat->leftAxis().setMinMax(0, std::max(1, histograms.spo2CountMax));
        mean->setPosition(s.meanSpO2);
        const QLocale locale = platform::InterfaceNumbers::locale();
        const auto text = m_ui.records();
        // The |= operator runs setLabelText() each time; with || the first changed label would
        // keep the later ones from being set.
        changed |= setLabelText(DetailedSpO2MeanLabel, text(txt::mean) + QStringLiteral(": ") + analysis::localeNumber("%3.1f", s.meanSpO2, locale));
        changed |= setLabelText(DetailedOximetry_Label, withoutAmpersands(text(txt::OximetryString)));
        // An index of 0 or less shows as "--"; 12.5 shows with two decimals, in the interface's
        // number format.
        changed |= setLabelText(DetailedODI_Label, QStringLiteral("ODI: ")
                                            + (s.odi > 0 ? analysis::localeNumber("%3.2f", s.odi, locale) : QStringLiteral("--")));
        changed |= setLabelText(DetailedDesatDur_Label,
                     withoutAmpersands(text(txt::DesatDurMeanString)) + QStringLiteral(": ")
                         + (s.meanDesatDuration > 0 ? analysis::localeNumber("%3.1f", s.meanDesatDuration, locale) + QLatin1Char(' ') + text(txt::sec)
                                                    : QStringLiteral("--")));
        changed |= setLabelText(DetailedSpO2Min_Label,
                     withoutAmpersands(text(txt::SpO2MinString)) + QStringLiteral(": ") + QString::number(s.minSpO2) + QStringLiteral(" %"));
    }
    bars->unlockRepaint();
    // The oximetry read-outs stand where the texts just shown need them; a repaint that shows
    // the same texts keeps them where they stand.
    if (changed)
        layOut();
}

int DetailPage::showTimeAxisOnLowestPlot()
{
    // The SpO2 plot has its time labels on from setUpPlots(), so no axis needs changing. Otherwise
    // the third plot gets the labels, or the flow plot when the third is disabled. The result
    // tells which: 4, 3 or 2.
    if (RealTimeSpO2Plot->isEnabled())
        return 4;
    Tsp_XYPlot *target = RealTimeLeakPlot->isEnabled() ? RealTimeLeakPlot : RealTimeFlowPlot;
    Tsp_Axis &a = target->bottomAxis();
    a.setNoTicksLabel(false);
    a.setTicksAdjusted(false);
    a.setMargin(20);
    return target == RealTimeLeakPlot ? 3 : 2;
}

void DetailPage::resetTimeAxisPlots()
{
    // Undoes showTimeAxisOnLowestPlot() on both plots that can have received the labels. It does
    // nothing once the SpO2 plot is enabled, so callers have to run it before enabling that plot.
    if (RealTimeSpO2Plot->isEnabled())
        return;
    for (Tsp_XYPlot *p : {RealTimeLeakPlot, RealTimeFlowPlot}) {
        Tsp_Axis &a = p->bottomAxis();
        a.setNoTicksLabel(true);
        a.setTicksAdjusted(true);
        a.setMargin(4);
    }
}

// Sets all plots at once and does the follow-up work directly, so the oximetry panel and histogram
// fit the window without waiting for the pressure plot to be painted.
void DetailPage::fillPlotsForWindow(double start, double end)
{
    for (Tsp_XYPlot *p : plots())
        setTimeRange(p, start, end);
    pressureDrawEnd();
}

void DetailPage::layOut()
{
    // A resize can arrive before buildControls() has made the controls.
    if (!TreeView2)
        return;
    // The controls are measured first, with their present texts and fonts, and MainLayout computes
    // the places from those sizes. A changed text therefore needs a new layout.
    MainLayout::DetailSizes own;
    own.values = controlSize(LabelValuesT);
    own.scrollBar = controlSize(ScrollBar2);
    for (QRadioButton *b : windowButtons())
        own.buttons << controlSize(b);
    own.spo2Mean = controlSize(DetailedSpO2MeanLabel);
    // The order matters, as the places in d.oximetryTexts are matched by index. The mean label is
    // not in this list because it has a place of its own.
    const QList<QLabel *> texts{DetailedOximetry_Label, DetailedODI_Label, DetailedDesatDur_Label, DetailedSpO2Min_Label};
    for (QLabel *l : texts)
        own.oximetryTexts << controlSize(l);
    MainLayout::Flags flags;
    flags.tidalVolume = m_set.model().hasTidalVolume;
    // Read from the plot's enabled state, so updateOximetryPanel() has to switch the plot before
    // it asks for a layout.
    flags.detailSpO2 = RealTimeSpO2Plot->isEnabled();

    const QSize room = platform::PageScroll::laidOut(this)->contentsRect().size();
    const MainLayout::DetailPage d = MainLayout::detailPage(room, TreeView2->x(), own, flags, {});
    placeControl(TreeView2, d.tree);
    placeControl(RealTimePresPlot, d.pressure);
    placeControl(RealTimeFlowPlot, d.flow);
    placeControl(RealTimeLeakPlot, d.leak);
    placeControl(LabelValuesT, d.values);
    placeControl(ScrollBar2, d.scrollBar);
    const QList<QRadioButton *> buttons = windowButtons();
    for (qsizetype i = 0; i < buttons.size(); ++i)
        placeControl(buttons[i], d.buttons[i]);
    // Without oximetry these controls are hidden and keep their old places until the panel returns
    // and the page is laid out again.
    if (flags.detailSpO2) {
        placeControl(RealTimeSpO2Plot, d.spo2);
        placeControl(DetailedSpO2MeanLabel, d.spo2Mean);
        placeControl(DetailedSpO2Stat, d.spo2Stat);
        for (qsizetype i = 0; i < texts.size(); ++i)
            placeControl(texts[i], d.oximetryTexts[i]);
    }
    // The four plots keep one field edge over their shared time axis.
    for (Tsp_XYPlot *p : plots())
        p->leftAxis().setMargin(d.leakAxisMargin);
    if (flags.detailSpO2)
        setHistogramPen(DetailedSpO2Stat);
}

// The histogram plot is named here because plots() holds only the time plots.
void DetailPage::showBackground(const QColor &window)
{
    for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot, DetailedSpO2Stat})
        p->setColor(window);
}

void DetailPage::showTextColour(const QColor &text)
{
    QList<QWidget *> themed{RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot};
    if (m_set.hasOximetryData())
        themed << RealTimeSpO2Plot << DetailedSpO2Stat;
    // The first seven buttons are the fixed window lengths and the whole recording; free zoom, the
    // eighth, is not given the colour.
    for (QRadioButton *b : windowButtons().mid(0, 7))
        themed << b;
    themed << LabelValuesT;
    for (QWidget *w : std::as_const(themed))
        platform::setTextColour(w, text);
}

void DetailPage::showAxisCaptions(const QString &flow, const QString &third)
{
    RealTimeFlowPlot->leftAxis().setCaption(flow);
    RealTimeLeakPlot->leftAxis().setCaption(third);
    RealTimeSpO2Plot->leftAxis().setCaption(QStringLiteral("SpO2"));
}

int DetailPage::clipLeftCut() const
{
    // The tree starts at x = 5, so the cut lies 10 pixels past its right edge: a tree 200 wide
    // gives 215.
    return TreeView2->width() + 15;
}

// The pressure plot stands for all the time plots, since the others take their range from it.
analysis::TimeWindow DetailPage::shownWindow() const
{
    return timeRange(RealTimePresPlot);
}

void DetailPage::useReportTextColour()
{
    for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot})
        p->setFontColor(Qt::black);
    // The two oximetry plots are changed only when the data set has oximetry, the same condition
    // as in showTextColour().
    if (m_set.hasOximetryData())
        for (Tsp_XYPlot *p : {RealTimeSpO2Plot, DetailedSpO2Stat})
            p->setFontColor(Qt::black);
}

graphviews::KeptView DetailPage::keptView() const
{
    const analysis::TimeWindow shown = shownWindow();
    // Besides the plots and the window it takes two series that showing another window or
    // selection can alter: drawPlotsForReport() moves the SpO2 curve, and updateVolumeGraph()
    // switches Volume on and off.
    return graphviews::KeptView({RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot, DetailedSpO2Stat}, shown.lo, shown.hi,
                                {m_volume, m_lent.curves.spo2});
}

void DetailPage::drawPlotsForReport(double start, double end, const std::function<void(const QList<Tsp_XYPlot *> &plots, bool spo2Lowest)> &draw)
{
    const analysis::TimeWindow shown = shownWindow();
    // Refilled only when the window differs, because fillPlotsForWindow() also goes through the
    // oximetry statistics. It comes before the lines below, since it can switch the SpO2 plot on
    // or off.
    if (shown.lo != start || shown.hi != end)
        fillPlotsForWindow(start, end);
    showTimeAxisOnLowestPlot();
    QList<Tsp_XYPlot *> plots{RealTimePresPlot, RealTimeFlowPlot};
    // A third plot disabled for CPAP sessions is left out of the report.
    if (RealTimeLeakPlot->isEnabled())
        plots << RealTimeLeakPlot;
    if (RealTimeSpO2Plot->isEnabled()) {
        // The curve may be lent to the breath view at this moment, so it is put on this page's
        // plot and in front before drawing.
        if (PlotSeries *spo2 = m_lent.curves.spo2) {
            spo2->setPlot(RealTimeSpO2Plot);
            spo2->bringToFront();
        }
        plots << RealTimeSpO2Plot;
    }
    // The list holds at least the pressure and flow plots, so last() always has an element. The
    // flag is true just when the SpO2 plot was added above.
    draw(plots, plots.last() == RealTimeSpO2Plot);
    // The labels were put on the lowest plot for this drawing, so they are taken off only after
    // the callback has returned.
    resetTimeAxisPlots();
}
