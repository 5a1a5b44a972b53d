#pragma once
#include <QString>

#include "shell/core/UiServices.h"

class QWidget;

// The text query used for passwords over `parent` (none when there is no window): a caption, the
// prompt "Enter password" in the interface language (whatever prompt is passed), an edit that
// shows '*' in password mode, OK and Cancel, their captions from the face's texts (a text the
// language lacks stands in English). True when confirmed; value then holds the text typed,
// otherwise it is unchanged.
bool QueryText(QWidget *parent, const shell::UiServices &ui, const QString &caption, const QString &prompt, QString &value,
               bool passwordMode);
