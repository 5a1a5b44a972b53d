// The detail and breath logs of a loaded data set: decoding, therapy days and the two session
// trees, and the plot series that draw the decoded points.
#include "shell/MainForm.h"
#include "analysis/DataSummaryPage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "data/PatientPage.h"
#include "data/SessionTreeView.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/DetailDecoder.h"
#include "data/core/SessionDays.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/core/FontNames.h"

namespace {

using platform::DateTime;

// A missing plot is passed over, and a span that is empty or runs backwards leaves the axis at its
// present range.
void setTimeAxis(Tsp_XYPlot *plot, double start, double end)
{
    if (plot && end > start)
        plot->bottomAxis().setMinMax(start, end);
}

void resetScrollBar(QScrollBar *bar)
{
    if (!bar)
        return;
    bar->setValue(0);
    bar->setEnabled(false);
}

} // namespace

// Each changed setting rebuilds what depends on it: the day start and the treatment minimum touch
// both logs, the session minimum the breath log alone. The days are worked out before the trees,
// whose lines are made from the data set the day calculation has just updated. A log that is not
// there to read is skipped.
void TMainForm::rebuildSessionDays(bool sessMinDurChanged, bool startDayTimeChanged, bool treatMinDurChanged)
{
    if (data::detailLogToRead(loadedDataSet) && (startDayTimeChanged || treatMinDurChanged)) {
        DetailedDays();
        Detail2Treeview();
    }
    if (data::breathLogToRead(loadedDataSet) && (startDayTimeChanged || treatMinDurChanged || sessMinDurChanged)) {
        BreathDays();
        DataSum->fill();
        BreathTreeview();
    }
}

// Shows a detail log whose days are already in the data set: unlike DetailedDays, nothing is
// calculated here. The series are bound first, because showGraphSeriesStates passes over a series
// that does not exist yet.
void TMainForm::showDetailLog()
{
    bindGraphSeries();
    showGraphSeriesStates();
    showDetailDays();
    Detail2Treeview();
}

void TMainForm::showBreathLog()
{
    bindGraphSeries();
    showGraphSeriesStates();
    showBreathDays();
    DataSum->fill();
    BreathTreeview();
}

// Recalculates the therapy days, then keeps the recording's span for the selection that
// Detail2Treeview applies. The span lasts until the user picks lines in the tree, which sets it
// back to 0.
void TMainForm::DetailedDays()
{
    data::detailedDays(loadedDataSet, programSettings.sessions.dayStart, DateTime::now());
    detailSpanStart = loadedDataSet.recordingStart;
    detailSpanEnd = loadedDataSet.recordingEnd;
    showDetailDays();
}

void TMainForm::showDetailDays()
{
    const data::LoadedDataSet &set = loadedDataSet;
    // The axes always take this data set's span: a session without length still gets its second,
    // and a log without a session shows its own empty moment, never the dates of the data before.
    double start = set.recordingStart, end = set.recordingStart;
    if (set.firstDetailSession >= 0) {
        const data::DetailSession &first = set.detailSessions[set.firstDetailSession];
        start = first.startTime;
        end = first.endTime;
    }
    // Times count in days, so 1.0 / 86400 is one second. It also keeps the end above the start,
    // without which setTimeAxis would leave the old range standing.
    end = std::max(end, start + 1.0 / 86400);
    for (Tsp_XYPlot *plot : {RealTimePresPlot, RealTimeLeakPlot, RealTimeFlowPlot, RealTimeSpO2Plot})
        setTimeAxis(plot, start, end);
    resetScrollBar(ScrollBar2);
}

void TMainForm::BreathDays()
{
    data::breathDays(loadedDataSet, programSettings.sessions.dayStart, DateTime::now());
    showBreathDays();
}

void TMainForm::showBreathDays()
{
    const data::LoadedDataSet &set = loadedDataSet;
    if (set.firstBreathSession >= 0) {
        const data::BreathSession &first = set.breathSessions[set.firstBreathSession];
        setTimeAxis(PresPlot, first.startTime, first.endTime);
    }
    resetScrollBar(ScrollBar1);
}

// Gathers what the tree lines are made with, read afresh at each call, so a changed name, language
// or minimum shows at the next rebuild. The record function holds this form and must not outlive
// it.
data::TreeTexts TMainForm::sessionTreeTexts() const
{
    data::TreeTexts t;
    t.patientName = Tabpat->nameEdit() ? Tabpat->nameEdit()->text() : QString();
    t.record = [this](txt::Id record) { return recordText(record); };
    t.dateFormat = translatedTexts.languageDateFormat;
    // The long time format without its time-zone part, as the event log shows times.
    t.timeFormat = data::logTimeFormat(QLocale());
    t.minSessionMinutes = programSettings.sessions.minSessionMinutes;
    t.minTreatmentHours = programSettings.sessions.minTreatmentHours;
    return t;
}

namespace {

// Multi-selection, the drawing delegate and the hand-off of every selection change, once.
void prepareSessionTrees(TMainForm &f)
{
    // Runs once for the form's life: a second pass would connect the handlers again, and each
    // selection would then be applied twice.
    if (f.sessionTreesPrepared)
        return;
    f.sessionTreesPrepared = true;
    for (QTreeWidget *tree : {f.TreeView2, f.TreeView1}) {
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QPalette palette = tree->palette();
        // The inactive group is set as well, so the selection keeps its colours when the window is
        // not the active one.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(g, QPalette::Highlight, Qt::black);
            palette.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        tree->setPalette(palette);
        tree->setItemDelegate(new SessionTreeDelegate(tree == f.TreeView1, tree));
    }
    QObject::connect(f.TreeView2, &QTreeWidget::itemSelectionChanged, &f, [&f] {
        int first = 0, last = 0;
        // Without selected lines the handler stops, and the plots keep what they show.
        if (!selectedSessionTreeLines(*f.TreeView2, first, last))
            return;
        f.detailSpanStart = f.detailSpanEnd = 0; // what the user picks is shown whole
        f.applyDetailTreeSelection(data::detailTreeSelection(f.loadedDataSet, f.detailTreeLines, first, last));
    });
    QObject::connect(f.TreeView1, &QTreeWidget::itemSelectionChanged, &f, [&f] {
        int first = 0, last = 0;
        if (selectedSessionTreeLines(*f.TreeView1, first, last))
            f.applyBreathTreeSelection(data::breathTreeSelection(f.loadedDataSet, f.breathTreeLines, first, last));
    });
}

// Selects one line without raising the tree's own selection signal.
void selectLine(QTreeWidget &tree, int line)
{
    // The earlier blocking state is put back at the end, so a caller that had already blocked the
    // tree finds it still blocked. With the signal held back the selection handlers do not run,
    // and the caller applies the selection itself.
    const bool blocked = tree.blockSignals(true);
    if (QTreeWidgetItem *item = sessionTreeItem(tree, line)) {
        tree.setCurrentItem(item);
        tree.scrollToItem(item);
    }
    tree.blockSignals(blocked);
}

} // namespace

void TMainForm::Detail2Treeview()
{
    prepareSessionTrees(*this);
    detailTreeLines = data::detailTreeLines(loadedDataSet, sessionTreeTexts());
    fillSessionTree(*TreeView2, detailTreeLines);
    selectLine(*TreeView2, 0);
    applyDetailTreeSelection(data::detailTreeSelection(loadedDataSet, detailTreeLines, 0, 0));
}

void TMainForm::BreathTreeview()
{
    prepareSessionTrees(*this);
    breathTreeLines = data::breathTreeLines(loadedDataSet, sessionTreeTexts());
    fillSessionTree(*TreeView1, breathTreeLines);
    const int last = int(breathTreeLines.size()) - 1;
    selectLine(*TreeView1, last);
    applyBreathTreeSelection(data::breathTreeSelection(loadedDataSet, breathTreeLines, last, last));
}

namespace {

// Where a series is drawn and how. The plot is a pointer to a member of the form, turned into the
// actual plot only when the series is created.
struct SeriesPlace {
    const char *name;
    Tsp_XYPlot *TMainForm::*plot; // null: kept as data only
    QColor colour;
    bool bars;
};

} // namespace

// Ties each line of the data set to a series object of the same name among the form's children. A
// series is created the first time its name comes up and is found again at later loads, so its
// colour and plot are given once and only its points change.
void TMainForm::bindGraphSeries()
{
    const SeriesPlace places[] = {
        {"PressLine", &TMainForm::RealTimePresPlot, QColor(0, 0, 200), false},
        {"PMinLine", &TMainForm::RealTimePresPlot, QColor(120, 120, 120), false},
        {"PMaxLine", &TMainForm::RealTimePresPlot, QColor(120, 120, 120), false},
        {"FlowLine", &TMainForm::RealTimeFlowPlot, QColor(0, 120, 0), false},
        {"FlowLine2", &TMainForm::RealTimeFlowPlot, QColor(0, 120, 0), false},
        {"LeakLine", &TMainForm::RealTimeLeakPlot, QColor(200, 0, 0), false},
        {"LeakLimitLine", &TMainForm::RealTimeLeakPlot, QColor(230, 140, 0), false},
        {"SpO2Line", &TMainForm::RealTimeSpO2Plot, QColor(130, 0, 160), false},
        {"Volume", &TMainForm::RealTimeLeakPlot, QColor(0, 130, 130), false},
        {"Response", &TMainForm::RealTimeLeakPlot, QColor(140, 80, 0), false},
        {"Pres", &TMainForm::PresPlot, QColor(0, 0, 200), false},
        {"Leak", &TMainForm::LeakPlot, QColor(200, 0, 0), false},
        {"Brea", &TMainForm::BreaPlot, QColor(0, 120, 120), false},
        {"sessevt", &TMainForm::TimePlot, QColor(150, 150, 150), true},
        {"SsTiEvt", &TMainForm::TimePlot, QColor(230, 140, 0), true},
        {"EventLog", nullptr, QColor(Qt::black), false},
    };
    loadedDataSet.graphSeries.forEach([&](const QString &name, data::GraphLine &line) {
        auto *series = findChild<PointSeries *>(name);
        if (!series) {
            const auto place = std::find_if(std::begin(places), std::end(places),
                                            [&](const SeriesPlace &p) { return name == QLatin1String(p.name); });
            // A name without a series or a place in the table is skipped; the other lines still
            // get theirs.
            if (place == std::end(places))
                return;
            if (place->bars)
                series = new Tsp_SpectrLines(this);
            else
                series = new Tsp_XYLine(this);
            series->setObjectName(name);
            series->setColor(place->colour);
            // Stays off until showGraphSeriesStates copies the line's own state.
            series->setActive(false);
            // "EventLog" has no plot: its series holds points and is drawn nowhere.
            if (place->plot)
                series->setPlot(this->*(place->plot));
        }
        // Points the series already holds are not set again.
        if (series->data() != line.points)
            series->setData(line.points);
    });
}

// Must follow bindGraphSeries, which creates the series; one not found is skipped here. Each
// series is told of changed points even when bindGraphSeries had nothing new to set.
void TMainForm::showGraphSeriesStates()
{
    loadedDataSet.graphSeries.forEach([this](const QString &name, data::GraphLine &line) {
        if (auto *series = findChild<PointSeries *>(name)) {
            series->setActive(line.active);
            series->pointsChanged();
        }
    });
}
