// The pages' hosts from the parts of the program each reads, and what those parts give them.
#include "shell/PageHosts.h"
#include "TextRecords.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "analysis/DetailPage.h"
#include "analysis/core/PageContexts.h"
#include "data/core/Document.h"
#include "data/core/PatientRules.h"
#include "platform/core/Clock.h"
#include "platform/core/InterfaceNumbers.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/FontNames.h"

namespace shell {

analysis::DataSummaryInput dataSummaryInput(const analysis::PeriodAnalysis &analysis, const analysis::StatsSettings &settings,
                                            const TranslatedTexts &texts, int languageId, const PatientPage &patientPage)
{
    analysis::DataSummaryInput in;
    in.dayRecords = &analysis.dayRecords;
    in.period = &analysis.stats;
    in.minSessionMinutes = settings.minSessionMinutes;
    analysis::DataSummaryTexts &t = in.texts;
    t.dateFormat = texts.languageDateFormat;
    t.date = texts.text(txt::date);
    const std::optional<PatientPage::Caption> mask = patientPage.caption(PatientPage::Field::Mask);
    t.maskCaption = mask ? mask->text : texts.text(txt::mask) + QLatin1Char(':');
    t.pmax = texts.text(txt::PMax);
    t.pmin = texts.text(txt::PMin);
    t.abnormalResp = texts.text(txt::response);
    t.leakage = texts.text(txt::leakage);
    t.ahi = texts.text(txt::index);
    t.session = texts.text(txt::sessions);
    t.day = texts.text(txt::day_abbreviation);
    t.codePage932 = CodePageOfLocale(languageId) == 932;
    return in;
}

} // namespace shell

DataSummaryPage::Host dataSummaryHost(const analysis::PeriodAnalysis &analysis, const ProgramSettings &settings,
                                      const shell::UiServices &ui, const PatientPage &patientPage, const ThemeColours &colours)
{
    DataSummaryPage::Host host;
    host.input = [&analysis, &settings, ui, &patientPage] {
        return shell::dataSummaryInput(analysis, settings.sessions, ui.translated(), ui.languageId(), patientPage);
    };
    host.headerColours = [&colours] { return std::pair{colours.shadeColour, colours.textColour}; };
    return host;
}

Clips::Host clipsHost(const ClipsParts &parts)
{
    Clips::Host host;
    host.pageOnView = [&pages = parts.pages, graphs = parts.graphsPage, graphsPages = parts.graphsPages,
                       detail = parts.detailPage] {
        Clips::Host::Page onView;
        QWidget *page = pages.currentWidget();
        if (!page || !page->isVisible())
            return onView;
        if (page == graphs && graphsPages)
            page = graphsPages->currentWidget();
        onView.page = page;
        onView.cut = detail && page == detail ? detail->clipLeftCut() : 0;
        return onView;
    };
    host.windowColour = [&colours = parts.colours] { return colours.windowColour; };
    return host;
}
