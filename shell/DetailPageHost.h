#pragma once
// What the Detail page asks of the main window, answered by it.
#include "analysis/DetailPage.h"

class TMainForm;

DetailPage::Host detailPageHost(TMainForm &f);
// What the time axes' tick labels read of the window.
graphviews::TickContext tickContext(const TMainForm &f);
