// The breath view: its controls, the range a tree selection chooses, the plots that follow the
// pressure plot, the histograms and statistics of the visible range and the oximetry panel.
#include "analysis/BreathPage.h"
#include "platform/NamedChild.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>
#include <tuple>

#include "analysis/PlotSetup.h"
#include "analysis/core/DataLoad.h"
#include "analysis/core/PageContexts.h"
#include "analysis/core/Readouts.h"
#include "data/SessionTreeView.h"
#include "data/core/AhiText.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/SessionDays.h"
#include "platform/core/DateTime.h"
#include "platform/core/InterfaceNumbers.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/PageScroll.h"
#include "platform/ControlColours.h"
#include "shell/ThemeColours.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"

using namespace graphviews;

namespace {

// Both updateIndicesHistograms() and drawStatistics() write this text. Because it is the same
// string, the second write does not count as a changed label and causes no new layout.
const QString kArdiNone = QStringLiteral("ARDI (Anor/Total): --");
constexpr int kTwoLineCaptionMargin = 22;

bool isShortMark(int overlay)
{
    return overlay == data::TreeImage::ShortMark || overlay == data::TreeImage::ShortDetailMark;
}

} // namespace

// Only stores its arguments and sets the object name. The controls come with buildControls() and
// the series, handlers and menu with setUpPlots(), in that order, since the second uses the plots
// made by the first. Methods that may run earlier, such as clear(), layOut(), alignFields() and
// retranslate(), test a pointer before they go on. The document, settings, theme, period and lent
// series must outlive the page wherever they are held by reference.
BreathPage::BreathPage(data::Document &document, shell::UiServices ui, const ProgramSettings &settings, const ThemeColours &theme,
                       const analysis::PeriodStats &period, graphviews::TickSource ticks, graphviews::LentSeries &lent, QWidget *parent)
    : QWidget(parent), m_document(document), m_set(document.dataSet()), m_ui(std::move(ui)), m_settings(settings), m_theme(theme),
      m_period(period), m_ticks(ticks), m_lent(lent)
{
    setObjectName(QStringLiteral("DetGraphs"));
}

// The tree gets a parent of its own, while the other controls go into the page's scrolled content.
// The object names matter beyond this method, as the tree pointer does: controlsBuilt() takes a
// set TreeView1 as the sign that this method has run.
void BreathPage::buildControls(QWidget *treeParent)
{
    QWidget *page = platform::PageScroll::contentOf(this);
    TreeView1 = newSessionTree(treeParent, "TreeView1");
    PresPlot = platform::namedChild<Tsp_XYPlot>(page, "PresPlot");
    LeakPlot = platform::namedChild<Tsp_XYPlot>(page, "LeakPlot");
    BreaPlot = platform::namedChild<Tsp_XYPlot>(page, "BreaPlot");
    SpO2Plot = platform::namedChild<Tsp_XYPlot>(page, "SpO2Plot");
    // The enabled state of this plot is the page's record of whether the oximetry panel is
    // present. layOut(), showTimeAxisOnLowestPlot() and drawPlotsForReport() read it, and
    // updateOximetryPanel() changes it.
    SpO2Plot->setEnabled(false);
    SpO2Plot->hide();
    TimeLabel = platform::namedChild<QLabel>(page, "TimeLabel");
    TimePlot = platform::namedChild<Tsp_XYPlot>(page, "TimePlot");
    ScrollBar1 = platform::namedChild<QScrollBar>(page, "ScrollBar1");
    ScrollBar1->setOrientation(Qt::Horizontal);
    makeWindowButtons(page, "Breath",
                      {&fullRecordingRadioBtnBreath, &oneHourRadioBtnBreath, &thirtyMinRadioBtnBreath, &tenMinRadioBtnBreath,
                       &fiveMinRadioBtnBreath, &twoMinRadioBtnBreath, &thirtySecRadioBtnBreath, &freeZoomingRadioBtnBreath});
    // The statistics of the range on view fill these labels.
    PmeanLabel = platform::namedChild<QLabel>(page, "PmeanLabel");
    P95Label = platform::namedChild<QLabel>(page, "P95Label");
    P95Label->setText(QStringLiteral("P95"));
    PresStat = platform::namedChild<Tsp_XYPlot>(page, "PresStat");
    Lmean = platform::namedChild<QLabel>(page, "Lmean");
    LeakStat = platform::namedChild<Tsp_XYPlot>(page, "LeakStat");
    SpO2MeanLabel = platform::namedChild<QLabel>(page, "SpO2MeanLabel");
    SpO2Stat = platform::namedChild<Tsp_XYPlot>(page, "SpO2Stat");
    SpO2Stat->setEnabled(false);
    SpO2Stat->hide();
    DurIndex_Label = platform::namedChild<QLabel>(page, "DurIndex_Label");
    ARDI_Label = platform::namedChild<QLabel>(page, "ARDI_Label");
    AHI_Label = platform::namedChild<QLabel>(page, "AHI_Label");
    Oximetry_Label = platform::namedChild<QLabel>(page, "Oximetry_Label");
    ODI_Label = platform::namedChild<QLabel>(page, "ODI_Label");
    DesatDur_Label = platform::namedChild<QLabel>(page, "DesatDur_Label");
    SpO2Min_Label = platform::namedChild<QLabel>(page, "SpO2Min_Label");
    DEBUG_Label = platform::namedChild<QLabel>(page, "DEBUG_Label");
    DEBUG_Label->hide();
    // The time axes show the coming day until data are loaded.
    const double now = platform::DateTime::now();
    PresPlot->bottomAxis().setMinMax(now, now + 1);
}

// The time strip is left out on purpose of this list, because it has no value axis to zoom and
// other handlers; callers that need all five time axes name TimePlot themselves.
QList<Tsp_XYPlot *> BreathPage::plots() const
{
    return {PresPlot, LeakPlot, BreaPlot, SpO2Plot};
}

// The order is a contract: retranslate() pairs the buttons with their texts by index, layOut()
// pairs them with their rectangles, and showTextColour() takes the leading ones. A new button must
// be put in the same place in all of these.
QList<QRadioButton *> BreathPage::windowButtons() const
{
    return {fullRecordingRadioBtnBreath, oneHourRadioBtnBreath, thirtyMinRadioBtnBreath, tenMinRadioBtnBreath,
            fiveMinRadioBtnBreath,       twoMinRadioBtnBreath,  thirtySecRadioBtnBreath, freeZoomingRadioBtnBreath};
}

// These labels are enabled, disabled and emptied together with the oximetry panel. SpO2MeanLabel
// stands first here but is placed separately in layOut().
QList<QLabel *> BreathPage::oximetryLabels() const
{
    return {SpO2MeanLabel, Oximetry_Label, ODI_Label, DesatDur_Label, SpO2Min_Label};
}

// May be null as long as setUpPlots() has not made the series, so callers test the result.
Tsp_SpectrLines *BreathPage::spo2Bars() const
{
    return series<Tsp_SpectrLines>(*this, "SpO2StatLine");
}

Tsp_LineMarker *BreathPage::spo2Mean() const
{
    return series<Tsp_LineMarker>(*this, "SpO2MeanMarker");
}

// ---- set-up ----

void BreathPage::setUpPlots()
{
    setPlotFonts(*this);
    // The SpO2 histogram, lent to the Detail page's oximetry panel.
    auto *bars = makeSeries<Tsp_SpectrLines>(this, "SpO2StatLine", SpO2Stat, kFuchsia, 3);
    bars->setValueLabelsVisible(false);
    Tsp_LineMarker *mean = marker(this, "SpO2MeanMarker", SpO2Stat, Tsp_LineMarker::Vertical, Qt::black);
    // Lending hands out pointers, and the Detail page may put both series on a plot of its own.
    // drawStatistics() therefore brings them back to SpO2Stat before it fills them.
    m_lent.spo2 = {bars, mean};
    setUpAxes();
    addSeries();
    connectNavigation();
    m_aligner = new FieldAligner(this, plots(), TimePlot, kWidestValueLabel);
    // A press in the tree applies its selection again, also when the press does not change it.
    connect(TreeView1, &QTreeWidget::itemPressed, this, [this] { showTreeSelection(); });
}

// The four plots and the time strip under them: time axes, the mouse, zoom and tick-label
// handlers; the pressure and leak histograms.
void BreathPage::setUpAxes()
{
    for (Tsp_XYPlot *p : plots()) {
        setTimeZoomAndPan(p);
        p->setXCursorOn(true);
        setTimeLabels(p, 6, false);
        p->OnMouseMove = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers, int x, int y) { mouseMove(&plot, x, y); };
        p->OnMouseDown = [this](Tsp_XYPlot &, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { mouseDown(x, y); };
        p->OnDblClick = [this](Tsp_XYPlot &, Qt::KeyboardModifiers k) { doubleClick(k); };
    }
    // This handler is what keeps the page together: whoever moves the pressure plot needs to do
    // nothing more, as the statistics and the other time axes are brought up to date once it is
    // drawn.
    PresPlot->OnDrawEnd = [this](Tsp_XYPlot &, QPainter &) { pressureDrawEnd(); };
    // A release in a following plot hands its time range to the others; a drag on any time axis zooms them all.
    const QList<Tsp_XYPlot *> timePlots{PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot};
    // The pressure plot needs no such handler, since drawing it passes its range on. The list is
    // captured by value because the local one is gone when the handler runs.
    for (Tsp_XYPlot *p : {LeakPlot, BreaPlot, SpO2Plot})
        p->OnMouseUp = [timePlots](Tsp_XYPlot &plot, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { copyTimeRange(&plot, timePlots); };
    for (Tsp_XYPlot *p : plots())
        p->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &) { dragZoom(a, lo, hi); };
    // The flow rates are the Detail page's series, lent to the leak plot.
    LeakPlot->OnFieldDraw = [this](Tsp_XYPlot &plot, QPainter &) {
        // The lent curves are read at each draw and not captured at set-up, so curves that are
        // lent or replaced later are used as well.
        const SharedCurves &shared = m_lent.curves;
        chooseFlowRate(shared.flow, shared.flowMean, &plot);
    };
    // One tick-label rule for the time axes; the time strip keeps its own place for the right-hand text.
    for (auto [plot, kind] : {std::pair{LeakPlot, analysis::TimeAxisPlot::Breath}, std::pair{BreaPlot, analysis::TimeAxisPlot::Breath},
                              std::pair{SpO2Plot, analysis::TimeAxisPlot::Breath}, std::pair{TimePlot, analysis::TimeAxisPlot::TimeStrip}})
        plot->OnGetTickLabel = [this, kind](Tsp_Axis &a, int i, double v, QString &l) { labelTimeTick(tickContext(), kind, a, i, v, l); };
    // Room beside the value axes for a caption's second line, as the detail view's plots have.
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, SpO2Plot})
        p->leftAxis().setMargin(kTwoLineCaptionMargin);
    TimePlot->setXCursorOn(true);
    TimePlot->topAxis().setMargin(0);
    TimePlot->leftAxis().setVisible(false);
    TimePlot->leftAxis().setMinMax(0, 12);
    setTimeLabels(TimePlot, 6, true);
    for (Tsp_XYPlot *p : {PresStat, LeakStat})
        p->bottomAxis().setMinMax(0, 20);
    Tsp_Axis &spo2 = SpO2Stat->bottomAxis();
    spo2.setMinMax(70, 100);
    spo2.setTickCount(7);
    spo2.setLabelFormat(QStringLiteral("##0"));
    SpO2Stat->leftAxis().setMinMax(0, 10);
    // The same range that drawStatistics() keeps as the smallest one for the leak histogram; it
    // widens the axis only when a larger leak occurs.
    LeakStat->bottomAxis().setMinMax(0, 100);
}

// The page's series, the session marks of the time strip and the histogram markers.
void BreathPage::addSeries()
{
    using G = data::GraphSeries;
    // Each entry pairs a plot series with a pointer to the matching member of the loaded graph
    // series, so bindSeries() and showSeriesStates() can run through one list. A new curve that
    // shows loaded data belongs here; the session marks are appended below.
    m_bound = {{curve(this, "Pres", PresPlot, winColour(31694)), &G::Pres},
               {curve(this, "Leak", LeakPlot, Qt::red), &G::Leak},
               {curve(this, "Brea", BreaPlot, kPurple), &G::Brea}};
    const std::tuple<const char *, QColor, data::GraphLine G::*> marks[] = {{"sessevt", QColor(150, 150, 150), &G::sessevt},
                                                                            {"SsTiEvt", QColor(230, 140, 0), &G::SsTiEvt}};
    for (const auto &[name, colour, line] : marks) {
        auto *bars = makeSeries<Tsp_SpectrLines>(this, name, TimePlot, colour, 2);
        bars->setActive(false);
        m_bound << BoundSeries{bars, line};
    }
    // The histogram series are not bound to loaded data, because drawStatistics() fills them point
    // by point. It finds them by these names and gives up when one is missing, so a name changed
    // here must be changed in each lookup too.
    makeSeries<Tsp_XYLine>(this, "PresStatCum", PresStat, winColour(31694), 2);
    makeSeries<Tsp_SpectrLines>(this, "LeakStatLine", LeakStat, Qt::red, 3);
    marker(this, "PresP95Mark", PresStat, Tsp_LineMarker::Vertical, kNavy, 2);
    marker(this, "presMeanMarker", PresStat, Tsp_LineMarker::Vertical, kGreen, 2);
    marker(this, "LeakAMark", LeakStat, Tsp_LineMarker::Vertical, kGreen, 2);
}

void BreathPage::alignFields()
{
    if (m_aligner)
        m_aligner->alignTimeStrip();
}

// Walks up the parents and lets the first tab control decide, so the page has to be a direct tab
// of it. Without a tab control above, the answer is false and showPage() will not show the page.
bool BreathPage::onView() const
{
    // The nearest page control above the page is the one it stands on.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (const auto *tabs = qobject_cast<const QTabWidget *>(w))
            return tabs->currentWidget() == this;
    return false;
}

graphviews::TickContext BreathPage::tickContext() const
{
    return graphviews::tickContext(m_ticks, *this, m_ui.dateFormat());
}

// A tab control shows its current page by itself when the tab changes. A page that showPage() has
// hidden for a too short selection must therefore be hidden again here.
void BreathPage::pageControlChanged()
{
    if (breathPageHidden && onView())
        hide();
}

// ---- the breath log ----

void BreathPage::regroupDays()
{
    // Grouping the sessions again changes the day list in the data set. The tree lines keep their
    // old day indexes until fillTree() runs.
    data::breathDays(m_set, m_settings.sessions.dayStart, platform::DateTime::now());
    showDays();
}

void BreathPage::showLoad(const analysis::PageLoad &load)
{
    takePeriod(load.period);
    const analysis::DataLoadResult &result = load.result;
    // A load that brings detail data without a breath log changes only the leak plot's flag and
    // caption. When a breath log comes too, fillTree() ends in showTreeSelection(), which decides
    // both anew from the selected sessions.
    if (result.detailRead)
        showFlowOnLeakPlot(true);
    if (!result.breathRead)
        return;
    // The span has to be in place before fillTree(), because the selection applied there is
    // compared with it to decide whether the plots must move.
    m_set.recordingStart = result.breathRecording.start;
    m_set.recordingEnd = result.breathRecording.end;
    load.bindSeries();
    showDays();
    fillTree();
}

// Starts the view on the first session with breath data. A negative index means there is none, and
// a session whose end is not after its start would give an empty axis; in both cases the time axis
// stays as it is.
void BreathPage::showDays()
{
    const data::LoadedDataSet &set = m_set;
    if (set.firstBreathSession >= 0) {
        const data::BreathSession &first = set.breathSessions[set.firstBreathSession];
        if (first.endTime > first.startTime)
            PresPlot->bottomAxis().setMinMax(first.startTime, first.endTime);
    }
    ScrollBar1->setValue(0);
    ScrollBar1->setEnabled(false);
}

// Multi-selection, the drawing delegate and the hand-off of every selection change, once.
void BreathPage::prepareTree()
{
    // fillTree() calls this on each load. A second connection would apply every selection change
    // twice, so the flag lets the set-up through once.
    if (m_treePrepared)
        return;
    m_treePrepared = true;
    prepareSessionTree(*TreeView1, true);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        int first = 0, last = 0;
        // When no line range can be made from the tree's selection, the selection applied before
        // stays in force.
        if (selectedSessionTreeLines(*TreeView1, first, last))
            applyTreeSelection(data::breathTreeSelection(m_set, breathTreeLines, first, last));
    });
}

void BreathPage::fillTree()
{
    prepareTree();
    // The lines are replaced before the tree is filled. Items refer to them by index, so a
    // selection signal sent during the filling must already find the new list.
    breathTreeLines = data::breathTreeLines(m_set, analysis::sessionTreeTexts(m_document, m_ui, m_settings, m_chosen));
    fillSessionTree(*TreeView1, breathTreeLines);
    const int last = int(breathTreeLines.size()) - 1;
    selectSessionTreeLine(*TreeView1, last);
    // The selection is applied directly as well, so the view does not depend on the tree sending a
    // change signal. First and last are the same line: with 12 lines both are 11.
    applyTreeSelection(data::breathTreeSelection(m_set, breathTreeLines, last, last));
}

void BreathPage::clear()
{
    // The flag needs no control, so it is reset even when the controls have not been built; the
    // rest is skipped then.
    m_leakPlotShowsFlow = false;
    if (!ScrollBar1)
        return;
    fullRecordingRadioBtnBreath->setChecked(true);
    ScrollBar1->setValue(0);
    ScrollBar1->setEnabled(false);
}

// The flag does more than choose the caption: scaleLeakToFit() works only while it is set, the
// cursor read-out depends on it, and retranslate() passes it on so that a change of language keeps
// the flow part of the caption. The controls must exist when this is called.
void BreathPage::showFlowOnLeakPlot(bool shown)
{
    m_leakPlotShowsFlow = shown;
    const QString leak = m_ui.text(txt::leakage);
    LeakPlot->leftAxis().setCaption(shown ? leak + QLatin1Char(',') + m_ui.text(txt::Flow) : leak);
}

void BreathPage::retranslate(const TranslatedTexts &, const TranslationContext &)
{
    if (!ZoomInBreath)
        return;
    const BreathTexts t = breathTexts(m_ui.translated(), analysis::translationContext(m_document, m_leakPlotShowsFlow));
    const QList<QRadioButton *> buttons = windowButtons();
    // Texts and buttons are paired by index and the loop ends with the shorter list, so a
    // differing count leaves buttons untranslated instead of reading past the end.
    for (qsizetype i = 0; i < t.windowButtons.size() && i < buttons.size(); ++i)
        buttons[i]->setText(t.windowButtons[i]);
    ZoomInBreath->setText(t.zoomIn);
    AutoscaleBreath->setText(t.autoscale);
    ZoomOutBreath->setText(t.zoomOut);
    DurIndex_Label->setText(t.indexEvents);
    LeakPlot->setToolTip(t.leakHint);
    PresPlot->setToolTip(t.pressureHint);
    BreaPlot->setToolTip(t.breathHint);
    const std::pair<Tsp_Axis *, QString> axes[] = {
        {&PresPlot->leftAxis(), t.pressureAxis},         {&LeakPlot->leftAxis(), t.leakAxis},
        {&BreaPlot->leftAxis(), t.breathAxis},           {&SpO2Plot->leftAxis(), t.spo2Axis},
        {&PresStat->bottomAxis(), t.pressureStatAxis}, {&LeakStat->bottomAxis(), t.leakStatAxis},
        {&SpO2Stat->bottomAxis(), t.spo2StatAxis}};
    for (const auto &[axis, caption] : axes) {
        axis->setCaption(caption);
        axis->plot().update();
    }
}

// Moves the lent curves to this page's plots. The calls set the stacking order as well, so they
// cannot be rearranged freely: the flow curves are taken before the page's own leak curve is
// raised above them.
void BreathPage::takeSharedSeries(bool oximetry)
{
    // The shared series are the Detail page's; the page's own leak curve comes to the front.
    const SharedCurves &shared = m_lent.curves;
    lendSeries(shared.flow, LeakPlot);
    lendSeries(shared.flowMean, LeakPlot);
    drawOnTop(series(*this, "Leak"));
    lendSeries(shared.leakLimit, LeakPlot);
    lendSeries(shared.pressureMin, PresPlot);
    lendSeries(shared.pressureMax, PresPlot);
    // The maximum is raised first and the minimum second, which leaves the minimum curve on top
    // where the two meet.
    drawOnTop(shared.pressureMax);
    drawOnTop(shared.pressureMin);
    if (oximetry) {
        lendSeries(shared.spo2, SpO2Plot);
        drawOnTop(shared.spo2);
    }
}

void BreathPage::bindSeries()
{
    graphviews::bindSeries(m_bound, m_set.graphSeries);
}

void BreathPage::showSeriesStates()
{
    graphviews::showSeriesStates(m_bound, m_set.graphSeries);
}

// ---- the tree's selection ----

// The graphs show unless the selection is too short; the Data Summary page keeps its place.
void BreathPage::showPage(bool shown)
{
    // The wish is stored before anything is shown or hidden, because pageControlChanged() needs it
    // later. Showing waits until the page is the current tab; otherwise it would appear over the
    // page that is. The tab control shows it when its tab is chosen.
    breathPageHidden = !shown;
    if (!shown)
        hide();
    else if (onView())
        show();
}

void BreathPage::applyTreeSelection(const data::TreeSelection &selection)
{
    // The selection is kept because others read it later: a press in the tree applies it again,
    // mouseMove() asks for its level and pressureDrawEnd() looks up its first line.
    breathTreeSelection = selection;
    showTreeSelection();
}

// Turns a tree selection into what the page shows. The switch decides whether the page is visible
// and which sessions and days are meant; after it the breath index is switched, the plots are
// moved if the span differs, and the chosen days are reported. Level 0 is the whole tree, level 1
// days, level 2 sessions and level 3 their items.
void BreathPage::showTreeSelection()
{
    const data::TreeSelection &sel = breathTreeSelection;
    // A kept selection may not fit a tree that has been filled since, so it is checked before its
    // lines are indexed. The test of lastLine covers firstLine too, as long as firstLine is not
    // the larger one.
    if (sel.level < 0 || sel.level >= 4 || sel.firstLine < 0 || sel.lastLine >= breathTreeLines.size())
        return;
    const data::LoadedDataSet &set = m_set;
    const data::TreeLine &first = breathTreeLines[sel.firstLine];
    const data::TreeLine &last = breathTreeLines[sel.lastLine];
    // p and r are the first and last session, q and s the first and last day. The value -1 means
    // not chosen: without sessions the plots stay where they are, and without days no daysSelected
    // is sent.
    int p = -1, r = -1, q = -1, s = -1;
    bool noBreathIndex = false;
    bool checks = false;
    showFlowOnLeakPlot(false);
    // Needs p and r to be set before the call. The breath index is dropped only when all sessions
    // in the range have mode 2: modes 2, 2, 1 keep it, modes 2, 2, 2 drop it. Likewise a single
    // session without detail data keeps the flow off the leak plot.
    auto rangeChecks = [&] {
        bool allCpap = true, allDetail = true;
        for (int i = p; i <= r; ++i) {
            allCpap = allCpap && set.breathSessions[i].mode == 2;
            allDetail = allDetail && set.breathSessions[i].hasDetailData;
        }
        noBreathIndex = allCpap;
        if (allDetail)
            showFlowOnLeakPlot(true);
        checks = true;
    };
    // For sessions and their items the session at p alone decides about the flow caption and the
    // breath index.
    auto sessionChecks = [&] {
        if (set.breathSessions[p].hasDetailData)
            showFlowOnLeakPlot(true);
        noBreathIndex = set.breathSessions[p].mode == 2;
        checks = true;
    };
    const bool sessionsFound = sel.hasSpan() && sel.lastSession < set.breathSessions.size();
    switch (sel.level) {
    case 0:
        // A tree with one line holds nothing below its top item, so there is nothing to draw and
        // the page is hidden.
        if (breathTreeLines.size() > 1 && sessionsFound) {
            showPage(true);
            p = sel.firstSession, r = sel.lastSession, q = sel.firstDay, s = sel.lastDay;
            rangeChecks();
        } else {
            showPage(false);
        }
        break;
    case 1:
        // The days are set before the page may be hidden, so daysSelected goes out for a short day
        // too. p and r remain -1 in that case, which keeps the plots on their former span.
        q = sel.firstDay, s = sel.lastDay;
        if (isShortMark(first.overlay) && isShortMark(last.overlay)) {
            showPage(false);
        } else if (!sessionsFound) {
            showPage(false);
        } else {
            showPage(true);
            p = sel.firstSession, r = sel.lastSession;
            rangeChecks();
        }
        break;
    default:
        // A selection at this depth belongs to one day, which is therefore both the first and the
        // last.
        q = s = sel.firstDay;
        // Session items carry no mark; a session shows unless both ends are short.
        if (sessionsFound && (sel.level == 3 || !isShortMark(first.overlay) || !isShortMark(last.overlay))) {
            showPage(true);
            p = sel.firstSession, r = sel.lastSession;
            sessionChecks();
        } else {
            showPage(false);
        }
        break;
    }
    // Only the branches that show the page set this flag; with the page hidden the plots keep
    // their former look.
    if (checks)
        updateIndicesHistograms(noBreathIndex);
    // The comparison keeps the user's zoom when the same tree line is pressed again. When the span
    // does differ, it becomes the new recordingStart and recordingEnd: from then on the full range
    // that the scroll bar, the zooms and resetGraphs() work with is the selected span, not the
    // whole log.
    if (p >= 0 && r >= 0 && (sel.start != set.recordingStart || sel.end != set.recordingEnd)) {
        setTimeRange(PresPlot, sel.start, sel.end);
        setDefaultAxes();
        m_set.recordingStart = sel.start;
        m_set.recordingEnd = sel.end;
        fullRecordingRadioBtnBreath->setChecked(true);
        resetBar(ScrollBar1);
    }
    if (q >= 0 && s >= 0) {
        // True only when sessions and days both reach from the first to the last. With five days,
        // q must be 0 and s must be 4; a selection of days 0 to 3 is not the whole log.
        const bool whole = p == set.firstBreathSession && r == set.lastBreathSession && q == 0 && s == set.breathDayCount() - 1;
        Q_EMIT daysSelected(q, s, whole);
    }
    // The read-out of the span shown before (of this data set or the one loaded before) goes.
    for (Tsp_XYPlot *plot : {PresPlot, TimePlot, LeakPlot, BreaPlot, SpO2Plot})
        plot->setXCursorPosition(0);
    for (Tsp_XYPlot *plot : plots())
        plot->unsetCursor();
    TimeLabel->clear();
}

void BreathPage::chooseDays(int first, int last)
{
    // Every setSelected() below could send a selection change, and the handler would then apply a
    // half-made selection. The former blocking state is kept and put back later, so a caller's own
    // blocking survives.
    const bool blocked = TreeView1->blockSignals(true);
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        items << *it;
    // Every node, the last one too: a node left selected would widen the view's range.
    for (QTreeWidgetItem *item : std::as_const(items)) {
        item->setSelected(false);
        const int line = item->data(0, Qt::UserRole).toInt();
        // Only day lines (level 1) with a valid day index are candidates. With first 2 and last 4,
        // days 2, 3 and 4 become selected, and all other nodes stay cleared.
        if (line >= 0 && line < breathTreeLines.size() && breathTreeLines[line].level == 1 && breathTreeLines[line].data >= 0) {
            const int day = breathTreeLines[line].data;
            item->setSelected(first <= day && day <= last);
            item->setExpanded(false);
        }
    }
    TreeView1->blockSignals(blocked);
    // The tree is already updated at this point. A call with -1 for both ends thus clears its
    // selection, and the plots stay as they are.
    if (first < 0 || last >= m_set.breathDayCount())
        return;
    // When exactly these days are on view there is nothing to apply. The times are floating-point
    // days, so they are compared with DateTime::equal and not with ==.
    if (platform::DateTime::equal(PresPlot->bottomAxis().min(), m_set.breathDays[first].dayStart)
        && platform::DateTime::equal(PresPlot->bottomAxis().max(), m_set.breathDays[last].dayEnd))
        return;
    Q_EMIT lastDayChosen(last);
    // The view takes the days from the tree's new selection (its handler shows them on the page).
    emit TreeView1->itemSelectionChanged();
}

// ---- the range on view ----

void BreathPage::updateIndicesHistograms(bool noBreathIndex)
{
    // The enabled states set here are read again later: drawStatistics() shows the pressure
    // markers, the P95 text and the cumulative curve only while PresStat is enabled, and an ARDI
    // value only while its label is. That is why this runs before the plots are drawn.
    for (Tsp_XYPlot *p : {BreaPlot, PresStat})
        setPlotEnabledLook(p, !noBreathIndex, m_theme.textColour);
    for (const char *name : {"Brea", "PresStatCum"})
        if (PlotSeries *s = series(*this, name))
            s->setActive(!noBreathIndex);
    ARDI_Label->setEnabled(!noBreathIndex);
    // Only the switched-off state is written here; when the index comes back, the next
    // drawStatistics() fills in the value.
    if (noBreathIndex)
        setLabelText(ARDI_Label, kArdiNone);
    for (const char *name : {"PresP95Mark", "presMeanMarker"})
        if (auto *m = series<Tsp_LineMarker>(*this, name))
            m->setVisible(!noBreathIndex);
}

// Runs at the end of each draw of the pressure plot. It settles whether the page shows, refreshes
// the statistics for the range just drawn and then hands that range to the other plots. Since it
// runs so often, the methods it calls must change nothing when nothing is new, or one draw would
// bring on the next.
void BreathPage::pressureDrawEnd()
{
    const int line = breathTreeSelection.firstLine;
    // The index is checked because the kept selection can be older than the current tree lines.
    const bool shortSelection = line >= 0 && line < breathTreeLines.size() && isShortMark(breathTreeLines[line].overlay);
    showPage(!shortSelection);
    if (!m_set.graphSeries.Pres->isEmpty())
        drawStatistics();
    const analysis::TimeWindow w = timeRange(PresPlot);
    for (Tsp_XYPlot *p : {LeakPlot, BreaPlot, SpO2Plot, TimePlot})
        setTimeRange(p, w.lo, w.hi);
}

// Computes the statistics for the pressure plot's time range, refills the histograms and writes
// the labels. It must not return between the locking and unlocking of the series, or they would
// stay without repaints.
void BreathPage::drawStatistics()
{
    auto *cumulative = series<Tsp_XYLine>(*this, "PresStatCum");
    auto *leakBars = series<Tsp_SpectrLines>(*this, "LeakStatLine");
    auto *spo2Bars = series<Tsp_SpectrLines>(*this, "SpO2StatLine");
    auto *spo2Mean = series<Tsp_LineMarker>(*this, "SpO2MeanMarker");
    auto *p95Mark = series<Tsp_LineMarker>(*this, "PresP95Mark");
    auto *meanMark = series<Tsp_LineMarker>(*this, "presMeanMarker");
    auto *leakMark = series<Tsp_LineMarker>(*this, "LeakAMark");
    // The two SpO2 series are required even without oximetry data, because setUpPlots() makes them
    // in any case; a missing one means the set-up has not been done.
    if (!cumulative || !leakBars || !spo2Bars || !spo2Mean || !p95Mark || !meanMark || !leakMark)
        return;
    for (PointSeries *s : std::initializer_list<PointSeries *>{cumulative, leakBars}) {
        // Holds back repaints while the series are emptied and filled one point at a time.
        s->lockRepaint();
        s->clear();
    }
    const bool oximetry = m_set.hasOximetryData();
    // The condition is evaluated once and used again for the unlocking below, so that lock and
    // unlock of the SpO2 bars stay paired.
    if (oximetry) {
        moveHistogramBars(spo2Bars, SpO2Stat);
        spo2Bars->lockRepaint();
        spo2Bars->clear();
        spo2Mean->setPlot(SpO2Stat);
    }
    const analysis::TimeWindow w = timeRange(PresPlot);
    analysis::WindowHistograms h;
    const analysis::WindowStats st = analysis::calcWindowStats(m_set, m_period, w.lo, w.hi, &h);
    for (const QPointF &pt : h.pressureCumulative)
        cumulative->append(pt.x(), pt.y());
    // Finds the largest leak on the horizontal axis for the range set below. A largest leak of 80
    // leaves the axis at 0 to 100, one of 130 extends it to 130.
    double leakMax = 0;
    for (const QPointF &pt : h.leak) {
        leakBars->append(pt.x(), pt.y());
        leakMax = std::max(leakMax, pt.x());
    }
    // The lower limit of 1 gives the axis a height even when the range on view holds no pressure
    // data.
    PresStat->leftAxis().setMinMax(0, std::max(1.0, h.pressureCountMax));
    // Widens the axis only for high pressures: a maximum of 14 keeps 0 to 20, a maximum of 24
    // gives 0 to 24.
    PresStat->bottomAxis().setMinMax(0, std::max(20.0, double(st.maxPressure)));
    LeakStat->bottomAxis().setMinMax(0, std::max(100.0, leakMax));
    double leakCountMax = 1;
    for (const QPointF &pt : h.leak)
        leakCountMax = std::max(leakCountMax, pt.y());
    LeakStat->leftAxis().setMinMax(0, leakCountMax);
    // Puts the cumulative curve behind the P95 and mean markers so that it does not cover them.
    cumulative->sendToBack();

    // Collects whether any label got a new text. Only then is the page laid out at the end; doing
    // it each time could make every draw cause another.
    bool changed = false;
    const auto text = m_ui.records();
    const QLocale locale = platform::InterfaceNumbers::locale();
    changed |= setLabelText(PmeanLabel, text(txt::Pmean) + QStringLiteral(": ") + analysis::localeNumber("%2.1f", st.meanPressure, locale));
    if (PresStat->isEnabled()) {
        // The markers stand on whole numbers while the labels keep the decimal: a P95 of 11.6 is
        // marked at 11 and written as 11.6. The value -1 stands for no P95; its marker then falls
        // left of the axis, which begins at 0, and the label shows dashes.
        p95Mark->setPosition(std::floor(st.p95));
        meanMark->setPosition(std::floor(st.meanPressure));
        p95Mark->setVisible(true);
        meanMark->setVisible(true);
        changed |= setLabelText(P95Label, st.p95 == -1 ? QStringLiteral("P95: --")
                                            : QStringLiteral("P95: ") + analysis::localeNumber("%2.1f", st.p95, locale));
        cumulative->setActive(true);
    } else {
        p95Mark->setPosition(0);
        meanMark->setPosition(0);
        p95Mark->setVisible(false);
        meanMark->setVisible(false);
        cumulative->setActive(false);
        changed |= setLabelText(P95Label, QString());
    }
    // A value needs both an enabled label and a result other than -1. An unavailable ARDI and one
    // switched off by the selection look the same.
    changed |= setLabelText(ARDI_Label, ARDI_Label->isEnabled() && st.ardi != -1
                                 ? QStringLiteral("ARDI (Anor/Total): ") + analysis::localeNumber("%4.1f", st.ardi, locale) + QStringLiteral(" %")
                                 : kArdiNone);
    const QString ahiLabel = text(txt::mean) + QLatin1Char(' ') + text(txt::index) + QStringLiteral(": ");
    changed |= setLabelText(AHI_Label, ahiLabel + data::ahiText(st.ahi, [&](float ahi) {
                                return analysis::localeNumber("%4.1f", ahi, locale);
                            }));
    leakMark->setPosition(std::floor(st.meanLeak));
    changed |= setLabelText(Lmean, text(txt::Lmean) + QStringLiteral(": ") + analysis::localeNumber("%3.1f", st.meanLeak, locale));

    // Must come before the SpO2 labels are filled, since hiding the panel empties them. The panel
    // needs samples as well as a window within the oximetry range.
    updateOximetryPanel(analysis::isInOximetryRange(m_set, w.lo, w.hi) && st.spo2SampleCount > 0);
    if (st.spo2SampleCount > 0) {
        for (const QPointF &pt : h.spo2)
            spo2Bars->append(pt.x(), pt.y());
        SpO2Stat->leftAxis().setMinMax(0, std::max(1, h.spo2CountMax));
        spo2Mean->setPosition(st.meanSpO2);
        changed |= setLabelText(SpO2MeanLabel, text(txt::mean) + QStringLiteral(": ") + analysis::localeNumber("%3.1f", st.meanSpO2, locale));
        changed |= setLabelText(Oximetry_Label, withoutAmpersands(text(txt::OximetryString)));
        // Zero and negative results are shown as dashes here and for the mean duration below; the
        // lowest SpO2 gets dashes when it is under 1.
        changed |= setLabelText(ODI_Label, QStringLiteral("ODI: ") + (st.odi > 0 ? analysis::localeNumber("%3.2f", st.odi, locale) : QStringLiteral("--")));
        changed |= setLabelText(DesatDur_Label, withoutAmpersands(text(txt::DesatDurMeanString)) + QStringLiteral(": ")
                                         + (st.meanDesatDuration > 0
                                                ? analysis::localeNumber("%3.1f", st.meanDesatDuration, locale) + QLatin1Char(' ') + text(txt::sec)
                                                : QStringLiteral("--")));
        changed |= setLabelText(SpO2Min_Label, withoutAmpersands(text(txt::SpO2MinString)) + QStringLiteral(": ")
                                        + (st.minSpO2 < 1 ? QStringLiteral("--") : QString::number(st.minSpO2) + QStringLiteral(" %")));
    }
    cumulative->unlockRepaint();
    leakBars->unlockRepaint();
    if (oximetry)
        spo2Bars->unlockRepaint();
    // The page's places follow the sizes of the texts just shown (a longer mean moves the P95
    // text, the longest read-out widens its column), whichever road showed them; a repaint that
    // shows the same texts keeps them where they stand.
    if (changed)
        layOut();
}

void BreathPage::updateOximetryPanel(bool show)
{
    // Read before the loop changes the enabled state. Afterwards the comparison would always find
    // them equal and the page would never make room for the panel.
    const bool changed = SpO2Plot->isEnabled() != show;
    for (Tsp_XYPlot *p : {SpO2Plot, SpO2Stat}) {
        if (show)
            setPlotEnabledLook(p, true);
        else
            p->setEnabled(false);
        p->setVisible(show);
    }
    for (QLabel *l : oximetryLabels()) {
        l->setEnabled(show);
        if (!show)
            setLabelText(l, QString());
    }
    // The marker may be on loan to the Detail page. It is reset only while it stands on this
    // page's histogram, so that the other page's marker is left alone.
    if (!show)
        if (auto *mean = spo2Mean(); mean && mean->plot() == SpO2Stat)
            mean->setPosition(0);
    DEBUG_Label->hide();
    // The oximetry panel came or went: the page is laid out again.
    if (changed)
        layOut();
}

// Returns the value axes to fixed limits and so undoes any zoom of them. The time axes are not
// touched; callers set those themselves.
void BreathPage::setDefaultAxes()
{
    PresPlot->leftAxis().setMinMax(0, 20);
    LeakPlot->leftAxis().setMinMax(-100, 150);
    BreaPlot->leftAxis().setMinMax(0, 100);
    SpO2Plot->leftAxis().setMinMax(80, 100);
}

void BreathPage::resetGraphs()
{
    const double start = m_set.recordingStart, end = m_set.recordingEnd;
    const Tsp_Axis &time = TimePlot->bottomAxis();
    // The time strip is compared because it takes its range from the pressure plot and so tells
    // what the whole page shows. If the full span is already on view, a zoom of the value axes is
    // kept.
    if (start != time.min() || end != time.max()) {
        for (Tsp_XYPlot *p : plots())
            setTimeRange(p, start, end);
        setDefaultAxes();
        fullRecordingRadioBtnBreath->setChecked(true);
        resetBar(ScrollBar1);
    }
    if (TreeView1->isVisible())
        TreeView1->setFocus();
}

// Gives the lowest plot on view tick labels and the room for them. The result is the number of
// plots shown: 4 with oximetry, 3 with pressure, leak and breath index, 2 when the breath index is
// off. resetTimeAxisPlots() undoes the change.
int BreathPage::showTimeAxisOnLowestPlot()
{
    int shown = 0;
    Tsp_XYPlot *lowest = nullptr;
    if (SpO2Plot->isEnabled()) {
        shown = 4;
        lowest = SpO2Plot;
    } else {
        shown = BreaPlot->isEnabled() ? 3 : 2;
        lowest = shown == 3 ? BreaPlot : LeakPlot;
    }
    Tsp_Axis &a = lowest->bottomAxis();
    a.setNoTicksLabel(false);
    a.setTicksAdjusted(false);
    a.setMargin(20);
    return shown;
}

void BreathPage::resetTimeAxisPlots()
{
    // Without oximetry both candidates are reset, whichever had the labels. This matters after a
    // report: drawPlotsForReport() puts the breath plot's enabled state back first, so that state
    // no longer tells which plot was the lowest.
    const QList<Tsp_XYPlot *> lowest = SpO2Plot->isEnabled() ? QList<Tsp_XYPlot *>{SpO2Plot} : QList<Tsp_XYPlot *>{BreaPlot, LeakPlot};
    for (Tsp_XYPlot *p : lowest) {
        Tsp_Axis &a = p->bottomAxis();
        a.setNoTicksLabel(true);
        a.setTicksAdjusted(true);
        a.setMargin(4);
    }
}

// Sets all time axes at once instead of waiting for the pressure plot to be drawn. The ranges come
// first because drawStatistics() reads its window from the pressure plot.
void BreathPage::fillPlotsForWindow(double start, double end)
{
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot})
        setTimeRange(p, start, end);
    if (!m_set.graphSeries.Pres->isEmpty())
        drawStatistics();
}

// Measures the controls, lets MainLayout work out the rectangles and places the controls. It has
// to run after texts have changed, since the sizes depend on them. Before buildControls() there is
// nothing to place.
void BreathPage::layOut()
{
    if (!PresPlot)
        return;
    const QList<QRadioButton *> buttons = windowButtons();
    // The rectangles come back in the order of the sizes handed over, so this list serves for
    // measuring as well as for placing.
    const QList<QLabel *> texts{DurIndex_Label, ARDI_Label, AHI_Label, Oximetry_Label, ODI_Label, DesatDur_Label, SpO2Min_Label};
    MainLayout::DetailedGraphsSizes own;
    own.timeLabel = controlSize(TimeLabel);
    own.scrollBar = controlSize(ScrollBar1);
    for (QRadioButton *b : buttons)
        own.buttons << controlSize(b);
    own.pmean = controlSize(PmeanLabel);
    own.p95 = controlSize(P95Label);
    own.lmean = controlSize(Lmean);
    own.spo2Mean = controlSize(SpO2MeanLabel);
    for (QLabel *l : texts)
        own.texts << controlSize(l);

    const bool spo2 = SpO2Plot->isEnabled();
    const QSize room = platform::PageScroll::laidOut(this)->contentsRect().size();
    const MainLayout::DetailedGraphs g = MainLayout::detailedGraphsPage(room, own, spo2, {});
    const std::pair<QWidget *, QRect> placed[] = {
        {PresPlot, g.pressure}, {TimeLabel, g.timeLabel}, {LeakPlot, g.leak}, {BreaPlot, g.breath},
        {TimePlot, g.timePlot}, {ScrollBar1, g.scrollBar}, {PmeanLabel, g.pmean}, {P95Label, g.p95},
        {PresStat, g.presStat}, {Lmean, g.lmean},         {LeakStat, g.leakStat}};
    for (const auto &[w, r] : placed)
        placeControl(w, r);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        placeControl(buttons[i], g.buttons[i]);
    for (qsizetype i = 0; i < texts.size(); ++i)
        placeControl(texts[i], g.texts[i]);
    // The rectangles for the oximetry controls are used only while the panel is on; hidden
    // controls keep their former places.
    if (spo2) {
        placeControl(SpO2Plot, g.spo2);
        placeControl(SpO2MeanLabel, g.spo2Mean);
        placeControl(SpO2Stat, g.spo2Stat);
        setHistogramPen(SpO2Stat);
    }
}

void BreathPage::showBackground(const QColor &window)
{
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, TimePlot, PresStat, LeakStat, SpO2Plot, SpO2Stat})
        p->setColor(window);
}

void BreathPage::showTextColour(const QColor &text)
{
    QList<QWidget *> themed;
    // Without oximetry data the SpO2 plots are left out and keep the colour they have.
    if (m_set.hasOximetryData())
        themed << SpO2Plot << SpO2Stat;
    themed << PresPlot << LeakPlot << BreaPlot << TimePlot << PresStat << LeakStat << DurIndex_Label << ARDI_Label << AHI_Label
           << PmeanLabel << Lmean;
    // Takes the first seven of the eight buttons; the free-zooming button at index 7 is left as it
    // is.
    for (QRadioButton *b : windowButtons().mid(0, 7))
        themed << b;
    themed << TimeLabel;
    for (QWidget *w : std::as_const(themed))
        platform::setTextColour(w, text);
}

void BreathPage::showSpO2Caption()
{
    SpO2Plot->leftAxis().setCaption(QStringLiteral("SpO2"));
}

bool BreathPage::controlsBuilt() const
{
    return TreeView1 != nullptr;
}

void BreathPage::placeTree(const QRect &room)
{
    placeControl(TreeView1, room);
}

// Records the time range on view with the plots and the series whose state can change. LeakAMark
// is not among them, because it is only ever moved and drawStatistics() places it anew.
graphviews::KeptView BreathPage::keptView() const
{
    const analysis::TimeWindow shown = timeRange(PresPlot);
    return graphviews::KeptView({PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot, PresStat, LeakStat, SpO2Stat}, shown.lo, shown.hi,
                                {series(*this, "Brea"), series(*this, "PresStatCum"), spo2Bars(), spo2Mean(),
                                 series<Tsp_LineMarker>(*this, "PresP95Mark"), series<Tsp_LineMarker>(*this, "presMeanMarker")});
}

// The order of the ranges is shared with showTimeRanges(), which assigns them by index; both lists
// must be changed together.
QList<analysis::TimeWindow> BreathPage::timeRanges() const
{
    QList<analysis::TimeWindow> ranges;
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot})
        ranges << timeRange(p);
    return ranges;
}

void BreathPage::showTimeRanges(const QList<analysis::TimeWindow> &ranges)
{
    const QList<Tsp_XYPlot *> plots{PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot};
    // A shorter list leaves the remaining plots on their present ranges.
    for (qsizetype i = 0; i < plots.size() && i < ranges.size(); ++i)
        setTimeRange(plots[i], ranges[i].lo, ranges[i].hi);
}

// Shows the pressure markers and the cumulative curve even when the selection has switched them
// off, since it does not ask whether PresStat is enabled. The figures come from the caller and
// need not belong to the range on view.
void BreathPage::showReportMarkers(const analysis::WindowStats &stats)
{
    if (Tsp_LineMarker *p95 = series<Tsp_LineMarker>(*this, "PresP95Mark")) {
        p95->setPosition(std::floor(stats.p95));
        p95->setVisible(true);
    }
    if (Tsp_LineMarker *mean = series<Tsp_LineMarker>(*this, "presMeanMarker")) {
        mean->setPosition(std::floor(stats.meanPressure));
        mean->setVisible(true);
    }
    if (PlotSeries *cumulative = series(*this, "PresStatCum"))
        cumulative->setActive(true);
    if (Tsp_LineMarker *leak = series<Tsp_LineMarker>(*this, "LeakAMark"))
        leak->setPosition(std::floor(stats.meanLeak));
    if (m_set.hasOximetryData())
        if (Tsp_LineMarker *spo2 = spo2Mean())
            spo2->setPosition(std::floor(stats.meanSpO2));
}

// The former colours are not put back here, which also holds for the histogram methods below; that
// is left to the caller.
void BreathPage::useReportTextColour()
{
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot})
        p->setFontColor(Qt::black);
    if (m_set.hasOximetryData())
        SpO2Plot->setFontColor(Qt::black);
}

void BreathPage::drawSummaryHistograms(const DrawHistogram &draw)
{
    for (Tsp_XYPlot *p : {PresStat, LeakStat})
        p->setFontColor(Qt::black);
    PresStat->setFieldColor(Qt::white);
    draw(Histogram::Pressure, *PresStat);
    draw(Histogram::Leak, *LeakStat);
}

void BreathPage::drawStatisticsHistograms(bool spo2, const DrawHistogram &draw)
{
    for (Tsp_XYPlot *p : {PresStat, LeakStat})
        p->setFontColor(Qt::black);
    if (m_set.hasOximetryData())
        SpO2Stat->setFontColor(Qt::black);
    draw(Histogram::Pressure, *PresStat);
    draw(Histogram::Leak, *LeakStat);
    if (spo2) {
        PlotSeries *bars = spo2Bars();
        // The bars are thickened for this one drawing. The change is relative, so it can be taken
        // back without storing the old width: a width of 3 becomes 5 and then 3 again.
        if (bars)
            bars->setLineWidth(bars->lineWidth() + 2);
        draw(Histogram::SpO2, *SpO2Stat);
        if (bars)
            bars->setLineWidth(bars->lineWidth() - 2);
    }
}

// Prepares the plots for the given time range, passes the visible ones to the callback from top to
// bottom, and then restores the breath plot and the time axes. The callback must finish its
// drawing before it returns. The time range is not set back here.
void BreathPage::drawPlotsForReport(double start, double end, std::optional<bool> breathPlotOn,
                                    const std::function<void(const QList<Tsp_XYPlot *> &plots)> &draw)
{
    PlotSeries *breathIndex = series(*this, "Brea");
    const bool breathPlotWasOn = BreaPlot->isEnabled();
    // An empty option keeps the breath plot as it is. The switch has to come before the lowest
    // plot is chosen, as that choice depends on it.
    if (breathPlotOn) {
        setPlotEnabledLook(BreaPlot, *breathPlotOn);
        if (breathIndex)
            breathIndex->setActive(*breathPlotOn);
    }
    const analysis::TimeWindow shown = timeRange(TimePlot);
    if (shown.lo != start || shown.hi != end)
        fillPlotsForWindow(start, end);
    showTimeAxisOnLowestPlot();
    QList<Tsp_XYPlot *> plots{PresPlot, LeakPlot};
    if (BreaPlot->isEnabled())
        plots << BreaPlot;
    if (SpO2Plot->isEnabled()) {
        // The SpO2 curve is shared and may be standing on another page's plot, so it is moved here
        // before the drawing. It stays here afterwards.
        if (PlotSeries *spo2 = m_lent.curves.spo2) {
            spo2->setPlot(SpO2Plot);
            spo2->bringToFront();
        }
        plots << SpO2Plot;
    }
    draw(plots);
    setPlotEnabledLook(BreaPlot, breathPlotWasOn);
    if (breathIndex)
        breathIndex->setActive(breathPlotWasOn);
    resetTimeAxisPlots();
}

QString BreathPage::durationIndexCaption() const
{
    return DurIndex_Label->text();
}

QString BreathPage::oximetryCaption() const
{
    return Oximetry_Label->text();
}
