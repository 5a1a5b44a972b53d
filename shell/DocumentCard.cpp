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
#include "shell/OffLineFormHost.h"
#include "therapy/OffLineRemote.h"

namespace {

QString cardCaption(const TMainForm &f)
{
    return shell::plainCaption(f.OpenFlashCard->text());
}

void hideProgressBox(TMainForm &f)
{
    if (!f.downloadProgressBox || !f.downloadProgressBox->isVisible())
        return;
    f.HourGlass->hide();
    f.eraselab->hide();
    f.CancelDLD->hide();
    f.downloadProgressBox->hide();
    f.setEnabled(true);
}

void showCardProgressBox(TMainForm &f, const QString &text)
{
    if (!f.downloadProgressBox)
        return;
    f.downloadProgressBox->setFixedSize(350, 130);
    f.eraselab->setText(text);
    f.eraselab->adjustSize();
    f.HourGlass->show();
    f.CancelDLD->show();
    f.eraselab->show();
    f.setEnabled(false);
    // The box stays usable while the window behind it waits: its Cancel ends the import.
    f.downloadProgressBox->setEnabled(true);
    f.downloadProgressBox->show();
}

// The card's data become the document: unsaved, named after the device's serial number, and
// written to that file when their usage log was decoded into sessions.
void keepCardData(TMainForm &f, bool decoded)
{
    f.DocumentState.unsavedDeviceDataFlag = true;
    f.DocumentState.deviceDataFile =
        data::deviceDataFileName(platform::AppPaths::programFolder(), f.document.patient().serialNumber, platform::Clock::now());
    // Noted after the file name is known, so that Save As can follow the note to the saved file.
    if (f.DocumentState.invalidDateCount > 0)
        f.createErrorFile();
    if (f.loadedDataSet.sessionCount > 0 && decoded)
        f.WriteTDF(f.DocumentState.deviceDataFile);
    else if (f.loadedDataSet.sessionCount == 0 && !decoded)
        f.MyMessageBox(shell::memoryEmptyMessage(f.configState.messagePrefix, f.translatedTexts));
}

// The card window reads the window's texts, card folder and document as they are when it asks.
CardWindow::Host cardWindowHost(TMainForm &f)
{
    CardWindow::Host host;
    host.window = [&f] { return static_cast<QWidget *>(&f); };
    host.text = [&f](txt::Id record) { return f.recordText(record); };
    host.caption = [&f] { return cardCaption(f); };
    host.messagePrefix = [&f] { return f.configState.messagePrefix; };
    host.show = [&f](const shell::Message &message) { return f.MyMessageBox(message); };
    host.askName = [&f](QString &name, const QString &caption, const QString &prompt) {
        return f.InputQueryCol(name, shell::MessageIcon::Question, caption, prompt);
    };
    host.cardFolder = [&f] {
        if (f.configState.cardFolder.isEmpty())
            f.reportWrite(f.findCardFolder(), f.configState.iniPath);
        return f.configState.cardFolder;
    };
    host.keepCardFolder = [&f](const QString &folder) {
        f.configState.cardFolder = folder;
        const QString withSeparator = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        f.reportWrite(ProgramIni(f.configState.iniPath).setFlashCard(withSeparator), f.configState.iniPath);
    };
    host.firstFailedSearch = [&f] { return !std::exchange(f.configState.cardFolderPrompted, true); };
    host.identify = [&f](const QString &identification) {
        f.GetWhichMachine(identification);
        f.loadedDataSet.firmwareVersionText = f.getFWversion(identification);
    };
    host.minUsageLogBytes = [&f] { return f.minUsageLogBytes; };
    host.showProgress = [&f](const QString &text) { showCardProgressBox(f, text); };
    host.hideProgress = [&f] { hideProgressBox(f); };
    host.load = [&f] { return f.loadFollowUp(); };
    host.discard = [&f] {
        f.clear_prev_info();
        f.DocumentState.unsavedDeviceDataFlag = false;
        f.DocumentState.currentFile.clear();
        f.DocumentState.modifiedFlag = false;
    };
    host.patientNamed = [&f](const QString &name) { f.Labelpat->setText(name); };
    host.deviceNamed = [&f](const QString &serial) { f.SernbLabel->setText(serial); };
    host.cardRead = [&f](bool decoded) { keepCardData(f, decoded); };
    host.dateFormat = [&f] { return f.translatedTexts.languageDateFormat; };
    return host;
}

} // namespace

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
    CardWindow(cardWindowHost(*this), document).import(offered);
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
    const std::optional<QString> offer = CardWindow::offerText(mount, cardCaption(*this));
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
    TOffLineForm::run(offLineFormHost(*this), this);
}
