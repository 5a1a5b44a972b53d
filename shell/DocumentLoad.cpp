// What runs after a data set was filled by a file, a card or a download: the load's decodings
// and statistics (analysis/core/DataLoad), behind the progress box when it shows, then the
// pages and commands of a loaded document.
#include "shell/DocumentCommands.h"
#include "TextRecords.h"

#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <future>
#include <memory>
#include <optional>

#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/core/ClockDates.h"
#include "data/PatientPage.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/Document.h"
#include "platform/ProgressBox.h"
#include "platform/core/DateTime.h"
#include "platform/core/LanguageLocale.h"
#include "shell/PageSet.h"
#include "shell/core/ProgramSettings.h"

namespace shell {

namespace {

// The event log as the memo holds it, made on any thread and handed to `owner`'s: the text as
// setPlainText gives it. Its plain text layout is given it on the owner's thread, which has the
// font's faces at hand (a thread of its own would load them for itself).
QTextDocument *eventLogDocument(const QString &lines, const QFont &font, QThread *owner)
{
    auto *document = new QTextDocument;
    document->setDefaultFont(font);
    document->setPlainText(lines);
    document->setModified(false);
    document->moveToThread(owner);
    return document;
}

} // namespace

QWidget *DocumentCommands::pageOfStep(analysis::DataLoadStep step) const
{
    switch (step) {
    case analysis::DataLoadStep::DetailLog:
        return m_parts.pages.detail;
    case analysis::DataLoadStep::BreathLog:
        return m_parts.pages.graphs;
    case analysis::DataLoadStep::Compliance:
        break;
    }
    return m_parts.pages.calendar;
}

void DocumentCommands::setLoadProgressText(QWidget *page)
{
    if (m_parts.progress)
        m_parts.progress->setText(m_parts.ui.messagePrefix() + QLatin1Char(' ') + m_parts.ui.text(txt::loading)
                                  + QStringLiteral("\n\t") + m_parts.pages.caption(page));
}

bool DocumentCommands::loadFollowUp(bool announceEmpty)
{
    analysis::DataLoadInput input;
    input.sessions = m_parts.settings.sessions;
    input.now = platform::DateTime::now();
    input.dateFormat = m_parts.ui.dateFormat();
    input.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    // The Data Summary of a breath log is built beside the detail log's decoding.
    // Its boxes' states go into the ini meanwhile, off the window's thread.
    if (m_parts.pages.dataSummary && data::breathLogToRead(m_parts.document.dataSet())) {
        input.dataSummary = m_parts.pages.dataSummary->input();
        m_parts.pages.dataSummary->storeBoxesAhead();
    }
    analysis::DataLoadResult load;
    // Behind the box the commands are locked until the load ends, however it ends; the data's
    // showing hides the box and unlocks them before its messages. They are locked once the load
    // has started, before any event, so that the lock's work on the window runs beside it.
    std::optional<platform::ProgressShown> boxShown;
    if (m_parts.progress && m_parts.progress->isShown()) {
        load = runLoadBehindProgressBox(input, [&] { boxShown.emplace(m_parts.progress); });
    } else {
        // Short loads and a download's (whose box has closed) run at once: nothing else runs meanwhile.
        analysis::DataLoadHooks hooks;
        hooks.stepStarts = [this](analysis::DataLoadStep step) { setLoadProgressText(pageOfStep(step)); };
        load = analysis::runDataLoad(m_parts.document.dataSet(), input, hooks);
    }
    if (load.status == analysis::DataLoadStatus::Cancelled)
        return false;
    showLoadedData(load, announceEmpty);
    // A file, a card or a download: the document holds new data (not when they are only drawn again).
    if (announceEmpty)
        m_parts.document.announceLoaded();
    return true;
}

void DocumentCommands::reshowLoaded()
{
    if (!m_dataShown || loadRunning())
        return;
    PageSet &pages = m_parts.pages;
    QWidget *page = pages.pageControl->currentWidget();
    // The load puts the period pickers on the whole data and the patient page on view.
    const analysis::PeriodDates period = pages.calendar->chosenPeriod();
    loadFollowUp(false);
    const analysis::PeriodDates loaded = pages.calendar->chosenPeriod();
    if (period.start != loaded.start || period.end != loaded.end)
        pages.calendar->showPeriod(period);
    if (const int index = pages.pageControl->indexOf(page); index >= 0 && pages.pageControl->isTabVisible(index))
        pages.pageControl->setCurrentWidget(page);
}

analysis::DataLoadResult DocumentCommands::runLoadBehindProgressBox(const analysis::DataLoadInput &input,
                                                                   const std::function<void()> &started)
{
    std::atomic<bool> cancelled{false};
    m_loadCancelled = &cancelled;
    data::LoadedDataSet &loaded = m_parts.document.dataSet();
    // The load works on a copy with series of its own: what the window draws meanwhile stays whole.
    data::LoadedDataSet set = loaded;
    set.graphSeries = data::GraphSeries();
    analysis::DataLoadHooks hooks;
    hooks.cancelled = [&cancelled] { return cancelled.load(); };
    hooks.stepStarts = [this](analysis::DataLoadStep step) {
        QMetaObject::invokeMethod(this, [this, step] { setLoadProgressText(pageOfStep(step)); }, Qt::QueuedConnection);
    };
    analysis::DataLoadResult result;
    const std::unique_ptr<QThread> worker(QThread::create([&] { result = analysis::runDataLoad(set, input, hooks); }));
    QEventLoop wait;
    connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    // A load the box's Cancel may end starts from the loop, after the events already waiting (a
    // click on Cancel among them); one it cannot end starts at once.
    if (m_parts.progress && m_parts.progress->cancelShown())
        QTimer::singleShot(0, worker.get(), [&worker] { worker->start(); });
    else
        worker->start();
    // The commands are locked (the caller's guard, from here) and the owner refuses to close
    // until the load ends, so only the box takes input; drive notifications wait for the end as well.
    started();
    Q_EMIT loadHolds(true);
    wait.exec();
    worker->wait();
    Q_EMIT loadHolds(false);
    m_loadCancelled = nullptr;
    if (result.status == analysis::DataLoadStatus::Done) {
        // A load that read neither log leaves the series the plots hold.
        if (!result.detailRead && !result.breathRead)
            set.graphSeries = loaded.graphSeries;
        loaded = std::move(set);
    }
    return result;
}

void DocumentCommands::cancelLoad()
{
    if (m_loadCancelled)
        *m_loadCancelled = true;
}

void DocumentCommands::showLoadedData(analysis::DataLoadResult &load, bool announceEmpty)
{
    const data::LoadedDataSet &set = m_parts.document.dataSet();
    const TranslatedTexts &texts = m_parts.ui.translated();
    m_parts.document.invalidDatesCounted(load.invalidDateCount);
    // The event log's text is made into a document beside the pages' filling; the memo (never on
    // view, the text the calendar page exports) takes it once the pages are filled.
    std::future<QTextDocument *> eventLogText;
    if (m_parts.eventLogFont)
        eventLogText = std::async(std::launch::async, eventLogDocument, load.eventLog.join(QLatin1Char('\n')),
                                  m_parts.eventLogFont(), QThread::currentThread());
    // The views' time axes read the user's country once a log of them is loaded.
    if (set.detailByteCount > 0 || set.breathByteCount > 0) {
        const QString country = englishCountryName();
        if (!country.isEmpty())
            m_parts.userCountryName = country;
    }

    m_parts.pages.showLoaded(load, texts);
    if (eventLogText.valid())
        Q_EMIT eventLogMade(eventLogText.get());

    if (m_parts.progress && m_parts.progress->isShown())
        m_parts.progress->hide();

    if (announceEmpty && set.sessionCount == 0 && set.alarmCount == 0)
        m_parts.ui.message(memoryEmptyMessage(m_parts.ui.messagePrefix(), texts));
    // A device clock gone wrong: the dates it cannot hold are named, and a period too long to count.
    if (announceEmpty && load.period.refused)
        m_parts.ui.message(analysis::periodTooLongMessage(load.period, load.clockDates, texts, m_parts.ui.dateFormat(),
                                                          m_parts.ui.messagePrefix()));
    else if (announceEmpty && load.clockDates.any())
        m_parts.ui.message(analysis::clockDatesMessage(load.clockDates, texts, m_parts.ui.dateFormat(), m_parts.ui.messagePrefix()));

    Q_EMIT layOutRequested(owner());
    m_parts.pages.patient->layOut();

    showDocumentCommands(true);
    m_parts.pages.showLoadedDetail(texts);
}

} // namespace shell
