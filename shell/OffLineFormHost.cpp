/*
 * Fills the offline form's parts from the program window's; the colours and config pointers are
 * dereferenced unchecked, so both must be set.
 */
#include "shell/OffLineFormHost.h"

#include "shell/ThemeColours.h"

TOffLineForm::Parts offLineFormParts(const shell::DeviceRoomParts &parts)
{
    const ThemeColours &colours = *parts.colours;
    return TOffLineForm::Parts{.windowColour = colours.windowColour,
                               .textColour = colours.textColour,
                               .shadeColour = colours.shadeColour,
                               .config = *parts.config};
}
