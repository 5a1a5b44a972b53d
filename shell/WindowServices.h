#pragma once
// The main window's face as the pages, commands and the report take it.
#include "shell/core/UiServices.h"

class TMainForm;

namespace shell {

// The window's texts and state (language, message prefix), read when asked, its message box and
// its report of a failed write.
UiServices uiServices(TMainForm &f);

} // namespace shell
