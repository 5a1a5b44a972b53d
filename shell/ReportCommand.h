#pragma once
// The main window's answers to the report window and the report's writer.
#include <QString>

#include "reports/ReportHost.h"
#include "shell/core/UiServices.h"

class QWidget;
class TMainForm;

// Reads the window's settings, pages and colours as they are when the report window or the
// report's writer asks.
reports::ReportHost reportHost(TMainForm &f);

namespace shell {

// The texts, language, short date and message prefix of the window as they are now, its message
// box and its report of a failed write.
UiServices uiServices(TMainForm &f);

} // namespace shell

namespace shell {

// The caption of a page of either of the window's tab controls.
QString pageCaption(const TMainForm &f, QWidget *page);

} // namespace shell
