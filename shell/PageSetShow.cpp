// What the pages show: the decoded data of a load on their pages and tabs, and the pages' words
// in the interface language.
#include "shell/PageSet.h"
#include "TextRecords.h"

#include <QTabWidget>

#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/DataLoad.h"
#include "data/core/LoadedDataSet.h"
#include "data/PatientPage.h"
#include "device/core/ModelTable.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/LanguageFonts.h"
#include "shell/core/TranslatedTextsTable.h"

namespace shell {

namespace {

void setTabShown(QTabWidget *tabs, QWidget *page, bool shown)
{
    tabs->setTabVisible(tabs->indexOf(page), shown);
}

} // namespace

void PageSet::showLoaded(analysis::DataLoadResult &load, const TranslatedTexts &texts)
{
    // The calendar period from the sessions and alarms, its statistics and its plots.
    calendar->showLoaded(load);
    detail->takePeriod(calendar->chosen());
    breath->takePeriod(calendar->chosen());

    setTabShown(pageControl, detail, false);
    setTabShown(pageControl, graphs, false);
    for (QWidget *w : std::initializer_list<QWidget *>{usageProfile, calendar, patient})
        setTabShown(pageControl, w, true);
    pageControl->setCurrentWidget(patient);
    pageControl->show();

    // Each log's view starts from the recording span its days gave, as when the logs are read in turn.
    if (load.detailRead) {
        m_set.recordingStart = load.detailRecording.start;
        m_set.recordingEnd = load.detailRecording.end;
        detail->takeRecordingSpan(load.detailRecording.start, load.detailRecording.end);
        bindSeries();
        showSeriesStates();
        detail->fill();
        breath->showFlowOnLeakPlot(true);
        pageControl->setCurrentWidget(patient);
    }
    if (load.breathRead) {
        m_set.recordingStart = load.breathRecording.start;
        m_set.recordingEnd = load.breathRecording.end;
        bindSeries();
        showSeriesStates();
        breath->showDays();
        if (load.dataSummary)
            dataSummary->fill(*load.dataSummary);
        else
            dataSummary->fill();
        breath->fillTree();
        pageControl->setCurrentWidget(patient);
    }

    usageProfile->showColumnHeads(texts);

    graphsControl->setVisible(load.breathRead);
    setTabShown(pageControl, graphs, load.breathRead);
    setTabShown(pageControl, detail, load.detailRead);
}

void PageSet::showLoadedDetail(const TranslatedTexts &texts)
{
    if (m_set.detailByteCount <= 0)
        return;
    const DetailPlotCaptions captions = detailPlotCaptions(texts, m_set.model(), true);
    detail->showAxisCaptions(captions.flow, captions.third);
    breath->showSpO2Caption();
    // Default axes, the leak series' plot and both oximetry panels.
    breath->updateOximetryPanel(detail->showLoaded());
}

void PageSet::retranslate(const TranslatedTexts &texts, const TranslationContext &context)
{
    // The tabs are the set's own: each page's caption on its tab, on the page control or on the
    // Graphs page's inner control.
    const std::pair<QWidget *, PageTab> tabs[] = {
        {patient, PageTab::Patient}, {calendar, PageTab::Calendar}, {usageProfile, PageTab::UsageProfile},
        {detail, PageTab::Detail},   {graphs, PageTab::Graphs},     {breath, PageTab::TherapyGraphs},
        {dataSummary, PageTab::DataSummary}};
    for (const auto &[page, tab] : tabs)
        for (QTabWidget *control : {pageControl, graphsControl})
            if (const int index = control->indexOf(page); index >= 0)
                control->setTabText(index, pageTabCaption(tab, texts));
    patient->retranslate(texts, context);
    calendar->retranslate();
    usageProfile->retranslate(texts, context);
    detail->retranslate();
    breath->retranslate();
}

} // namespace shell
