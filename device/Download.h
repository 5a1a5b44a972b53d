#pragma once
// The download command: identify the device, ask for the patient's name and the logs to fetch,
// fetch them block by block into the loaded data set and a new data file, then offer to erase
// the device's logs. The window it stands in answers what it asks through its Host.
#include <QObject>
#include <QString>

#include <functional>

#include "TextRecords.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceSteps.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

class BoundDeviceLink;
class QLabel;
class QMessageBox;
class QPushButton;
class QTimer;
class QWidget;
class StatusWindow;
namespace data {
class Document;
}

class DeviceDownload : public QObject {
    Q_OBJECT
public:
    // The window's progress box, which the card import and the file load show too.
    struct ProgressBox {
        QMessageBox *box = nullptr;
        QLabel *hourGlass = nullptr;
        QLabel *text = nullptr;
        QPushButton *cancel = nullptr;
    };

    // What the download asks of the window it stands in, as it is when it asks. The texts (the
    // command's caption among them), the model's caption that heads the messages and the messages
    // come through the UiServices, the data set and the firmware through the document.
    struct Host {
        // The serial port the device is on.
        std::function<QString()> portName;
        // The port chooser, for a port set that names none: true when a port was chosen (and kept).
        std::function<bool()> choosePort;
        // The patient's name with the patients of the database to choose from: Ok, else cancelled.
        std::function<shell::MessageAnswer(QString &name, const QString &caption, const QString &prompt)> askPatientName;
        // The logs to fetch: Yes or No go on. An unticked log's byte count is set to 0.
        std::function<shell::MessageAnswer(const QString &text, const QString &detailTick, const QString &breathTick,
                          const QString &caption, int widthChars, bool breathLog, qint32 &detailBytes,
                          qint32 &breathBytes)>
            askLogs;
        // The tool bar's names of the patient and of the device's serial number.
        std::function<void(const QString &name)> showPatientName;
        std::function<void(const QString &serial)> showSerialNumber;
        std::function<void()> showPatientPage;
        // The model the identification text names, taken as the loaded data's; its capabilities.
        std::function<device::CapabilityFlags(const QString &identification)> identify;
        // A usage log of this size or less is empty.
        std::function<int()> minUsageLogBytes;
        // Offers to save what would be lost: false when the user cancelled.
        std::function<bool()> mayClearData;
        // The loaded data and the patient's fields emptied.
        std::function<void()> clearData;
        // The logs taken decoded and shown as a loaded file.
        std::function<void()> showDownloaded;
        // The data written to path (its failure told); the window then names the file.
        std::function<bool(const QString &path)> writeFile;
        // The power timeouts that may interrupt a download of this length, told.
        std::function<void(int seconds)> warnPowerTimeouts;
        std::function<ProgressBox()> progressBox;
        // Menus, tool bar and pages stop taking input while a download or the erase wait runs.
        std::function<void(bool locked)> lockWindow;
        // The device's logs were erased in this run.
        std::function<void()> noteLogsErased;
    };

    // Its timers and status window are the window's children, as the window's own were.
    DeviceDownload(data::Document &document, shell::UiServices ui, Host host, BoundDeviceLink &link, QWidget *window);

    // The command from the menu or the tool bar.
    void run();
    // The progress box's Cancel: the transfer stops after the exchange under way.
    void cancel();
    // The erase wait holds the link.
    bool eraseWaiting() const;
    // A write of the remote window keeps downloads off for a while.
    void startLockOut();
    void stopLockOut();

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

    data::Document &m_document;
    shell::UiServices m_ui;
    Host m_host;
    BoundDeviceLink &m_link;
    bool m_cancelRequested = false;
    // The erase wait: the command as the device took it.
    device::LogEraseWait m_eraseWait;
    int m_eraseSecondsLeft = 0; // shown by the count-down
};
