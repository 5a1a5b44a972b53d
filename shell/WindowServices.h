#pragma once
// The main window's face as the pages, commands and the report take it.
#include "shell/core/UiServices.h"

struct TranslatedTexts;

class TMainForm;

namespace shell {

struct GuideParts;
struct PageParts;

// The window's texts and state (language, message prefix), read when asked, and its themed
// messages (the message box, the reports of a failed write and of a refused value).
UiServices uiServices(TMainForm &f);
// The window's page set with the window's document, texts, settings, theme and country.
PageParts pageParts(TMainForm &f);
// What the user guide and the tutorial read of the window: its document, face and report fonts.
GuideParts guideParts(TMainForm &f);

// Takes the short date of the language that texts name and makes that language Qt's, so that
// Qt's own widgets, dates and numbers speak it (shown and typed numbers take its decimal sign).
void takeInterfaceLanguage(TranslatedTexts &texts);

} // namespace shell
