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

// Puts each text on the control of window that has its objectName; controls that do not
// exist (yet) are skipped, and so are those inside leftTo, which words its own.
void applyControlTexts(QWidget *window, const QList<ControlText> &texts, const QWidget *leftTo = nullptr);
