#pragma once
// Colours of the window and the shades derived from it.
#include <QColor>

struct ThemeColours {
    QColor windowColour;
    QColor textColour;
    QColor shadeColour;
};
