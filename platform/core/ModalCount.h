#pragma once
#include <QtGlobal>

namespace platform {

// How often a modal window began or ended in this run. A user asked something may have done
// anything meanwhile, a cable moved to another device among it: work that spans a question
// compares the count from before it with the count now.
quint64 modalWindowsCounted();
// Told by the one place a modal window is run, as the window begins and as it ends.
void countModalWindow();

} // namespace platform
