/*
 * Takes the width from the character count, raises it to the widest hinted row, and caps that
 * raise by the screen.
 */
#include "platform/ConfirmationWidth.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

int confirmationWidth(int widthChars, const QWidget &text, std::initializer_list<const QWidget *> ticks)
{
    const int byCharacters = widthChars * 5 + 100;
    int need = 50 + text.sizeHint().width() + 10;
    for (const QWidget *tick : ticks)
        if (tick)
            need = std::max(need, 50 + tick->sizeHint().width() + 50);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() - 100 : 1000;
    // The cap never cuts the character width: 200 characters give 1100 even where widest is 924.
    return std::min(std::max(byCharacters, need), std::max(widest, byCharacters));
}
