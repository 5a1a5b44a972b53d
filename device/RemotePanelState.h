#pragma once
// The control panel's one object that its parts share and every road of the panel passes
// through: the device session and the model it identified, the texts and messages, and what the
// panel shows of the connection. A step of the frame that a part's command takes part in (the
// refresh, the layout, closing, reading the device again) is a signal the frame answers; the
// parts hold this object, never the panel window.
#include "TextRecords.h"
#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "device/core/DeviceSession.h"
#include "device/core/DeviceModel.h"
#include "device/core/ModelTable.h"
#include "shell/core/ConfigState.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

class BoundDeviceLink;
class DeviceDownload;
class QWidget;

class RemotePanelState : public QObject {
    Q_OBJECT
public:
    // What the panel's state is kept in for the whole run: the model's caption, the flags of the
    // model identified, whether the online view holds the link, and the therapy mode shown.
    struct Kept {
        QString &modelCaption;
        device::DeviceModel &model;
        bool &onlineHeld;
        int &deviceMode;
    };

    // A step of the frame that a part's command takes part in.
    enum class FrameStep {
        StopRefresh,
        StartRefresh, // at the interval it has
        Close,        // the re-read stops and the panel closes
        ReadAgain,    // answered with setReadResult
        ReadAgainAfterErase,
        LayOut,
        ShowSettingsAgain,
        MarkValuesUnread, // no value stands as read from the device any more
    };
    // What of the header changed; the frame draws it as the state holds it.
    enum class HeaderItem { Identification, Connection, Running, RunningColour, SerialNumber, RampOn, ModelTitle, Port };

    RemotePanelState(const shell::UiServices &ui, QWidget &host, BoundDeviceLink &link, DeviceDownload &download,
                     ConfigState &config, const QStringList &commandLine, const Kept &kept);

    // The window the parts' controls stand in.
    QWidget &host() { return m_host; }
    const shell::UiServices &ui() const { return m_ui; }

    // ---- the device ----
    device::DeviceSession &session();
    // A device call or an erase wait holds the session: a command does not start.
    bool sessionBusy() const;
    // A settings operation runs: the online view samples nothing meanwhile.
    void setSettingsRunning(bool running) { m_settingsRunning = running; }
    // A settings operation or another device call runs, or the panel closes.
    bool settingsBusy() const { return m_closing || m_settingsRunning || sessionBusy(); }
    // The model of the last identification.
    const device::ModelDescriptor &connectedDescriptor() const;
    device::DeviceModel connectedModel() const { return m_kept.model; }
    // "PeloraK5:", or the identification text of a device the program does not know.
    QString modelCaption() const { return m_kept.modelCaption; }
    // The number of measure points the identification found; 0: no device answered.
    qint16 measurePointCount() const { return m_measurePointCount; }
    // A settings session identified the device: it counts as the panel's identification.
    void noteIdentification(int pointCount);
    // Identifies the device on the open link and names its model; another device than the
    // panel's leaves the panel's model as it was.
    void identify();
    // The session's identification found another device than the panel's: named, and true.
    bool otherDeviceFound();
    // The port text the link is opened with.
    QString linkPortText() const;
    // The online view's link opened on the panel's port.
    bool openLink();
    // The device on the open link identified, shown connected with its serial number; false
    // when no device answered or another one did.
    bool identifyOnOpenLink();
    // The panel shows that no device answered, and says so.
    void noAnswerMessage();
    // A command's session: opened, the device identified and its model shown, the refresh
    // paused. False when the port did not open or no device answered: unread() has painted
    // what the command would change and the message is shown.
    bool openCommandSession(const std::function<void()> &unread);
    // The command's session closed and the refresh resumed; a device lost or swapped while the
    // command asked its question is named, as at the command's start.
    void endCommandSession();
    // The download lock-out starts (a write the download must not read over).
    void startDownloadLockOut();
    // The same after a settings write; one already running is not restarted.
    void startWriteLockOut();

    // ---- the panel as it shows the device ----
    bool remoteOnlyMode() const { return m_remoteOnly; }
    bool closing() const { return m_closing; }
    void setClosing() { m_closing = true; }
    // The online view holds the link open: the other commands neither open nor close it.
    bool onlineHeld() const { return m_kept.onlineHeld; }
    void setOnlineHeld(bool held) { m_kept.onlineHeld = held; }
    // The settings half identifies the model again in its next session; a K1, whose flag the
    // online view would keep, has no online view.
    void forgetIdentifiedModel() { m_kept.model = device::DeviceModel::Unknown; }
    // The therapy mode the panel shows its values in.
    int shownMode() const { return m_kept.deviceMode; }
    // The caption of the port button, the port a session opens.
    QString portCaption() const { return m_portCaption; }
    void showPort(const QString &port);
    // The serial number the panel shows.
    QString serialNumber() const { return m_serialNumber; }
    void showSerialNumber();
    // The panel does not show the device as disconnected.
    bool connectedShown() const { return m_connected; }
    void showConnected(bool connected);
    // Shown running (true) or stopped (false); nothing while it is shown as neither. The picture
    // of the connected device stands beside it, unless only the running state is forgotten.
    std::optional<bool> runningShown() const { return m_running; }
    void showRunning(std::optional<bool> running, bool withPicture = true);
    // No device answered: the panel says so and no value stands as read.
    void showDisconnected();
    // The header's "Ramp on", shown while the device's ramp runs.
    bool rampOnShown() const { return m_rampOn; }
    void showRampOn(bool on);
    // The title names the model caption.
    QString titleCaption() const { return m_titleCaption; }
    void showModelTitle(const QString &caption);
    // The identification text the header shows (empty: none).
    QString identificationText() const { return m_identificationText; }
    void showIdentification(const QString &text);
    // Where the row of buttons under the groups ends, as last laid out.
    int buttonsBottom() const { return m_buttonsBottom; }
    void setButtonsBottom(int bottom) { m_buttonsBottom = bottom; }
    // The client height the screen's free area leaves for the window, frame counted.
    int screenClientHeight() const;
    QSize screenClientSize() const;
    // The face colour of the command buttons and the texts' colour, as the theme gave them.
    QColor buttonFaceColour() const { return m_buttonShade; }
    QColor textColour() const { return m_textColour; }
    void setColours(const QColor &buttonShade, const QColor &textColour);

    // ---- the frame's steps a part asks for ----
    void stopRefresh() { emit frameStepAsked(FrameStep::StopRefresh); }
    // Started again at the interval it has.
    void startRefresh() { emit frameStepAsked(FrameStep::StartRefresh); }
    void setRefreshInterval(int intervalMs) { emit refreshIntervalAsked(intervalMs); }
    // The re-read stops and the panel closes.
    void closePanel() { emit frameStepAsked(FrameStep::Close); }
    // The panel reads the device again and shows it; false when the panel is to close.
    bool readAgain();
    // The frame answers readAgainAsked with what its read-out gave.
    void setReadResult(bool ok) { m_readResult = ok; }
    // Every control placed again for the panel's size.
    void layOut() { emit frameStepAsked(FrameStep::LayOut); }
    // The port button and Refresh take input.
    void enableConnectionButtons(bool on) { emit connectionButtonsEnabled(on); }
    // The panel takes no input while the erase wait runs.
    void setPanelEnabled(bool enabled) { emit panelEnabled(enabled); }
    // The settings are shown again as the device now holds them.
    void showSettingsAgain() { emit frameStepAsked(FrameStep::ShowSettingsAgain); }
    // After the erase wait: the device read again (the panel closes when that fails).
    void readAgainAfterErase() { emit frameStepAsked(FrameStep::ReadAgainAfterErase); }

    // ---- texts and messages ----
    QString T(txt::Id record) const { return m_ui.text(record); }
    // The language table's records, for the messages the core composes.
    std::function<QString(txt::Id)> texts() const { return m_ui.records(); }
    // The language's short date format.
    QString shortDateFormat() const { return m_ui.dateFormat(); }
    QString panelTitle() const;
    // The caption of the connection button, which a refusal names.
    QString connectionCaption() const { return T(txt::update); }
    // The main window's model label that begins a message.
    QString messagePrefix() const { return m_ui.messagePrefix(); }
    // The themed message box; returns the button pressed.
    shell::MessageAnswer message(const shell::Message &m) { return m_ui.message(m); }
    // The tick-box confirmation: Yes when Yes was chosen with the box ticked, else No.
    shell::MessageAnswer confirm(const QString &text, const QString &tickCaption, const QString &caption,
                                 shell::MessageIcon icon, int widthChars);
    void unitNotConnectedMessage();
    void notAnPeloraMessage(const QString &identification);
    void notAnPeloraMessage() { notAnPeloraMessage(modelCaption()); }
    // Another device than the panel's is on the port: found, as messages name it, instead of work.
    void otherDeviceMessage(const QString &found, const QString &work);
    void communicationErrorMessage();

    // ---- the memory card ----
    // The caption of the main window's menu entry that opens the card.
    QString cardMenuCaption() const;
    QString cardFolder() const { return m_ui.cardFolder(); }
    // The card looked for on the drives, its folder kept when found.
    void findCardFolder();
    // The folder the user chose is kept in the program's settings.
    void keepCardFolder(const QString &folder);

signals:
    void frameStepAsked(RemotePanelState::FrameStep step);
    void refreshIntervalAsked(int intervalMs);
    void connectionButtonsEnabled(bool on);
    void panelEnabled(bool enabled);
    void headerShown(RemotePanelState::HeaderItem item);

private:
    shell::UiServices m_ui;
    QWidget &m_host;
    BoundDeviceLink &m_link;
    DeviceDownload &m_download;
    ConfigState &m_config;
    Kept m_kept;
    bool m_remoteOnly = false;
    bool m_closing = false;
    bool m_settingsRunning = false;
    bool m_readResult = false;
    // A command's session found its device: a question of the command may lose it again.
    bool m_commandIdentified = false;
    qint16 m_measurePointCount = 0;
    QString m_portCaption;
    QString m_serialNumber;
    bool m_connected = false;
    std::optional<bool> m_running;
    bool m_rampOn = false;
    QString m_titleCaption;
    QString m_identificationText;
    int m_buttonsBottom = 0;
    QColor m_buttonShade;
    QColor m_textColour;
};
