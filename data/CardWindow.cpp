// The memory-card road: the card command, its folder check and name prompt, reading the
// card's logs into the data set, the prompt when a card is inserted, and the launcher of
// the offline settings window.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "data/PatientPage.h"
#include "data/core/CardImport.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/TdfFormat.h"
#include "platform/ExecModal.h"
#include "shell/OffLineFormHost.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/MenuAccelerators.h"

namespace {

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString cardCaption(const TMainForm &f)
{
    return shell::plainCaption(f.OpenFlashCard->text());
}

void cardMessage(TMainForm &f, txt::Id record)
{
    f.MyMessageBox(shell::notice(f.recordText(record), cardCaption(f), shell::MessageIcon::Question, 40));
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

void showCardProgressBox(TMainForm &f, qint64 detailBytes, qint64 breathBytes)
{
    if (!f.downloadProgressBox)
        return;
    f.downloadProgressBox->setFixedSize(350, 130);
    f.eraselab->setText(cardCaption(f) + QStringLiteral(":\n") + f.recordText(txt::DownloadTime) + QStringLiteral("max: ~")
                        + QString::number(data::cardImportSecondsEstimate(detailBytes, breathBytes))
                        + QLatin1Char(' ') + f.recordText(txt::sec));
    f.eraselab->adjustSize();
    f.HourGlass->show();
    f.CancelDLD->show();
    f.eraselab->show();
    f.setEnabled(false);
    // The box stays usable while the window behind it waits: its Cancel ends the import.
    f.downloadProgressBox->setEnabled(true);
    f.downloadProgressBox->show();
}

// The busy cursor for as long as an import lives.
class ImportRun {
public:
    ImportRun() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ImportRun() { QApplication::restoreOverrideCursor(); }
};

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
    cardMessage(*this, txt::CardMessage);
    Tabpat->ageEdit()->clear();
    if (!offered.isEmpty()) {
        loadCardFolder(offered);
        return;
    }
    if (configState.cardFolder.isEmpty())
        reportWrite(findCardFolder(), configState.iniPath);
    LoadDataFromMemCard(this);
}

void TMainForm::LoadDataFromMemCard(QObject *)
{
    loadCardFolder(configState.cardFolder);
}

void TMainForm::loadCardFolder(const QString &given)
{
    QString folder = given.isEmpty() ? QString() : withSeparator(given);
    if (!data::findCardFiles(folder).present()) {
        // Told once a run; the folder choice follows every failed search, the only road to a
        // reader the system does not call removable.
        if (!configState.cardFolderPrompted) {
            cardMessage(*this, folder.isEmpty() ? txt::nocard : txt::cardriver);
            configState.cardFolderPrompted = true;
        }
        QFileDialog choice(this, recordText(txt::MemoryCardDrive), given.isEmpty() ? QDir::rootPath() : given);
        choice.setObjectName(QStringLiteral("CardFolderDialog"));
        choice.setOption(QFileDialog::DontUseNativeDialog);
        choice.setFileMode(QFileDialog::Directory);
        choice.setOption(QFileDialog::ShowDirsOnly);
        if (platform::execModal(choice) != QDialog::Accepted || choice.selectedFiles().isEmpty())
            return;
        configState.cardFolder = choice.selectedFiles().first();
        folder = withSeparator(configState.cardFolder);
        reportWrite(ProgramIni(configState.iniPath).setFlashCard(folder), configState.iniPath);
        if (!data::findCardFiles(folder).present()) {
            cardMessage(*this, txt::DataCopied);
            return;
        }
    }

    // A log larger than a card can hold is refused before anything is asked or read.
    const data::CardFiles files = data::findCardFiles(folder);
    const QString oversized = data::oversizedCardFile(files);
    if (!oversized.isEmpty()) {
        const QString text = data::oversizedCardFileText(configState.messagePrefix, oversized, recordText(txt::non_valid_info));
        MyMessageBox(shell::notice(text, cardCaption(*this), shell::MessageIcon::Error, 40));
        return;
    }
    // Without its usage log a card has no nights to import, whatever its other logs hold.
    const QString cutUsage = data::cutUsageCardFile(files);
    if (!cutUsage.isEmpty()) {
        const QString text = data::cutCardFileText(configState.messagePrefix, cutUsage, recordText(txt::cardFileCut),
                                                   recordText(txt::DataCopied));
        MyMessageBox(shell::notice(text, cardCaption(*this), shell::MessageIcon::Error, 50));
        return;
    }

    const QString caption = cardCaption(*this);
    const QString prompt = caption + QLatin1Char('\n') + recordText(txt::value) + QStringLiteral("\n\t") + recordText(txt::patientname)
        + QLatin1Char(':');
    QString name;
    shell::MessageAnswer answer;
    do
        answer = InputQueryCol(name, shell::MessageIcon::Question, caption, prompt);
    while (answer == shell::MessageAnswer::Ok && name.isEmpty());
    if (answer != shell::MessageAnswer::Ok)
        return;
    Tabpat->nameEdit()->setText(name);
    // The label shows the name as the field keeps it, without the characters file names cannot hold.
    Labelpat->setText(Tabpat->nameEdit()->text());
    ReadFILESCRD(folder);
}

void TMainForm::ReadFILESCRD(const QString &folder)
{
    const ImportRun run;
    data::CardRead card = data::readCardFiles(data::findCardFiles(folder));
    GetWhichMachine(card.identification);
    loadedDataSet.firmwareVersionText = getFWversion(card.identification);
    const QString identification = card.identification, serial = card.serial;
    // A log file that is empty or cut is left out, and the user is told which one.
    for (const QString &cut : card.cutFiles) {
        const QString text = data::cutCardFileText(configState.messagePrefix, cut, recordText(txt::cardFileCut),
                                                   recordText(txt::cardImportedWithoutFile));
        MyMessageBox(shell::notice(text, cardCaption(*this), shell::MessageIcon::Warning, 50));
    }
    const bool decode = qint64(card.complianceWords.size()) * 4 > minUsageLogBytes;
    loadedDataSet.clearPrevInfo();
    data::moveCardIntoDataSet(std::move(card), loadedDataSet, decode);

    if (data::needsLoadingBox(loadedDataSet.detailByteCount, loadedDataSet.breathByteCount))
        showCardProgressBox(*this, loadedDataSet.detailByteCount, loadedDataSet.breathByteCount);
    bool cancelled = false;
    if (decode)
        cancelled = !loadFollowUp();
    else
        hideProgressBox(*this);
    if (cancelled) {
        // Cancelled: back to the empty state, nothing kept and nothing written.
        hideProgressBox(*this);
        clear_prev_info();
        DocumentState.unsavedDeviceDataFlag = false;
        DocumentState.currentFile.clear();
        DocumentState.modifiedFlag = false;
        return;
    }

    DocumentState.unsavedDeviceDataFlag = true;
    Tabpat->firmwareEdit()->setText(identification);
    Tabpat->serialNbEdit()->setText(serial);
    SernbLabel->setText(serial);
    Tabpat->setSerialNumberEditable();
    DocumentState.deviceDataFile =
        data::deviceDataFileName(platform::AppPaths::programFolder(), Tabpat->serialNbEdit()->text(), platform::Clock::now());
    // Noted after the file name is known, so that Save As can follow the note to the saved file.
    if (DocumentState.invalidDateCount > 0)
        createErrorFile();
    if (loadedDataSet.sessionCount > 0 && decode) {
        WriteTDF(DocumentState.deviceDataFile);
    } else if (loadedDataSet.sessionCount == 0 && !decode) {
        MyMessageBox(shell::memoryEmptyMessage(configState.messagePrefix, translatedTexts));
    }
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
    const data::CardFiles files = data::findCardFiles(mount);
    if (!files.present())
        return;
    const data::CrdLog eventLog = data::readCrdLogFile(files.event, data::kCrdEventRecordBytes, true, data::kEventCrdMaxBytes);
    if (!eventLog.opened)
        return;
    bool import = false;
    {
        // The offer is a prompt of its own: nothing else starts while it is open.
        const ExclusiveWork work(*this);
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pelora PCSW"),
                        QStringLiteral("%1 (%2)\n\t%3: %4").arg(cardCaption(*this), mount, eventLog.serial, eventLog.identification),
                        QMessageBox::Yes | QMessageBox::No);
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
