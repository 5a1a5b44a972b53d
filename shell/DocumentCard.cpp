// The memory-card commands of the window: the import into the document, the offer of a card just
// inserted, the progress box's Cancel and the launcher of the offline settings window. The
// import itself is the card window's (data/CardWindow).
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "data/CardWindow.h"
#include "data/PatientPage.h"
#include "data/core/DocumentFileNames.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/ProgramIni.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DocumentSave.h"
#include "shell/OffLineFormHost.h"
#include "therapy/OffLineRemote.h"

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
    host.text = [ui](txt::Id record) { return ui.text(record); };
    host.caption = [command = parts.cardCommand] { return command ? plainCaption(command->text()) : QString(); };
    host.messagePrefix = [ui] { return ui.messagePrefix(); };
    host.show = ui.message;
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
    host.dateFormat = [ui] { return ui.dateFormat(); };
    return host;
}

} // namespace shell

void TMainForm::connectDocumentRoad()
{
    OpenFlashCard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(OpenFlashCard, &QAction::triggered, this, [this] { OpenFlashCardClick(OpenFlashCard); });
    connect(CFOpenButton, &QToolButton::clicked, this, [this] { OpenFlashCardClick(CFOpenButton); });
    connect(SavesettingstoCard1, &QAction::triggered, this, [this] { BtnSaveCardClick(SavesettingstoCard1); });
    connect(BtnSaveCard, &QToolButton::clicked, this, [this] { BtnSaveCardClick(BtnSaveCard); });
    connect(CancelDLD, &QPushButton::clicked, this, [this] { CancelDLDClick(CancelDLD); });
}

void TMainForm::OpenFlashCardClick(QObject *)
{
    importCardFrom(QString());
}

void TMainForm::importCardFrom(const QString &offered)
{
    if (exclusiveWorkRunning())
        return;
    const ExclusiveWork work(*this);
    if (!Clear_Prev_Action())
        return;
    CardWindow(shell::cardWindowHost(shell::deviceRoomParts(*this)), document).import(offered);
}

void TMainForm::WndProc(int event, const QString &path)
{
    if (event != platform::DriveWatch::MediaInserted && event != platform::DriveWatch::DriveAdded)
        return;
    const QString mount = path.left(260);
    // The second notification of one insertion (drive added, then medium inserted) asks nothing again.
    if (mount == cardOfferJustAnswered)
        return;
    // Only a removable drive that holds a card is offered; the card folder stays the one the user
    // chose (any other mount, a folder of another program among them, is none of ours).
    if (event != platform::DriveWatch::MediaInserted && !platform::DriveWatch::removableRoots().contains(mount))
        return;
    const std::optional<QString> offer = CardWindow::offerText(mount, shell::plainCaption(OpenFlashCard->text()));
    if (!offer)
        return;
    bool import = false;
    {
        // The offer is a prompt of its own: nothing else starts while it is open.
        const ExclusiveWork work(*this);
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pelora PCSW"), *offer, QMessageBox::Yes | QMessageBox::No);
        box.setObjectName(QStringLiteral("CardInsertedBox"));
        box.setWindowModality(Qt::ApplicationModal);
        import = platform::execModal(box) == QMessageBox::Yes;
    }
    if (import)
        importCardFrom(mount);
    cardOfferJustAnswered = mount;
    QTimer::singleShot(0, this, [this] { cardOfferJustAnswered.clear(); });
}

void TMainForm::CancelDLDClick(QObject *)
{
    if (loadRunning()) {
        cancelLoad();
        return;
    }
    cancelDownload();
}

void TMainForm::BtnSaveCardClick(QObject *)
{
    // The offline settings window writes SETTINGS.CRD itself.
    TOffLineForm::run(offLineFormHost(shell::deviceRoomParts(*this)), this);
}
