// The device room's windows in the main window: the bound library and its session, the
// download, the port choice and the control panel, each answered from the window's document,
// texts, settings and controls as they are when it asks.
#include "shell/MainForm.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DeviceCommands.h"
#include "shell/DocumentCommands.h"
#include "shell/DocumentSave.h"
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
#include "platform/ProgressBox.h"
#include "shell/LanguageFonts.h"
#include "shell/core/CardFolder.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"

namespace shell {

void storeSerialPort(const DeviceRoomParts &parts, const QString &port)
{
    parts.ui.reportWrite(ProgramIni(parts.config->iniPath).setComPort(port), parts.config->iniPath);
    *parts.serialPort = port;
}

void findCardFolder(const DeviceRoomParts &parts)
{
    parts.ui.reportWrite(findCardFolder(*parts.config), parts.config->iniPath);
}

void takeModel(data::LoadedDataSet &set, ConfigState &config, int &minUsageLogBytes, bool logsErasedThisRun,
               const QString &text)
{
    const device::ModelIdentification id = device::getWhichMachine(text, logsErasedThisRun);
    set.machineModelFlags = id.machineModelFlags;
    set.capabilityFlags = id.capabilityFlags;
    set.hardwareNumber = id.hardwareNumber;
    if (!id.messagePrefix.isEmpty())
        config.messagePrefix = id.messagePrefix;
    if (id.minUsageLogBytes)
        minUsageLogBytes = *id.minUsageLogBytes;
}

namespace {

void noteLogsErased(const DeviceRoomParts &parts)
{
    *parts.logsErasedThisRun = true;
    // Downloaded data not yet saved are now the patient's only copy.
    parts.document->state().deviceLogsErased = true;
}

void showName(QLabel *label, const QString &name)
{
    if (!label)
        return;
    if (name.isEmpty())
        label->clear();
    else
        label->setText(name);
}

} // namespace

void identifyModel(const DeviceRoomParts &parts, const QString &identification)
{
    data::LoadedDataSet &set = parts.document->dataSet();
    takeModel(set, *parts.config, *parts.minUsageLogBytes, *parts.logsErasedThisRun, identification);
    set.firmwareVersionText = device::getFWversion(identification, set.machineModelFlags);
}

void warnPowerTimeouts(const UiServices &ui, int seconds)
{
    const QString lines = device::powerTimeoutLines(device::currentPowerTimeouts(), seconds, ui.text(txt::VideoTimeOut),
                                                    ui.text(txt::Standby), ui.text(txt::ScreenSavertimeout));
    if (lines.isEmpty() || !ui.message)
        return;
    const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::INTERRUPT) + QStringLiteral(" \n") + lines;
    ui.message(notice(text, kProgramCaption, MessageIcon::Warning, int(std::max(text.size() / 2, kProgramCaption.size())), 100));
}

DeviceDownload::Host downloadHost(const DeviceRoomParts &parts)
{
    DeviceDownload::Host host;
    QString *const port = parts.serialPort;
    data::Document *const document = parts.document;
    host.portName = [port] { return *port; };
    host.choosePort = [parts] {
        QString chosen = *parts.serialPort;
        if (TRemote::SerPortClick(chosen, MessageIcon::Question, parts.window) != 1)
            return false;
        storeSerialPort(parts, chosen);
        return true;
    };
    const UiServices ui = parts.ui;
    host.askPatientName = parts.views.askPatientName;
    host.askLogs = parts.views.askLogs;
    QLabel *const patientLabel = parts.patientLabel;
    QLabel *const serialLabel = parts.serialLabel;
    host.showPatientName = [patientLabel](const QString &name) { showName(patientLabel, name); };
    host.showSerialNumber = [serialLabel](const QString &serial) { showName(serialLabel, serial); };
    QTabWidget *const pages = parts.pages;
    QWidget *const patientPage = parts.patientPage;
    host.showPatientPage = [pages, patientPage] {
        if (pages)
            pages->setCurrentWidget(patientPage);
    };
    host.identify = [parts](const QString &identification) {
        identifyModel(parts, identification);
        return parts.document->dataSet().capabilityFlags;
    };
    int *const minUsageLogBytes = parts.minUsageLogBytes;
    host.minUsageLogBytes = [minUsageLogBytes] { return *minUsageLogBytes; };
    host.mayClearData = parts.views.mayClear;
    host.clearData = parts.views.clear;
    const ProgramSettings *const settings = parts.settings;
    ConfigState *const config = parts.config;
    host.showDownloaded = [document, settings, config, ui, load = parts.views.load] {
        load();
        document->state().unsavedDeviceDataFlag = true;
        if (settings->provider.keepHospitalName) {
            data::Patient p = document->patient();
            p.hospital = settings->provider.name;
            document->setPatient(p);
        }
        if (document->state().invalidDateCount > 0)
            noteInvalidDates(*document, *config, ui.translated());
    };
    host.writeFile = [parts](const QString &path) {
        const bool written = writeDocument(*parts.document, parts.ui,
                                           tdfMessageTexts(parts.ui, parts.saveCommand, parts.saveAsCommand), parts.window, path);
        QWidget *const window = parts.window;
        if (written && window)
            window->setWindowTitle(path);
        return written;
    };
    host.warnPowerTimeouts = [ui](int seconds) { warnPowerTimeouts(ui, seconds); };
    host.progressBox = [box = parts.progressBox, hourGlass = parts.hourGlass, text = parts.progressText,
                        cancel = parts.progressCancel] { return DeviceDownload::ProgressBox{box, hourGlass, text, cancel}; };
    host.lockWindow = [widgets = parts.lockedWhileBusy](bool locked) { platform::lockWhileBusy(widgets, locked); };
    host.noteLogsErased = [parts] { noteLogsErased(parts); };
    return host;
}

TRemote::Host remoteHost(const DeviceRoomParts &parts)
{
    TRemote::Host host;
    const UiServices ui = parts.ui;
    ConfigState *const config = parts.config;
    host.commandLine = [arguments = parts.commandLine] { return arguments; };
    const ThemeColours *const colours = parts.colours;
    host.windowColour = [colours] { return colours->windowColour; };
    host.portName = [port = parts.serialPort] { return *port; };
    host.storePort = [parts](const QString &port) { storeSerialPort(parts, port); };
    BoundDeviceLink *const link = parts.deviceLink;
    DeviceDownload *const download = parts.download;
    host.session = [link]() -> device::DeviceSession & { return link->session(); };
    host.sessionBusy = [link, download] { return link->callRunning() || download->eraseWaiting(); };
    host.setMessagePrefix = [config](const QString &prefix) { config->messagePrefix = prefix; };
    host.findCardFolder = [parts] { findCardFolder(parts); };
    host.keepCardFolder = [config, ui](const QString &folder) {
        config->cardFolder = folder;
        ui.reportWrite(ProgramIni(config->iniPath).setFlashCard(folder), config->iniPath);
    };
    host.noteLogsErased = [parts] { noteLogsErased(parts); };
    host.lockOutRunning = [download] { return download->Timer3->isActive(); };
    host.startLockOut = [download] { download->startLockOut(); };
    host.stopLockOut = [download] { download->stopLockOut(); };
    return host;
}

RemoteDialogHost dialogHostOf(const DeviceRoomParts &parts)
{
    RemoteDialogHost host(parts.ui);
    host.owner = [window = parts.window] { return window; };
    host.colours = [colours = parts.colours] {
        return RemoteDialogHost::Colours{colours->windowColour, colours->textColour, colours->shadeColour};
    };
    return host;
}

DeviceRoomParts deviceRoomParts(TMainForm &f)
{
    DeviceRoomParts parts;
    parts.document = &f.document;
    parts.ui = uiServices(f);
    parts.config = &f.configState;
    parts.colours = &f.themeColours;
    parts.settings = &f.programSettings;
    parts.serialPort = &f.serialPortName;
    parts.minUsageLogBytes = &f.minUsageLogBytes;
    parts.logsErasedThisRun = &f.logsErasedThisRun;
    parts.commandLine = f.commandLine();
    parts.window = &f;
    parts.downloadCommand = f.Download1;
    parts.remoteCommand = f.RemoteControl1;
    parts.portCommand = f.SerPort;
    parts.cardCommand = f.OpenFlashCard;
    parts.saveCommand = f.Save1;
    parts.saveAsCommand = f.SaveAs1;
    parts.downloadButton = f.DownloadBut;
    parts.cardSettingsButton = f.BtnSaveCard;
    parts.patientLabel = f.Labelpat;
    parts.serialLabel = f.SernbLabel;
    parts.pages = f.PageControl1;
    parts.patientPage = f.Tabpat;
    parts.progressBox = f.downloadProgressBox;
    parts.hourGlass = f.HourGlass;
    parts.progressText = f.eraselab;
    parts.progressCancel = f.CancelDLD;
    parts.lockedWhileBusy = {f.menuBar(), f.ToolBar1, f.centralWidget()};
    if (f.deviceCommands) {
        parts.deviceLink = &f.deviceCommands->link();
        parts.download = &f.deviceCommands->transfer();
    }
    // The themed prompts and the document's commands (the save offer, the clearing and the load's
    // follow-up), each an object of its own.
    DocumentViews &views = parts.views;
    const ThemedPrompts *const prompts = &f.themedPrompts;
    views.askPatientName = [prompts](QString &name, const QString &caption, const QString &prompt) {
        return prompts->askPatientName(name, MessageIcon::Question, caption, prompt);
    };
    views.askLogs = [prompts](const QString &text, const QString &detailTick, const QString &breathTick,
                              const QString &caption, int widthChars, bool breathLog, qint32 &detailBytes,
                              qint32 &breathBytes) {
        return prompts->askLogs(text, detailTick, breathTick, caption, MessageIcon::Question, widthChars, breathLog,
                                detailBytes, breathBytes);
    };
    shell::DocumentCommands *const commands = f.documentCommands.get();
    views.mayClear = [commands] { return commands->mayClear(); };
    views.clear = [commands] { commands->clear(); };
    views.load = [commands] { return commands->loadFollowUp(); };
    return parts;
}

} // namespace shell

void TMainForm::buildDeviceCommands()
{
    deviceCommands = std::make_unique<shell::DeviceCommands>(shell::DeviceCommandParts{
        .room = shell::deviceRoomParts(*this), .work = exclusiveWork, .linkTable = deviceLinkTable, .remoteButton = SetButton});
    download = &deviceCommands->transfer();
    deviceCommands->connectCommands();
}

void TMainForm::DownloadButClick(QObject *)
{
    deviceCommands->download();
}

bool TMainForm::bindDeviceLinkIfNeeded()
{
    return deviceCommands->bindIfNeeded();
}

bool TMainForm::deviceSessionBusy() const
{
    return deviceCommands && deviceCommands->sessionBusy();
}

QString TMainForm::deviceLinkVersionText() const
{
    return deviceCommands ? deviceCommands->linkVersionText() : QString();
}

void TMainForm::CallRemote(QObject *)
{
    deviceCommands->callRemote();
}
