#pragma once
// The main window's face as the pages, commands and the report take it.
#include "shell/core/UiServices.h"

class TMainForm;

namespace shell {

// The window's texts and state (language, message prefix), read when asked, and its themed
// messages (the message box, the reports of a failed write and of a refused value).
UiServices uiServices(TMainForm &f);

} // namespace shell
