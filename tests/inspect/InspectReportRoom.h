#pragma once
// Where the report command stands the window's pages: the main window shown at 1280 x 860 with
// data loaded gives its page control this place below its menu bar and tool bar (the window's
// tests hold the two alike), so the plots are drawn into the report as a user sees them. And the
// steps of the window's start that word, colour and lay out its pages, for pages made without it
// (the first of them, the language, serves the user guide too).
#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "TextRecords.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/BreathPage.h"
#include "analysis/core/PageContexts.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "platform/core/AppPaths.h"
#include "shell/LanguageFonts.h"
#include "shell/PageSet.h"
#include "shell/ThemeColours.h"
#include "shell/WindowServices.h"
#include "shell/core/FontNames.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/ThemeColours.h"

namespace inspect {

inline constexpr QSize kReportWindowSize(1280, 860);
inline constexpr QRect kReportPageRoom(0, 58, 1280, 802);

// The interface language of the ini and its texts, as the window's first translation sets them,
// and the report's fonts of its code page (the Cyrillic ones written beside the program).
inline void startLanguage(TranslatedTexts &texts, ConfigState &config, ReportFontSet &fonts)
{
    ProgramIni ini(config.iniPath);
    config.uiLanguageId = ini.languageId();
    InitMainTexts(texts);
    if (const QString key = ini.languageKeyText(); !key.isEmpty())
        texts.languageColumnKey = key;
    shell::takeInterfaceLanguage(texts);
    const QString tablePath = QDir(platform::AppPaths::programFolder()).filePath(LanguageTable::fileName());
    LanguageTable::writeBuiltInIfMissing(tablePath);
    LanguageTable table;
    table.load(tablePath);
    translateTexts(texts, table, TranslationInput{texts.languageColumnKey, ini.readSettings().sessions.minTreatmentHours});

    const int codePage = CodePageOfLocale(config.uiLanguageId);
    fonts = reportFontSetFor(codePage);
}

// startLanguage, and the window colour of the ini on window.
inline void startLanguageAndColour(TranslatedTexts &texts, ConfigState &config, ReportFontSet &fonts, ThemeColours &theme,
                                   QWidget &window)
{
    startLanguage(texts, config, fonts);
    const int colour =
        ProgramIni(config.iniPath).file().readInteger(QStringLiteral("Organization"), QStringLiteral("BckColor"), ProgramIni::kDefaultColour);
    theme.windowColour = QColor(::theme::red(colour), ::theme::green(colour), ::theme::blue(colour));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, theme.windowColour);
    window.setPalette(palette);
}

// Pages made and given their controls and plots, worded, coloured and laid out as the window's
// start leaves them, with the settings of the ini; window shown.
inline void showPagesAtStart(shell::PageSet &set, const data::Document &document, const TranslatedTexts &texts,
                             const ConfigState &config, ThemeColours &theme, ProgramSettings &settings, QWidget &window)
{
    set.retranslate(texts, analysis::translationContext(document, set.breath->leakPlotShowsFlow()));
    ApplyLanguageFont(&window, config.uiLanguageId);
    set.showBackground(theme);
    set.showTextColours(theme);
    // The provider's defaults are captions of the language just set.
    settings = ProgramIni(config.iniPath).readSettings();
    set.layOut();
    set.patient->layOut();
    set.usageProfile->showLegend();
    set.patient->showPatient();
    window.show();
    QApplication::processEvents();
}

} // namespace inspect
