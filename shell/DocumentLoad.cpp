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
    // The views' time axes read the user's country once a log of them is loaded.
    if (loadedDataSet.detailByteCount > 0 || loadedDataSet.breathByteCount > 0) {
        const QString country = shell::englishCountryName();
        if (!country.isEmpty())
            userCountryName = country;
    }

    pageSet.showLoaded(load, translatedTexts);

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

    FormResize(this);
    Tabpat->layOut();

    showDocumentCommands(true);
    pageSet.showLoadedDetail(translatedTexts);
}
