// The days of the detail and breath logs grouped again after new settings, the session trees'
// texts, and the plot series that draw the decoded points.
#include "shell/MainForm.h"
#include "analysis/BreathPage.h"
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
#include "platform/core/LanguageLocale.h"

void TMainForm::rebuildSessionDays(bool sessMinDurChanged, bool startDayTimeChanged, bool treatMinDurChanged)
{
    if (data::detailLogToRead(loadedDataSet) && (startDayTimeChanged || treatMinDurChanged))
        DetailMEM->regroupDays();
    if (data::breathLogToRead(loadedDataSet) && (startDayTimeChanged || treatMinDurChanged || sessMinDurChanged)) {
        DetGraphs->regroupDays();
        DataSum->fill();
        DetGraphs->fillTree();
    }
}

data::TreeTexts TMainForm::sessionTreeTexts() const
{
    data::TreeTexts t;
    t.patientName = document.patient().name;
    t.record = [this](txt::Id record) { return recordText(record); };
    t.dateFormat = translatedTexts.languageDateFormat;
    // The long time format without its time-zone part, as the event log shows times.
    t.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    t.minSessionMinutes = programSettings.sessions.minSessionMinutes;
    t.minTreatmentHours = programSettings.sessions.minTreatmentHours;
    return t;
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
        {"Pres", DetGraphs->PresPlot, QColor(0, 0, 200), false},
        {"Leak", DetGraphs->LeakPlot, QColor(200, 0, 0), false},
        {"Brea", DetGraphs->BreaPlot, QColor(0, 120, 120), false},
        {"sessevt", DetGraphs->TimePlot, QColor(150, 150, 150), true},
        {"SsTiEvt", DetGraphs->TimePlot, QColor(230, 140, 0), true},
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
