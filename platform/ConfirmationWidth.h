#pragma once
// The width of a tick-box confirmation window.
#include <initializer_list>

class QWidget;

// What the character count gives (5 pixels a character and 100 more), or more where the text
// or a tick caption needs it in the window's font, with the margins the windows keep; at most
// the screen's width less 100. Null ticks are skipped.
int confirmationWidth(int widthChars, const QWidget &text, std::initializer_list<const QWidget *> ticks);
