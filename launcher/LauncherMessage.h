#pragma once
#include <QString>

// The launcher's only window: an error message captioned "Error".
void showLauncherMessage(const QString &text);
