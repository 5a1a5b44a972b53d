// What the program gives the report, read from the parts as they are when the report is made.
#include "shell/ReportCommand.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

#include "analysis/Clips.h"
#include "shell/core/MenuAccelerators.h"
#include "platform/ShellOpen.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWriter.h"
#include "reports/core/ReportFrame.h"
#include "shell/PageSet.h"
#include "shell/ExclusiveWork.h"
#include "shell/ThemeColours.h"

// Reads the page set, theme, settings and clips afresh at each call, so a caller gets the captions
// and colours of that moment and need not keep the result.
reports::ReportProgram reportProgram(const shell::ReportParts &parts)
{
    const shell::PageSet &pages = parts.page.pages;
    // The owner is the top-level window that holds the page control, or null without one. The
    // settings caption comes from the parts' own function when one is set, else from the
    // SettingsMenu text; either way plainCaption turns the menu text into a plain caption.
    return reports::ReportProgram{.owner = pages.pageControl ? pages.pageControl->window() : nullptr,
                                  .colours = parts.page.theme,
                                  .settings = parts.page.settings,
                                  .fonts = parts.fonts,
                                  .settingsCaption = shell::plainCaption(parts.settingsCaption ? parts.settingsCaption()
                                                                                              : parts.page.ui.text(txt::SettingsMenu)),
                                  .clips = parts.clips,
                                  .clipsIcon = shell::toolIcon(84)};
}
