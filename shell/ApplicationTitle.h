#pragma once
// The application's title: the program's name, or the path of the open data file. Messages
// that caption themselves with it read it here; the window system is not given it, since it
// would append it to the title of every window and dialog.
#include <QString>

void setApplicationTitle(const QString &title);
QString applicationTitle();
