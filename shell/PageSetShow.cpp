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
    setTabShown(pageControl, detail, false);
    setTabShown(pageControl, graphs, false);
    for (QWidget *w : std::initializer_list<QWidget *>{usageProfile, calendar, patient})
        setTabShown(pageControl, w, true);
    pageControl->setCurrentWidget(patient);
    pageControl->show();

    // The calendar shows the load first and makes its period, the one the pages after it take;
    // each log's page binds the views' curves to the loaded series before it shows its log.
    const analysis::PageLoad shown{load, calendar->chosen(), texts, [this] {
                                       bindSeries();
                                       showSeriesStates();
                                   }};
    for (analysis::DataPage *page : dataPages())
        page->showLoad(shown);
    pageControl->setCurrentWidget(patient);

    graphsControl->setVisible(load.breathRead);
    setTabShown(pageControl, graphs, load.breathRead);
    setTabShown(pageControl, detail, load.detailRead);
}

void PageSet::hideAll()
{
    for (QWidget *w : std::initializer_list<QWidget *>{patient, usageProfile, calendar, detail, graphs})
        setTabShown(pageControl, w, false);
    pageControl->hide();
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
    for (analysis::DataPage *page : dataPages())
        page->retranslate(texts, context);
}

} // namespace shell
