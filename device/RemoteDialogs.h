#pragma once
// The small themed windows the remote unit builds itself: the port chooser and the tick-box
// confirmation.
#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

#include "TextRecords.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

namespace platform {
class ColorButton;
}

// What these windows take from the main window, as it is when they open: the program's face (its
// texts, language and messages) and its colours. The main window sets it while it exists; without
// it they keep the style's colours and their English texts.
struct RemoteDialogHost {
    // No main window.
    RemoteDialogHost() = default;
    explicit RemoteDialogHost(const shell::UiServices &ui) : ui(ui) {}

    struct Colours {
        QColor window;
        QColor text;
        QColor shade;
    };
    // The texts of the interface language, its language and the messages; none without a main window.
    std::optional<shell::UiServices> ui;
    // The window the confirmation stands over.
    std::function<QWidget *()> owner;
    std::function<Colours()> colours;
};
// An empty host stands for no main window.
void setRemoteDialogHost(RemoteDialogHost host);
const RemoteDialogHost &remoteDialogHost();

// Window colour, text colour, centred on the desktop, the close box only; the icon at 10,25.
void dressRemoteDialog(QDialog &dialog, const QString &caption, QSize size, shell::MessageIcon icon);
// A button in the theme's button colour that ends the dialog with result.
platform::ColorButton *addRemoteDialogButton(QDialog &dialog, const QString &text, int result, const QRect &geometry,
                                             const char *name);
