#pragma once
// The download command: identify the device, ask for the patient's name and the logs to fetch,
// fetch them block by block into the loaded data set and a new data file, then offer to erase
// the device's logs. It fills the document itself, works with the program's objects given at
// its construction and runs the program's prompts and document steps (shell/core/DocumentSteps.h).
#include <QList>
#include <QObject>
#include <QString>

#include "TextRecords.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceSession.h"
#include "device/core/DeviceSteps.h"
#include "platform/core/ProgressView.h"
#include "shell/core/ConfigState.h"
#include "shell/core/DocumentSteps.h"
#include "shell/core/Message.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/UiServices.h"

class BoundDeviceLink;
class QTimer;
class QWidget;
class StatusWindow;
namespace data {
class Document;
}

class DeviceDownload : public QObject {
    Q_OBJECT
public:
    // The program's own objects the download works with, given once and kept by reference.
    struct Parts {
        // The serial port the device is on: the program's setting, which the port chooser
        // changes and the ini keeps (a failed write told).
        QString &serialPort;
        // The caption a model names heads the program's messages, with the least usage log worth
        // decoding and the run's note of an erase; the ini's path.
        ConfigState &config;
        // The provider whose name the hospital field takes when the settings say so.
        const ProgramSettings &settings;
        // The window's progress box, which the card import and the file load show too, and the
        // lock of its menus, tool bar and pages while a download or the erase wait runs.
        platform::ProgressView *progress = nullptr;
    };

    // Its timers and status window are the window's children, as the window's own were; the
    // window's title names the file the download wrote. The prompts and the document's steps
    // (the save offer, the clearing, the load onto the pages, the note of invalid dates and the
    // file's writing) are the program's, kept by reference.
    DeviceDownload(data::Document &document, shell::UiServices ui, const Parts &parts, shell::DocumentPrompts &prompts,
                   shell::DocumentSteps &steps, BoundDeviceLink &link, QWidget *window);

    // The command from the menu or the tool bar.
    void run();
    // The progress box's Cancel: the transfer stops after the exchange under way.
    void cancel();
    // The erase wait holds the link.
    bool eraseWaiting() const;
    // A write of the remote window keeps downloads off for a while.
    void startLockOut();
    void stopLockOut();

Q_SIGNALS:
    // The tool bar's names of the patient and of the device's serial number (none: a run that
    // left no data names none).
    void patientShown(const QString &name);
    void deviceShown(const QString &serialNumber);
    // Every run ends on the patient page.
    void patientPageWanted();

public:
    // An erase command of a device session, here or in the control panel, is about to go out: the
    // document marks its download's file if it came from that device (false, told, when it cannot:
    // the command does not go out).
    bool logsEraseGoing(const device::LogsEraseStarted &erase);
    // The command went out: started, a K2's is noted for the run and the document learns that its
    // download may be the only copy; plainly refused, the document takes its mark back.
    void logsEraseEnded(const device::LogsEraseStarted &erase, bool started);

    QTimer *Timer1 = nullptr; // end of the erase wait
    QTimer *Timer2 = nullptr; // its count-down
    QTimer *Timer3 = nullptr; // download lock-out after a remote-window write
    StatusWindow *statusWindow = nullptr;
    bool downloadAbortFlag = false;

private:
    class Command;
    void eraseWaitEnded();
    void countDown();
    QString eraseWaitText(int seconds) const;
    // The command's caption in the menu and its tool tip on the tool bar, in the interface language.
    QString commandCaption() const;
    void clearToolbarIdentity();
    // The window's title names the file the download wrote.
    void nameWindow();
    // The document's file renamed since it was `before`: the title and the notes name it anew.
    void followRenamedFile(const QString &before);
    void showPatientPage();
    void lockWindow(bool locked);
    // A port chosen in the chooser becomes the program's and the ini's: false when none was.
    bool choosePort();

    data::Document &m_document;
    shell::UiServices m_ui;
    Parts m_parts;
    shell::DocumentPrompts &m_prompts;
    shell::DocumentSteps &m_steps;
    BoundDeviceLink &m_link;
    bool m_cancelRequested = false;
    // The erase wait: the command as the device took it.
    device::LogErase m_eraseWait;
    int m_eraseSecondsLeft = 0; // shown by the count-down
};
