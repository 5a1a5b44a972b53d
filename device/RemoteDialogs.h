#pragma once
// The small themed windows the remote unit builds itself: the port chooser and the tick-box
// confirmation.
#include <QDialog>

#include "shell/core/Message.h"

namespace platform {
class ColorButton;
}

// Window colour, text colour, centred on the desktop, the close box only; the icon at 10,25.
void dressRemoteDialog(QDialog &dialog, const QString &caption, QSize size, shell::MessageIcon icon);
// A button in the theme's button colour that ends the dialog with result.
platform::ColorButton *addRemoteDialogButton(QDialog &dialog, const QString &text, int result, const QRect &geometry,
                                             const char *name);
