// The frame answers its parts: the shared state's and the parts' signals, the header as the
// state shows the device, the port button and the frame's own messages.
#include "therapy/RemoteC.h"
#include "TextRecords.h"

#include <QLabel>
#include <QTimer>

#include "device/RemoteControls.h"
#include "device/RemotePanelState.h"
#include "device/RemoteReadoutPanel.h"
#include "device/core/DownloadMessages.h"
#include "platform/ColorButton.h"
#include "shell/core/MenuAccelerators.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"

// Connects the shared panel state, the settings editor and the online view with the frame, and
// carries out what they ask for. Requests arrive as signals with an enum value; takeFrameStep,
// showHeader and enablePartGroup turn that value into one call each. Header values are not sent
// with the signal but read from panelState when it arrives, so the state has to be set before it
// emits. Timer2 drives the refresh: steps of the state stop and start it, and closing or choosing
// a port stops it first. Most of the message methods only pass their texts on.
void TRemote::connectParts()
{
    RemotePanelState *s = panelState;
    connect(s, &RemotePanelState::frameStepAsked, this, &TRemote::takeFrameStep);
    // QTimer has several setInterval overloads, so the int one is named; the plain address would
    // not compile.
    connect(s, &RemotePanelState::refreshIntervalAsked, Timer2, qOverload<int>(&QTimer::setInterval));
    connect(s, &RemotePanelState::connectionButtonsEnabled, this, [this](bool on) {
        COM1bt->setEnabled(on);
        Connexionbt->setEnabled(on);
    });
    connect(s, &RemotePanelState::panelEnabled, this, &QWidget::setEnabled);
    connect(s, &RemotePanelState::headerShown, this, &TRemote::showHeader);
    connect(settingsEditor, &RemoteSettingsEditor::partGroupEnabled, this, &TRemote::enablePartGroup);
    // The overload without arguments keeps the interval Timer1 already has.
    connect(settingsEditor, &RemoteSettingsEditor::clockStartAsked, readoutPanel->Timer1, qOverload<>(&QTimer::start));
    // The online view is the context object, so the connection ends with it; the frame is passed
    // as the sender.
    connect(settingsEditor, &RemoteSettingsEditor::onlineLeaveAsked, onlineView, [this] { onlineView->OnlineBtnClick(this); });
    connect(onlineView, &RemoteOnlineView::settingsMessageAsked, settingsEditor, &RemoteSettingsEditor::settingsMessage);
}

void TRemote::takeFrameStep(RemotePanelState::FrameStep step)
{
    using Step = RemotePanelState::FrameStep;
    switch (step) {
    case Step::StopRefresh: Timer2->stop(); break;
    case Step::StartRefresh: Timer2->start(); break;
    case Step::Close: closePanel(); break;
    // A signal brings no result back, so the outcome of the read-out is stored in the state for
    // the one who asked.
    case Step::ReadAgain: panelState->setReadResult(GetValuesFromDevice()); break;
    case Step::ReadAgainAfterErase: readAgainAfterErase(); break;
    case Step::LayOut: FormResize(this); break;
    case Step::ShowSettingsAgain: settingsEditor->GetProgram(); break;
    case Step::MarkValuesUnread: setWindowColorOnAllValues(); break;
    }
}

void TRemote::showHeader(RemotePanelState::HeaderItem item)
{
    using Item = RemotePanelState::HeaderItem;
    const RemotePanelState &s = *panelState;
    switch (item) {
    case Item::Identification:
        if (s.identificationText().isEmpty())
            Label1->clear();
        else
            Label1->setText(s.identificationText());
        break;
    case Item::Connection: OnOffRemote->setText(T(s.connectedShown() ? txt::RemoteConnected : txt::RemoteDisconnected)); break;
    // Running and RunningColour hand on the same optional state, empty when it is not known; only
    // the second argument differs.
    case Item::Running: showRunning(s.runningShown(), true); break;
    case Item::RunningColour: showRunning(s.runningShown(), false); break;
    case Item::SerialNumber: showSerialNumber(s.serialNumber()); break;
    case Item::RampOn: showRampOn(s.rampOnShown()); break;
    case Item::ModelTitle: showModelTitle(s.titleCaption()); break;
    case Item::Port: COM1bt->setText(s.portCaption()); break;
    }
}

void TRemote::closePanel()
{
    // The timer stops first, so no refresh tick falls into the closing.
    Timer2->stop();
    CloseBtClick(this);
}

void TRemote::showSerialNumber(const QString &serial)
{
    Label5->setText(serial);
    // The font is copied and only its weight changed, so family and size stay as they were.
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
}

void TRemote::enablePartGroup(therapy::ControlGroup group, bool on)
{
    switch (group) {
    case therapy::ControlGroup::TimeSetting: readoutPanel->enableTimeSetting(on); break;
    case therapy::ControlGroup::OperatingTime: readoutPanel->enableOperatingTime(on); break;
    case therapy::ControlGroup::LogsEdit: readoutPanel->enableLogsEdit(on); break;
    case therapy::ControlGroup::OnlineButton: onlineView->enableShowOnlineBtn(on); break;
    case therapy::ControlGroup::RefreshButton: Connexionbt->setEnabled(on); break;
    // RemoteSettingsEditor::enableGroup emits just the five groups above; a new group for a part
    // needs a case there and here.
    default: break; // the settings editor's own controls
    }
}

void TRemote::showRampOn(bool on)
{
    Ramplabel->setText(on ? T(txt::ramp_on) : QString());
    // The narrow window of the remote-only start has no room for it: its ramp caption tells.
    Ramplabel->setVisible(on && !remoteOnlyMode());
}

QString TRemote::menuCaption(MenuEntry entry) const
{
    switch (entry) {
    case MenuEntry::RemoteControl: return T(txt::control_panel);
    case MenuEntry::SerialPort: return T(txt::setComPort);
    case MenuEntry::CloseFile: return T(txt::close);
    // The text carries accelerator marks, which the caption is to show without.
    case MenuEntry::OpenFlashCard: return withoutAmpersands(T(txt::loaddatafromcard));
    }
    return QString();
}

// ---- the port and the messages ----

void TRemote::COMButtonClick(QObject *)
{
    // No refresh may start while the port dialog is open.
    Timer2->stop();
    // Only a result of 1 shows, connects and stores the port; with another result the old
    // connection goes on.
    if (SerPortClick(remotePortName, shell::MessageIcon::Question, this) == 1) {
        panelState->showPort(remotePortName);
        ConnexionBtClick(this);
        storePort(remotePortName);
    }
    // Connecting can end with the window closing, and a closing window must not get its refresh
    // back.
    if (!closing())
        Timer2->start();
}

void TRemote::unitNotConnectedMessage()
{
    panelState->unitNotConnectedMessage();
}

void TRemote::notAnPeloraMessage(const QString &identification)
{
    panelState->notAnPeloraMessage(identification);
}

void TRemote::otherDeviceMessage(const QString &found, const QString &work)
{
    panelState->otherDeviceMessage(found, work);
}

void TRemote::communicationErrorMessage()
{
    panelState->communicationErrorMessage();
}

void TRemote::dateTimeErrorMessage(const QString &caption)
{
    const QString text = remoteModelCaption + QLatin1Char(' ') + T(txt::wrongdates);
    // The length handed over is the larger of the two: a text of 41 characters and a caption of 12
    // give 40.
    m_ui.message(
        shell::notice(text, caption, shell::MessageIcon::Error, int(std::max(text.size() - 1, caption.size())), 50));
}

void TRemote::PCSWUpgradeMessage()
{
    m_ui.message(device::deviceTooNewMessage([this](txt::Id r) { return T(r); }));
}
