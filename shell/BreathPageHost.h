#pragma once
// What the breath view asks of the main window, answered by it.
#include "analysis/BreathPage.h"

class TMainForm;

BreathPage::Host breathPageHost(TMainForm &f);
