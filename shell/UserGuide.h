#pragma once
// The user guide (two PDF pages written at run time from the program's own icons and texts, so it
// speaks the current language) and the tutorial page, built from the parts they read: the
// document, the face, the report's fonts, the pages whose captions the guide lists and the
// commands and tool bar items it names.
#include <QString>

#include "shell/core/UiServices.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
struct ReportFontSet;
namespace data {
class Document;
}

namespace shell {

class PageSet;

struct GuideParts {
    // The loaded data: the pages the guide lists and the online line follow them.
    const data::Document &document;
    // The texts, the language, the prefix, the messages and the ini.
    UiServices ui;
    // The pages whose tab captions the guide lists.
    const PageSet &pages;
    // The report's fonts, before the code page of the interface language is applied.
    const ReportFontSet &fonts;

    // The Help menu and its guide command, whose captions title the guide and its messages.
    const QMenu *helpMenu = nullptr;
    const QAction *guideCommand = nullptr;
    // The commands and tool bar items the guide names by their captions or hints, with their icons.
    const QMenu *languageMenu = nullptr;
    const QAction *closeCommand = nullptr;
    const QToolButton *quitButton = nullptr;
    const QToolButton *closeButton = nullptr;
    const QToolButton *downloadButton = nullptr;
    const QToolButton *controlPanelButton = nullptr;
    const QToolButton *openButton = nullptr;
    const QToolButton *saveButton = nullptr;
    const QToolButton *sendButton = nullptr;
    const QToolButton *printButton = nullptr;
    const QToolButton *patientDatabaseButton = nullptr;
    const QToolButton *settingsButton = nullptr;
    // The tool bar's pictures of the patient and the device, whose hints the guide repeats.
    const QLabel *patientPicture = nullptr;
    const QLabel *devicePicture = nullptr;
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
