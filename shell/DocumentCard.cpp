// The card window's answers, from the device room's parts: the texts, the card folder, the
// progress box and the card's data kept as the document. The commands that run the card window
// are the card commands' (shell/CardCommands.h).
#include "TextRecords.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>

#include "data/CardWindow.h"
#include "data/core/DocumentFileNames.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "shell/core/ProgramIni.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DocumentSave.h"

namespace {

void hideProgressBox(const shell::DeviceRoomParts &p)
{
    if (!p.progressBox || !p.progressBox->isVisible())
        return;
    p.hourGlass->hide();
    p.progressText->hide();
    p.progressCancel->hide();
    p.progressBox->hide();
    p.window->setEnabled(true);
}

void showCardProgressBox(const shell::DeviceRoomParts &p, const QString &text)
{
    if (!p.progressBox)
        return;
    p.progressBox->setFixedSize(350, 130);
    p.progressText->setText(text);
    p.progressText->adjustSize();
    p.hourGlass->show();
    p.progressCancel->show();
    p.progressText->show();
    p.window->setEnabled(false);
    // The box stays usable while the window behind it waits: its Cancel ends the import.
    p.progressBox->setEnabled(true);
    p.progressBox->show();
}

// The card's data become the document: unsaved, named after the device's serial number, and
// written to that file when their usage log was decoded into sessions.
void keepCardData(const shell::DeviceRoomParts &p, bool decoded)
{
    data::DocumentState &state = p.document->state();
    const data::LoadedDataSet &set = p.document->dataSet();
    state.unsavedDeviceDataFlag = true;
    state.deviceDataFile =
        data::deviceDataFileName(platform::AppPaths::programFolder(), p.document->patient().serialNumber, platform::Clock::now());
    // Noted after the file name is known, so that Save As can follow the note to the saved file.
    if (state.invalidDateCount > 0)
        shell::noteInvalidDates(*p.document, *p.config, p.ui.translated());
    if (set.sessionCount > 0 && decoded)
        shell::writeDocument(*p.document, p.ui, shell::tdfMessageTexts(p.ui, p.saveCommand, p.saveAsCommand), p.window,
                             state.deviceDataFile);
    else if (set.sessionCount == 0 && !decoded)
        p.ui.message(shell::memoryEmptyMessage(p.ui.messagePrefix(), p.ui.translated()));
}

} // namespace

namespace shell {

// The card window reads the texts, card folder and document as they are when it asks.
CardWindow::Host cardWindowHost(const DeviceRoomParts &parts)
{
    CardWindow::Host host;
    const UiServices ui = parts.ui;
    ConfigState *const config = parts.config;
    host.window = [window = parts.window] { return window; };
    host.askName = parts.views.askPatientName;
    host.cardFolder = [parts] {
        if (parts.config->cardFolder.isEmpty())
            findCardFolder(parts);
        return parts.config->cardFolder;
    };
    host.keepCardFolder = [config, ui](const QString &folder) {
        config->cardFolder = folder;
        const QString withSeparator = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        ui.reportWrite(ProgramIni(config->iniPath).setFlashCard(withSeparator), config->iniPath);
    };
    host.firstFailedSearch = [config] { return !std::exchange(config->cardFolderPrompted, true); };
    host.identify = [parts](const QString &identification) { identifyModel(parts, identification); };
    host.minUsageLogBytes = [minimum = parts.minUsageLogBytes] { return *minimum; };
    host.showProgress = [parts](const QString &text) { showCardProgressBox(parts, text); };
    host.hideProgress = [parts] { hideProgressBox(parts); };
    host.load = parts.views.load;
    host.discard = [document = parts.document, clear = parts.views.clear] {
        clear();
        data::DocumentState &state = document->state();
        state.unsavedDeviceDataFlag = false;
        state.currentFile.clear();
        state.modifiedFlag = false;
    };
    host.patientNamed = [label = parts.patientLabel](const QString &name) { label->setText(name); };
    host.deviceNamed = [label = parts.serialLabel](const QString &serial) { label->setText(serial); };
    host.cardRead = [parts](bool decoded) { keepCardData(parts, decoded); };
    return host;
}

} // namespace shell
