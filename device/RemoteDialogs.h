#pragma once
// The small themed windows the remote unit builds itself: the port chooser and the tick-box
// confirmation.
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <optional>

#include "TextRecords.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

namespace platform {
class ColorButton;
}

// What these windows take from the main window while it exists: the program's face (its texts,
// language and messages), the window the confirmation stands over and the theme's colours, kept
// by reference (the user may change them) and read when a dialog is dressed. Without a main
// window they keep the style's colours and their English texts.
struct RemoteDialogParts {
    // No main window.
    RemoteDialogParts() = default;
    RemoteDialogParts(const shell::UiServices &ui, QWidget *owner, const QColor &windowColour, const QColor &textColour,
                      const QColor &shadeColour)
        : ui(ui), owner(owner), windowColour(&windowColour), textColour(&textColour), shadeColour(&shadeColour)
    {
    }

    // The texts of the interface language, its language and the messages; none without a main window.
    std::optional<shell::UiServices> ui;
    QPointer<QWidget> owner;
    // The window's, its texts' and the buttons' colours; none without a main window.
    const QColor *windowColour = nullptr;
    const QColor *textColour = nullptr;
    const QColor *shadeColour = nullptr;
};
// Empty parts stand for no main window.
void setRemoteDialogParts(RemoteDialogParts host);
const RemoteDialogParts &remoteDialogParts();

// Window colour, text colour, centred on the desktop, the close box only; the icon at 10,25.
void dressRemoteDialog(QDialog &dialog, const QString &caption, QSize size, shell::MessageIcon icon);
// A button in the theme's button colour that ends the dialog with result.
platform::ColorButton *addRemoteDialogButton(QDialog &dialog, const QString &text, int result, const QRect &geometry,
                                             const char *name);

// The port chooser and the tick-box confirmation, which the control panel and the download ask.
struct RemoteDialogs {
    static QStringList GetComPorts(const QStringList &list);
    // 1 when a port was chosen (written into port), -1 otherwise.
    static int SerPortClick(QString &port, shell::MessageIcon icon, QWidget *owner);
    // Yes when Yes was chosen with the box ticked, No otherwise; needs no open control panel.
    static shell::MessageAnswer AskForConfirmation(const QString &text, const QString &tickCaption, const QString &caption,
                                                   shell::MessageIcon icon, int widthChars);
};
