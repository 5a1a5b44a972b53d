// What runs after a data set was filled by a file, a card or a download: the load's decodings
// and statistics (analysis/core/DataLoad), behind the progress box when it shows, then the
// pages and commands of a loaded document.
#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <memory>

#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "data/core/ComplianceDecoder.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "platform/core/LanguageLocale.h"

// A load that runs behind the progress box; Cancel in the box asks it to stop.
class LoadJob {
public:
    std::atomic<bool> cancelled{false};
};

namespace {

QWidget *pageOfStep(const TMainForm &f, analysis::DataLoadStep step)
{
    switch (step) {
    case analysis::DataLoadStep::DetailLog:
        return f.DetailMEM;
    case analysis::DataLoadStep::BreathLog:
        return f.Graphs;
    case analysis::DataLoadStep::Compliance:
        break;
    }
    return f.Tabuse;
}

QString tabCaption(const TMainForm &f, QWidget *page)
{
    return f.PageControl1->tabText(f.PageControl1->indexOf(page));
}

void setTabShown(TMainForm &f, QWidget *page, bool shown)
{
    f.PageControl1->setTabVisible(f.PageControl1->indexOf(page), shown);
}

void setLeftCaption(Tsp_XYPlot *plot, const QString &caption)
{
    if (plot)
        plot->leftAxis().setCaption(caption);
}

void showPatientTab(TMainForm &f)
{
    setTabShown(f, f.Tabpat, true);
    f.PageControl1->setCurrentWidget(f.Tabpat);
}

// The English name of the user's country, at most 32 characters; empty when unknown.
QString englishCountryName()
{
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToString(territory).left(32);
}

void fillCompGridHeader(TMainForm &f)
{
    QTableWidget *grid = f.Tabserv->grid();
    if (!grid)
        return;
    grid->setEnabled(false);
    int columns = 4;
    const QString meanPressure = QStringLiteral("P ") + f.recordText(txt::mean) + QLatin1Char(' ') + f.recordText(txt::unit);
    QStringList extra;
    if (f.capabilityFlags.hasPressureAndLeak) {
        columns = 6;
        extra = {meanPressure, f.recordText(txt::meanleakage), f.recordText(txt::index)};
    } else if (f.capabilityFlags.hasAhiSingleValue) {
        columns = 5;
        extra = f.loadedDataSet.model().hasTidalVolume ? QStringList{f.recordText(txt::meanleakage), f.recordText(txt::index)}
                                               : QStringList{meanPressure, f.recordText(txt::index)};
    } else {
        extra = {f.loadedDataSet.model().recordsNoAhi() ? f.recordText(txt::meanleakage) : meanPressure};
    }
    grid->setColumnCount(columns);
    if (grid->rowCount() < 2)
        grid->setRowCount(2);
    grid->setRowHeight(0, 20);
    auto setCell = [grid](int c, const QString &text) {
        if (!grid->item(0, c))
            grid->setItem(0, c, new QTableWidgetItem);
        grid->item(0, c)->setText(text);
        // The header above the grid names the same columns, whatever language it was last set in.
        if (!grid->horizontalHeaderItem(c))
            grid->setHorizontalHeaderItem(c, new QTableWidgetItem);
        grid->horizontalHeaderItem(c)->setText(text);
    };
    setCell(0, f.recordText(txt::date));
    setCell(2, f.recordText(txt::duration));
    for (int i = 0; i < extra.size(); ++i)
        setCell(3 + i, extra[i]);
    grid->setCurrentCell(grid->rowCount() - 1, 0);
    grid->setEnabled(true);
}

} // namespace

void TMainForm::setLoadProgressText(QWidget *page)
{
    if (!eraselab)
        return;
    eraselab->setText(configState.messagePrefix + QLatin1Char(' ') + recordText(txt::loading) + QStringLiteral("\n\t") + tabCaption(*this, page));
    eraselab->adjustSize();
}

void TMainForm::ReadTDFService()
{
    loadFollowUp();
}

bool TMainForm::loadFollowUp(bool announceEmpty)
{
    analysis::DataLoadInput input;
    input.sessions = programSettings.sessions;
    input.now = platform::DateTime::now();
    input.dateFormat = translatedTexts.languageDateFormat;
    input.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    analysis::DataLoadResult load;
    if (downloadProgressBox && downloadProgressBox->isVisible()) {
        load = runLoadBehindProgressBox(input);
    } else {
        // Short loads and a download's (whose box has closed) run at once: nothing else runs meanwhile.
        analysis::DataLoadHooks hooks;
        hooks.stepStarts = [this](analysis::DataLoadStep step) { setLoadProgressText(pageOfStep(*this, step)); };
        load = analysis::runDataLoad(loadedDataSet, input, hooks);
    }
    if (load.status == analysis::DataLoadStatus::Cancelled)
        return false;
    showLoadedData(load, announceEmpty);
    // A file, a card or a download: the document holds new data (not when they are only drawn again).
    if (announceEmpty)
        document.announceLoaded();
    return true;
}

analysis::DataLoadResult TMainForm::runLoadBehindProgressBox(const analysis::DataLoadInput &input)
{
    LoadJob job;
    m_loadJob = &job;
    // The load works on a copy with series of its own: what the window draws meanwhile stays whole.
    data::LoadedDataSet set = loadedDataSet;
    set.graphSeries = data::GraphSeries();
    analysis::DataLoadHooks hooks;
    hooks.cancelled = [&job] { return job.cancelled.load(); };
    hooks.stepStarts = [this](analysis::DataLoadStep step) {
        QMetaObject::invokeMethod(this, [this, step] { setLoadProgressText(pageOfStep(*this, step)); }, Qt::QueuedConnection);
    };
    analysis::DataLoadResult result;
    const std::unique_ptr<QThread> worker(QThread::create([&] { result = analysis::runDataLoad(set, input, hooks); }));
    QEventLoop wait;
    connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    // Started from the loop, after the events already waiting (a click on Cancel among them).
    QTimer::singleShot(0, worker.get(), [&worker] { worker->start(); });
    // The main window is disabled and refuses to close until the load ends, so only the box takes
    // input; drive notifications wait for the end as well.
    setEnabled(false);
    holdDriveNotifications(true);
    wait.exec();
    worker->wait();
    holdDriveNotifications(false);
    m_loadJob = nullptr;
    if (result.status == analysis::DataLoadStatus::Done) {
        // A load that read neither log leaves the series the plots hold.
        if (!result.detailRead && !result.breathRead)
            set.graphSeries = loadedDataSet.graphSeries;
        loadedDataSet = std::move(set);
    }
    return result;
}

void TMainForm::cancelLoad()
{
    if (m_loadJob)
        m_loadJob->cancelled = true;
}

void TMainForm::showLoadedData(analysis::DataLoadResult &load, bool announceEmpty)
{
    DocumentState.invalidDateCount = load.invalidDateCount;
    eventLogMemo->setPlainText(load.eventLog.join(QLatin1Char('\n')));

    // The calendar period from the sessions and alarms, its statistics and its plots.
    Tabuse->showLoaded(load);

    setTabShown(*this, DetailMEM, false);
    setTabShown(*this, Graphs, false);
    for (QWidget *w : std::initializer_list<QWidget *>{Tabserv, Tabuse, Tabpat})
        setTabShown(*this, w, true);
    PageControl1->setCurrentWidget(Tabpat);
    PageControl1->show();

    // Each log's view starts from the recording span its days gave, as when the logs are read in turn.
    if (load.detailRead) {
        loadedDataSet.recordingStart = DetailMEM->detailSpanStart = load.detailRecording.start;
        loadedDataSet.recordingEnd = DetailMEM->detailSpanEnd = load.detailRecording.end;
        showDetailLog();
        DetGraphs->showFlowOnLeakPlot(true);
        showPatientTab(*this);
    }
    if (load.breathRead) {
        loadedDataSet.recordingStart = load.breathRecording.start;
        loadedDataSet.recordingEnd = load.breathRecording.end;
        showBreathLog();
        showPatientTab(*this);
    }
    if (loadedDataSet.detailByteCount > 0 || loadedDataSet.breathByteCount > 0) {
        const QString country = englishCountryName();
        if (!country.isEmpty())
            userCountryName = country;
    }

    if (downloadProgressBox && downloadProgressBox->isVisible()) {
        HourGlass->hide();
        eraselab->hide();
        CancelDLD->hide();
        downloadProgressBox->hide();
        setEnabled(true);
    }

    if (announceEmpty && loadedDataSet.sessionCount == 0 && loadedDataSet.alarmCount == 0) {
        MyMessageBox(shell::memoryEmptyMessage(configState.messagePrefix, translatedTexts));
    }

    fillCompGridHeader(*this);

    PageControl2->setVisible(load.breathRead);
    PageControl1->show();
    setTabShown(*this, Graphs, load.breathRead);
    setTabShown(*this, DetailMEM, load.detailRead);
    FormResize(this);
    Tabpat->layOut();

    showDocumentCommands(true);

    if (loadedDataSet.detailByteCount > 0) {
        const DetailPlotCaptions captions = detailPlotCaptions(translatedTexts, loadedDataSet.model(), true);
        setLeftCaption(DetailMEM->RealTimeFlowPlot, captions.flow);
        setLeftCaption(DetailMEM->RealTimeLeakPlot, captions.third);
        setLeftCaption(DetailMEM->RealTimeSpO2Plot, QStringLiteral("SpO2"));
        setLeftCaption(DetGraphs->SpO2Plot, QStringLiteral("SpO2"));
        // Default axes, the leak series' plot and both oximetry panels.
        showLoadedDetailView();
    }
}
