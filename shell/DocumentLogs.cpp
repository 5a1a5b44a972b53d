// The days of the detail and breath logs grouped again after new settings, the session trees'
// texts; the plot series that draw the decoded points are the page set's.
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
    shell::UiServices texts;
    texts.texts = &translatedTexts;
    return shell::sessionTreeTexts(document, texts, programSettings);
}

void TMainForm::bindGraphSeries()
{
    pageSet.bindSeries();
}

void TMainForm::showGraphSeriesStates()
{
    pageSet.showSeriesStates();
}
