#pragma once
// The answers to the report window and the report's writer.
#include <QString>

#include "reports/ReportHost.h"
#include "shell/PageSet.h"
#include "shell/WindowServices.h"

class QWidget;
class TMainForm;

// Reads the page set and the parts as they are when the report window or the report's writer asks.
reports::ReportHost reportHost(const shell::ReportParts &parts);
// The report's host of the window's report commands.
reports::ReportHost reportHost(TMainForm &f);

namespace shell {

// The caption of a page of either of the window's tab controls.
QString pageCaption(const TMainForm &f, QWidget *page);

} // namespace shell
