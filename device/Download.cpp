// The download command: identify the device, confirm, fetch its logs block by block into the
// loaded data set and a new data file, then offer to erase the device's logs.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <atomic>
#include <cmath>
#include <cstring>

#include "data/PatientPage.h"
#include "data/core/DownloadedLogs.h"
#include "data/core/PatientRules.h"
#include "device/LinkCallRunner.h"
#include "device/RemoteC.h"
#include "device/StatusWindow.h"
#include "device/core/DeviceLinkBinding.h"
#include "device/core/DeviceTimings.h"
#include "device/core/DownloadMessages.h"
#include "device/core/DownloadPlanner.h"
#include "device/core/LogDownload.h"
#include "device/core/LogErase.h"
#include "device/core/PowerTimeouts.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/MenuAccelerators.h"

using device::DownloadPlan;

namespace {

constexpr int kPacketBytes = 31;

int longer(const QString &a, const QString &b)
{
    return int(std::max(a.size(), b.size()));
}

constexpr char kDeviceProgress[] = "deviceProgress";
constexpr QSize kEraseWaitBox(170, 90);
constexpr int kEraseWaitMargin = 20;

// The erase wait says what it waits for above the seconds left: "PeloraK6: Clear logs", "70 s".
QString eraseWaitText(const TMainForm &f, int seconds)
{
    return f.configState.messagePrefix + QLatin1Char(' ') + f.recordText(txt::clearLogs) + QLatin1Char('\n')
        + QString::number(seconds) + QLatin1Char(' ') + f.recordText(txt::sec);
}

// An estimate as the download shows it: "25 s", "2 min", the seconds in the language's word.
QString timeText(const device::DisplayTime &t, const QString &secondsWord)
{
    QString unit = t.unit;
    if (unit.trimmed() == QLatin1String("sec"))
        unit.replace(QLatin1String("sec"), secondsWord);
    return QString::number(t.value) + unit;
}

// The toolbar names the patient and device of the data loaded: with none loaded it names none.
void clearToolbarIdentity(TMainForm &f)
{
    f.Labelpat->clear();
    f.SernbLabel->clear();
}

// While the progress box shows a device's progress it keeps the size given to it: a message
// box would otherwise size itself again to its own (empty) text at every layout request.
class ProgressBoxSize : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::LayoutRequest && watched->property(kDeviceProgress).toBool();
    }
};

// The progress box takes no answer: the button its kind adds of itself stays hidden.
void showBox(QMessageBox *box, QSize size)
{
    static QPointer<ProgressBoxSize> keeper;
    if (!keeper) {
        keeper = new ProgressBoxSize(box);
        box->installEventFilter(keeper);
    }
    box->setProperty(kDeviceProgress, true);
    box->show();
    if (auto *buttons = box->findChild<QDialogButtonBox *>())
        buttons->hide();
    box->setFixedSize(size);
    box->raise();
}

// The state of one run of the download command.
class DownloadCommand {
public:
    explicit DownloadCommand(TMainForm &f) : f(f), session(f.deviceSession()) {}

    // Steps up to a confirmed transfer; false when the command ended (its message shown).
    bool prepare();
    void transfer();

private:
    QString T(txt::Id record) const { return f.recordText(record); }
    QString prefix() const { return f.configState.messagePrefix; }
    const device::ModelDescriptor &model() const { return caps.model(); }
    void message(const QString &text, const QString &caption, shell::MessageIcon icon, int extraHeight)
    {
        f.MyMessageBox(shell::notice(text, caption, icon, extraHeight));
    }
    device::RecordText texts() const
    {
        return [this](txt::Id r) { return T(r); };
    }
    void show(const device::DownloadMessage &m) { f.MyMessageBox(m); }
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
    void abandon(bool failed);
    void keepDownload();
    QString eraseTickText(const QString &text, int &width) const;
    void offerErase();
    QString eraseFailed() const { return device::eraseFailedText(texts(), prefix()); }
    void eraseK2(const QString &caption);
    void startEraseWait(const QString &caption);

    TMainForm &f;
    device::DeviceSession &session;
    DownloadPlan plan;
    device::CapabilityFlags caps;
    // Progress across the whole transfer, in packets of the status window.
    qint32 fetchedBytes = 0;
    qint32 blockOffsetBytes = 0;
    qint32 blockBytes = 0;
    quint16 blockStartCount = 0;
    bool cancelShown = false;
};

void DownloadCommand::refusal(device::PreparationStatus status)
{
    const device::DownloadMessageContext context{kProgramCaption, prefix(), f.serialPortName, f.Tabpat->firmware()};
    if (const std::optional<device::DownloadMessage> m = device::refusalMessage(status, context, texts()))
        show(*m);
}

bool DownloadCommand::prepare()
{
    device::DownloadPlanner planner(session);
    device::PreparationStatus status = planner.open(f.serialPortName);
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
        f.DownloadTime(plan.usageSeconds + plan.detailSeconds);
    f.DocumentState.unsavedDeviceDataFlag = true;
    plan.confirmed = true;
    // The identification session closes here, after the confirmation and its warning.
    return true;
}

void DownloadCommand::identify(const QString &identification)
{
    f.Tabpat->setFirmware(identification);
    f.GetWhichMachine(f.Tabpat->firmware());
    f.loadedDataSet.firmwareVersionText = f.getFWversion(f.Tabpat->firmware());
    caps = f.capabilityFlags;
}

bool DownloadCommand::askPatientName()
{
    f.Tabpat->setBirthDate(data::kNoBirthDate);
    QString prompt = T(txt::download_from) + QStringLiteral(" %s");
    prompt = substitutePlaceholders(prompt, {f.serialPortName}) + QLatin1Char('\n') + T(txt::value) + QStringLiteral("\n\t")
        + T(txt::patientname) + QLatin1Char(':');
    QString name;
    shell::MessageAnswer answer;
    do
        answer = f.InputQueryCol(name, shell::MessageIcon::Question, shell::plainCaption(f.Download1->text()), prompt);
    while (answer == shell::MessageAnswer::Ok && name.isEmpty());
    if (answer != shell::MessageAnswer::Ok)
        return false;
    // The label shows the name as the field keeps it, without the characters file names cannot hold.
    f.Labelpat->setText(f.Tabpat->setPatientName(name));
    return true;
}

void DownloadCommand::showSerialNumber(const QString &serial)
{
    f.Tabpat->setSerialNumber(serial);
    f.SernbLabel->setText(serial);
}

void DownloadCommand::takeSizes(const device::LogSizes &sizes)
{
    data::LoadedDataSet &set = f.loadedDataSet;
    set.complianceByteCount = sizes.usage;
    set.detailByteCount = sizes.detail;
    set.breathByteCount = sizes.breath;
}

device::LogSizes DownloadCommand::chosenSizes() const
{
    const data::LoadedDataSet &set = f.loadedDataSet;
    return {set.complianceByteCount, set.detailByteCount, set.breathByteCount};
}

bool DownloadCommand::confirm()
{
    data::LoadedDataSet &set = f.loadedDataSet;
    const QString confirmText = f.translatedTexts.confirmLoadingText;
    const QString memory = T(txt::memory);
    // A device with a usage log only is asked Yes or No; the others tick the logs they want.
    if (!model().hasDetailLog) {
        const QString text = prefix() + QLatin1Char(' ') + confirmText + QLatin1Char('\n') + memory + QStringLiteral(": ")
            + T(txt::calendar) + QStringLiteral("-> ") + T(txt::DownloadTime) + timeText(plan.usageTime, T(txt::sec));
        const QString caption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(f.Download1->text());
        shell::Message ask = shell::question(text, caption, shell::MessageButtons::YesNo, 50);
        ask.widthChars = longer(prefix() + QLatin1Char(' ') + confirmText, caption);
        return f.MyMessageBox(ask) == shell::MessageAnswer::Yes;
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
    const shell::MessageAnswer answer = f.AskForConfirmation(text, detailTick, breathTick, shell::plainCaption(f.Download1->text()),
                                                             shell::MessageIcon::Question, width, breath,
                                                             set.detailByteCount, set.breathByteCount);
    return answer == shell::MessageAnswer::Yes || answer == shell::MessageAnswer::No;
}

void DownloadCommand::showProgressBox()
{
    const std::optional<device::ProgressBox> layout = device::progressBox(plan, model(), chosenSizes());
    cancelShown = layout && layout->cancel;
    QMessageBox *box = f.downloadProgressBox;
    if (!layout || !box)
        return;
    box->setWindowTitle(kProgramCaption);
    box->setFixedSize(layout->size);
    if (f.HourGlass->pixmap().isNull())
        f.HourGlass->setPixmap(box->style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    f.HourGlass->show();
    f.eraselab->setText(prefix() + QLatin1Char(' ') + T(txt::loading) + QLatin1Char('\n') + T(txt::DownloadTime) + QStringLiteral(" ~")
                        + timeText(layout->time, T(txt::sec)));
    f.eraselab->adjustSize();
    f.eraselab->show();
    f.CancelDLD->setVisible(cancelShown);
    f.CancelDLD->setEnabled(true);
    f.lockMainWindow(true);
    showBox(box, layout->size);
}

void DownloadCommand::hideProgressBox()
{
    if (f.statusWindow)
        f.statusWindow->finish();
    if (f.downloadProgressBox && f.downloadProgressBox->isVisible()) {
        f.HourGlass->hide();
        f.eraselab->hide();
        f.CancelDLD->hide();
        f.downloadProgressBox->hide();
    }
    if (f.downloadProgressBox)
        f.downloadProgressBox->setProperty(kDeviceProgress, false);
    f.lockMainWindow(false);
}

device::FetchResult DownloadCommand::fetch(const device::LogRequest &request)
{
    device::FetchHooks hooks;
    // Asked on the link's thread between the calls of a block; the button sets it on this one.
    hooks.cancelled = [this] { return std::atomic_ref<bool>(f.downloadCancelRequested).load(); };
    hooks.blockStarting = [this](qint32 offset, qint32 count) {
        blockOffsetBytes = offset;
        blockBytes = count;
        blockStartCount = session.packetCount();
        f.statusWindow->setPosition((fetchedBytes + offset) / kPacketBytes);
    };
    // Between polls the library's packet count since the block began moves the bar.
    f.linkCallRunner->setPollHook([this] {
        const quint16 packets = quint16(session.packetCount() - blockStartCount);
        const qint32 inBlock = qMin(qint32(packets) * kPacketBytes, blockBytes);
        f.statusWindow->setPosition((fetchedBytes + blockOffsetBytes + inBlock) / kPacketBytes);
    });
    const device::FetchResult result = session.fetchLog(f.serialPortName, request, hooks);
    f.linkCallRunner->setPollHook({});
    if (result.status == device::FetchStatus::Complete)
        fetchedBytes += request.size;
    return result;
}

bool DownloadCommand::bindLogEntry()
{
    void *entry = device::lookupExport(f.deviceLinkTable.deviceLinkModule, "QLXGetGenericLogData");
    f.deviceLinkTable.QLXGetGenericLogDataForLogs = reinterpret_cast<decltype(&::QLXGetGenericLogData)>(entry);
    if (!entry)
        message(T(txt::function_not_found) + QStringLiteral(":QLXGetGenericLogData in dll!"),
                kProgramCaption + QStringLiteral(": DLL"), shell::MessageIcon::Error, 40);
    return entry != nullptr;
}

void DownloadCommand::abandon(bool failed)
{
    const QString cancelled = prefix() + QLatin1Char(' ') + T(txt::downloadCancelled);
    f.downloadAbortFlag = true;
    f.DocumentState.unsavedDeviceDataFlag = false;
    hideProgressBox();
    QApplication::restoreOverrideCursor();
    // Nothing half-fetched stays behind, not even the name typed for it.
    f.clear_prev_info();
    clearToolbarIdentity(f);
    if (failed)
        communicationError();
    else
        message(cancelled, kProgramCaption + QStringLiteral(": ") + shell::plainCaption(f.Download1->text()),
                shell::MessageIcon::Information, 40);
}

void DownloadCommand::transfer()
{
    data::LoadedDataSet &set = f.loadedDataSet;
    if (set.complianceByteCount <= f.minUsageLogBytes) {
        message(prefix() + QLatin1Char(' ') + T(txt::empty), kProgramCaption + QStringLiteral(": ") + T(txt::memory),
                shell::MessageIcon::Information, 30);
        // An empty device leaves nothing behind, not the patient named for it either.
        f.DocumentState.unsavedDeviceDataFlag = false;
        f.clear_prev_info();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showProgressBox();
    const device::TransferRequests requests = device::transferRequests(plan, model(), chosenSizes());
    f.statusWindow->start(requests.totalBytes / kPacketBytes + 1, f.downloadProgressBox);
    f.linkCallRunner->setUserInputAllowed(cancelShown);
    struct InputReset {
        LinkCallRunner *runner;
        ~InputReset() { runner->setUserInputAllowed(false); }
    } inputReset{f.linkCallRunner};

    const device::FetchResult usage = fetch(requests.usage);
    if (usage.status != device::FetchStatus::Complete) {
        abandon(usage.status == device::FetchStatus::Failed);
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
bool DownloadCommand::fetchOptional(const std::optional<device::LogRequest> &request, QByteArray &out)
{
    if (!request || !bindLogEntry())
        return true;
    const device::FetchResult r = fetch(*request);
    if (r.status != device::FetchStatus::Complete) {
        abandon(r.status == device::FetchStatus::Failed);
        return false;
    }
    out = r.bytes;
    return true;
}

// The logs taken are decoded as a file that is opened and written to a new data file; once the
// file holds them, the device's logs may be erased.
void DownloadCommand::keepDownload()
{
    const data::LoadedDataSet &set = f.loadedDataSet;
    hideProgressBox();
    f.ReadTDFService();
    f.DocumentState.unsavedDeviceDataFlag = true;
    f.setHospitalEdit();
    if (f.DocumentState.invalidDateCount > 0)
        f.createErrorFile();

    const QString path =
        device::downloadFileName(platform::AppPaths::programFolder(), f.Tabpat->serialNumber(), platform::Clock::now());
    f.DocumentState.deviceDataFile = path;
    QApplication::restoreOverrideCursor();
    const bool written = f.writeTdfReporting(path);
    if (written)
        f.setWindowTitle(path);
    // A log left on the device unsaved, chosen or not, keeps the device's logs where they are.
    const bool nothingLost = device::eraseLosesNothing(plan, model().hasDetailLog, model().hasBreathLog,
                                                       set.detailByteCount, set.breathByteCount);
    if (written && nothingLost && data::fileHoldsDownload(path, set))
        offerErase();
}

// The erase offer's tick: how full each log the erase clears was.
QString DownloadCommand::eraseTickText(const QString &text, int &width) const
{
    const device::EraseFill fill = device::eraseFill(plan, model(), f.loadedDataSet.complianceByteCount);
    const QString detailName = T(txt::Main_detail_307);
    QString tick = T(txt::calendar) + QLatin1Char(':') + fill.usage;
    width = int(text.size());
    if (!fill.detail)
        return tick + QStringLiteral(" % ");
    tick += QStringLiteral(" % +") + detailName + QLatin1Char(':') + *fill.detail + QLatin1Char('%');
    width = int((text + QStringLiteral(" %") + detailName).size());
    if (fill.breath) {
        tick += QStringLiteral(" +") + T(txt::breath) + QLatin1Char(':') + *fill.breath + QLatin1Char('%');
        width += int(T(txt::breath).size()) + 1;
    }
    return tick;
}

void DownloadCommand::offerErase()
{
    const QString memory = T(txt::memory);
    const QString text = prefix() + QLatin1Char(' ') + memory + QLatin1Char(':') + T(txt::delete_question);
    const QString caption = prefix() + QLatin1Char(' ') + memory;
    int width = 0;
    const QString tick = eraseTickText(text, width);
    if (TRemote::AskForConfirmation(text, tick, caption, shell::MessageIcon::Question, width) != shell::MessageAnswer::Yes)
        return;

    if (!session.open(f.serialPortName))
        return;
    const device::DeviceIdentification &id = session.identify();
    if (!id.answered()) {
        session.close();
        message(prefix() + T(txt::RemoteNoResponse) + QLatin1Char(' ') + f.serialPortName + QStringLiteral(". "),
                caption, shell::MessageIcon::Warning, 50);
        return;
    }
    // Only the logs just downloaded and kept are erased: another device on the port keeps its own.
    if (id.model().model != model().model) {
        session.close();
        message(eraseFailed(), caption, shell::MessageIcon::Error, 40);
        return;
    }
    // The K2 clears its usage log at once; the later models erase every log and need their wait.
    if (model().hasK2UsageLog())
        eraseK2(caption);
    else
        startEraseWait(caption);
}

void DownloadCommand::eraseK2(const QString &caption)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const device::EraseOutcome outcome = session.eraseK2Logs();
    if (outcome != device::EraseOutcome::SettingsInvalid)
        f.logsErasedThisRun = true;
    QApplication::restoreOverrideCursor();
    session.close();
    if (outcome == device::EraseOutcome::Erased)
        message(caption + QLatin1Char(' ') + T(txt::operation_successful), caption,
                shell::MessageIcon::Information, 40);
    else
        message(eraseFailed(), caption, shell::MessageIcon::Error, 40);
}

void DownloadCommand::startEraseWait(const QString &caption)
{
    f.lockMainWindow(true);
    f.downloadEraseWait = session.startLogErase();
    if (f.downloadEraseWait.command != device::StepStatus::Done) {
        f.lockMainWindow(false);
        session.close();
        message(eraseFailed(), caption, shell::MessageIcon::Error, 40);
        return;
    }
    QMessageBox *box = f.downloadProgressBox;
    box->setWindowTitle(caption);
    f.CancelDLD->hide();
    f.eraseSecondsLeft = device::DeviceTimings::eraseCountdownStart;
    f.eraselab->setText(eraseWaitText(f, f.eraseSecondsLeft));
    f.eraselab->adjustSize();
    f.eraselab->show();
    f.HourGlass->show();
    // As small as it was, unless its words need more.
    const int boxWidth = std::max(kEraseWaitBox.width(), f.eraselab->x() + f.eraselab->width() + kEraseWaitMargin);
    showBox(box, QSize(boxWidth, kEraseWaitBox.height()));
    f.Timer2->setInterval(device::DeviceTimings::countdownMs);
    f.Timer1->setInterval(device::DeviceTimings::eraseWaitMs);
    f.Timer2->start();
    f.Timer1->start();
    // The erase wait keeps the session open; Timer1Timer closes it.
}

} // namespace

void TMainForm::connectDeviceCommands()
{
    auto timer = [this](const char *name) {
        auto *t = new QTimer(this);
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
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(Timer3); });
    connect(DownloadBut, &QToolButton::clicked, this, [this] { DownloadButClick(DownloadBut); });
    connect(Download1, &QAction::triggered, this, [this] { DownloadButClick(Download1); });
    connect(SerPort, &QAction::triggered, this, [this] { SerPortClick(SerPort); });
    statusWindow = new StatusWindow(this);
    deviceSession();
}

void TMainForm::lockMainWindow(bool locked)
{
    // The progress box is the window's own child: disabling the whole window would lock it too.
    for (QWidget *w : std::initializer_list<QWidget *>{menuBar(), ToolBar1, centralWidget()})
        if (w)
            w->setEnabled(!locked);
}

void TMainForm::DownloadButClick(QObject *)
{
    if (exclusiveWorkRunning())
        return;
    const ExclusiveWork work(*this);
    downloadAbortFlag = false;
    downloadCancelRequested = false;
    setApplicationTitle(kProgramCaption);
    auto showPatientPage = [this] { PageControl1->setCurrentWidget(Tabpat); };
    if (!Clear_Prev_Action()) {
        Tabpat->ageEdit()->clear();
        showPatientPage();
        return;
    }
    clear_prev_info();
    if (!bindDeviceLinkIfNeeded()) {
        showPatientPage();
        return;
    }
    if (Timer3->isActive()) {
        const QString caption = configState.messagePrefix + QLatin1Char(' ') + DownloadBut->toolTip();
        MyMessageBox(shell::notice(recordText(txt::datawritten), caption, shell::MessageIcon::Warning, 30));
        showPatientPage();
        return;
    }
    DownloadCommand command(*this);
    if (!command.prepare()) {
        // Sizes already asked for are dropped with the arrays they would describe.
        loadedDataSet.complianceByteCount = 0;
        loadedDataSet.detailByteCount = 0;
        loadedDataSet.breathByteCount = 0;
        // The patient named or picked for the download that did not happen goes with it.
        clear_prev_info();
        clearToolbarIdentity(*this);
        QApplication::restoreOverrideCursor();
        showPatientPage();
        return;
    }
    command.transfer();
    if (loadedDataSet.complianceWords.isEmpty())
        clearToolbarIdentity(*this);
    showPatientPage();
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

void TMainForm::setHospitalEdit()
{
    if (programSettings.provider.keepHospitalName)
        Tabpat->hosEdit()->setText(programSettings.provider.name);
}

void TMainForm::Timer1Timer(QObject *)
{
    device::DeviceSession &session = deviceSession();
    // The logs are asked for in the session that erased them, before it is closed.
    const bool verified = session.finishLogErase(downloadEraseWait) == device::StepStatus::Done;
    session.close();
    Timer2->stop();
    eraselab->hide();
    HourGlass->hide();
    downloadProgressBox->hide();
    downloadProgressBox->setProperty(kDeviceProgress, false);
    lockMainWindow(false);
    Timer1->stop();
    downloadEraseWait = device::LogEraseWait{};
    const QString caption = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::memory);
    if (verified) {
        const QString done = caption + QLatin1Char(' ') + recordText(txt::operation_successful);
        MyMessageBox(shell::notice(done, caption, shell::MessageIcon::Information, int(done.size()), 40));
    } else {
        const QString failed = device::eraseFailedText([this](txt::Id r) { return recordText(r); }, configState.messagePrefix);
        MyMessageBox(shell::notice(failed, caption, shell::MessageIcon::Error, 40));
    }
}

void TMainForm::Timer2Timer(QObject *)
{
    eraseSecondsLeft = std::max(0, eraseSecondsLeft - 1);
    eraselab->setText(eraseWaitText(*this, eraseSecondsLeft));
}

void TMainForm::Timer3Timer(QObject *)
{
    Timer3->stop();
}

void TMainForm::cancelDownload()
{
    // The transfer stops after the exchange under way; the button answers at once.
    std::atomic_ref<bool>(downloadCancelRequested).store(true);
    CancelDLD->setEnabled(false);
}
