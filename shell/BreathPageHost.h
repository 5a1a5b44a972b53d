#pragma once
// What the breath view asks, answered from the page set and the parts it reads.
#include "analysis/BreathPage.h"
#include "shell/PageSet.h"

class TMainForm;

BreathPage::Host breathPageHost(const shell::PageParts &parts);
// The host over the window's page set and parts.
BreathPage::Host breathPageHost(TMainForm &f);
