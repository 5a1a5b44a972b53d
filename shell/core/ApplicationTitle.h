#pragma once
// The application's title (the program's name on the task bar, the caption of the standard
// error box): kept here rather than given to the window system as the display name, which it
// would append to the caption of every window and dialog.
#include <QString>

void setApplicationTitle(const QString &title);
QString applicationTitle();
