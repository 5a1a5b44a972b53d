// The document's detail and breath logs handed to the window: the breath log's therapy days and
// session tree, the tree texts, and the plot series that draw the decoded points.
#include "shell/MainForm.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"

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

void TMainForm::rebuildSessionDays(bool sessMinDurChanged, bool startDayTimeChanged, bool treatMinDurChanged)
{
    if (data::detailLogToRead(loadedDataSet) && (startDayTimeChanged || treatMinDurChanged))
        DetailMEM->regroupDays();
    if (data::breathLogToRead(loadedDataSet) && (startDayTimeChanged || treatMinDurChanged || sessMinDurChanged)) {
        BreathDays();
        DataSum->fill();
        BreathTreeview();
    }
}

void TMainForm::showBreathLog()
{
    bindGraphSeries();
    showGraphSeriesStates();
    showBreathDays();
    DataSum->fill();
    BreathTreeview();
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
void prepareBreathTree(TMainForm &f)
{
    if (f.sessionTreesPrepared)
        return;
    f.sessionTreesPrepared = true;
    prepareSessionTree(*f.TreeView1, true);
    QObject::connect(f.TreeView1, &QTreeWidget::itemSelectionChanged, &f, [&f] {
        int first = 0, last = 0;
        if (selectedSessionTreeLines(*f.TreeView1, first, last))
            f.applyBreathTreeSelection(data::breathTreeSelection(f.loadedDataSet, f.breathTreeLines, first, last));
    });
}

} // namespace

void TMainForm::BreathTreeview()
{
    prepareBreathTree(*this);
    breathTreeLines = data::breathTreeLines(loadedDataSet, sessionTreeTexts());
    fillSessionTree(*TreeView1, breathTreeLines);
    const int last = int(breathTreeLines.size()) - 1;
    selectSessionTreeLine(*TreeView1, last);
    applyBreathTreeSelection(data::breathTreeSelection(loadedDataSet, breathTreeLines, last, last));
}

namespace {

struct SeriesPlace {
    const char *name;
    Tsp_XYPlot *plot; // null: kept as data only
    QColor colour;
    bool bars;
};

} // namespace

void TMainForm::bindGraphSeries()
{
    const SeriesPlace places[] = {
        {"PressLine", DetailMEM->RealTimePresPlot, QColor(0, 0, 200), false},
        {"PMinLine", DetailMEM->RealTimePresPlot, QColor(120, 120, 120), false},
        {"PMaxLine", DetailMEM->RealTimePresPlot, QColor(120, 120, 120), false},
        {"FlowLine", DetailMEM->RealTimeFlowPlot, QColor(0, 120, 0), false},
        {"FlowLine2", DetailMEM->RealTimeFlowPlot, QColor(0, 120, 0), false},
        {"LeakLine", DetailMEM->RealTimeLeakPlot, QColor(200, 0, 0), false},
        {"LeakLimitLine", DetailMEM->RealTimeLeakPlot, QColor(230, 140, 0), false},
        {"SpO2Line", DetailMEM->RealTimeSpO2Plot, QColor(130, 0, 160), false},
        {"Volume", DetailMEM->RealTimeLeakPlot, QColor(0, 130, 130), false},
        {"Response", DetailMEM->RealTimeLeakPlot, QColor(140, 80, 0), false},
        {"Pres", PresPlot, QColor(0, 0, 200), false},
        {"Leak", LeakPlot, QColor(200, 0, 0), false},
        {"Brea", BreaPlot, QColor(0, 120, 120), false},
        {"sessevt", TimePlot, QColor(150, 150, 150), true},
        {"SsTiEvt", TimePlot, QColor(230, 140, 0), true},
        {"EventLog", nullptr, QColor(Qt::black), false},
    };
    loadedDataSet.graphSeries.forEach([&](const QString &name, data::GraphLine &line) {
        auto *series = findChild<PointSeries *>(name);
        if (!series) {
            const auto place = std::find_if(std::begin(places), std::end(places),
                                            [&](const SeriesPlace &p) { return name == QLatin1String(p.name); });
            if (place == std::end(places))
                return;
            if (place->bars)
                series = new Tsp_SpectrLines(this);
            else
                series = new Tsp_XYLine(this);
            series->setObjectName(name);
            series->setColor(place->colour);
            series->setActive(false);
            if (place->plot)
                series->setPlot(place->plot);
        }
        if (series->data() != line.points)
            series->setData(line.points);
    });
}

void TMainForm::showGraphSeriesStates()
{
    loadedDataSet.graphSeries.forEach([this](const QString &name, data::GraphLine &line) {
        if (auto *series = findChild<PointSeries *>(name)) {
            series->setActive(line.active);
            series->pointsChanged();
        }
    });
}
