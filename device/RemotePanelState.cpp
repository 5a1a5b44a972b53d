// The control panel's shared object: its device session, identification, messages and card folder.
#include "device/RemotePanelState.h"
#include "TextRecords.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "device/DeviceLinkWindow.h"
#include "device/Download.h"
#include "device/RemoteDialogs.h"
#include "device/core/DownloadMessages.h"
#include "device/core/SerialPortList.h"
#include "shell/core/CardFolder.h"
#include "shell/core/MenuAccelerators.h"

// Keeps what the panel's parts share: the session, the identified model, its caption and the
// values in the header. Each show method stores its value before it emits, so a receiver can
// already read the new one from here. A command runs between openCommandSession and
// endCommandSession: the first stops the refresh, opens the port and identifies the device; the
// second tells of a device lost or swapped meanwhile, closes the link and starts the refresh. Both
// openCommandSession and identifyOnOpenLink rely on identify() for the caption and the point count
// they act on.
RemotePanelState::RemotePanelState(const shell::UiServices &ui, QWidget &host, BoundDeviceLink &link,
                                   DeviceDownload &download, ConfigState &config, const QStringList &commandLine,
                                   const Kept &kept)
    : QObject(&host), m_ui(ui), m_host(host), m_link(link), m_download(download), m_config(config), m_kept(kept),
      m_remoteOnly(!commandLine.isEmpty() && commandLine.first() == QLatin1String("/Remote"))
{
}

device::DeviceSession &RemotePanelState::session()
{
    return m_link.session();
}

bool RemotePanelState::sessionBusy() const
{
    // After the erase command the session stays open with no call running until the wait ends, so
    // callRunning() alone would let another command in.
    return m_link.callRunning() || m_download.eraseWaiting();
}

const device::ModelDescriptor &RemotePanelState::connectedDescriptor() const
{
    return device::modelDescriptor(connectedModel());
}

void RemotePanelState::noteIdentification(int pointCount)
{
    m_measurePointCount = qint16(pointCount);
    // A count of zero leaves the message prefix of the last device that answered.
    if (m_measurePointCount > 0)
        m_config.messagePrefix = m_kept.modelCaption;
}

void RemotePanelState::identify()
{
    const device::DeviceIdentification &id = session().identify();
    // Another device than the window's is named by its message: the window keeps its own.
    if (id.otherDevice) {
        // openCommandSession set the model to Unknown before this call, so it is put back from the
        // session's work device. The caption and the point count stay as they were.
        if (const std::optional<device::WorkDevice> &work = session().workDevice())
            m_kept.model = work->row->model;
        return;
    }
    // Cleared before the answer is checked, so a silent device leaves no caption and
    // unitNotConnectedMessage names no model.
    m_kept.modelCaption.clear();
    m_measurePointCount = id.pointCount;
    // A device that does not answer leaves no model to name.
    if (!id.answered()) {
        showIdentification(QString());
        return;
    }
    // A device that answers without being known does not touch the kept model, which within a
    // command session is then still Unknown.
    if (id.status == device::DeviceIdentification::Status::Known)
        m_kept.model = id.model().model;
    m_kept.modelCaption = id.caption();
    showIdentification(id.text);
    m_config.messagePrefix = m_kept.modelCaption;
}

bool RemotePanelState::otherDeviceFound()
{
    const device::DeviceSession &s = session();
    if (!s.identification().otherDevice)
        return false;
    // The message is shown here, so a caller that gets true has only to stop. Without a work
    // device its name goes in empty.
    otherDeviceMessage(s.identification().name(), s.workDevice() ? s.workDevice()->name : QString());
    return true;
}

QString RemotePanelState::linkPortText() const
{
    return device::remoteLinkPortText(m_portCaption);
}

bool RemotePanelState::openLink()
{
    return session().open(linkPortText());
}

bool RemotePanelState::identifyOnOpenLink()
{
    identify();
    // False covers both a silent device and another device; noAnswerMessage tells them apart and
    // stays quiet for the second.
    if (m_measurePointCount == 0 || session().identification().otherDevice)
        return false;
    showConnected(true);
    showSerialNumber();
    return true;
}

void RemotePanelState::noAnswerMessage()
{
    // Another device is named by the read-out that follows, which closes the window.
    if (session().identification().otherDevice)
        return;
    showIdentification(T(txt::RemoteDisconnected));
    unitNotConnectedMessage();
}

bool RemotePanelState::openCommandSession(const std::function<void()> &unread)
{
    // Stays false on the early returns below, so the endCommandSession that follows does not tell
    // the same failure twice.
    m_commandIdentified = false;
    m_kept.model = device::DeviceModel::Unknown;
    // The refresh stays stopped when this method returns false, so the caller has to call
    // endCommandSession then too.
    stopRefresh();
    if (!session().open(linkPortText())) {
        unread();
        communicationErrorMessage();
        return false;
    }
    identify();
    // Asked before the point count, because identify() returns early for another device and leaves
    // the count of an earlier identification standing.
    if (otherDeviceFound()) {
        unread();
        return false;
    }
    showModelTitle(m_kept.modelCaption);
    if (m_measurePointCount == 0) {
        unread();
        showIdentification(T(txt::RemoteDisconnected));
        showConnected(false);
        unitNotConnectedMessage();
        return false;
    }
    m_commandIdentified = true;
    return true;
}

// The exchange clears the flag while testing it, so one command is told of once.
// otherDeviceFound() shows its own message, and a true answer from it skips the no-answer branch.
void RemotePanelState::endCommandSession()
{
    // The session identified the device again after the command's question; what it found is told.
    if (std::exchange(m_commandIdentified, false) && !otherDeviceFound() && !session().identification().answered()) {
        showIdentification(T(txt::RemoteDisconnected));
        showConnected(false);
        unitNotConnectedMessage();
    }
    // Closed only after the identification above has been read, and before the refresh may use the
    // link again.
    session().close();
    startRefresh();
}

void RemotePanelState::startDownloadLockOut()
{
    m_download.startLockOut();
}

// Unlike startDownloadLockOut, this does not call startLockOut again while Timer3 runs.
void RemotePanelState::startWriteLockOut()
{
    // A lock-out under way runs on from its start.
    if (m_download.Timer3->isActive())
        return;
    m_download.startLockOut();
}

void RemotePanelState::showPort(const QString &port)
{
    m_portCaption = port;
    emit headerShown(HeaderItem::Port);
}

void RemotePanelState::showSerialNumber()
{
    m_serialNumber = session().identification().serial;
    emit headerShown(HeaderItem::SerialNumber);
}

void RemotePanelState::showConnected(bool connected)
{
    m_connected = connected;
    emit headerShown(HeaderItem::Connection);
}

void RemotePanelState::showRunning(std::optional<bool> running, bool withPicture)
{
    m_running = running;
    emit headerShown(withPicture ? HeaderItem::Running : HeaderItem::RunningColour);
}

void RemotePanelState::showDisconnected()
{
    showIdentification(T(txt::RemoteDisconnected));
    showConnected(false);
    emit frameStepAsked(FrameStep::MarkValuesUnread);
}

void RemotePanelState::showRampOn(bool on)
{
    m_rampOn = on;
    emit headerShown(HeaderItem::RampOn);
}

void RemotePanelState::showModelTitle(const QString &caption)
{
    m_titleCaption = caption;
    emit headerShown(HeaderItem::ModelTitle);
}

void RemotePanelState::showIdentification(const QString &text)
{
    m_identificationText = text;
    emit headerShown(HeaderItem::Identification);
}

int RemotePanelState::screenClientHeight() const
{
    return screenClientSize().height();
}

QSize RemotePanelState::screenClientSize() const
{
    const QScreen *screen = m_host.screen() ? m_host.screen() : QGuiApplication::primaryScreen();
    // With no screen to measure, the largest widget size stands for no limit.
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect frame = m_host.frameGeometry();
    // The window's borders and title bar are taken off the free area: a frame of 816 x 639 around
    // a client of 800 x 600 costs 16 x 39, so 1920 x 1040 free leaves 1904 x 1001.
    return screen->availableGeometry().size() - QSize(frame.width() - m_host.width(), frame.height() - m_host.height());
}

void RemotePanelState::setColours(const QColor &buttonShade, const QColor &textColour)
{
    m_buttonShade = buttonShade;
    m_textColour = textColour;
}

bool RemotePanelState::readAgain()
{
    // The result has to be set while the emit runs, so the receiver must be connected directly.
    // With no answer it stays false, which tells the caller that the panel is to close.
    m_readResult = false;
    emit frameStepAsked(FrameStep::ReadAgain);
    return m_readResult;
}

QString RemotePanelState::panelTitle() const
{
    return m_host.windowTitle();
}

shell::MessageAnswer RemotePanelState::confirm(const QString &text, const QString &tickCaption, const QString &caption,
                                               shell::MessageIcon icon, int widthChars)
{
    return RemoteDialogs::AskForConfirmation(text, tickCaption, caption, icon, widthChars);
}

void RemotePanelState::unitNotConnectedMessage()
{
    const QString model = m_kept.modelCaption.isEmpty() ? QString() : m_kept.modelCaption + QLatin1Char(' ');
    const QString text =
        model + T(txt::RemoteNoResponse) + QLatin1Char(' ') + device::portShownName(m_portCaption) + QStringLiteral(". ");
    m_ui.message(shell::notice(text, panelTitle(), shell::MessageIcon::Warning, 50));
}

void RemotePanelState::notAnPeloraMessage(const QString &identification)
{
    const QString text = QStringLiteral("QLXGetModel: ") + identification + QStringLiteral(". ") + T(txt::not_Zento7n);
    m_ui.message(shell::notice(text, panelTitle(), shell::MessageIcon::Error, 50));
}

void RemotePanelState::otherDeviceMessage(const QString &found, const QString &work)
{
    m_ui.message(device::otherDeviceMessage(m_portCaption, found, work, panelTitle(), texts()));
}

void RemotePanelState::communicationErrorMessage()
{
    // When the port does not open for a command, nothing has been identified yet, so this caption
    // comes from an earlier identification.
    const QString head = m_kept.modelCaption + QLatin1Char(' ') + T(txt::failed_open_com);
    const QString caption = panelTitle() + QStringLiteral(" - COM");
    // The cause the system gave for the port that would not open.
    const QString cause = device::portFailureText(session().openError(), texts(), m_ui.languageId());
    const QString text = device::portOpenFailedText(head, m_portCaption, cause);
    m_ui.message(shell::notice(text, caption, shell::MessageIcon::Error, device::portOpenFailedWidth(text, caption), 50));
}

QString RemotePanelState::cardMenuCaption() const
{
    return withoutAmpersands(T(txt::loaddatafromcard)).remove(QLatin1Char('&'));
}

void RemotePanelState::findCardFolder()
{
    m_ui.reportWrite(shell::findCardFolder(m_config), m_config.iniPath);
}

void RemotePanelState::keepCardFolder(const QString &folder)
{
    // Set in the running configuration first, so the folder holds for this run even if storing it
    // fails and is reported.
    m_config.cardFolder = folder;
    shell::SettingsStore &settings = m_ui.settings();
    m_ui.reportWrite(settings.setFlashCard(folder), settings.path());
}
