#pragma once
// The main window's menus reached from the keyboard: letters on every caption, F10, and the
// desktop's standard shortcuts.
class QMainWindow;
class QMenu;
class QMenuBar;

namespace shell {

// Marks a keyboard letter on each caption of the menu bar and of every menu below it, each
// letter unique within its menu. Called after every change of the captions' language.
void markMenuAccelerators(QMenuBar *bar);

// F10 opens the first menu of the window's menu bar, as on the desktop's other programs.
void addMenuBarKey(QMainWindow *window);

} // namespace shell
