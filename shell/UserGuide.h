#pragma once
// The user guide (two PDF pages written at run time from the program's own icons and texts, so it
// speaks the current language) and the tutorial page, built from the parts they read: the
// document, the face and the report's fonts. The pages, commands and tool bar buttons it names
// are named by their rows in the table of control texts and their pictures by the tool bar's
// description (shell/ToolBarItems.h): no window, page or control is read.
#include <QString>

#include "shell/core/UiServices.h"

struct ReportFontSet;
namespace data {
class Document;
}

namespace shell {

struct GuideParts {
    // The loaded data: the pages the guide lists and the online line follow them.
    const data::Document &document;
    // The texts, the language, the prefix, the messages and the ini.
    UiServices ui;
    // The report's fonts, before the code page of the interface language is applied.
    const ReportFontSet &fonts;
};

// Writes the two-page user guide of the current language and data to path; false when it could
// not be written.
bool writeUserGuide(const GuideParts &parts, const QString &path);
// The Help menu's guide: written beside the program and opened in the PDF viewer; a guide not
// written is said, and so is a guide written with no viewer to show it.
void openUserGuide(const GuideParts &parts);
// The tutorial page beside the program opened in the browser; a missing page is not said, a page
// no browser can show is.
void openTutorial(const GuideParts &parts);

} // namespace shell
