#pragma once
// What the report window and the report's writer are given.
#include <QString>

#include "reports/ReportParts.h"
#include "shell/PageSet.h"
#include "shell/WindowServices.h"

class QWidget;
class TMainForm;

// What the program gives the report window and the report's writer, read from the page set and
// the parts as they are now.
reports::ReportProgram reportProgram(const shell::ReportParts &parts);
// The same for the window's report commands.
reports::ReportProgram reportProgram(TMainForm &f);

namespace shell {

// The caption of a page of either of the window's tab controls.
QString pageCaption(const TMainForm &f, QWidget *page);

} // namespace shell
