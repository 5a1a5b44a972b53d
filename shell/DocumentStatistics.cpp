// The statistics of the loaded data as the main window hands them to its pages and the report:
// the settings and texts they read, and the window statistics of the detail and breath views.
#include "shell/MainForm.h"
#include "shell/PageHosts.h"
#include "analysis/CalendarPage.h"
#include "analysis/UsageProfilePage.h"
#include "TextRecords.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "data/PatientPage.h"
#include "shell/LanguageFonts.h"
#include "shell/core/FontNames.h"
#include "platform/core/LanguageLocale.h"

QString TMainForm::shortDateFormat() const
{
    return translatedTexts.languageDateFormat;
}

analysis::DataSummaryInput TMainForm::dataSummaryInput() const
{
    return shell::dataSummaryInput(periodAnalysis, programSettings.sessions, translatedTexts, configState.uiLanguageId, *Tabpat);
}

analysis::StatsSettings TMainForm::statsSettings() const
{
    return programSettings.sessions;
}

bool TMainForm::isInOximetryRange(double start, double end) const
{
    return analysis::isInOximetryRange(loadedDataSet, start, end);
}

bool TMainForm::hasSpO2InWindow(double start, double end) const
{
    return analysis::hasSpO2InWindow(loadedDataSet, start, end);
}

void TMainForm::findRecordRange(int firstDay, int lastDay, double &start, double &end) const
{
    analysis::findRecordRange(loadedDataSet, firstDay, lastDay, start, end);
}
