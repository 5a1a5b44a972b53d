// The download command: identify the device, confirm, fetch its logs block by block into the
// loaded data set and a new data file, then offer to erase the device's logs.
#include "device/Download.h"
#include "TextRecords.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>

#include "data/core/Document.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/PatientRules.h"
#include "data/core/DownloadedLogs.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/PatientRules.h"
#include "device/DeviceLinkWindow.h"
#include "device/LinkCallRunner.h"
#include "device/RemoteDialogs.h"
#include "device/StatusWindow.h"
#include "device/DeviceRoomState.h"
#include "device/core/DeviceLinkBinding.h"
#include "device/core/DeviceTimings.h"
#include "device/core/DownloadMessages.h"
#include "device/core/DownloadPlanner.h"
#include "device/core/LogDownload.h"
#include "device/core/LogErase.h"
#include "device/core/PowerTimeouts.h"
#include "device/core/SerialPortList.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgressView.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/FileFailureText.h"
#include "shell/core/ProgramCaption.h"
#include "device/core/SerialPortList.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/core/MenuAccelerators.h"

using device::DownloadPlan;

namespace {

constexpr int kPacketBytes = 31;

int longer(const QString &a, const QString &b)
{
    return int(std::max(a.size(), b.size()));
}

constexpr QSize kEraseWaitBox(170, 90);
constexpr int kEraseWaitMargin = 20;

// An estimate as the download shows it: "25 s", "2 min", the seconds in the language's word.
QString timeText(const device::DisplayTime &t, const QString &secondsWord)
{
    QString unit = t.unit;
    if (unit.trimmed() == QLatin1String("sec"))
        unit.replace(QLatin1String("sec"), secondsWord);
    return QString::number(t.value) + unit;
}

// The power-saving time-outs that may interrupt a transfer of this length, told.
void warnPowerTimeouts(const shell::UiServices &ui, int seconds)
{
    const QString lines = device::powerTimeoutLines(device::currentPowerTimeouts(), seconds, ui.text(txt::VideoTimeOut),
                                                    ui.text(txt::Standby), ui.text(txt::ScreenSavertimeout));
    if (lines.isEmpty() || !ui.message)
        return;
    const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::INTERRUPT) + QStringLiteral(" \n") + lines;
    ui.message(shell::notice(text, kProgramCaption, shell::MessageIcon::Warning,
                             int(std::max(text.size() / 2, kProgramCaption.size())), 100));
}

} // namespace

// The state of one run of the download command.
class DeviceDownload::Command {
public:
    explicit Command(DeviceDownload &d)
        : d(d), parts(d.m_parts), prompts(d.m_prompts), steps(d.m_steps), ui(d.m_ui), session(d.m_link.session())
    {
    }

    // Steps up to a confirmed transfer; false when the command ended (its message shown).
    bool prepare();
    void transfer();

private:
    QString T(txt::Id record) const { return ui.text(record); }
    QString prefix() const { return ui.messagePrefix(); }
    const device::ModelDescriptor &model() const { return caps.model(); }
    void message(const QString &text, const QString &caption, shell::MessageIcon icon, int extraHeight)
    {
        ui.message(shell::notice(text, caption, icon, extraHeight));
    }
    device::RecordText texts() const
    {
        return [this](txt::Id r) { return T(r); };
    }
    void show(const device::DownloadMessage &m) { ui.message(m); }
    void communicationError() { show(device::communicationErrorMessage(texts())); }
    void refusal(device::PreparationStatus status);
    void identify(const QString &identification);
    bool askPatientName();
    void showSerialNumber(const QString &serial);
    void takeSizes(const device::LogSizes &sizes);
    bool confirm();
    device::LogSizes chosenSizes() const;
    void showProgressBox();
    void hideProgressBox();
    device::FetchResult fetch(const device::LogRequest &request);
    bool fetchOptional(const std::optional<device::LogRequest> &request, QByteArray &out);
    bool bindLogEntry();
    void abandon(device::FetchStatus why);
    void otherDevice(const QString &caption);
    void showDownloaded();
    void keepDownload();
    QString eraseTickText(const QString &text, int &width) const;
    void offerErase();
    QString eraseFailed() const { return device::eraseFailedText(texts(), prefix()); }
    void erase(const QString &caption);
    void erasedAtOnce(device::EraseOutcome outcome, const QString &caption);
    void startEraseWait(const QString &caption);

    DeviceDownload &d;
    const Parts &parts;
    shell::DocumentPrompts &prompts;
    shell::DocumentSteps &steps;
    const shell::UiServices &ui;
    device::DeviceSession &session;
    DownloadPlan plan;
    device::CapabilityFlags caps;
    // Progress across the whole transfer, in packets of the status window.
    qint32 fetchedBytes = 0;
    qint32 blockOffsetBytes = 0;
    qint32 blockBytes = 0;
    quint16 blockStartCount = 0;
    bool cancelShown = false;
    // The time the progress box gives follows the bytes received: the line's own rate.
    bool estimateShown = false;
    qint32 transferBytes = 0;
    QElapsedTimer transferClock;
    QString progressText(const device::DisplayTime &time) const;
    void showProgress(qint32 doneBytes);
};

void DeviceDownload::Command::refusal(device::PreparationStatus status)
{
    const std::optional<device::WorkDevice> &work = session.workDevice();
    const device::DownloadMessageContext context{kProgramCaption,
                                                 prefix(),
                                                 parts.serialPort,
                                                 d.m_document.firmware(),
                                                 d.commandCaption(),
                                                 session.identification().name(),
                                                 work ? work->name : QString(),
                                                 device::portFailureText(session.openError(), texts(), ui.languageId())};
    if (const std::optional<device::DownloadMessage> m = device::refusalMessage(status, context, texts()))
        show(*m);
}

bool DeviceDownload::Command::prepare()
{
    device::DownloadPlanner planner(session);
    device::PreparationStatus status = planner.open(parts.serialPort);
    if (status == device::PreparationStatus::Ready) {
        identify(planner.identification());
        status = planner.checkDevice(model());
    }
    if (status != device::PreparationStatus::Ready) {
        refusal(status);
        return false;
    }
    if (!askPatientName())
        return false;
    // While the name was typed another device may have been put on the port.
    status = planner.findDeviceAgain(parts.serialPort);
    if (status != device::PreparationStatus::Ready) {
        refusal(status);
        return false;
    }
    showSerialNumber(planner.readSerialNumber());
    status = planner.planLogs(model());
    if (status != device::PreparationStatus::Ready) {
        refusal(status);
        return false;
    }
    plan = planner.plan();
    takeSizes(planner.sizes());
    if (!confirm())
        return false;
    if (plan.usageSeconds + plan.detailSeconds > 0)
        warnPowerTimeouts(ui, plan.usageSeconds + plan.detailSeconds);
    d.m_document.deviceDataTaken();
    plan.confirmed = true;
    // The identification session closes here, after the confirmation and its warning.
    return true;
}

void DeviceDownload::Command::identify(const QString &identification)
{
    data::Patient p = d.m_document.patient();
    p.firmware = identification;
    d.m_document.setPatient(p);
    data::LoadedDataSet &set = d.m_document.dataSet();
    device::identifyModel(set, parts.config, identification);
    caps = set.capabilityFlags;
}

bool DeviceDownload::Command::askPatientName()
{
    data::Patient unnamed = d.m_document.patient();
    unnamed.setBirthDate(std::nullopt);
    d.m_document.setPatient(unnamed);
    const QString head = substitutePlaceholders(T(txt::download_from) + QStringLiteral(" %s"),
                                                {device::portShownName(parts.serialPort)});
    QString name;
    const shell::MessageAnswer answer = shell::askPatientNameUntilGiven(
        prompts, name, d.commandCaption(), head, T(txt::value), T(txt::patientname) + QLatin1Char(':'));
    if (answer != shell::MessageAnswer::Ok)
        return false;
    // The label shows the name as the document keeps it, without the characters file names cannot hold.
    data::Patient named = d.m_document.patient();
    named.name = data::withoutFileNameCharacters(name);
    d.m_document.setPatient(named);
    Q_EMIT d.patientShown(named.name);
    return true;
}

void DeviceDownload::Command::showSerialNumber(const QString &serial)
{
    data::Patient p = d.m_document.patient();
    p.serialNumber = serial;
    d.m_document.setPatient(p);
    Q_EMIT d.deviceShown(serial);
}

void DeviceDownload::Command::takeSizes(const device::LogSizes &sizes)
{
    data::LoadedDataSet &set = d.m_document.dataSet();
    set.complianceByteCount = sizes.usage;
    set.detailByteCount = sizes.detail;
    set.breathByteCount = sizes.breath;
}

device::LogSizes DeviceDownload::Command::chosenSizes() const
{
    const data::LoadedDataSet &set = d.m_document.dataSet();
    return {set.complianceByteCount, set.detailByteCount, set.breathByteCount};
}

bool DeviceDownload::Command::confirm()
{
    data::LoadedDataSet &set = d.m_document.dataSet();
    const QString confirmText = ui.translated().confirmLoadingText;
    const QString memory = T(txt::memory);
    // A device with a usage log only is asked Yes or No; the others tick the logs they want.
    if (!model().hasDetailLog) {
        const QString text = prefix() + QLatin1Char(' ') + confirmText + QLatin1Char('\n') + memory + QStringLiteral(": ")
            + T(txt::calendar) + QStringLiteral("-> ") + T(txt::DownloadTime) + timeText(plan.usageTime, T(txt::sec));
        const QString caption = kProgramCaption + QStringLiteral(": ") + d.commandCaption();
        shell::Message ask = shell::question(text, caption, shell::MessageButtons::YesNo, 50);
        ask.widthChars = longer(prefix() + QLatin1Char(' ') + confirmText, caption);
        return ui.message(ask) == shell::MessageAnswer::Yes;
    }
    const bool breath = model().hasBreathLog;
    const QString question = breath ? T(txt::AskDetailBreath) : T(txt::Askdetail);
    const QString text = prefix() + QLatin1Char(' ') + confirmText + QLatin1Char('\n') + memory + QStringLiteral(": ")
        + T(txt::calendar) + QStringLiteral("->") + T(txt::DownloadTime) + timeText(plan.usageTime, T(txt::sec)) + QStringLiteral("\n\n") + question
        + QLatin1Char('\n');
    const QString detailTick = memory + QStringLiteral(": ") + T(txt::Main_detail_307) + QStringLiteral("->") + T(txt::DownloadTime) + timeText(plan.detailTime, T(txt::sec));
    const QString breathTick =
        breath ? memory + QStringLiteral(": ") + T(txt::breath) + QStringLiteral("->") + T(txt::DownloadTime) + timeText(plan.breathTime, T(txt::sec))
               : QString();
    const int width = longer(question + confirmText, detailTick);
    const shell::MessageAnswer answer = prompts.askLogs(text, detailTick, breathTick, d.commandCaption(), width, breath,
                                                        set.detailByteCount, set.breathByteCount);
    return answer == shell::MessageAnswer::Yes || answer == shell::MessageAnswer::No;
}

void DeviceDownload::Command::showProgressBox()
{
    const std::optional<device::ProgressBox> layout = device::progressBox(plan, model(), chosenSizes());
    cancelShown = layout && layout->cancel;
    if (!layout || !parts.progress)
        return;
    estimateShown = true;
    parts.progress->show({.title = kProgramCaption, .text = progressText(layout->time), .size = layout->size,
                          .withCancel = cancelShown});
}

QString DeviceDownload::Command::progressText(const device::DisplayTime &time) const
{
    return prefix() + QLatin1Char(' ') + T(txt::loading) + QLatin1Char('\n') + T(txt::DownloadTime) + QStringLiteral(" ~")
        + timeText(time, T(txt::sec));
}

// The status window's bar, and the time the rest of the transfer takes at the rate measured so far.
void DeviceDownload::Command::showProgress(qint32 doneBytes)
{
    d.statusWindow->setPosition(doneBytes / kPacketBytes);
    if (!estimateShown)
        return;
    const std::optional<int> rest = device::remainingSeconds(transferBytes, doneBytes, transferClock.elapsed());
    if (rest && parts.progress)
        parts.progress->setText(progressText(device::displayTime(*rest)));
}

void DeviceDownload::Command::hideProgressBox()
{
    estimateShown = false;
    if (d.statusWindow)
        d.statusWindow->finish();
    if (parts.progress)
        parts.progress->hide();
}

device::FetchResult DeviceDownload::Command::fetch(const device::LogRequest &request)
{
    device::FetchHooks hooks;
    // Asked on the link's thread between the calls of a block; the button sets it on this one.
    hooks.cancelled = [this] { return std::atomic_ref<bool>(d.m_cancelRequested).load(); };
    hooks.blockStarting = [this](qint32 offset, qint32 count) {
        blockOffsetBytes = offset;
        blockBytes = count;
        blockStartCount = session.packetCount();
        showProgress(fetchedBytes + offset);
    };
    // Between polls the library's packet count since the block began moves the bar.
    LinkCallRunner &runner = d.m_link.callRunner();
    runner.setPollHook([this] {
        const quint16 packets = quint16(session.packetCount() - blockStartCount);
        const qint32 inBlock = qMin(qint32(packets) * kPacketBytes, blockBytes);
        showProgress(fetchedBytes + blockOffsetBytes + inBlock);
    });
    const device::FetchResult result = session.fetchLog(parts.serialPort, request, hooks);
    runner.setPollHook({});
    if (result.status == device::FetchStatus::Complete)
        fetchedBytes += request.size;
    return result;
}

bool DeviceDownload::Command::bindLogEntry()
{
    device::DeviceLinkTable &table = d.m_link.table();
    void *entry = device::lookupExport(table.deviceLinkModule, "QLXGetGenericLogData");
    table.QLXGetGenericLogDataForLogs = reinterpret_cast<decltype(&::QLXGetGenericLogData)>(entry);
    if (!entry)
        message(T(txt::function_not_found) + QStringLiteral(":QLXGetGenericLogData in dll!"),
                kProgramCaption + QStringLiteral(": DLL"), shell::MessageIcon::Error, 40);
    return entry != nullptr;
}

void DeviceDownload::Command::abandon(device::FetchStatus why)
{
    const QString cancelled = prefix() + QLatin1Char(' ') + T(txt::downloadCancelled);
    d.downloadAbortFlag = true;
    hideProgressBox();
    QApplication::restoreOverrideCursor();
    // Nothing half-fetched stays behind, not even the name typed for it.
    steps.clear();
    d.clearToolbarIdentity();
    if (why == device::FetchStatus::Failed)
        communicationError();
    else if (why == device::FetchStatus::PortNotOpened)
        refusal(device::PreparationStatus::PortNotOpened);
    else if (why == device::FetchStatus::OtherDevice)
        otherDevice(kProgramCaption + QStringLiteral(": ") + d.commandCaption());
    else
        message(cancelled, kProgramCaption + QStringLiteral(": ") + d.commandCaption(),
                shell::MessageIcon::Information, 40);
}

// The device found on the port is not the one this download began with: it is named.
void DeviceDownload::Command::otherDevice(const QString &caption)
{
    const std::optional<device::WorkDevice> &work = session.workDevice();
    show(device::otherDeviceMessage(parts.serialPort, session.identification().name(), work ? work->name : QString(),
                                    caption, texts()));
}

void DeviceDownload::Command::transfer()
{
    data::LoadedDataSet &set = d.m_document.dataSet();
    if (set.complianceByteCount <= parts.config.minUsageLogBytes) {
        message(prefix() + QLatin1Char(' ') + T(txt::empty), kProgramCaption + QStringLiteral(": ") + T(txt::memory),
                shell::MessageIcon::Information, 30);
        // An empty device leaves nothing behind, not the patient named for it either.
        steps.clear();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showProgressBox();
    const device::TransferRequests requests = device::transferRequests(plan, model(), chosenSizes());
    d.statusWindow->start(requests.totalBytes / kPacketBytes + 1, parts.progress ? parts.progress->frame() : QRect());
    transferBytes = requests.totalBytes;
    transferClock.start();
    LinkCallRunner &runner = d.m_link.callRunner();
    runner.setUserInputAllowed(cancelShown);
    struct InputReset {
        LinkCallRunner &runner;
        ~InputReset() { runner.setUserInputAllowed(false); }
    } inputReset{runner};

    const device::FetchResult usage = fetch(requests.usage);
    if (usage.status != device::FetchStatus::Complete) {
        abandon(usage.status);
        return;
    }
    QByteArray detail, breath;
    if (!fetchOptional(requests.detail, detail) || !fetchOptional(requests.breath, breath))
        return;
    data::takeDownloadedLogs(set, usage.bytes, detail, breath);
    keepDownload();
}

// False when the download ends with this log; a log not asked for, or whose entry cannot be
// bound, is left out and the download goes on.
bool DeviceDownload::Command::fetchOptional(const std::optional<device::LogRequest> &request, QByteArray &out)
{
    if (!request || !bindLogEntry())
        return true;
    const device::FetchResult r = fetch(*request);
    if (r.status != device::FetchStatus::Complete) {
        abandon(r.status);
        return false;
    }
    out = r.bytes;
    return true;
}

// The logs taken shown as a loaded file, unsaved, with the provider as the hospital when the
// settings keep its name.
void DeviceDownload::Command::showDownloaded()
{
    steps.decodeOntoPages();
    steps.noteInvalidDatesFound();
    if (parts.settings.provider.keepHospitalName) {
        data::Patient p = d.m_document.patient();
        p.hospital = parts.settings.provider.name;
        d.m_document.setPatient(p);
    }
}

// The logs taken are decoded as a file that is opened and written to a new data file; once the
// file holds them, the device's logs may be erased.
void DeviceDownload::Command::keepDownload()
{
    const data::LoadedDataSet &set = d.m_document.dataSet();
    hideProgressBox();
    const QString serial = d.m_document.patient().serialNumber;
    const QString path = device::downloadFileName(platform::AppPaths::programFolder(), serial, platform::Clock::now());
    // Named before the decoding, whose note of invalid dates names the file.
    d.m_document.downloaded(path, model().model, serial);
    showDownloaded();
    QApplication::restoreOverrideCursor();
    const bool written = steps.writeDeviceData(path);
    if (written)
        d.nameWindow();
    // A log left on the device unsaved, chosen or not, keeps the device's logs where they are.
    const bool nothingLost = device::eraseLosesNothing(plan, model().hasDetailLog, model().hasBreathLog,
                                                       set.detailByteCount, set.breathByteCount);
    if (written && nothingLost && data::fileHoldsDownload(path, set))
        offerErase();
}

// The erase offer's tick: how full each log the erase clears was.
QString DeviceDownload::Command::eraseTickText(const QString &text, int &width) const
{
    const device::EraseFill fill = device::eraseFill(plan, model(), d.m_document.dataSet().complianceByteCount);
    const QString detailName = T(txt::Main_detail_307);
    const QString percent = QStringLiteral(" %");
    QList<std::pair<QString, QString>> logs{{T(txt::calendar), fill.usage + percent}};
    width = int(text.size());
    if (fill.detail) {
        logs.append({detailName, *fill.detail + percent});
        width = int((text + percent + detailName).size());
    }
    if (fill.detail && fill.breath) {
        logs.append({T(txt::breath), *fill.breath + percent});
        width += int(T(txt::breath).size()) + 1;
    }
    return device::eraseTickText(logs);
}

void DeviceDownload::Command::offerErase()
{
    const QString memory = T(txt::memory);
    const QString text = prefix() + QLatin1Char(' ') + memory + QLatin1Char(':') + T(txt::delete_question);
    const QString caption = prefix() + QLatin1Char(' ') + memory;
    int width = 0;
    const QString tick = eraseTickText(text, width);
    if (RemoteDialogs::AskForConfirmation(text, tick, caption, shell::MessageIcon::Question, width) != shell::MessageAnswer::Yes)
        return;

    if (!session.open(parts.serialPort)) {
        session.close();
        // Told as at the download's first opening: the port and the system's cause.
        refusal(device::PreparationStatus::PortNotOpened);
        return;
    }
    const device::DeviceIdentification &id = session.identify();
    if (!id.answered()) {
        session.close();
        message(prefix() + T(txt::RemoteNoResponse) + QLatin1Char(' ') + device::portShownName(parts.serialPort) + QStringLiteral(". "),
                caption, shell::MessageIcon::Warning, 50);
        return;
    }
    // Only the logs just downloaded and kept are erased: another device on the port, of another
    // model or of the same with another serial number, keeps its own.
    if (id.otherDevice) {
        session.close();
        otherDevice(caption);
        return;
    }
    erase(caption);
}

// The device's family erases its logs at once, or with a command whose wait follows.
void DeviceDownload::Command::erase(const QString &caption)
{
    d.lockWindow(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The session tells the document of the erase before and after its command (logsEraseGoing).
    d.m_eraseWait = session.eraseLogs();
    QApplication::restoreOverrideCursor();
    // A command whose answer was lost waits too: the logs read after the wait tell.
    if (d.m_eraseWait.waits()) {
        startEraseWait(caption);
        return;
    }
    d.lockWindow(false);
    session.close();
    const device::EraseOutcome outcome = d.m_eraseWait.outcome();
    d.m_eraseWait = device::LogErase{};
    erasedAtOnce(outcome, caption);
}

void DeviceDownload::Command::erasedAtOnce(device::EraseOutcome outcome, const QString &caption)
{
    if (outcome == device::EraseOutcome::NotSent)
        return; // told why
    if (outcome == device::EraseOutcome::Erased)
        message(prefix() + QLatin1Char(' ') + T(txt::logsErased), caption, shell::MessageIcon::Information, 40);
    else if (outcome == device::EraseOutcome::Unconfirmed)
        // An answer was lost and the log could not be read: the erase is not known, not failed.
        message(caption + QLatin1Char(' ') + T(txt::commError) + QLatin1Char('.'), caption, shell::MessageIcon::Error, 40);
    else
        message(eraseFailed(), caption, shell::MessageIcon::Error, 40);
}

void DeviceDownload::Command::startEraseWait(const QString &caption)
{
    d.m_eraseSecondsLeft = device::DeviceTimings::eraseCountdownStart;
    // As small as it was, unless its words need more.
    if (parts.progress)
        parts.progress->show({.title = caption, .text = d.eraseWaitText(d.m_eraseSecondsLeft), .size = kEraseWaitBox,
                              .withCancel = false, .marginPastText = kEraseWaitMargin},
                             false);
    d.Timer2->setInterval(device::DeviceTimings::countdownMs);
    d.Timer1->setInterval(device::DeviceTimings::eraseWaitMs);
    d.Timer2->start();
    d.Timer1->start();
    // The erase wait keeps the session open; its end closes it.
}

DeviceDownload::DeviceDownload(data::Document &document, shell::UiServices ui, const Parts &parts,
                               shell::DocumentPrompts &prompts, shell::DocumentSteps &steps, BoundDeviceLink &link,
                               QWidget *window)
    : QObject(window), m_document(document), m_ui(std::move(ui)), m_parts(parts), m_prompts(prompts), m_steps(steps),
      m_link(link)
{
    auto timer = [window](const char *name) {
        auto *t = new QTimer(window);
        t->setObjectName(QLatin1String(name));
        return t;
    };
    Timer1 = timer("Timer1");
    Timer2 = timer("Timer2");
    Timer3 = timer("Timer3");
    Timer1->setInterval(device::DeviceTimings::eraseWaitMs);
    Timer2->setInterval(device::DeviceTimings::countdownMs);
    // Whoever writes to the device starts the lock-out with this interval.
    Timer3->setInterval(device::DeviceTimings::lockOutMs);
    connect(Timer1, &QTimer::timeout, this, &DeviceDownload::eraseWaitEnded);
    connect(Timer2, &QTimer::timeout, this, &DeviceDownload::countDown);
    connect(Timer3, &QTimer::timeout, Timer3, &QTimer::stop);
    statusWindow = new StatusWindow(window);
    // Every erase command a session sends, from this command or the control panel, is told to the document.
    device::EraseReports reports;
    reports.going = [download = QPointer<DeviceDownload>(this)](const device::LogsEraseStarted &erase) {
        return !download || download->logsEraseGoing(erase);
    };
    reports.ended = [download = QPointer<DeviceDownload>(this)](const device::LogsEraseStarted &erase, bool started) {
        if (download)
            download->logsEraseEnded(erase, started);
    };
    link.session().setEraseReports(std::move(reports));
}

QString DeviceDownload::commandCaption() const
{
    return m_ui.text(txt::readFromCPAP);
}

// The erase wait says what it waits for above the seconds left: "PeloraK6: Clear logs", "70 s".
QString DeviceDownload::eraseWaitText(int seconds) const
{
    return m_ui.messagePrefix() + QLatin1Char(' ') + m_ui.text(txt::clearLogs) + QLatin1Char('\n')
        + QString::number(seconds) + QLatin1Char(' ') + m_ui.text(txt::sec);
}

// The toolbar names the patient and device of the data loaded: with none loaded it names none.
void DeviceDownload::clearToolbarIdentity()
{
    Q_EMIT patientShown(QString());
    Q_EMIT deviceShown(QString());
}

void DeviceDownload::nameWindow()
{
    if (auto *window = qobject_cast<QWidget *>(parent()))
        window->setWindowTitle(data::documentWindowTitle(
            m_document.state(), data::unsavedDataName(m_document.patient().name, m_document.patient().serialNumber, m_ui.text(txt::notSavedYet))));
}

void DeviceDownload::showPatientPage()
{
    Q_EMIT patientPageWanted();
}

void DeviceDownload::lockWindow(bool locked)
{
    if (m_parts.progress)
        m_parts.progress->lockWindow(locked);
}

bool DeviceDownload::choosePort()
{
    QString chosen = m_parts.serialPort;
    if (RemoteDialogs::SerPortClick(chosen, shell::MessageIcon::Question, qobject_cast<QWidget *>(parent())) != 1)
        return false;
    device::keepSerialPort(m_parts.serialPort, m_ui, chosen);
    return true;
}

void DeviceDownload::followRenamedFile(const QString &before)
{
    const QString now = m_document.state().deviceDataFile;
    if (now == before)
        return;
    m_steps.deviceDataFileRenamed(before, now);
    nameWindow();
}

bool DeviceDownload::logsEraseGoing(const device::LogsEraseStarted &erase)
{
    const QString file = m_document.state().deviceDataFile;
    if (m_document.logsEraseGoing(erase)) {
        followRenamedFile(file);
        return true;
    }
    // Downloaded data not yet saved whose file cannot say so: the device keeps its logs.
    const QString caption = m_ui.messagePrefix() + QLatin1Char(' ') + m_ui.text(txt::memory);
    const QString text = shell::withFileFailure(
        caption + QLatin1Char(' ') + substitutePlaceholders(m_ui.text(txt::eraseNotMarked), {QDir::toNativeSeparators(file)}),
        m_document.eraseMarkFailure(), m_ui.records(), m_ui.languageId());
    m_ui.message(shell::notice(text, caption, shell::MessageIcon::Error, 40));
    return false;
}

void DeviceDownload::logsEraseEnded(const device::LogsEraseStarted &erase, bool started)
{
    if (started && device::modelDescriptor(erase.model).hasK2UsageLog())
        m_parts.config.logsErasedThisRun = true;
    // Downloaded data not yet saved may now be the patient's only copy: the document decides.
    const QString file = m_document.state().deviceDataFile;
    m_document.logsEraseEnded(erase, started);
    followRenamedFile(file);
}

void DeviceDownload::run()
{
    downloadAbortFlag = false;
    m_cancelRequested = false;
    setApplicationTitle(kProgramCaption);
    if (!m_steps.mayClear()) {
        showPatientPage();
        return;
    }
    m_steps.clear();
    if (!m_link.bindIfNeeded()) {
        showPatientPage();
        return;
    }
    if (Timer3->isActive()) {
        const QString caption = m_ui.messagePrefix() + QLatin1Char(' ') + commandCaption();
        m_ui.message(shell::notice(m_ui.text(txt::datawritten), caption, shell::MessageIcon::Warning, 30));
        showPatientPage();
        return;
    }
    // A port set that names none is chosen first, as the control panel has it chosen.
    if (!device::isUsablePortName(m_parts.serialPort) && !choosePort()) {
        showPatientPage();
        return;
    }
    Command command(*this);
    data::LoadedDataSet &set = m_document.dataSet();
    if (!command.prepare()) {
        // Sizes already asked for are dropped with the arrays they would describe.
        set.complianceByteCount = 0;
        set.detailByteCount = 0;
        set.breathByteCount = 0;
        // The patient named or picked for the download that did not happen goes with it.
        m_steps.clear();
        clearToolbarIdentity();
        QApplication::restoreOverrideCursor();
        showPatientPage();
        return;
    }
    command.transfer();
    if (set.complianceWords.isEmpty())
        clearToolbarIdentity();
    showPatientPage();
}

void DeviceDownload::eraseWaitEnded()
{
    device::DeviceSession &session = m_link.session();
    // The logs are asked for in the session that erased them, before it is closed.
    const device::StepStatus erased = session.finishLogErase(m_eraseWait);
    const bool verified = erased == device::StepStatus::Done;
    session.close();
    Timer2->stop();
    if (m_parts.progress)
        m_parts.progress->hide();
    Timer1->stop();
    m_eraseWait = device::LogErase{};
    const QString caption = m_ui.messagePrefix() + QLatin1Char(' ') + m_ui.text(txt::memory);
    if (verified) {
        const QString done = m_ui.messagePrefix() + QLatin1Char(' ') + m_ui.text(txt::logsErased);
        m_ui.message(shell::notice(done, caption, shell::MessageIcon::Information, int(done.size()), 40));
    } else if (const std::optional<device::WorkDevice> &work = session.workDevice(); work && session.identification().otherDevice) {
        // The device answering at the wait's end is not the one that took the command.
        m_ui.message(device::otherDeviceMessage(m_parts.serialPort, session.identification().name(), work->name, caption,
                                                [this](txt::Id record) { return m_ui.text(record); }));
    } else if (erased == device::StepStatus::Unconfirmed) {
        const QString unknown = caption + QLatin1Char(' ') + m_ui.text(txt::commError) + QLatin1Char('.');
        m_ui.message(shell::notice(unknown, caption, shell::MessageIcon::Error, 40));
    } else {
        const QString failed = device::eraseFailedText([this](txt::Id record) { return m_ui.text(record); }, m_ui.messagePrefix());
        m_ui.message(shell::notice(failed, caption, shell::MessageIcon::Error, 40));
    }
}

void DeviceDownload::countDown()
{
    m_eraseSecondsLeft = std::max(0, m_eraseSecondsLeft - 1);
    if (m_parts.progress)
        m_parts.progress->setText(eraseWaitText(m_eraseSecondsLeft));
}

void DeviceDownload::cancel()
{
    // The transfer stops after the exchange under way; the button answers at once.
    std::atomic_ref<bool>(m_cancelRequested).store(true);
    if (m_parts.progress)
        m_parts.progress->setCancelEnabled(false);
}

bool DeviceDownload::eraseWaiting() const
{
    return Timer1->isActive();
}

void DeviceDownload::startLockOut()
{
    Timer3->setInterval(device::DeviceTimings::lockOutMs);
    Timer3->start();
}

void DeviceDownload::stopLockOut()
{
    Timer3->stop();
}
