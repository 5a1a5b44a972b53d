// The control panel's read-out: one link session that identifies the device, asks the core what
// the panel shows of it and hands that to the frame and the parts.
#include "therapy/RemoteC.h"
#include "TextRecords.h"

#include <QLabel>
#include <QTimer>

#include <utility>

#include "device/DeviceLinkWindow.h"
#include "device/Download.h"
#include "device/RemoteControls.h"
#include "device/RemotePanelState.h"
#include "device/RemoteReadoutPanel.h"
#include "device/core/DeviceTimings.h"
#include "device/core/FamilyReadout.h"
#include "device/core/RemoteUnitStatics.h"
#include "platform/ColorButton.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"

void TRemote::GetDeviceType()
{
    panelState->identify();
}

QString TRemote::getSerialNoFromDevice()
{
    return session().identification().serial;
}

bool TRemote::GetValuesFromDevice()
{
    device::DeviceSession &session = m_parts.link.session();
    // Whether the window showed the device running, for a change the read-out finds.
    m_runningBeforeReadout = panelState->runningShown();
    startReadout();
    if (!onlineSessionActive && !session.open(panelState->linkPortText())) {
        setWindowColorOnAllValues();
        session.close();
        Timer2->stop();
        communicationErrorMessage();
        return endReadout(false, false, nullptr);
    }
    GetDeviceType();
    // The window shows the device it was opened for; another found on the port closes it.
    if (session.identification().otherDevice)
        return failReadout([this] { panelState->otherDeviceFound(); });
    const bool known = showIdentification(session.readSettingsVersion());
    if (panelState->measurePointCount() == 0)
        return failReadout([this] {
            Label1->setText(T(txt::RemoteDisconnected));
            unitNotConnectedMessage();
        });
    panelState->showConnected(true);
    panelState->showSerialNumber();
    if (connectedModel() == device::DeviceModel::Unknown)
        return failReadout([this] { notAnPeloraMessage(remoteModelCaption); });

    const device::ModelDescriptor &row = connectedDescriptor();
    const device::PanelReadout readout = session.readPanel();
    const device::ReadoutView view = device::readoutView(row, readout, {T(txt::stringOff), T(txt::Main_hour_326), T(txt::Main_hour_325)});
    showReadout(view);
    return endReadout(known && !view.failed, view.running, &view);
}

void TRemote::startReadout()
{
    deviceModel = device::DeviceModel::Unknown;
    deviceMode = 0;
    readoutPanel->startReadout();
    panelState->showConnected(false);
}

// The model's first facts: false when the program is too old for the device's settings.
bool TRemote::showIdentification(std::optional<qint32> settingsVersion)
{
    const device::ReadoutStart start = device::readoutStart(connectedDescriptor(), settingsVersion);
    if (start.programTooOld)
        PCSWUpgradeMessage();
    readoutPanel->showIdentification(start);
    settingsEditor->showIdentification(start);
    if (!remoteOnlyMode())
        panelState->showModelTitle(remoteModelCaption);
    device::remoteUnitStatics().composeRefusals([this](txt::Id r) { return T(r); },
                                                readoutPanel->refusalParts(remoteModelCaption));
    return !start.programTooOld;
}

// The device was not reached or is none the program knows: nothing stands as read.
bool TRemote::failReadout(const std::function<void()> &message)
{
    setWindowColorOnAllValues();
    onlineView->leaveAfterFailedReadout();
    session().close();
    Timer2->stop();
    message();
    return endReadout(false, false, nullptr);
}

void TRemote::showReadout(const device::ReadoutView &v)
{
    deviceMode = v.deviceMode;
    panelState->showRampOn(v.rampOn);
    settingsEditor->showRampAndHumidifier(v);
    settingsEditor->showModeChoices(v.choices);
    if (v.clockGroupsEnabled)
        readoutPanel->enableClockGroups(*v.clockGroupsEnabled);
    settingsEditor->showModeRows(v.rowsOnMode, v.unlocked);
    readoutPanel->showLogRows(v);
    // The values first: they paint the whole group as read, and the mode rows then paint each
    // of their own values by whether it was read.
    settingsEditor->showValues(v);
    settingsEditor->showModeValues(v);
    readoutPanel->showValues(v);

    // Running or stopped.
    readoutPanel->showRunning(v);
    if (v.onlineOffered)
        onlineView->enableShowOnlineBtn(*v.onlineOffered);
    if (!v.running && onlineSessionActive)
        onlineView->endForStoppedDevice();
    settingsEditor->showSwitches(v);
    readoutPanel->enableLogsEdit(v.logsEnabled);
    Connexionbt->setEnabled(!v.running);
    panelState->showRunning(v.runningKnown ? std::optional<bool>(v.running) : std::nullopt);
    settingsEditor->showRunning(v);

    if (!onlineSessionActive)
        session().close();
}

bool TRemote::endReadout(bool result, bool running, const device::ReadoutView *view)
{
    if (result && view)
        settingsEditor->showModeButtons(*view);
    // The compact window's top line names the device before a change found is told over it.
    if (remoteOnlyMode())
        showRemoteOnlyState(running);
    settingsEditor->showReadModel(view, m_runningBeforeReadout);
    return result;
}

void TRemote::setWindowColorOnAllValues()
{
    // Whether the device runs is not known either: neither the running green nor the stopped grey.
    panelState->showRunning(std::nullopt, false);
    settingsEditor->setWindowColorOnAllValues();
    readoutPanel->setWindowColorOnOperatingTime();
    readoutPanel->setWindowColorOnLogsEdit();
    readoutPanel->setWindowColorOnTimeSetting();
}

void TRemote::showRemoteOnlyState(bool running)
{
    Label1->setText(remoteModelCaption + QLatin1Char(' ') + Label5->text());
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    remote_panel::setTextColour(Label1, running ? remote_panel::kRunningGreen : QColor(0xFF, 0, 0));
    onlineView->OnlineBtn->setEnabled(false);
    onlineView->OnlineBtn->hide();
    Zento8Connected->hide();
    Zento8Disconnected->hide();
    const QStringList args = m_parts.commandLine;
    for (int i = 1; i < args.size(); ++i)
        if (args[i].left(9).toLower() == QLatin1String("/caption:"))
            setWindowTitle(QStringLiteral("Pelora - ") + args[i].mid(9));
}

device::DeviceSession &TRemote::session()
{
    return panelState->session();
}

bool TRemote::sessionBusy() const
{
    return panelState->sessionBusy();
}

void TRemote::readAgainAfterErase()
{
    if (!GetValuesFromDevice())
        CloseBtClick(this);
    if (!closing())
        Timer2->start();
}
