#pragma once
// The control panel: looks at and changes the device on the serial port; the settings window of
// the device. The window holds the frame (the model line, the port, Refresh and Close) and the
// read-out session, and owns the shared state and the three parts it wires together by their
// signals: the read-out panel (hour counters, logs, clock and their commands), the settings
// editor and the online view.
#include "TextRecords.h"
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>

#include <functional>
#include <optional>

#include "device/RemoteDialogs.h"
#include "device/RemotePanelState.h"
#include "device/core/DeviceModel.h"
#include "device/core/MeasurePointCatalogue.h"
#include "device/core/ModelTable.h"
#include "shell/core/ConfigState.h"
#include "shell/core/UiServices.h"
#include "therapy/core/RemoteLayout.h"
#include "therapy/core/SettingsEffects.h"

class BoundDeviceLink;
class DeviceDownload;
class QCheckBox;
class QLabel;
class QMessageBox;
class QScrollArea;
class QTimer;
class RemoteReadoutPanel;
class RemoteSettingsEditor;
class RemoteOnlineView;
namespace platform {
class ColorButton;
}
namespace device {
class DeviceSession;
struct ReadoutView;
}

// The port chooser and the tick-box confirmation are the remote unit's (RemoteDialogs).
class TRemote : public QDialog, public RemoteDialogs {
    Q_OBJECT
public:
    // The main window's menu entries whose captions the panel shows.
    enum class MenuEntry { RemoteControl, SerialPort, CloseFile, OpenFlashCard };

    // The program's own objects the panel works with, given once and kept by reference. The texts
    // (the menus' captions among them), the language, the date format, the model's caption that
    // heads the messages, the card folder as known and the messages come through the UiServices.
    struct Parts {
        // The program's arguments, without the program name.
        QStringList commandLine;
        // The theme's window colour (the program's, which the user may change), read when the
        // panel is dressed.
        const QColor &windowColour;
        // The serial port the device is on: a port chosen is the program's and the ini keeps it
        // (a failed write told).
        QString &serialPort;
        // The model's caption that heads the messages, the memory card's folder, the ini.
        ConfigState &config;
        // The one session every device command goes through.
        BoundDeviceLink &link;
        // The download: its erase wait holds the session; a write here starts its lock-out; an
        // erase here is noted in its document.
        DeviceDownload &download;
    };

    TRemote(const shell::UiServices &ui, const Parts &parts, QWidget *parent);
    ~TRemote() override;

    // ---- frame and lifecycle ----
    void FormCreate(QObject *sender);
    void FormClose(QObject *sender);
    void CloseBtClick(QObject *sender);
    void ConnexionBtClick(QObject *sender);
    void Timer2Timer(QObject *sender);
    void FontColor();
    void LocalizeWindow();
    // Places every control of the window for its size, mode and texts.
    void FormResize(QObject *sender);

    // ---- identification and read-out ----
    void GetDeviceType();
    QString getSerialNoFromDevice();
    // One link session that identifies the device and fills every part from it; false when
    // the window is to close.
    bool GetValuesFromDevice();

    // ---- ports and messages (the shared state composes the device's) ----
    void COMButtonClick(QObject *sender);
    void unitNotConnectedMessage();
    void notAnPeloraMessage(const QString &identification);
    void otherDeviceMessage(const QString &found, const QString &work);
    void communicationErrorMessage();
    void dateTimeErrorMessage(const QString &caption);
    void PCSWUpgradeMessage();

    // ---- the shared state and the parts ----
    RemotePanelState *panelState = nullptr;
    RemoteReadoutPanel *readoutPanel = nullptr;
    RemoteSettingsEditor *settingsEditor = nullptr;
    RemoteOnlineView *onlineView = nullptr;

    // ---- what the parts share ----
    QString remotePortName;
    QString &remoteModelCaption;
    int connectResult = 0;
    QMessageBox *connectingDialog = nullptr;
    QColor buttonShade;
    QColor remoteTextColour;
    device::MeasurePointCatalogue MeasurePointCatalogue;
    // Kept by the remote unit for the whole run.
    device::DeviceModel &deviceModel;
    bool &onlineSessionActive;
    int &deviceMode;

    // The controls stand on one widget that scrolls when the window is smaller than they need.
    QScrollArea *panelScroll = nullptr;
    QWidget *panelControls = nullptr;

    // Controls of the frame, by their given names.
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Zento8Connected = nullptr;
    QLabel *Zento8Disconnected = nullptr;
    QLabel *OnOffRemote = nullptr;
    QLabel *Ramplabel = nullptr;
    platform::ColorButton *COM1bt = nullptr;
    platform::ColorButton *Connexionbt = nullptr;
    platform::ColorButton *Closebt = nullptr;
    QTimer *Timer2 = nullptr;

    QString T(txt::Id record) const;
    // A menu entry's caption in the interface language, without its keyboard letter.
    QString menuCaption(MenuEntry entry) const;
    // The first program argument is exactly "/Remote".
    bool remoteOnlyMode() const;
    device::DeviceModel connectedModel() const { return deviceModel; }
    const device::ModelDescriptor &connectedDescriptor() const { return device::modelDescriptor(connectedModel()); }
    bool closing() const;
    // The title names the menu entry and the model caption.
    void showModelTitle(const QString &caption);
    // No value shown stands as read from the device: the device is not reached.
    void setWindowColorOnAllValues();
    // The client height the screen's free area leaves for the window, frame counted.
    int screenClientHeight() const;
    QSize screenClientSize() const;
    // Where the row of buttons under the groups ends.
    int buttonsBottom() const;
    // The least client size at which no control stands on another, as last laid out.
    QSize leastClientSize() const { return m_leastClient; }

    device::DeviceSession &session();
    bool sessionBusy() const;

    // Runs FormClose once, however the window was closed.
    void finishClose();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<bool> m_runningBeforeReadout;
    void buildControls();
    // The shared state's and the parts' signals answered by the frame.
    void connectParts();
    void takeFrameStep(RemotePanelState::FrameStep step);
    // The header as the shared state shows the device.
    void showHeader(RemotePanelState::HeaderItem item);
    void showRunning(std::optional<bool> running, bool withPicture);
    void showRampOn(bool on);
    void showSerialNumber(const QString &serial);
    // A part's control group takes input or not.
    void enablePartGroup(therapy::ControlGroup group, bool on);
    void readAgainAfterErase();
    void closePanel();
    void buildTitleLine();
    void buildButtons();
    void buildTimers();
    void buildScrollArea();
    // The layout's view of the controls as they are now.
    therapy::RemoteLayoutInput layoutInput(const therapy::RemoteControls<QWidget *> &controls) const;
    // The scrolled widget's size: the room the area gives, at least the least size.
    QSize scrolledContentSize(QSize least) const;
    void applySizeBounds(const therapy::RemoteLayoutResult &layout);
    // The window and its frame moved whole onto its screen's free area.
    void keepOnScreen();
    void connectHandlers();
    void createConnectingDialog();
    void applyTheme();
    void openFirstReadout();
    void applyRemoteOnlyMode();
    void showRemoteOnlyState(bool running);
    // Steps of the read-out session.
    void startReadout();
    bool showIdentification(std::optional<qint32> settingsVersion);
    bool failReadout(const std::function<void()> &message);
    void showReadout(const device::ReadoutView &view);
    bool endReadout(bool result, bool running, const device::ReadoutView *view);
    void setWaitCursor(bool on);
    // A port chosen becomes the program's and the ini's.
    void storePort(const QString &port);

    shell::UiServices m_ui;
    Parts m_parts;
    bool m_placing = false;
    bool m_waitCursor = false;
    QSize m_leastClient;
    bool m_positionTaken = false;
    // What the least size was found for, the window's size aside.
    therapy::RemoteLayoutInput m_leastFor;
};

// The one remote window while it exists.
extern QPointer<TRemote> Remote;
