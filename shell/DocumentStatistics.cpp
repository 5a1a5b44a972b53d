// The statistics of the loaded data as the main window hands them to its pages and the report:
// the settings and texts they read, the usage profile's set-up, and the window statistics of
// the detail and breath views.
#include "shell/MainForm.h"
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

void TMainForm::setupUsageProfileGrid()
{
    if (Tabserv->tipPopup())
        return;
    Tabserv->setUp();
    // The Copy command copies what the calendar's statistics show.
    connect(BtnCopyClib, &QToolButton::clicked, Tabuse, &CalendarPage::copySummary);
}

QString TMainForm::shortDateFormat() const
{
    return translatedTexts.languageDateFormat;
}

analysis::TipContext TMainForm::tipContext() const
{
    analysis::TipContext c;
    c.record = [this](txt::Id record) { return recordText(record); };
    c.settingsCaption = withoutAmpersands(recordText(txt::SettingsMenu));
    c.dateFormat = shortDateFormat();
    c.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    c.firmwareText = document.firmware();
    c.firmwareUpdateNotice = translatedTexts.firmwareUpdateText;
    c.alertHighPressureText = translatedTexts.alertHighPressureText;
    c.alertHighLeakageText = translatedTexts.alertHighLeakageText;
    c.model = machineModelFlags;
    c.capabilities = capabilityFlags;
    return c;
}

analysis::DataSummaryInput TMainForm::dataSummaryInput() const
{
    analysis::DataSummaryInput in;
    in.dayRecords = &dayRecords;
    in.period = &periodStats;
    in.minSessionMinutes = statsSettings().minSessionMinutes;
    analysis::DataSummaryTexts &t = in.texts;
    t.dateFormat = shortDateFormat();
    t.date = recordText(txt::date);
    t.maskCaption = Tabpat->maskLabel() ? Tabpat->maskLabel()->text() : recordText(txt::mask) + QLatin1Char(':');
    t.pmax = recordText(txt::PMax);
    t.pmin = recordText(txt::PMin);
    t.abnormalResp = recordText(txt::response);
    t.leakage = recordText(txt::leakage);
    t.ahi = recordText(txt::index);
    t.session = recordText(txt::sessions);
    t.day = recordText(txt::day_abbreviation);
    t.codePage932 = CodePageOfLocale(configState.uiLanguageId) == 932;
    return in;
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
