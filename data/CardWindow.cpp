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

#include "data/core/CardImport.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/TdfFormat.h"
#include "platform/ExecModal.h"
#include "therapy/OffLineRemote.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/MenuAccelerators.h"

namespace {

constexpr int kIconQuestion = 3;
constexpr int kIconInformation = 2;
constexpr int kButtonsOk = 0;
constexpr int kResultOk = 1;

int longer(const QString &a, const QString &b)
{
    return int(std::max(a.size(), b.size()));
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString cardCaption(const TMainForm &f)
{
    return shell::plainCaption(f.OpenFlashCard->text());
}

void cardMessage(TMainForm &f, int record)
{
    const QString text = f.recordText(record), caption = cardCaption(f);
    f.MyMessageBox(text, caption, kIconQuestion, kButtonsOk, longer(text, caption), 40);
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
                        + QStringLiteral(" sec"));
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
    if (!Clear_Prev_Action())
        return;
    cardMessage(*this, 177);
    AgeEdit->clear();
    if (configState.cardFolder.isEmpty())
        findCardFolder();
    // Told once; then the folder choice, the only road to a reader the system does not call removable.
    if (configState.cardFolder.isEmpty() && !configState.cardFolderPrompted) {
        cardMessage(*this, 176);
        configState.cardFolderPrompted = true;
        return;
    }
    LoadDataFromMemCard(this);
}

void TMainForm::LoadDataFromMemCard(QObject *)
{
    QString folder = withSeparator(configState.cardFolder);
    if (!data::findCardFiles(folder).present()) {
        if (!configState.cardFolderPrompted) {
            cardMessage(*this, 175);
            configState.cardFolderPrompted = true;
            return;
        }
        QFileDialog choice(this, recordText(txt::MemoryCardDrive), configState.cardFolder.isEmpty() ? QDir::rootPath() : configState.cardFolder);
        choice.setObjectName(QStringLiteral("CardFolderDialog"));
        choice.setOption(QFileDialog::DontUseNativeDialog);
        choice.setFileMode(QFileDialog::Directory);
        choice.setOption(QFileDialog::ShowDirsOnly);
        if (platform::execModal(choice) != QDialog::Accepted || choice.selectedFiles().isEmpty())
            return;
        configState.cardFolder = choice.selectedFiles().first();
        folder = withSeparator(configState.cardFolder);
        ProgramIni(configState.iniPath).setFlashCard(folder);
        if (!data::findCardFiles(folder).present()) {
            cardMessage(*this, 178);
            return;
        }
    }

    // A log larger than a card can hold is refused before anything is asked or read.
    const QString oversized = data::oversizedCardFile(data::findCardFiles(folder));
    if (!oversized.isEmpty()) {
        const QString text = data::oversizedCardFileText(configState.messagePrefix, oversized, recordText(txt::non_valid_info));
        MyMessageBox(text, cardCaption(*this), 1, kButtonsOk, longer(text, cardCaption(*this)), 40);
        return;
    }

    const QString caption = cardCaption(*this);
    const QString prompt = caption + QLatin1Char('\n') + recordText(txt::value) + QStringLiteral("\n\t") + recordText(txt::patientname)
        + QLatin1Char(':');
    QString name;
    int answer = 0;
    do
        answer = InputQueryCol(name, kIconQuestion, caption, prompt);
    while (answer == kResultOk && name.isEmpty());
    if (answer != kResultOk)
        return;
    NameEdit->setText(name);
    Labelpat->setText(name);
    ReadFILESCRD(folder);
}

void TMainForm::ReadFILESCRD(const QString &folder)
{
    const ImportRun run;
    data::CardRead card = data::readCardFiles(data::findCardFiles(folder));
    GetWhichMachine(card.identification);
    loadedDataSet.firmwareVersionText = getFWversion(card.identification);
    const QString identification = card.identification, serial = card.serial;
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
    FirmwareEdit->setText(identification);
    SerialNbEdit->setText(serial);
    SernbLabel->setText(serial);
    setSerialNumberEditable();
    DocumentState.deviceDataFile =
        data::deviceDataFileName(platform::AppPaths::programFolder(), SerialNbEdit->text(), platform::Clock::now());
    // Noted after the file name is known, so that Save As can follow the note to the saved file.
    if (DocumentState.invalidDateCount > 0)
        createErrorFile();
    if (loadedDataSet.sessionCount > 0 && decode) {
        WriteTDF(DocumentState.deviceDataFile);
    } else if (loadedDataSet.sessionCount == 0 && !decode) {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::memory) + QLatin1Char(' ') + recordText(txt::empty);
        const QString caption = kProgramCaption + QStringLiteral(": ") + recordText(txt::memory);
        MyMessageBox(text, caption, kIconInformation, kButtonsOk, longer(text, caption), 30);
    }
}

void TMainForm::WndProc(int event, const QString &path)
{
    if (event != platform::DriveWatch::MediaInserted && event != platform::DriveWatch::DriveAdded)
        return;
    const QString mount = path.left(260);
    configState.cardFolder = mount;
    ProgramIni(configState.iniPath).setFlashCard(mount);
    // The second notification of one insertion (drive added, then medium inserted) asks nothing again.
    if (mount == cardOfferJustAnswered)
        return;
    const data::CardFiles files = data::findCardFiles(mount);
    if (!files.present())
        return;
    const data::CrdLog eventLog = data::readCrdLogFile(files.event, data::kCrdEventRecordBytes, true, data::kEventCrdMaxBytes);
    if (!eventLog.opened)
        return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pelora PCSW"),
                    QStringLiteral("%1 (%2)\n\t%3: %4").arg(cardCaption(*this), mount, eventLog.serial, eventLog.identification),
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("CardInsertedBox"));
    box.setWindowModality(Qt::ApplicationModal);
    const bool import = platform::execModal(box) == QMessageBox::Yes;
    if (import)
        OpenFlashCardClick(this);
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
    TOffLineForm::run(this);
}
