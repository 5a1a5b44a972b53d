// The breath-log page: the range a tree selection chooses, the plots that follow the pressure
// plot, the histograms and statistics of the visible range and the oximetry panel.
#include <QLabel>
#include "TextRecords.h"
#include <QLocale>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "analysis/DataSummaryPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/Readouts.h"
#include "platform/core/DateTime.h"
#include "platform/core/InterfaceNumbers.h"
#include "data/core/AhiText.h"
#include "data/core/SessionTree.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"

using namespace graphviews;

namespace {

// Both updateIndicesHistograms and DrawBreathStat write this text, so a window without an ARDI
// reads the same whichever of them ran last.
const QString kArdiNone = QStringLiteral("ARDI (Anor/Total): --");

// updateOximetryPanelBreath enables, disables and empties these labels as one group; a label left
// out would keep its old text once the panel is hidden.
QList<QLabel *> breathOximetryLabels(const TMainForm &f)
{
    return {f.SpO2MeanLabel, f.Oximetry_Label, f.ODI_Label, f.DesatDur_Label, f.SpO2Min_Label};
}

// The breath graphs show unless the selection is too short; the Data Summary page keeps its place.
void showBreathPage(TMainForm &f, bool shown)
{
    // The flag is stored whichever tab is in front. Hiding is unconditional, but showing needs
    // DetGraphs to be the current page of PageControl2, or it would appear over another tab's
    // page.
    f.breathPageHidden = !shown;
    if (!shown)
        f.DetGraphs->hide();
    else if (f.PageControl2->currentWidget() == f.DetGraphs)
        f.DetGraphs->show();
}

bool isShortMark(int overlay)
{
    return overlay == data::TreeImage::ShortMark || overlay == data::TreeImage::ShortDetailMark;
}

} // namespace

// The selection is stored before the handler runs because the handler takes no argument and reads
// the member. PresPlotDrawEnd reads it again later to judge whether the page may show.
void TMainForm::applyBreathTreeSelection(const data::TreeSelection &selection)
{
    breathTreeSelection = selection;
    TreeView1EvtHandler();
}

// Turns the stored selection into a session range p..r and a day range q..s, sets what the breath
// index and the leak caption show, then moves the pressure plot to the new span. The other plots
// get that span from PresPlotDrawEnd, not from here.
void TMainForm::TreeView1EvtHandler()
{
    const data::TreeSelection &sel = breathTreeSelection;
    // A selection with a level outside 0 to 3, or with lines the tree does not have, leaves the
    // view exactly as it was.
    if (sel.level < 0 || sel.level >= 4 || sel.firstLine < 0 || sel.lastLine >= breathTreeLines.size())
        return;
    const data::LoadedDataSet &set = loadedDataSet;
    const data::TreeLine &first = breathTreeLines[sel.firstLine];
    const data::TreeLine &last = breathTreeLines[sel.lastLine];
    // p and r are the first and last session, q and s the first and last day. A value still at -1
    // means the selection gave none, and the steps after the switch test for that.
    int p = -1, r = -1, q = -1, s = -1;
    bool noBreathIndex = false;
    bool checks = false;
    // The caption starts again from leakage alone on each selection; flowCaption adds the flow
    // only once the checks below find detail data.
    leakPlotShowsFlow = false;
    LeakPlot->leftAxis().setCaption(recordText(txt::leakage));
    auto flowCaption = [this] {
        leakPlotShowsFlow = true;
        LeakPlot->leftAxis().setCaption(recordText(txt::leakage) + QLatin1Char(',') + recordText(txt::Flow));
    };
    // Needs p and r set first. One session is enough to change either result: with modes 2, 2, 1
    // the breath index stays on, and with detail data in only two of three sessions the caption
    // names the leakage alone.
    auto rangeChecks = [&] {
        bool allCpap = true, allDetail = true;
        for (int i = p; i <= r; ++i) {
            allCpap = allCpap && set.breathSessions[i].mode == 2;
            allDetail = allDetail && set.breathSessions[i].hasDetailData;
        }
        noBreathIndex = allCpap;
        if (allDetail)
            flowCaption();
        checks = true;
    };
    // For levels 2 and 3 the first chosen session alone, p, decides the caption and the breath
    // index.
    auto sessionChecks = [&] {
        if (set.breathSessions[p].hasDetailData)
            flowCaption();
        noBreathIndex = set.breathSessions[p].mode == 2;
        checks = true;
    };
    // Checked before p and r are assigned, because the checks above index breathSessions with them
    // directly.
    const bool sessionsFound = sel.hasSpan() && sel.lastSession < set.breathSessions.size();
    switch (sel.level) {
    case 0:
        if (breathTreeLines.size() > 1 && sessionsFound) {
            showBreathPage(*this, true);
            p = sel.firstSession, r = sel.lastSession, q = sel.firstDay, s = sel.lastDay;
            rangeChecks();
        } else {
            showBreathPage(*this, false);
        }
        break;
    case 1:
        q = sel.firstDay, s = sel.lastDay;
        // The page is hidden only when both end lines carry a short mark; one longer end keeps it.
        // The days q and s are already set, so the Data Summary still follows a selection whose
        // graphs are hidden.
        if (isShortMark(first.overlay) && isShortMark(last.overlay)) {
            showBreathPage(*this, false);
        } else if (!sessionsFound) {
            showBreathPage(*this, false);
        } else {
            showBreathPage(*this, true);
            p = sel.firstSession, r = sel.lastSession;
            rangeChecks();
        }
        break;
    default:
        // A selection below day level belongs to one day, so both ends of the day range are the
        // same.
        q = s = sel.firstDay;
        // Session items carry no mark; a session shows unless both ends are short.
        if (sessionsFound && (sel.level == 3 || !isShortMark(first.overlay) || !isShortMark(last.overlay))) {
            showBreathPage(*this, true);
            p = sel.firstSession, r = sel.lastSession;
            sessionChecks();
        } else {
            showBreathPage(*this, false);
        }
        break;
    }
    // Without a check noBreathIndex is merely its initial false, and applying it would switch the
    // breath index on for a selection that was never examined.
    if (checks)
        updateIndicesHistograms(noBreathIndex);
    // A selection with the span already in use skips this block, so the user's zoom and scroll
    // position survive it.
    if (p >= 0 && r >= 0 && (sel.start != set.recordingStart || sel.end != set.recordingEnd)) {
        setTimeRange(PresPlot, sel.start, sel.end);
        setDefaultAxesBreathView();
        // From here on recordingStart and recordingEnd hold the selected span, not that of the
        // whole log. ResetGraphsBreathView goes back to these values, and the comparison above
        // uses them at the next selection.
        loadedDataSet.recordingStart = sel.start;
        loadedDataSet.recordingEnd = sel.end;
        fullRecordingRadioBtnBreath->setChecked(true);
        resetBar(ScrollBar1);
    }
    if (q >= 0 && s >= 0) {
        // Whole needs both the sessions and the days to reach the log's ends: with 30 days, q must
        // be 0 and s 29, and p and r the first and last breath session.
        const bool whole = p == set.firstBreathSession && r == set.lastBreathSession && q == 0 && s == set.breathDayCount() - 1;
        DataSum->showSelection(q, s, whole);
    }
    // The read-out of the span shown before (of this data set or the one loaded before) goes.
    for (Tsp_XYPlot *plot : {PresPlot, TimePlot, LeakPlot, BreaPlot, SpO2Plot})
        plot->setXCursorPosition(0);
    for (Tsp_XYPlot *plot : {PresPlot, LeakPlot, BreaPlot, SpO2Plot})
        plot->unsetCursor();
    TimeLabel->clear();
}

// Besides the look, this sets state that other methods read: DrawBreathStat asks PresStat and
// ARDI_Label whether they are enabled, and lowestBreathPlot asks BreaPlot. It therefore has to run
// before the statistics are drawn for a new selection.
void TMainForm::updateIndicesHistograms(bool noBreathIndex)
{
    for (Tsp_XYPlot *p : {BreaPlot, PresStat})
        setPlotEnabledLook(p, !noBreathIndex, themeColours.textColour);
    for (const char *name : {"Brea", "PresStatCum"})
        if (PlotSeries *s = series(*this, name))
            s->setActive(!noBreathIndex);
    ARDI_Label->setEnabled(!noBreathIndex);
    // Only the switched-off case writes a text here; when the index is on, the number comes from
    // DrawBreathStat.
    if (noBreathIndex)
        setLabelText(ARDI_Label, kArdiNone);
    for (const char *name : {"PresP95Mark", "presMeanMarker"})
        if (auto *m = series<Tsp_LineMarker>(*this, name))
            m->setVisible(!noBreathIndex);
}

// Makes the pressure plot the leader: its time range is used for the statistics and then copied to
// the other plots and the time strip, so a zoom or scroll has to change only PresPlot.
void TMainForm::PresPlotDrawEnd(QObject *)
{
    const int line = breathTreeSelection.firstLine;
    // The line index is checked again because the stored selection may be empty or no longer fit
    // the lines the tree holds now.
    const bool shortSelection = line >= 0 && line < breathTreeLines.size() && isShortMark(breathTreeLines[line].overlay);
    showBreathPage(*this, !shortSelection);
    if (!loadedDataSet.graphSeries.Pres->isEmpty())
        DrawBreathStat();
    const analysis::TimeWindow w = timeRange(PresPlot);
    for (Tsp_XYPlot *p : {LeakPlot, BreaPlot, SpO2Plot, TimePlot})
        setTimeRange(p, w.lo, w.hi);
}

// Works on the time range PresPlot has at this moment, so a caller must set that range first. It
// refills the histograms, then places the markers and writes the read-out from the same
// statistics.
void TMainForm::DrawBreathStat()
{
    auto *cumulative = series<Tsp_XYLine>(*this, "PresStatCum");
    auto *leakBars = series<Tsp_SpectrLines>(*this, "LeakStatLine");
    auto *spo2Bars = series<Tsp_SpectrLines>(*this, "SpO2StatLine");
    auto *spo2Mean = series<Tsp_LineMarker>(*this, "SpO2MeanMarker");
    auto *p95Mark = series<Tsp_LineMarker>(*this, "PresP95Mark");
    auto *meanMark = series<Tsp_LineMarker>(*this, "presMeanMarker");
    auto *leakMark = series<Tsp_LineMarker>(*this, "LeakAMark");
    // All seven series are required before anything is touched, so this return leaves no series
    // locked or half filled.
    if (!cumulative || !leakBars || !spo2Bars || !spo2Mean || !p95Mark || !meanMark || !leakMark)
        return;
    // Repainting stays locked until the unlocks at the end of the method; a return added in
    // between would leave the histograms locked.
    for (PointSeries *s : std::initializer_list<PointSeries *>{cumulative, leakBars}) {
        s->lockRepaint();
        s->clear();
    }
    const bool oximetry = HasOximetryData();
    if (oximetry) {
        // The bars and the mean marker are shared with the Detail page's oximetry panel, so they
        // are brought back to this page's histogram before they are filled.
        moveHistogramBars(spo2Bars, SpO2Stat);
        spo2Bars->lockRepaint();
        spo2Bars->clear();
        spo2Mean->setPlot(SpO2Stat);
    }
    const analysis::TimeWindow w = timeRange(PresPlot);
    const analysis::WindowStats st = calcWindowStats(true, w.lo, w.hi);
    const analysis::WindowHistograms &h = windowHistograms;
    for (const QPointF &pt : h.pressureCumulative)
        cumulative->append(pt.x(), pt.y());
    double leakMax = 0;
    for (const QPointF &pt : h.leak) {
        leakBars->append(pt.x(), pt.y());
        leakMax = std::max(leakMax, pt.x());
    }
    // The lower limits keep an axis usable for small or empty data: a highest pressure of 14 gives
    // 0 to 20, one of 23 gives 0 to 23, and an empty histogram still has a count axis of 0 to 1.
    PresStat->leftAxis().setMinMax(0, std::max(1.0, h.pressureCountMax));
    PresStat->bottomAxis().setMinMax(0, std::max(20.0, double(st.maxPressure)));
    LeakStat->bottomAxis().setMinMax(0, std::max(100.0, leakMax));
    double leakCountMax = 1;
    for (const QPointF &pt : h.leak)
        leakCountMax = std::max(leakCountMax, pt.y());
    LeakStat->leftAxis().setMinMax(0, leakCountMax);
    cumulative->sendToBack();

    const QLocale locale = platform::InterfaceNumbers::locale();
    setLabelText(PmeanLabel, recordText(txt::Pmean) + QStringLiteral(": ") + analysis::localeNumber("%2.1f", st.meanPressure, locale));
    // The P95 text keeps its place ten pixels right of the mean's, whatever the mean's width.
    P95Label->move(PmeanLabel->x() + PmeanLabel->width() + 10, P95Label->y());
    if (PresStat->isEnabled()) {
        // Markers stand on whole units while the labels keep the decimal: a P95 of 11.7 puts the
        // marker at 11 and reads 11.7. A P95 of -1 means there is none and reads as dashes.
        p95Mark->setPosition(std::floor(st.p95));
        meanMark->setPosition(std::floor(st.meanPressure));
        p95Mark->setVisible(true);
        meanMark->setVisible(true);
        setLabelText(P95Label, st.p95 == -1 ? QStringLiteral("P95: --")
                                            : QStringLiteral("P95: ") + analysis::localeNumber("%2.1f", st.p95, locale));
        cumulative->setActive(true);
    } else {
        p95Mark->setPosition(0);
        meanMark->setPosition(0);
        p95Mark->setVisible(false);
        meanMark->setVisible(false);
        cumulative->setActive(false);
        setLabelText(P95Label, QString());
    }
    // Two conditions must hold for a number: the label is enabled, which updateIndicesHistograms
    // decides, and the window has an ARDI, -1 standing for none.
    setLabelText(ARDI_Label, ARDI_Label->isEnabled() && st.ardi != -1
                                 ? QStringLiteral("ARDI (Anor/Total): ") + analysis::localeNumber("%4.1f", st.ardi, locale) + QStringLiteral(" %")
                                 : kArdiNone);
    const QString ahiLabel = recordText(txt::mean) + QLatin1Char(' ') + recordText(txt::index) + QStringLiteral(": ");
    setLabelText(AHI_Label, ahiLabel + data::ahiText(st.ahi, [&](float ahi) {
                                return analysis::localeNumber("%4.1f", ahi, locale);
                            }));
    leakMark->setPosition(std::floor(st.meanLeak));
    setLabelText(Lmean, recordText(txt::Lmean) + QStringLiteral(": ") + analysis::localeNumber("%3.1f", st.meanLeak, locale));

    // Comes before the SpO2 texts are written, because hiding the panel empties those labels.
    updateOximetryPanelBreath(isInOximetryRange(w.lo, w.hi) && st.spo2SampleCount > 0);
    if (st.spo2SampleCount > 0) {
        for (const QPointF &pt : h.spo2)
            spo2Bars->append(pt.x(), pt.y());
        SpO2Stat->leftAxis().setMinMax(0, std::max(1, h.spo2CountMax));
        spo2Mean->setPosition(st.meanSpO2);
        setLabelText(SpO2MeanLabel, recordText(txt::mean) + QStringLiteral(": ") + analysis::localeNumber("%3.1f", st.meanSpO2, locale));
        setLabelText(Oximetry_Label, withoutAmpersands(recordText(txt::OximetryString)));
        // An index or mean duration of zero or less, and a minimum below 1, read as dashes instead
        // of as a measured value.
        setLabelText(ODI_Label, QStringLiteral("ODI: ") + (st.odi > 0 ? analysis::localeNumber("%3.2f", st.odi, locale) : QStringLiteral("--")));
        setLabelText(DesatDur_Label, withoutAmpersands(recordText(txt::DesatDurMeanString)) + QStringLiteral(": ")
                                         + (st.meanDesatDuration > 0
                                                ? analysis::localeNumber("%3.1f", st.meanDesatDuration, locale) + QStringLiteral(" s")
                                                : QStringLiteral("--")));
        setLabelText(SpO2Min_Label, withoutAmpersands(recordText(txt::SpO2MinString)) + QStringLiteral(": ")
                                        + (st.minSpO2 < 1 ? QStringLiteral("--") : QString::number(st.minSpO2) + QStringLiteral(" %")));
    }
    cumulative->unlockRepaint();
    leakBars->unlockRepaint();
    // Tests the value saved at the start, so the unlock matches the lock made under the same
    // condition.
    if (oximetry)
        spo2Bars->unlockRepaint();
}

void TMainForm::updateOximetryPanelBreath(bool show)
{
    // Read before the loop changes the enabled state; afterwards the comparison would never find a
    // difference.
    const bool changed = SpO2Plot->isEnabled() != show;
    for (Tsp_XYPlot *p : {SpO2Plot, SpO2Stat}) {
        if (show)
            setPlotEnabledLook(p, true);
        else
            p->setEnabled(false);
        p->setVisible(show);
    }
    for (QLabel *l : breathOximetryLabels(*this)) {
        l->setEnabled(show);
        if (!show)
            setLabelText(l, QString());
    }
    // The marker is reset only while it sits on this page's histogram; when it is lent to the
    // Detail page, its position there is left alone.
    if (!show)
        if (auto *mean = series<Tsp_LineMarker>(*this, "SpO2MeanMarker"); mean && mean->plot() == SpO2Stat)
            mean->setPosition(0);
    DEBUG_Label->hide();
    // The layout is redone only when the panel appears or goes, not at each redraw of the
    // statistics.
    if (changed)
        FormResize(this);
}

// Sets the value axes only; the time axes keep their range, so callers set the span separately.
void TMainForm::setDefaultAxesBreathView()
{
    PresPlot->leftAxis().setMinMax(0, 20);
    LeakPlot->leftAxis().setMinMax(-100, 150);
    BreaPlot->leftAxis().setMinMax(0, 100);
    SpO2Plot->leftAxis().setMinMax(80, 100);
}

void TMainForm::ResetGraphsBreathView()
{
    // This is the span of the last applied selection, as TreeView1EvtHandler stored it. TimePlot
    // serves as the measure of what is shown and is not set here, since it follows PresPlot
    // through PresPlotDrawEnd.
    const double start = loadedDataSet.recordingStart, end = loadedDataSet.recordingEnd;
    const Tsp_Axis &time = TimePlot->bottomAxis();
    if (start != time.min() || end != time.max()) {
        for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, SpO2Plot})
            setTimeRange(p, start, end);
        setDefaultAxesBreathView();
        fullRecordingRadioBtnBreath->setChecked(true);
        resetBar(ScrollBar1);
    }
    if (TreeView1->isVisible())
        TreeView1->setFocus();
}

namespace {

// The plots are stacked as pressure, leak, breath index, SpO2, and the enabled state tells which
// are on. With SpO2 off and the breath index on, the result is BreaPlot and 3; with both off it is
// LeakPlot and 2.
Tsp_XYPlot *lowestBreathPlot(const TMainForm &f, int &shown)
{
    if (f.SpO2Plot->isEnabled()) {
        shown = 4;
        return f.SpO2Plot;
    }
    shown = f.BreaPlot->isEnabled() ? 3 : 2;
    return shown == 3 ? f.BreaPlot : f.LeakPlot;
}

} // namespace

// The larger margin makes room for the labels. resetTimeAxisBreathPlots takes all three settings
// back.
int TMainForm::showTimeAxisOnLowestBreathPlot()
{
    int shown = 0;
    Tsp_Axis &a = lowestBreathPlot(*this, shown)->bottomAxis();
    a.setNoTicksLabel(false);
    a.setTicksAdjusted(false);
    a.setMargin(20);
    return shown;
}

// Call it while SpO2Plot has the same enabled state as when the labels were placed, or another
// plot is reset and the labels stay. Without SpO2 both candidates are reset, so a change of
// BreaPlot in between does no harm.
void TMainForm::resetTimeAxisBreathPlots()
{
    const QList<Tsp_XYPlot *> plots = SpO2Plot->isEnabled() ? QList<Tsp_XYPlot *>{SpO2Plot} : QList<Tsp_XYPlot *>{BreaPlot, LeakPlot};
    for (Tsp_XYPlot *p : plots) {
        Tsp_Axis &a = p->bottomAxis();
        a.setNoTicksLabel(true);
        a.setTicksAdjusted(true);
        a.setMargin(4);
    }
}

// Sets all five ranges directly instead of relying on PresPlotDrawEnd, and does so before the
// statistics, which read their window from PresPlot.
void TMainForm::fillBreathPlotsForWindow(double start, double end)
{
    for (Tsp_XYPlot *p : {PresPlot, LeakPlot, BreaPlot, SpO2Plot, TimePlot})
        setTimeRange(p, start, end);
    if (!loadedDataSet.graphSeries.Pres->isEmpty())
        DrawBreathStat();
}

void TMainForm::chooseBreathDays(int first, int last)
{
    // Changing the nodes one by one would otherwise run the selection handler on half-made
    // selections; one signal is sent at the end instead.
    const bool blocked = TreeView1->blockSignals(true);
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        items << *it;
    // Every node, the last one too: a node left selected would widen the breath view's range.
    for (QTreeWidgetItem *item : std::as_const(items)) {
        item->setSelected(false);
        const int line = item->data(0, Qt::UserRole).toInt();
        // Only level 1 lines with a day index of 0 or more can be selected: for days 3 to 5 the
        // nodes of days 3, 4 and 5 are, and the rest stay cleared.
        if (line >= 0 && line < breathTreeLines.size() && breathTreeLines[line].level == 1 && breathTreeLines[line].data >= 0) {
            const int day = breathTreeLines[line].data;
            item->setSelected(first <= day && day <= last);
            item->setExpanded(false);
        }
    }
    // Restores the earlier state, not simply false, so a caller that had already blocked the
    // tree's signals keeps them blocked.
    TreeView1->blockSignals(blocked);
    if (first < 0 || last >= loadedDataSet.breathDayCount())
        return;
    // When the pressure plot already spans exactly these days, the tree's marks are updated but
    // the view is not applied again.
    if (PresPlot && platform::DateTime::equal(PresPlot->bottomAxis().min(), loadedDataSet.breathDays[first].dayStart)
        && platform::DateTime::equal(PresPlot->bottomAxis().max(), loadedDataSet.breathDays[last].dayEnd))
        return;
    DataSum->copyDayToSelectedRow(last);
    // The breath view takes the days from the tree's new selection (its handler shows them on the page).
    emit TreeView1->itemSelectionChanged();
}
