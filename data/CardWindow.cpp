// The memory-card road: the card command's import, its folder check and name prompt, reading the
// card's logs into the data set, and the offer of a card just inserted.
#include "data/CardWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QThread>

#include <memory>

#include "data/core/Document.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/PatientRules.h"
#include "data/core/CardImport.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfFormat.h"
#include "platform/ExecModal.h"
#include "platform/FolderChooser.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/TranslatedTexts.h"

namespace {

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The busy cursor for as long as an import lives.
class ImportRun {
public:
    ImportRun() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ImportRun() { QApplication::restoreOverrideCursor(); }
};

// The card's files are read beside the window, which goes on drawing: a slow or stalled medium
// holds the import, never the window.
data::CardVerdict readCardBeside(const QString &folder)
{
    data::CardVerdict verdict;
    const std::unique_ptr<QThread> reader(QThread::create([&] { verdict = data::readCard(folder, data::findCardFiles(folder)); }));
    QEventLoop wait;
    QObject::connect(reader.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    reader->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    reader->wait();
    return verdict;
}

} // namespace

CardWindow::CardWindow(data::Document &document, const shell::UiServices &ui, QWidget *owner,
                       const shell::CardFolderSetting &cardFolder, platform::ProgressView *progress,
                       shell::DocumentPrompts &prompts, shell::DocumentSteps &steps)
    : m_document(document), m_ui(ui), m_owner(owner), m_cardFolder(cardFolder), m_progress(progress), m_prompts(prompts),
      m_steps(steps)
{
}

void CardWindow::namePatient(const QString *name, const QString *identification, const QString *serial)
{
    data::Patient p = m_document.patient();
    if (name)
        p.name = data::withoutFileNameCharacters(*name);
    if (identification)
        p.firmware = *identification;
    if (serial)
        p.serialNumber = *serial;
    m_document.setPatient(p);
}

QString CardWindow::commandCaption(const shell::UiServices &ui)
{
    return withoutAmpersands(ui.text(txt::loaddatafromcard));
}

void CardWindow::notice(txt::Id record)
{
    m_ui.message(shell::notice(m_ui.text(record), caption(), shell::MessageIcon::Question, 40));
}

void CardWindow::import(const QString &offered)
{
    notice(txt::CardMessage);
    importFolder(offered.isEmpty() ? m_cardFolder.current() : offered);
}

void CardWindow::importFolder(const QString &given)
{
    QString folder = given.isEmpty() ? QString() : withSeparator(given);
    if (!data::findCardFiles(folder).present()) {
        // Told once a run; the folder choice follows every failed search, the only road to a
        // reader the system does not call removable.
        if (m_cardFolder.firstFailedSearch())
            notice(folder.isEmpty() ? txt::nocard : txt::cardriver);
        // Every folder listed, one whose name is not text too: a stick written elsewhere may have one.
        platform::FolderChooser choice(m_owner, m_ui.text(txt::MemoryCardDrive), given.isEmpty() ? QDir::rootPath() : given);
        choice.setObjectName(QStringLiteral("CardFolderDialog"));
        if (platform::execModal(choice) != QDialog::Accepted || choice.selectedFiles().isEmpty())
            return;
        const QString chosen = choice.selectedFiles().first();
        folder = withSeparator(chosen);
        m_cardFolder.keep(chosen);
        if (!data::findCardFiles(folder).present()) {
            notice(txt::DataCopied);
            return;
        }
    }

    // The card is judged whole before anything is asked: a card that cannot be imported says why.
    data::CardVerdict verdict;
    {
        const ImportRun run;
        verdict = readCardBeside(folder);
    }
    if (verdict.outcome != data::CardOutcome::Imported) {
        m_ui.message(data::cardRefusalMessage(verdict, messageTexts()));
        return;
    }

    const QString title = caption();
    QString name;
    const shell::MessageAnswer answer = shell::askPatientNameUntilGiven(
        m_prompts, name, title, title, m_ui.text(txt::value), m_ui.text(txt::patientname) + QLatin1Char(':'));
    if (answer != shell::MessageAnswer::Ok)
        return;
    // The name as the field keeps it, without the characters file names cannot hold.
    namePatient(&name, nullptr, nullptr);
    read(std::move(verdict));
}

data::CardMessageTexts CardWindow::messageTexts() const
{
    data::CardMessageTexts t;
    t.text = m_ui.records();
    t.messagePrefix = m_ui.messagePrefix();
    t.caption = caption();
    t.dateFormat = m_ui.dateFormat();
    t.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    t.languageId = m_ui.languageId();
    return t;
}

void CardWindow::read(data::CardVerdict &&verdict)
{
    const ImportRun run;
    data::CardRead &card = verdict.card;
    const int minUsageLogBytes = m_steps.identifyModel(card.identification);
    const QString identification = card.identification, serial = card.serial;
    const bool decode = qint64(card.complianceWords.size()) * 4 > minUsageLogBytes;
    data::LoadedDataSet &set = m_document.dataSet();
    set.clearPrevInfo();
    data::moveCardIntoDataSet(std::move(card), set, decode);

    // Once shown, the box is hidden and the window unlocked whichever way the read ends: the load
    // hides the box itself when it shows the data.
    std::optional<platform::ProgressShown> progress;
    if (m_progress && data::needsLoadingBox(set.detailByteCount, set.breathByteCount)) {
        progress.emplace(m_progress);
        m_progress->show({.text = caption() + QStringLiteral(":\n") + m_ui.text(txt::DownloadTime) + QStringLiteral("max: ~")
                              + QString::number(data::cardImportSecondsEstimate(set.detailByteCount, set.breathByteCount))
                              + QLatin1Char(' ') + m_ui.text(txt::sec),
                          .size = QSize(350, 130)});
    }
    const bool cancelled = decode && !m_steps.decodeOntoPages();
    progress.reset();
    if (cancelled) {
        // Nothing of the card is kept and nothing is written.
        m_steps.clear();
        return;
    }
    // Each cut, damaged or strange file is named with what the pages now show of it.
    const shell::Message findings = data::cardFindingsMessage(verdict.findings, set, messageTexts());
    if (!findings.text.isEmpty())
        m_ui.message(findings);

    namePatient(nullptr, &identification, &serial);
    keepCardData(decode);
}

void CardWindow::keepCardData(bool decoded)
{
    const data::LoadedDataSet &set = m_document.dataSet();
    const QString path =
        data::deviceDataFileName(platform::AppPaths::programFolder(), m_document.patient().serialNumber, platform::Clock::now());
    m_document.cardDataKept(path);
    // Noted once the file name is known, so that Save As can follow the note of invalid dates to the saved file.
    m_steps.noteInvalidDatesFound();
    if (set.sessionCount > 0 && decoded && m_steps.writeDeviceData(path) && m_owner) {
        // Named as a download's data are: by their patient, not saved yet.
        const data::Patient &p = m_document.patient();
        m_owner->window()->setWindowTitle(
            data::documentWindowTitle(m_document.state(), data::unsavedDataName(p.name, p.serialNumber, m_ui.text(txt::notSavedYet))));
    }
    if (set.sessionCount == 0 && !decoded)
        m_ui.message(shell::memoryEmptyMessage(m_ui.messagePrefix(), m_ui.translated()));
}

std::optional<QString> CardWindow::offerText(const QString &mount, const shell::UiServices &ui)
{
    const data::CardFiles files = data::findCardFiles(mount);
    if (!files.present())
        return std::nullopt;
    const data::CrdLog eventLog = data::readCrdLogFile(files.event, data::kCrdEventRecordBytes, true, data::kEventCrdMaxBytes);
    if (!eventLog.opened)
        return std::nullopt;
    return QStringLiteral("%1 (%2)\n\t%3: %4").arg(commandCaption(ui), mount, eventLog.serial, eventLog.identification);
}
