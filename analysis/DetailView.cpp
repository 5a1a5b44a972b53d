// The Detail tab: the span a tree selection chooses, the plots that follow the pressure plot,
// the cursor read-out, the value boxes, the flow rate rule and the oximetry panel.
#include <QApplication>
#include "TextRecords.h"
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "analysis/GraphViewParts.h"
#include "analysis/core/Readouts.h"
#include "platform/core/InterfaceNumbers.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "shell/MainForm.h"

using namespace graphviews;

namespace {

// These labels appear and vanish together with the SpO2 plot; updateOximetryPanelDetail enables,
// empties and hides them as one group.
QList<QLabel *> detailOximetryLabels(const TMainForm &f)
{
    return {f.DetailedSpO2MeanLabel, f.DetailedOximetry_Label, f.DetailedODI_Label, f.DetailedDesatDur_Label,
            f.DetailedSpO2Min_Label};
}

} // namespace

// The selection is stored first because the handler takes no argument and reads the member.
// RealTimePresPlotMouseMove later reads the level from the same member.
void TMainForm::applyDetailTreeSelection(const data::TreeSelection &selection)
{
    detailTreeSelection = selection;
    TreeView2EvtHandler();
}

// Works in three steps: the state of the third curve, then a new time span, then the removal of
// the old read-out. A level outside 0 to 3 changes nothing. A selection without a span ends after
// the first step, so the plots keep their range and read-out.
void TMainForm::TreeView2EvtHandler()
{
    const data::TreeSelection &sel = detailTreeSelection;
    if (sel.level < 0 || sel.level >= 4)
        return;
    const data::LoadedDataSet &set = loadedDataSet;
    const int c = sel.firstSession, n = sel.lastSession;
    if (set.model().leakOnFlowPlot()) {
        // A range whose sessions are all CPAP has no third curve to show.
        bool cpapOnly = c >= 0 && n >= c && n < set.detailSessions.size();
        // Levels 0 and 1 test the sessions of the whole range, deeper levels just the first one.
        // With first 2 and last 4 in a list of five, 4 < 5 holds and sessions 2, 3 and 4 are
        // tested; a single one whose mode is not 2 keeps the curve. Indexes that do not fit the
        // list leave cpapOnly false, so no session is read and the curve stays on.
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
    // Choosing the same span again skips this block, so a zoomed window and the scroll bar stay as
    // they are.
    if (sel.start != detailSpanStart || sel.end != detailSpanEnd) {
        // The other three plots are not set here; RealTimePresPlotDrawEnd hands them the pressure
        // plot's range.
        setTimeRange(RealTimePresPlot, sel.start, sel.end);
        loadedDataSet.recordingStart = detailSpanStart = sel.start;
        loadedDataSet.recordingEnd = detailSpanEnd = sel.end;
        // The window now equals the whole span, so the full-recording button fits and the bar has
        // nothing to scroll.
        fullRecordingRadioBtnDetail->setChecked(true);
        resetBar(ScrollBar2);
    }
    // The read-out of the span shown before (of this data set or the one loaded before) goes.
    for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot}) {
        p->setXCursorPosition(0);
        p->unsetCursor();
    }
    LabelValuesT->clear();
}

// The plot's look and its curve switch together, so no volume is drawn on a plot that looks
// disabled. The enabled state set here is read again by the cursor read-out and by
// showTimeAxisOnLowestDetailPlot.
void TMainForm::updateVolumeGraph(bool cpapOnly)
{
    setPlotEnabledLook(RealTimeLeakPlot, !cpapOnly);
    if (auto *volume = series(*this, "Volume"))
        volume->setActive(!cpapOnly);
}

void TMainForm::setDefaultAxesDetailView()
{
    struct Axes {
        double presMax;
        int presTicks;
        double leakMax;
        int leakTicks;
    };
    const device::ModelDescriptor &m = loadedDataSet.model();
    // Tidal volume is asked first, so a model with both flags gets 0 to 25 and 0 to 2000. Counting
    // a tick at both ends, the pressure steps are 5 in each case (25 / 5 and 20 / 4), and the
    // third plot's steps are 500, 25 or 50.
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

void TMainForm::showLoadedDetailView()
{
    setDefaultAxesDetailView();
    // The leak curve and its limit line move as a pair, so the limit stays on the axis its curve
    // is read against.
    Tsp_XYPlot *leakPlot = loadedDataSet.model().leakOnFlowPlot() ? RealTimeFlowPlot : RealTimeLeakPlot;
    for (const char *name : {"LeakLine", "LeakLimitLine"})
        if (PlotSeries *s = series(*this, name))
            s->setPlot(leakPlot);
    // Over the detail sessions from the first to the last in list order.
    const QList<data::DetailSession> &sessions = loadedDataSet.detailSessions;
    // The empty test must come first, since first() and last() need at least one element. Without
    // sessions both oximetry panels are hidden.
    const bool spo2 = !sessions.isEmpty() && hasSpO2InWindow(sessions.first().startTime, sessions.last().endTime);
    updateOximetryPanelDetail(spo2);
    updateOximetryPanelBreath(spo2);
}

// The pressure plot leads the view: its visible window decides whether the oximetry panel shows,
// which samples the statistic covers and what range the other three plots get.
void TMainForm::RealTimePresPlotDrawEnd(QObject *)
{
    const analysis::TimeWindow w = timeRange(RealTimePresPlot);
    // The panel is switched before the statistic is drawn, so the labels are already shown and
    // enabled when DrawDetailOximetryStat fills them.
    updateOximetryPanelDetail(hasSpO2InWindow(w.lo, w.hi));
    if (hasSpO2InWindow(w.lo, w.hi))
        DrawDetailOximetryStat();
    for (Tsp_XYPlot *p : {RealTimeLeakPlot, RealTimeFlowPlot, RealTimeSpO2Plot})
        setTimeRange(p, w.lo, w.hi);
}

namespace {

// The plot that was released may be in this list too, because copyTimeRange skips its source.
QList<Tsp_XYPlot *> detailPlots(const TMainForm &f)
{
    return {f.RealTimePresPlot, f.RealTimeFlowPlot, f.RealTimeLeakPlot, f.RealTimeSpO2Plot};
}

} // namespace

// A range changed on a plot other than the pressure plot must reach the pressure plot as well,
// since the statistic and the oximetry panel read their window from there. The leak and SpO2
// handlers below work the same way.
void TMainForm::RealTimeFlowPlotMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    copyTimeRange(RealTimeFlowPlot, detailPlots(*this));
}

void TMainForm::RealTimeLeakPlotMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    copyTimeRange(RealTimeLeakPlot, detailPlots(*this));
}

void TMainForm::RealTimeSpO2PlotMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    copyTimeRange(RealTimeSpO2Plot, detailPlots(*this));
}

void TMainForm::RealTimePresPlotMouseMove(QObject *sender, Qt::KeyboardModifiers shift, int X, int Y)
{
    auto *under = qobject_cast<Tsp_XYPlot *>(sender);
    const QList<Tsp_XYPlot *> plots{RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot};
    // An emptied tree selection counts as level -1, because the stored selection still holds the
    // level chosen last.
    const int level = TreeView2->selectedItems().isEmpty() ? -1 : detailTreeSelection.level;
    double t = 0;
    // X is tested against the pressure plot's time axis and Y against the flow plot's value axis,
    // whichever plot sent the event. The chain stops at the first failed test, so t can still be 0
    // here; it is used only when all of them hold.
    const bool active = (level == 2 || level == 3) && !(shift & (Qt::AltModifier | Qt::ControlModifier))
        && timeInRange(RealTimePresPlot, X, &t) && valueInRange(RealTimeFlowPlot, Y);
    if (!active) {
        for (Tsp_XYPlot *p : plots)
            p->unsetCursor();
        return;
    }
    if (under)
        under->setCursor(Qt::PointingHandCursor);
    RealTimePresPlot->setXCursorPosition(t);
    setCentredText(LabelValuesT, cursorTimeText(t), RealTimePresPlot);
    // Each plot turns the same pixel into a time through its own axis, so the cursor lines stand
    // under the mouse even if the ranges differ for a moment.
    RealTimeFlowPlot->setXCursorPosition(RealTimeFlowPlot->bottomAxis().pixelToValue(X));
    RealTimeLeakPlot->setXCursorPosition(RealTimeLeakPlot->bottomAxis().pixelToValue(X));

    analysis::DetailReadoutInput in;
    in.t = t;
    // Follows the series that RealTimeFlowPlotFieldDraw left active, so the value read out belongs
    // to the curve on show.
    in.fullRateFlow = series(*this, "FlowLine") && series(*this, "FlowLine")->active();
    in.leakOnFlowPlot = loadedDataSet.model().leakOnFlowPlot();
    in.volume = loadedDataSet.model().hasTidalVolume;
    // Volume wins over response, in the same order as the axes chosen in setDefaultAxesDetailView.
    in.response = loadedDataSet.model().hasQmode && !in.volume;
    in.thirdPlotEnabled = RealTimeLeakPlot->isEnabled();
    in.oximetry = HasOximetryData();
    if (in.oximetry) {
        in.spo2Time = RealTimeSpO2Plot->bottomAxis().pixelToValue(X);
        RealTimeSpO2Plot->setXCursorPosition(in.spo2Time);
    }
    const auto record = [this](txt::Id n) { return recordText(n); };
    drawReadouts(*this, {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, nullptr, RealTimeSpO2Plot},
                 analysis::detailReadout(loadedDataSet.graphSeries, in, record));
}

// Measures the text in the canvas font, right-aligns the box and writes the text into it in a
// light weight. With a canvas 400 wide, a right margin of 10 and a text 40 wide, the box starts at
// 400 - 10 - 40 - 5 = 345.
void TMainForm::DrawTextInPlot(PlotControl *plot, const QString &text, const QString &seriesName)
{
    if (!plot)
        return;
    static const QHash<QString, QColor> colours{{QStringLiteral("PressLine"), winColour(31694)},
                                                {QStringLiteral("FlowLine"), QColor(Qt::blue)},
                                                {QStringLiteral("LeakLine"), QColor(Qt::red)},
                                                {QStringLiteral("Volume"), winColour(9745736)},
                                                {QStringLiteral("Response"), QColor(128, 0, 128)},
                                                {QStringLiteral("SpO2"), QColor(255, 0, 255)}};
    const bool belowFlowBox = seriesName == QLatin1String("LeakLine") && loadedDataSet.model().leakOnFlowPlot();
    // A box drawn before on the same drawing is cleared first, so no digit of a longer value stays.
    const QString key = QStringLiteral("valueBox:") + seriesName;
    const QVariantList previous = plot->property(key.toUtf8().constData()).toList();
    plot->paintOnCanvas([&](QPainter &painter) {
        const QFontMetrics metrics = painter.fontMetrics();
        const int w = metrics.horizontalAdvance(text);
        const int h = metrics.height();
        const int x = plot->canvasSize().width() - plot->rightAxis().margin() - w - 5;
        const int y = plot->topAxis().margin() + 5 + (belowFlowBox ? h : 0);
        const QRect box(x, y, w, h);
        // The stored rectangle counts only while the draw count is unchanged. After a new drawing
        // the old box is gone, and filling its place would wipe out part of the fresh curves.
        if (previous.size() == 2 && previous[0].toInt() == plot->drawCount())
            painter.fillRect(previous[1].toRect(), plot->fieldColor());
        QFont light = painter.font();
        light.setWeight(QFont::Light);
        painter.setFont(light);
        painter.fillRect(box, plot->fieldColor());
        painter.setPen(colours.value(seriesName, painter.pen().color()));
        painter.setClipRect(box);
        const int lightWidth = QFontMetrics(light).horizontalAdvance(text);
        // The light text can be narrower than the box, so it is pushed to the right edge: 36 wide
        // in a box of 40 at 345, it starts at 349.
        Tsp_XYPlot::textOut(painter, x + w - lightWidth, y, text);
        plot->setProperty(key.toUtf8().constData(), QVariantList{plot->drawCount(), box});
    });
}

// Exactly one of the two flow series is active afterwards, chosen by the window the plot shows. If
// either is not found, neither is touched, so the flow cannot lose its only curve.
void TMainForm::RealTimeFlowPlotFieldDraw(QObject *sender)
{
    auto *plot = qobject_cast<Tsp_XYPlot *>(sender);
    PlotSeries *full = series(*this, "FlowLine");
    PlotSeries *reduced = series(*this, "FlowLine2");
    if (!plot || !full || !reduced)
        return;
    const analysis::TimeWindow w = timeRange(plot);
    const bool fullRate = analysis::fullRateFlowShown(w.lo, w.hi);
    full->setActive(fullRate);
    reduced->setActive(!fullRate);
}

void TMainForm::updateOximetryPanelDetail(bool show)
{
    // Taken before anything is switched, because both branches change the enabled state it
    // compares with.
    const bool changed = show != RealTimeSpO2Plot->isEnabled();
    if (show) {
        // Must run while the SpO2 plot is still disabled; resetTimeAxisDetailPlots returns at once
        // when it is enabled.
        if (changed)
            resetTimeAxisDetailPlots();
        for (Tsp_XYPlot *p : {RealTimeSpO2Plot, DetailedSpO2Stat}) {
            setPlotEnabledLook(p, true);
            p->show();
        }
        for (QLabel *l : detailOximetryLabels(*this)) {
            l->setEnabled(true);
            l->show();
        }
    } else {
        for (Tsp_XYPlot *p : {RealTimeSpO2Plot, DetailedSpO2Stat}) {
            p->setEnabled(false);
            p->hide();
        }
        // The mean marker can stand on another histogram, and its position there must not be lost.
        if (auto *mean = series<Tsp_LineMarker>(*this, "SpO2MeanMarker"); mean && mean->plot() == DetailedSpO2Stat)
            mean->setPosition(0);
        for (QLabel *l : detailOximetryLabels(*this)) {
            l->setEnabled(false);
            // Emptied as well as hidden, so old figures do not come back when the panel is shown
            // for another window.
            setLabelText(l, QString());
            l->hide();
        }
        // Needs the SpO2 plot disabled already; otherwise it would count as the lowest plot and no
        // other plot would get the time labels.
        if (changed)
            showTimeAxisOnLowestDetailPlot();
    }
    // This method runs on each pass through RealTimePresPlotDrawEnd, so the layout is redone only
    // when the panel really appeared or went.
    if (changed)
        FormResize(this);
}

void TMainForm::DrawDetailOximetryStat()
{
    auto *bars = series<Tsp_SpectrLines>(*this, "SpO2StatLine");
    auto *mean = series<Tsp_LineMarker>(*this, "SpO2MeanMarker");
    if (!bars || !mean)
        return;
    moveHistogramBars(bars, DetailedSpO2Stat);
    // Holds back repainting while the bars are replaced; no return may come between this and
    // unlockRepaint.
    bars->lockRepaint();
    bars->clear();
    mean->setPlot(DetailedSpO2Stat);
    const analysis::TimeWindow w = timeRange(RealTimePresPlot);
    const analysis::SpO2Stats s = calcSpO2Stats(true, true, w.lo, w.hi);
    for (const QPointF &p : std::as_const(windowHistograms.spo2))
        bars->append(p.x(), p.y());
    if (s.spo2SampleCount > 0) {
        // The lower bound of 1 keeps the count axis from collapsing to 0 to 0.
        DetailedSpO2Stat->leftAxis().setMinMax(0, std::max(1, windowHistograms.spo2CountMax));
        mean->setPosition(s.meanSpO2);
        const QLocale locale = platform::InterfaceNumbers::locale();
        setLabelText(DetailedSpO2MeanLabel, recordText(txt::mean) + QStringLiteral(": ") + analysis::localeNumber("%3.1f", s.meanSpO2, locale));
        setLabelText(DetailedOximetry_Label, withoutAmpersands(recordText(txt::OximetryString)));
        // A value of 0 is shown as two dashes, here and for the mean desaturation duration.
        setLabelText(DetailedODI_Label, QStringLiteral("ODI: ")
                                            + (s.odi > 0 ? analysis::localeNumber("%3.2f", s.odi, locale) : QStringLiteral("--")));
        setLabelText(DetailedDesatDur_Label,
                     withoutAmpersands(recordText(txt::DesatDurMeanString)) + QStringLiteral(": ")
                         + (s.meanDesatDuration > 0 ? analysis::localeNumber("%3.1f", s.meanDesatDuration, locale) + QStringLiteral(" s")
                                                    : QStringLiteral("--")));
        setLabelText(DetailedSpO2Min_Label,
                     withoutAmpersands(recordText(txt::SpO2MinString)) + QStringLiteral(": ") + QString::number(s.minSpO2) + QStringLiteral(" %"));
    }
    bars->unlockRepaint();
}

// Returns the place of the lowest enabled plot, counted from the top: 4 for SpO2, 3 for leak, 2
// for flow. The axis of a plot in place 2 or 3 gets its labels and a margin of 20 to hold them;
// for 4 nothing changes.
int TMainForm::showTimeAxisOnLowestDetailPlot()
{
    if (RealTimeSpO2Plot->isEnabled())
        return 4;
    Tsp_XYPlot *target = RealTimeLeakPlot->isEnabled() ? RealTimeLeakPlot : RealTimeFlowPlot;
    Tsp_Axis &a = target->bottomAxis();
    a.setNoTicksLabel(false);
    a.setTicksAdjusted(false);
    a.setMargin(20);
    return target == RealTimeLeakPlot ? 3 : 2;
}

// Takes the labels and the wide margin off both candidates, since either may have carried them,
// depending on whether the leak plot was enabled at the time.
void TMainForm::resetTimeAxisDetailPlots()
{
    if (RealTimeSpO2Plot->isEnabled())
        return;
    for (Tsp_XYPlot *p : {RealTimeLeakPlot, RealTimeFlowPlot}) {
        Tsp_Axis &a = p->bottomAxis();
        a.setNoTicksLabel(true);
        a.setTicksAdjusted(true);
        a.setMargin(4);
    }
}

void TMainForm::fillDetailPlotsForWindow(double start, double end)
{
    for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot})
        setTimeRange(p, start, end);
    // Called directly, so that panel and statistic follow the window without waiting for a
    // drawing. The pressure plot needs its new range before this, because the handler reads the
    // window back from it.
    RealTimePresPlotDrawEnd(RealTimePresPlot);
}
