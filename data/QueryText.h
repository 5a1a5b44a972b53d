#pragma once
#include <QString>

// The text query used for passwords: a caption, the prompt "Enter password" in the interface
// language (whatever prompt is passed), an edit that shows '*' in password mode, OK and
// Cancel. True when confirmed; value then holds the text typed, otherwise it is unchanged.
bool QueryText(const QString &caption, const QString &prompt, QString &value, bool passwordMode);
