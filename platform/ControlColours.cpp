// A control's colours as the window's theme sets them.
#include "platform/ControlColours.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "platform/ColorButton.h"
#include "platform/plot/Tsp_XYPlot.h"

namespace platform {

void setTextColour(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    if (auto *plotControl = qobject_cast<Tsp_XYPlot *>(w)) {
        plotControl->setFontColor(colour);
        // A plot takes the colour through its own setter alone; its palette stays untouched.
        return;
    }
    // No return here: a colour button gets its own colour and the palette entries below as well.
    if (auto *b = qobject_cast<ColorButton *>(w))
        b->setTextColour(colour);
    QPalette pal = w->palette();
    // The disabled group is left out, so a disabled control keeps its own text colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(group, role, colour);
    w->setPalette(pal);
}

void setFace(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    if (auto *b = qobject_cast<ColorButton *>(w)) {
        b->setFaceColour(colour);
        return;
    }
    QPalette pal = w->palette();
    // Without a group named, the colour goes to all of them, disabled included.
    pal.setColor(QPalette::Button, colour);
    w->setPalette(pal);
}

} // namespace platform
