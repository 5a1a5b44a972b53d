#pragma once
// What the device room's windows (the download, the control panel and its dialogs, the card
// import, the offline settings window) take of the program window, part by
// part: the document, the face (UiServices), the settings and holders they read and keep, the
// controls whose captions or names they show, and the prompts and document steps they run.
// Each host is built from these parts, so none of them holds the window.
#include <QList>
#include <QString>
#include <QStringList>

#include "data/core/Document.h"
#include "shell/core/ConfigState.h"
#include "shell/core/DocumentSteps.h"
#include "shell/core/Message.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/UiServices.h"

class BoundDeviceLink;
class DeviceDownload;
class PatientPage;
class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QTabWidget;
class QToolButton;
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
    // The least usage log worth decoding for the model named, and whether this run erased a device's logs.
    int *minUsageLogBytes = nullptr;
    bool *logsErasedThisRun = nullptr;
    // The program's arguments, without the program name.
    QStringList commandLine;
    // What the dialogs stand over; it takes no input while a card is read.
    QWidget *window = nullptr;

    // The commands the device room answers, and those whose captions or hints it shows.
    QAction *downloadCommand = nullptr;
    QAction *remoteCommand = nullptr;
    QAction *portCommand = nullptr;
    QAction *cardCommand = nullptr;
    QAction *saveCommand = nullptr;
    QAction *saveAsCommand = nullptr;

    // The tool bar's names of the patient and the device; the pages and the patient page.
    QLabel *patientLabel = nullptr;
    QLabel *serialLabel = nullptr;
    QTabWidget *pages = nullptr;
    PatientPage *patientPage = nullptr;

    // The progress box of the transfers and long loads.
    QMessageBox *progressBox = nullptr;
    QLabel *hourGlass = nullptr;
    QLabel *progressText = nullptr;
    QPushButton *progressCancel = nullptr;
    // Menus, tool bar and pages: they take no input while a download or the erase wait runs.
    QList<QWidget *> lockedWhileBusy;

    // The device link and the download, once made (the control panel's session and lock-out).
    BoundDeviceLink *deviceLink = nullptr;
    DeviceDownload *download = nullptr;

    // The prompts and the document's steps the download and the card import run: the window's
    // themed prompts and document commands; a test gives its own.
    DocumentPrompts *prompts = nullptr;
    DocumentSteps *steps = nullptr;
};

} // namespace shell
