// The device room's windows in the main window: the bound library and its session, the
// download, the port choice and the control panel, each answered from the window's document,
// texts, settings and controls as they are when it asks.
#include "shell/MainForm.h"
#include "shell/WindowServices.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "data/PatientPage.h"
#include "device/DeviceLinkWindow.h"
#include "device/Download.h"
#include "device/LinkCallRunner.h"
#include "device/RemoteC.h"
#include "device/RemoteDialogs.h"
#include "device/core/ModelIdentification.h"
#include "device/core/PowerTimeouts.h"
#include "platform/ExecModal.h"
#include "shell/LanguageFonts.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"
#include "therapy/core/SettingsTexts.h"

namespace {

// Takes port as the device's serial port and keeps it in the ini (a failed write is told).
void storeSerialPort(TMainForm &f, const QString &port)
{
    f.reportWrite(ProgramIni(f.configState.iniPath).setComPort(port), f.configState.iniPath);
    f.serialPortName = port;
}

// Menus, tool bar and pages stop taking input while a download or the erase wait runs; the
// progress box is the window's own child: disabling the whole window would lock it too.
void lockMainWindow(TMainForm &f, bool locked)
{
    for (QWidget *w : std::initializer_list<QWidget *>{f.menuBar(), f.ToolBar1, f.centralWidget()})
        if (w)
            w->setEnabled(!locked);
}

DeviceDownload::Host downloadHost(TMainForm &f)
{
    DeviceDownload::Host host;
    host.portName = [&f] { return f.serialPortName; };
    host.choosePort = [&f] {
        QString port = f.serialPortName;
        if (TRemote::SerPortClick(port, shell::MessageIcon::Question, &f) != 1)
            return false;
        storeSerialPort(f, port);
        return true;
    };
    host.commandCaption = [&f] { return shell::plainCaption(f.Download1->text()); };
    host.buttonTip = [&f] { return f.DownloadBut->toolTip(); };
    host.confirmLoadingText = [&f] { return f.translatedTexts.confirmLoadingText; };
    host.askPatientName = [&f](QString &name, const QString &caption, const QString &prompt) {
        return f.InputQueryCol(name, shell::MessageIcon::Question, caption, prompt);
    };
    host.askLogs = [&f](const QString &text, const QString &detailTick, const QString &breathTick, const QString &caption,
                        int widthChars, bool breathLog, qint32 &detailBytes, qint32 &breathBytes) {
        return f.AskForConfirmation(text, detailTick, breathTick, caption, shell::MessageIcon::Question, widthChars,
                                    breathLog, detailBytes, breathBytes);
    };
    host.showPatientName = [&f](const QString &name) {
        if (name.isEmpty())
            f.Labelpat->clear();
        else
            f.Labelpat->setText(name);
    };
    host.showSerialNumber = [&f](const QString &serial) {
        if (serial.isEmpty())
            f.SernbLabel->clear();
        else
            f.SernbLabel->setText(serial);
    };
    host.showPatientPage = [&f] { f.PageControl1->setCurrentWidget(f.Tabpat); };
    host.identify = [&f](const QString &identification) {
        f.GetWhichMachine(identification);
        f.loadedDataSet.firmwareVersionText = f.getFWversion(identification);
        return f.capabilityFlags;
    };
    host.minUsageLogBytes = [&f] { return f.minUsageLogBytes; };
    host.mayClearData = [&f] { return f.Clear_Prev_Action(); };
    host.clearData = [&f] { f.clear_prev_info(); };
    host.showDownloaded = [&f] {
        f.ReadTDFService();
        f.DocumentState.unsavedDeviceDataFlag = true;
        if (f.programSettings.provider.keepHospitalName) {
            data::Patient p = f.document.patient();
            p.hospital = f.programSettings.provider.name;
            f.document.setPatient(p);
        }
        if (f.DocumentState.invalidDateCount > 0)
            f.createErrorFile();
    };
    host.writeFile = [&f](const QString &path) {
        const bool written = f.writeTdfReporting(path);
        if (written)
            f.setWindowTitle(path);
        return written;
    };
    host.warnPowerTimeouts = [&f](int seconds) { f.DownloadTime(seconds); };
    host.progressBox = [&f] { return DeviceDownload::ProgressBox{f.downloadProgressBox, f.HourGlass, f.eraselab, f.CancelDLD}; };
    host.lockWindow = [&f](bool locked) { lockMainWindow(f, locked); };
    host.noteLogsErased = [&f] {
        f.logsErasedThisRun = true;
        // Downloaded data not yet saved are now the patient's only copy.
        f.DocumentState.deviceLogsErased = true;
    };
    return host;
}

QAction *menuAction(const TMainForm &f, TRemote::MenuEntry entry)
{
    switch (entry) {
    case TRemote::MenuEntry::RemoteControl: return f.RemoteControl1;
    case TRemote::MenuEntry::SerialPort: return f.SerPort;
    case TRemote::MenuEntry::CloseFile: return f.CloseFile;
    case TRemote::MenuEntry::OpenFlashCard: return f.OpenFlashCard;
    }
    return nullptr;
}

TRemote::Host remoteHost(TMainForm &f)
{
    TRemote::Host host;
    host.text = [&f](txt::Id r) { return f.recordText(r); };
    host.menuCaption = [&f](TRemote::MenuEntry entry) {
        const QAction *action = menuAction(f, entry);
        return action ? shell::plainCaption(action->text()) : QString();
    };
    host.settingsMenuTitle = [&f] { return shell::plainCaption(f.Edition1->title()); };
    host.commandLine = [&f] { return f.commandLine(); };
    host.windowColour = [&f] { return f.themeColours.windowColour; };
    host.languageId = [&f] { return f.configState.uiLanguageId; };
    host.portName = [&f] { return f.serialPortName; };
    host.storePort = [&f](const QString &port) { storeSerialPort(f, port); };
    host.session = [&f]() -> device::DeviceSession & { return f.deviceLink->session(); };
    host.sessionBusy = [&f] { return f.deviceSessionBusy(); };
    host.messagePrefix = [&f] { return f.configState.messagePrefix; };
    host.setMessagePrefix = [&f](const QString &prefix) { f.configState.messagePrefix = prefix; };
    host.settingsTexts = [&f] { return therapy::SettingsTexts::from(f.translatedTexts); };
    host.dateFormat = [&f] { return f.translatedTexts.languageDateFormat; };
    host.cardFolder = [&f] { return f.configState.cardFolder; };
    host.findCardFolder = [&f] { f.reportWrite(f.findCardFolder(), f.configState.iniPath); };
    host.keepCardFolder = [&f](const QString &folder) {
        f.configState.cardFolder = folder;
        f.reportWrite(ProgramIni(f.configState.iniPath).setFlashCard(folder), f.configState.iniPath);
    };
    host.message = [&f](const shell::Message &m) { return f.MyMessageBox(m); };
    host.noteLogsErased = [&f] {
        f.logsErasedThisRun = true;
        // Downloaded data not yet saved are now the patient's only copy.
        f.DocumentState.deviceLogsErased = true;
    };
    host.lockOutRunning = [&f] { return f.download->Timer3->isActive(); };
    host.startLockOut = [&f] { f.download->startLockOut(); };
    host.stopLockOut = [&f] { f.download->stopLockOut(); };
    return host;
}

RemoteDialogHost dialogHostOf(TMainForm &f)
{
    RemoteDialogHost host;
    host.owner = [&f] { return &f; };
    host.colours = [&f] {
        return RemoteDialogHost::Colours{f.themeColours.windowColour, f.themeColours.textColour, f.themeColours.shadeColour};
    };
    host.text = [&f](txt::Id r) { return f.recordText(r); };
    host.languageId = [&f] { return f.configState.uiLanguageId; };
    host.portCaption = [&f] { return shell::plainCaption(f.SerPort->text()); };
    host.message = [&f](const shell::Message &m) { return f.MyMessageBox(m); };
    return host;
}

} // namespace

void TMainForm::connectDeviceCommands()
{
    deviceLink = new BoundDeviceLink(shell::uiServices(*this), deviceLinkTable, this);
    download = new DeviceDownload(document, shell::uiServices(*this), downloadHost(*this), *deviceLink, this);
    setRemoteDialogHost(dialogHostOf(*this));
    // The dialogs keep no host once the window has gone.
    connect(this, &QObject::destroyed, [] { setRemoteDialogHost({}); });
    connect(DownloadBut, &QToolButton::clicked, this, [this] { DownloadButClick(DownloadBut); });
    connect(Download1, &QAction::triggered, this, [this] { DownloadButClick(Download1); });
    connect(SerPort, &QAction::triggered, this, [this] {
        TRemote::SerPortClick(serialPortName, shell::MessageIcon::Question, this);
        storeSerialPort(*this, serialPortName);
    });
    deviceLink->session();
}

void TMainForm::DownloadButClick(QObject *)
{
    if (exclusiveWorkRunning())
        return;
    const ExclusiveWork work(*this);
    download->run();
}

void TMainForm::cancelDownload()
{
    download->cancel();
}

void TMainForm::DownloadTime(int seconds)
{
    const QString lines = device::powerTimeoutLines(device::currentPowerTimeouts(), seconds, recordText(txt::VideoTimeOut),
                                                    recordText(txt::Standby), recordText(txt::ScreenSavertimeout));
    if (lines.isEmpty())
        return;
    const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::INTERRUPT) + QStringLiteral(" \n") + lines;
    MyMessageBox(shell::notice(text, kProgramCaption, shell::MessageIcon::Warning,
                               int(std::max(text.size() / 2, kProgramCaption.size())), 100));
}

bool TMainForm::bindDeviceLinkIfNeeded()
{
    return deviceLink->bindIfNeeded();
}

bool TMainForm::deviceSessionBusy() const
{
    return (deviceLink && deviceLink->callRunning()) || (download && download->eraseWaiting());
}

QString TMainForm::deviceLinkVersionText() const
{
    return deviceLink ? deviceLink->versionText() : QString();
}

void TMainForm::GetWhichMachine(const QString &text)
{
    const device::ModelIdentification id =
        device::getWhichMachine(text, logsErasedThisRun);
    loadedDataSet.machineModelFlags = id.machineModelFlags;
    loadedDataSet.capabilityFlags = id.capabilityFlags;
    loadedDataSet.hardwareNumber = id.hardwareNumber;
    if (!id.messagePrefix.isEmpty())
        configState.messagePrefix = id.messagePrefix;
    if (id.minUsageLogBytes)
        minUsageLogBytes = *id.minUsageLogBytes;
}

QString TMainForm::getFWversion(const QString &text) const
{
    return device::getFWversion(text, machineModelFlags);
}

void TMainForm::CallRemote(QObject *)
{
    if (deviceSessionBusy() || !bindDeviceLinkIfNeeded())
        return;
    auto *remote = new TRemote(remoteHost(*this), this);
    if (remote->connectResult != -1) {
        remote->setWindowIcon(windowIcon());
        ApplyLanguageFont(remote, configState.uiLanguageId);
        // The texts now have the language's font: the layout measures them again.
        remote->FormResize(remote);
        platform::execModal(*remote);
        remote->finishClose();
    }
    delete remote;
}
