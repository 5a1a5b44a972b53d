#pragma once
#include <QList>
#include <QString>

#include "shell/core/TranslatedTextsTable.h"

class QWidget;

// Gives a window and every widget in it the face of the language's code page; size, style
// and colour stay. Windows call it with uiLanguageId when they are created or opened.
void ApplyLanguageFont(QWidget *window, int languageId);

// The installed family that stands for the window face of a code page.
QString languageFontFamily(int codePage);

// Puts each text on the control of window that has its objectName: a window's own controls
// (menus, tool bar, buttons), worded from its rows of the table; controls that do not exist
// (yet) are skipped. A page words its own controls.
void applyControlTexts(QWidget *window, const QList<ControlText> &texts);
