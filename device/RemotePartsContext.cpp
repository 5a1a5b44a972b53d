// What the online view and the settings editor ask of the panel, answered by the panel.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "device/Download.h"
#include "device/RemoteControls.h"
#include "device/RemoteReadoutPanel.h"
#include "device/core/DeviceTimings.h"
#include "platform/ColorButton.h"
#include "shell/core/CardFolder.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/ProgramIni.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"
#include "therapy/core/OnlineSample.h"
#include "shell/core/TranslatedTexts.h"
#include "therapy/core/SettingsTexts.h"

void TRemote::stopRefresh() { Timer2->stop(); }
// A start while the timer already runs begins the interval anew, so the next refresh comes a whole
// interval after this call.
void TRemote::startRefresh() { Timer2->start(); }
// On a stopped timer this just stores the interval for the next startRefresh; it does not start
// the refresh.
void TRemote::setRefreshInterval(int intervalMs) { Timer2->setInterval(intervalMs); }

// The timer stops before the close handler runs, so no refresh can start while the panel is going
// away.
void TRemote::closePanel()
{
    Timer2->stop();
    CloseBtClick(this);
}

// Runs the whole read-out before it returns. False also covers cases where a device did answer: an
// unknown model, a running K1, or a detail-log model whose settings version is above 1.
bool TRemote::readAgain() { return GetValuesFromDevice(); }

// A K1, whose flag the online view would keep, has no online view.
void TRemote::forgetIdentifiedModel() { deviceModelFlags.clear(); }

// The first row below the button: a top of 300 and a height of 25 give 325.
int TRemote::buttonsBottom() const { return Closebt->y() + Closebt->height(); }

void TRemote::layOut() { FormResize(this); }

void TRemote::enableConnectionButtons(bool on)
{
    COM1bt->setEnabled(on);
    Connexionbt->setEnabled(on);
}

bool TRemote::openLink() { return session().open(linkPortText()); }

// GetDeviceType stores the count tested below, so it has to run first. On false the connection
// text and serial number stay as they were, though the caption and Label1 are already rewritten.
// The link is left open in both cases.
bool TRemote::identifyOnOpenLink()
{
    GetDeviceType();
    if (measurePointCount == 0 || session().identification().otherDevice)
        return false;
    OnOffRemote->setText(T(txt::RemoteConnected));
    showSerialNumber();
    return true;
}

void TRemote::noAnswerMessage()
{
    // Another device is named by the read-out that follows, which closes the window.
    if (session().identification().otherDevice)
        return;
    Label1->setText(T(txt::RemoteDisconnected));
    unitNotConnectedMessage();
}

bool TRemote::settingsBusy() const { return settingsEditor->settingsBusy(); }

void TRemote::settingsMessage(therapy::MessageKind kind) { settingsEditor->settingsMessage(kind); }

// ---- the settings editor ----

bool TRemote::connectedShown() const { return OnOffRemote->text() != T(txt::RemoteDisconnected); }

// The state is read back from the label's text colour and held in no field, so code that recolours
// OnOffRemote also changes this answer. The dark red set by setWindowColorOnAllValues gives
// nullopt.
std::optional<bool> TRemote::runningShown() const
{
    const QColor colour = OnOffRemote->palette().color(QPalette::WindowText);
    if (colour == remote_panel::kRunningGreen)
        return true;
    if (colour == remote_panel::kStoppedGray)
        return false;
    return std::nullopt;
}

void TRemote::showDisconnected()
{
    Label1->setText(T(txt::RemoteDisconnected));
    OnOffRemote->setText(T(txt::RemoteDisconnected));
    setWindowColorOnAllValues();
}

// With a count of 0 the message prefix stays that of the last device that answered, so messages
// can still name it.
void TRemote::noteIdentification(int pointCount)
{
    measurePointCount = qint16(pointCount);
    if (measurePointCount > 0)
        m_parts.config.messagePrefix = remoteModelCaption;
}

QString TRemote::portCaption() const { return COM1bt->text(); }

void TRemote::enablePartGroup(therapy::ControlGroup group, bool on)
{
    switch (group) {
    case therapy::ControlGroup::TimeSetting: readoutPanel->enableTimeSetting(on); break;
    case therapy::ControlGroup::OperatingTime: readoutPanel->enableOperatingTime(on); break;
    case therapy::ControlGroup::LogsEdit: readoutPanel->enableLogsEdit(on); break;
    case therapy::ControlGroup::OnlineButton: onlineView->enableShowOnlineBtn(on); break;
    // Touches Refresh alone; enableConnectionButtons switches the port button along with it.
    case therapy::ControlGroup::RefreshButton: Connexionbt->setEnabled(on); break;
    default: break; // the settings editor's own controls
    }
}

void TRemote::startClock() { readoutPanel->Timer1->start(); }

void TRemote::showRampOn(bool on)
{
    Ramplabel->setText(on ? T(txt::ramp_on) : QString());
    // The narrow window of the remote-only start has no room for it: its ramp caption tells.
    Ramplabel->setVisible(on && !remoteOnlyMode());
}

void TRemote::leaveOnlineView() { onlineView->OnlineBtnClick(this); }

void TRemote::startWriteLockOut()
{
    // A lock-out under way runs on from its start.
    if (m_parts.download.Timer3->isActive())
        return;
    m_parts.download.startLockOut();
}

therapy::SettingsTexts TRemote::settingsTexts() const { return therapy::SettingsTexts::from(m_ui.translated()); }

QString TRemote::settingsGroupTitle() const { return T(txt::SettingsMenu); }

// The switch has no default, so a compiler that checks enum switches can report an entry added
// without a caption. The empty string is for a value outside the enum.
QString TRemote::menuCaption(MenuEntry entry) const
{
    switch (entry) {
    case MenuEntry::RemoteControl: return T(txt::control_panel);
    case MenuEntry::SerialPort: return T(txt::setComPort);
    case MenuEntry::CloseFile: return T(txt::close);
    case MenuEntry::OpenFlashCard: return withoutAmpersands(T(txt::loaddatafromcard));
    }
    return QString();
}

QString TRemote::messagePrefix() const { return m_ui.messagePrefix(); }

QString TRemote::serialNumber() const { return Label5->text(); }

QString TRemote::cardMenuCaption() const { return menuCaption(MenuEntry::OpenFlashCard).remove(QLatin1Char('&')); }

QString TRemote::cardFolder() const { return m_ui.cardFolder(); }

void TRemote::findCardFolder()
{
    m_ui.reportWrite(shell::findCardFolder(m_parts.config), m_parts.config.iniPath);
}

void TRemote::keepCardFolder(const QString &folder)
{
    // The folder is set in memory first, so the choice holds for this run even when writing the
    // ini file fails; reportWrite gets the result of that write.
    m_parts.config.cardFolder = folder;
    m_ui.reportWrite(ProgramIni(m_parts.config.iniPath).setFlashCard(folder), m_parts.config.iniPath);
}
