/*
 * Derives a shade and text colours from a window colour, all by the same brightness test.
 */
#include "shell/core/ThemeColours.h"

namespace theme {

bool isLight(int colour)
{
    return 0.30 * red(colour) + 0.59 * green(colour) + 0.11 * blue(colour) > 127.5;
}

int shadeOf(int colour)
{
    const bool light = isLight(colour);
    // On a light colour 200 becomes 160, but a channel of 40 or less rises instead: 30 becomes 70.
    auto move = [light](int c) {
        if (light)
            return c > kShadeStep ? c - kShadeStep : c + kShadeStep;
        return c < 255 - kShadeStep ? c + kShadeStep : c - kShadeStep;
    };
    return colourValue(move(red(colour)), move(green(colour)), move(blue(colour)));
}

int textColourOn(int colour)
{
    return isLight(colour) ? kBlack : kWhite;
}

int labelColourOn(int colour)
{
    return isLight(colour) ? kNavy : kWhite;
}

} // namespace theme
