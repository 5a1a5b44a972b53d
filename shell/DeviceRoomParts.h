#pragma once
// What the device room's windows (the download, the control panel and its dialogs, the card
// import, the offline settings window) take of the program window, part by
// part: the document, the face (UiServices), the settings and holders they read and keep, the
// commands whose captions they show, the window's progress view, the window the dialogs stand
// over (a function), and the prompts and document steps they run. Each host is built from these
// parts, so none of them holds the window or a widget of it.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "data/core/Document.h"
#include "platform/core/ProgressView.h"
#include "shell/core/ConfigState.h"
#include "shell/core/DocumentSteps.h"
#include "shell/core/Message.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/UiServices.h"

class BoundDeviceLink;
class DeviceDownload;
class QAction;
class QWidget;
struct ThemeColours;

namespace shell {

struct DeviceRoomParts {
    data::Document *document = nullptr;
    UiServices ui;
    // The language, the message prefix, the ini and the card folder.
    ConfigState *config = nullptr;
    const ThemeColours *colours = nullptr;
    const ProgramSettings *settings = nullptr;
    // The serial port the device is on.
    QString *serialPort = nullptr;
    // The program's arguments, without the program name.
    QStringList commandLine;
    // What the dialogs stand over; it takes no input while a card is read.
    std::function<QWidget *()> window;

    // The commands the device room answers, and those whose captions or hints it shows.
    QAction *downloadCommand = nullptr;
    QAction *remoteCommand = nullptr;
    QAction *portCommand = nullptr;
    QAction *cardCommand = nullptr;
    QAction *saveCommand = nullptr;
    QAction *saveAsCommand = nullptr;

    // The window's progress box of the transfers and long loads, and the lock of its menus, tool
    // bar and pages while a download, the erase wait or a card import runs.
    platform::ProgressView *progress = nullptr;

    // The device link and the download, once made (the control panel's session and lock-out).
    BoundDeviceLink *deviceLink = nullptr;
    DeviceDownload *download = nullptr;

    // The prompts and the document's steps the download and the card import run: the window's
    // themed prompts and document commands; a test gives its own.
    DocumentPrompts *prompts = nullptr;
    DocumentSteps *steps = nullptr;

    // The window the dialogs stand over, none when none was given.
    QWidget *owner() const { return window ? window() : nullptr; }
};

} // namespace shell
