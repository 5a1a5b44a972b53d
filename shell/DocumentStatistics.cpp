// What the window's own callers read of the pages' statistics and texts: the short date of the
// interface language, the Data Summary page's input and the session trees' texts, each the
// page hosts' function over the window's parts.
#include "shell/MainForm.h"
#include "shell/PageHosts.h"

#include "data/SessionTreeView.h"

QString TMainForm::shortDateFormat() const
{
    return translatedTexts.languageDateFormat;
}

analysis::DataSummaryInput TMainForm::dataSummaryInput() const
{
    return shell::dataSummaryInput(periodAnalysis, programSettings.sessions, translatedTexts, configState.uiLanguageId, *Tabpat);
}

data::TreeTexts TMainForm::sessionTreeTexts() const
{
    shell::UiServices texts;
    texts.texts = &translatedTexts;
    return shell::sessionTreeTexts(document, texts, programSettings);
}
