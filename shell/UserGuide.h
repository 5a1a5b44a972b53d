#pragma once
#include <QString>

class TMainForm;

namespace shell {

// Writes the two-page user guide of the window's current language and data to path;
// false when it could not be written.
bool writeUserGuide(TMainForm &f, const QString &path);

} // namespace shell
