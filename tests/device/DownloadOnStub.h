#pragma once
// The download as the program builds it, without a main window: the device commands over the
// device room's parts, the pages and the document's commands on a stub face
// (tests/shell/CommandsOnStub.h), the themed messages and prompts the program shows, the
// progress box with its Cancel, the tool bar's two names and a menu bar that is locked while the
// download or the erase wait runs; beside them the card import over the same room. The program
// folder and its ini are the test's. The parts a test reads are named as the main window names
// them, so that a test reads alike on either.
#include <QMenuBar>
#include <QPushButton>

#include <memory>

#include "device/Download.h"
#include "device/core/DeviceLinkTable.h"
#include "platform/core/LanguageLocale.h"
#include "shell/CardCommands.h"
#include "shell/CommandsOnStub.h"
#include "shell/DeviceCommands.h"
#include "shell/ThemedMessages.h"
#include "shell/ThemedPrompts.h"

namespace device_test {

struct DownloadOnStub {
    // The program folder whose ini the commands read and keep the port in.
    explicit DownloadOnStub(const QString &programFolder)
    {
        platform::AppPaths::setProgramFolder(programFolder);
        on.stub.useIni(QDir(programFolder).filePath(QStringLiteral("PeloraK2.ini")));
        on.stub.state.errorIniPath = QDir(programFolder).filePath(QStringLiteral("PeloraK2Err.ini"));
        // The numbers and dates of the interface language, as the program sets them at its start.
        platform::LanguageLocale::setInterfaceLanguage(on.stub.state.uiLanguageId);
        // One progress box locks the menus and the pages, as the window's does.
        bar = new QMenuBar(&on.owner);
        delete on.progress;
        on.progress = new platform::ProgressBoxView(on.progressBox, on.hourGlass, on.progressText, on.progressCancel,
                                                    {bar, on.set.pageControl}, &on.owner);
        on.makeCommands(messages.services());

        shell::DeviceRoomParts room;
        room.document = &on.document;
        room.ui = messages.services();
        room.config = &on.stub.state;
        room.colours = &on.theme;
        room.settings = &on.settings;
        room.serialPort = &serialPortName;
        room.window = [this] { return static_cast<QWidget *>(&on.owner); };
        room.saveCommand = on.save;
        room.saveAsCommand = on.saveAs;
        room.progress = on.progress;
        room.prompts = &prompts;
        room.steps = on.commands.get();
        commands = std::make_unique<shell::DeviceCommands>(
            shell::DeviceCommandParts{.room = room, .work = on.work, .linkTable = deviceLinkTable});
        m_download = &commands->transfer();
        // The names and the page the download tells, shown as the window shows them.
        QObject::connect(commands.get(), &shell::DeviceCommands::patientShown, on.patientLabel, &QLabel::setText);
        QObject::connect(commands.get(), &shell::DeviceCommands::deviceShown, on.serialLabel, &QLabel::setText);
        QObject::connect(commands.get(), &shell::DeviceCommands::patientPageWanted, on.set.pageControl,
                         [this] { on.set.pageControl->setCurrentWidget(on.set.patient); });
        // The progress box's Cancel during a download, as the program's card commands pass it on.
        QObject::connect(on.progressCancel, &QPushButton::clicked, commands.get(), &shell::DeviceCommands::cancelDownload);
        // The card import over the same room; its command is called, not connected.
        cards = std::make_unique<shell::CardCommands>(
            shell::CardCommandParts{.room = room, .documentCommands = *on.commands, .work = on.work, .cancelDownload = {}});
    }
    ~DownloadOnStub()
    {
        cards.reset();
        commands.reset();
    }
    DownloadOnStub(const DownloadOnStub &) = delete;
    DownloadOnStub &operator=(const DownloadOnStub &) = delete;

    // The tool bar's Download button, called as the window's handler is (with its sender).
    void DownloadButClick(const DownloadOnStub *) { commands->download(); }
    // The control panel's command, called as the window's handler is.
    void CallRemote(const DownloadOnStub *) { commands->callRemote(); }
    bool deviceSessionBusy() const { return commands->sessionBusy(); }
    bool bindDeviceLinkIfNeeded() { return commands->bindIfNeeded(); }
    QMenuBar *menuBar() const { return bar; }
    // The card command and the reading of a data file, called as the window's are.
    void OpenFlashCardClick(const QAction *) { cards->importCard(); }
    int ReadTdf(const QString &path) { return on.commands->read(path); }

    testing_support::CommandsOnStub on;
    shell::ThemedMessages messages{on.owner, on.theme, on.stub.texts, on.stub.state};
    shell::ThemedPrompts prompts{on.owner, on.theme, on.stub.texts, on.stub.state, on.patientDbPath, on.document};
    QMenuBar *bar = nullptr;
    device::DeviceLinkTable deviceLinkTable;
    std::unique_ptr<shell::DeviceCommands> commands;
    std::unique_ptr<shell::CardCommands> cards;
    QString serialPortName = QStringLiteral("COM1");
    // The run's note of an erase, as the configuration holds it.
    bool &logsErasedThisRun = on.stub.state.logsErasedThisRun;

    data::LoadedDataSet &loadedDataSet() { return on.document.dataSet(); }
    const data::DocumentState &DocumentState() const { return on.document.state(); }
    PatientPage *Tabpat() const { return on.set.patient; }
    QTabWidget *PageControl1() const { return on.set.pageControl; }
    QLabel *Labelpat() const { return on.patientLabel; }
    QLabel *SernbLabel() const { return on.serialLabel; }
    QMessageBox *downloadProgressBox() const { return on.progressBox; }
    QLabel *eraselab() const { return on.progressText; }
    QPushButton *CancelDLD() const { return on.progressCancel; }
    ProgramSettings &programSettings() { return on.settings; }
    ConfigState &configState() { return on.stub.state; }
    const QString &patientDbPath() const { return on.patientDbPath; }
    QAction *OpenFlashCard() const { return nullptr; }
    DeviceDownload *download() const { return m_download; }
    DeviceDownload *m_download = nullptr;
};

} // namespace device_test
