#pragma once
// What the Detail page asks, answered from the page set and the parts it reads.
#include "analysis/DetailPage.h"
#include "shell/PageSet.h"

class TMainForm;

DetailPage::Host detailPageHost(const shell::PageParts &parts);
// The host over the window's page set and parts.
DetailPage::Host detailPageHost(TMainForm &f);

namespace shell {

// The window's page set with the window's document, texts, settings, theme and country.
PageParts pageParts(TMainForm &f);

} // namespace shell
