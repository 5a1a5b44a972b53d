// The download command end to end against the simulated device: what it refuses, what it
// fetches into the data set and the file, and the erase it offers afterwards. The download runs
// over the device room's parts without a main window (DownloadOnStub.h); the road a user takes
// through the main window is kept for the provider's hospital name and the interface language.
#include "DownloadOnStubTest.h"
#include "common/NamePromptAnswer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "data/PatientPage.h"
#include "data/core/TdfCodec.h"
#include "device/StatusWindow.h"
#include "platform/ColorButton.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/ProgramCaption.h"
#include "common/NamedChild.h"

using namespace device_test;
using devsim::Fault;
using devsim::FaultKind;
using devsim::Model;
using testing_support::ModalScript;

namespace {

// The confirmation of a model with a detail log: the named boxes ticked, then Yes.
testing_support::DialogAnswer tickMemories(std::vector<const char *> names)
{
    return [boxes = std::move(names)](QDialog &d) {
        EXPECT_EQ(d.objectName(), "AskForConfirmation");
        for (const char *box : boxes)
            tick(d, box);
        return press(d, "confirmYesButton");
    };
}

QList<qint32> words(const QByteArray &bytes)
{
    QList<qint32> w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.constData(), size_t(w.size()) * 4);
    return w;
}

} // namespace

class DownloadTest : public DownloadOnStubTest {
protected:
    // The dialogs of a download up to the data file: name, confirmation, the file's message.
    void queueDownload(ModalScript &script, Model model, const QString &name = QStringLiteral("Anna"))
    {
        script.then(typeName(name));
        if (model == Model::K2)
            script.then(expectMessage("Download Time:", kYes));
        else if (model == Model::K5)
            script.then(tickMemories({"confirmDetailBox", "confirmBreathBox"}));
        else
            script.then(tickMemories({"confirmDetailBox"}));
        script.then(expectMessage(dir.path())); // the data file was written
    }
    QString downloadedFile() const
    {
        const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
        return files.size() == 1 ? dir.filePath(files.first()) : QString();
    }
    template <typename Window>
    void expectNothingKept(Window &f)
    {
        EXPECT_TRUE(filesBesideProgram(QStringLiteral("~*.TDF")).isEmpty());
        EXPECT_FALSE(f.DocumentState().unsavedDeviceDataFlag);
        EXPECT_EQ(f.loadedDataSet().complianceByteCount, 0);
        EXPECT_EQ(f.loadedDataSet().detailByteCount, 0);
        EXPECT_EQ(f.loadedDataSet().breathByteCount, 0);
        EXPECT_TRUE(f.loadedDataSet().complianceWords.isEmpty());
        EXPECT_FALSE(f.deviceSessionBusy());
        EXPECT_EQ(sim->baudRate(), 9600);
    }
};

TEST_F(DownloadTest, EachModelsLogsReachTheDataSetAndAFileThatReadsBackTheSame)
{
    const mode_t umaskBefore = ::umask(022); // one that lets others read new files
    for (const Model model : {Model::K2, Model::K3, Model::K5}) {
        SCOPED_TRACE(devsim::modelName(model));
        DownloadOnStub &f = room();
        startDevice(model, 20000, 9000);
        ModalScript script;
        queueDownload(script, model);
        script.then([](QDialog &d) { return press(d, "NoButton"); }); // keep the device's logs
        f.DownloadButClick(&f);

        const quint8 usageKind = model == Model::K2 ? 0 : 3;
        const QByteArray usage = simLog(usageKind);
        const data::LoadedDataSet &set = f.loadedDataSet();
        EXPECT_EQ(set.complianceByteCount, usage.size());
        EXPECT_EQ(set.complianceWords, words(usage));
        EXPECT_EQ(set.complianceWordsAsRead, set.complianceWords);
        EXPECT_EQ(set.detailBytes, model == Model::K2 ? QByteArray() : simLog(2));
        EXPECT_EQ(set.breathBytes, model == Model::K5 ? simLog(1) : QByteArray());
        EXPECT_GT(set.sessionCount, 0);
        EXPECT_TRUE(f.DocumentState().unsavedDeviceDataFlag);
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Anna");
        const QString serial = QString::fromStdString(sim->stringValue(0));
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->text(), serial);
        EXPECT_TRUE(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->isReadOnly());

        const QString path = downloadedFile();
        ASSERT_FALSE(path.isEmpty());
        // 2024-03-20 09:00:00 on the wall clock.
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("~%1_1710925200.TDF").arg(serial));
        EXPECT_EQ(f.DocumentState().deviceDataFile, path);
        const data::TdfReadResult r = data::readTdfFile(path, model != Model::K2);
        ASSERT_EQ(r.status, data::TdfStatus::Ok);
        EXPECT_EQ(r.complianceWords, set.complianceWords);
        EXPECT_EQ(r.detailBytes, set.detailBytes);
        EXPECT_EQ(r.breathBytes, set.breathBytes);
        EXPECT_EQ(r.header.firmware, QString::fromStdString(sim->withProfile([](auto &p) { return p.idText; })));
        EXPECT_EQ(r.header.serialNumber, serial);
        EXPECT_EQ(r.header.patientName, "Anna");
        // The patient's data are the user's own.
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        // Every session ended at 9600 and closed.
        EXPECT_EQ(sim->baudRate(), 9600);
        EXPECT_FALSE(f.deviceSessionBusy());
        resetRoom();
        QFile::remove(path);
    }
    ::umask(umaskBefore);
}

// A line that repeats replies changes nothing of a download: the file is the one a clean line
// gives, byte for byte.
TEST_F(DownloadTest, RepeatedRepliesLeaveTheDownloadedFileAsAClean)
{
    auto download = [this](const std::function<void(devsim::DeviceSimulator &)> &fault) {
        DownloadOnStub &f = room();
        fault(startDevice(Model::K5, 20000, 9000));
        ModalScript script;
        queueDownload(script, Model::K5);
        script.then([](QDialog &d) { return press(d, "NoButton"); }); // keep the device's logs
        f.DownloadButClick(&f);
        QFile file(downloadedFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        resetRoom();
        file.remove();
        return bytes;
    };
    const QByteArray clean = download([](devsim::DeviceSimulator &) {});
    ASSERT_GT(clean.size(), 29000);
    for (const int k : {2, 3, 7}) {
        SCOPED_TRACE(testing::Message() << "every " << k << "th reply once more");
        EXPECT_EQ(download([k](devsim::DeviceSimulator &s) { s.repeatEveryReply(k); }), clean);
    }
    EXPECT_EQ(download([](devsim::DeviceSimulator &s) { s.repeatNthRead(8); }), clean);
}

TEST_F(DownloadTest, DevicesThatCannotBeDownloadedAreRefused)
{
    const struct {
        const char *name;
        Model model;
        std::function<void(devsim::DeviceSimulator &)> setUp;
        const char *message;
        bool asksName;
    } cases[] = {
        {"running K2", Model::K2, [](auto &s) { s.setPoint(10, 1); }, "Impossible to download.PeloraK2: on.\n", false},
        {"running K3", Model::K3, [](auto &s) { s.setPoint(86, 1); }, "Impossible to download.PeloraK3: on.\n", false},
        {"too new K5", Model::K5, [](auto &s) { s.setPoint(0, 2); }, "not compatible with the connected Pelora device", false},
        {"K1", Model::K1, nullptr, "PeloraK1: There is no usage memory in PeloraK1. No downloading data.", false},
        {"unknown", Model::K3, [](auto &s) { s.withProfile([](auto &p) { p.idText = "ZX9 1.00"; }); },
         "QLXGetModel: ZX9 1.00. Unknown or incorrect device.", false},
        {"silent", Model::K3, [](auto &s) { s.injectFault(qlx::kGetMeasurePointInfo, Fault{FaultKind::Silence, 1, 0, 1500}); },
         "No response from", false},
        {"running state not read", Model::K4,
         [](auto &s) { s.injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1, 1}); }, "A communication error",
         false},
        {"usage log beyond memory", Model::K2,
         [](auto &s) { s.withProfile([](auto &p) { p.genericLogs[0].bytes.assign(57345, 0); }); }, ":/getGenericLogInfo", true},
        {"breath log beyond memory", Model::K5,
         [](auto &s) { s.withProfile([](auto &p) { p.genericLogs[1].bytes.assign(524289, 0); }); }, ":/getGenericLogInfo",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DownloadOnStub &f = room();
        startDevice(c.model);
        if (c.setUp)
            c.setUp(*sim);
        ModalScript script;
        if (c.asksName)
            script.then(typeName("Bert"));
        script.then(expectMessage(QString::fromUtf8(c.message)));
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        expectNothingKept(f);
        EXPECT_EQ(f.PageControl1()->currentWidget(), f.Tabpat());
        resetRoom();
    }
}

// A device that does not answer is told under the download's caption in the interface language
// (no model is known yet, so "Pelora:" is no caption), naming the port that was tried.
TEST_F(DownloadTest, ASilentDeviceIsToldUnderTheDownloadsCaptionWithItsPort)
{
    const struct {
        const char *lan;
        const char *command;
        const char *noResponse;
    } cases[] = {{"0x0009", "Download data", "No response from"}, {"0x0007", "Daten herunterladen", "Keine Antwort von"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lan);
        setStartLanguage(c.lan);
        TMainForm &f = mainForm();
        startDevice(Model::K3).injectFault(qlx::kGetMeasurePointInfo, Fault{FaultKind::Silence, 1, 0, 1500});
        ModalScript script;
        QString caption, text;
        script.then([&](QDialog &d) {
            caption = d.windowTitle();
            text = testing_support::dialogText(d);
            return 1;
        });
        f.DownloadButClick(&f);
        EXPECT_EQ(caption, kProgramCaption + ": " + QString::fromUtf8(c.command));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.noResponse) + " " + port())) << text.toStdString();
        expectNothingKept(f);
        form.reset();
    }
}

TEST_F(DownloadTest, AK2IsNeverTooNewAndCancelledNameQueryEnds)
{
    DownloadOnStub &f = room();
    startDevice(Model::K2).setPoint(0, 2);
    ModalScript script;
    script.thenReturn(kCancel); // the name query
    f.DownloadButClick(&f);
    EXPECT_TRUE(sim->receivedPackets(qlx::kGetGenericLogInfo).empty());
    expectNothingKept(f);
}

// The name query says that a name must be typed only after an OK without one, and then asks again.
TEST_F(DownloadTest, TheNameQueryAsksForANameOnlyAfterAnEmptyOk)
{
    DownloadOnStub &f = room();
    startDevice(Model::K3);
    QStringList prompts;
    ModalScript script;
    script.then(testing_support::notePromptAndEnterName(prompts, QString()))
        .then(testing_support::notePromptAndEnterName(prompts, QString()))
        .thenReturn(kCancel);
    f.DownloadButClick(&f);
    EXPECT_TRUE(script.allUsed());
    ASSERT_EQ(prompts.size(), 2);
    const QString head = "Download from " + port();
    EXPECT_TRUE(prompts[0].endsWith(head + "\n\tPatient name:")) << prompts[0].toStdString();
    EXPECT_TRUE(prompts[1].endsWith(head + "\nYou must type a value in this field\n\tPatient name:"))
        << prompts[1].toStdString();
    EXPECT_TRUE(sim->receivedPackets(qlx::kGetGenericLogInfo).empty());
    expectNothingKept(f);
}

TEST_F(DownloadTest, PortAndLockOutRefusals)
{
    device::DeviceTimings::lockOutMs = 300; // the test waits for its end
    DownloadOnStub &f = room();
    startDevice(Model::K3);
    {
        f.download()->Timer3->start(); // the remote window has just written to the device
        ModalScript script;
        script.then(expectMessage("Please wait during the writing of the data"));
        f.DownloadButClick(&f);
        EXPECT_TRUE(sim->receivedPackets().empty()); // not even the port was opened
        QTRY_VERIFY_WITH_TIMEOUT(!f.download()->Timer3->isActive(), testing_support::testTimeoutMs(20000)); // the lock-out ends by itself
    }
    // A port that cannot be opened is named apart from the text.
    f.serialPortName = QStringLiteral("COM31");
    ModalScript script;
    script.then(expectMessage("Open Com Failed: COM31 (/dev/ttyS30)"));
    f.DownloadButClick(&f);
}

// A port that is there but does not open: the message names the port and the cause the system
// gave, in the interface language, on a line of its own.
TEST_F(DownloadTest, APortThatDoesNotOpenIsNamedWithItsCause)
{
    DownloadOnStub &f = room();
    startDevice(Model::K3);
    const int other = ::open(sim->portPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0); // another program holds the port
    const struct {
        QString port;
        const char *cause;
    } cases[] = {
        {port(), "Another program is using the port."},
        {QStringLiteral("/dev/null"), "It is not a serial port."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        f.serialPortName = c.port;
        ModalScript script;
        script.then(expectMessage("Open Com Failed: " + c.port + "\n" + QLatin1String(c.cause)));
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
    }
    ::close(other);
    EXPECT_TRUE(sim->receivedPackets().empty());
}

// A port set whose device is not there gets the port chooser before anything opens: cancelled,
// nothing is downloaded and the port stays; a port typed into it and confirmed with Enter is
// downloaded from and kept.
TEST_F(DownloadTest, APortSetThatIsNotThereGetsThePortChooser)
{
    DownloadOnStub &f = room();
    startDevice(Model::K3);
    const QString gone = dir.filePath(QStringLiteral("ttyUSB7"));
    f.serialPortName = gone;
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            EXPECT_EQ(d.objectName(), "SerPortDialog") << testing_support::dialogText(d).toStdString();
            EXPECT_EQ(d.windowTitle(), "Set COM Port");
            return press(d, "CancelButton");
        });
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_TRUE(sim->receivedPackets().empty());
    EXPECT_EQ(f.serialPortName, gone);
    expectNothingKept(f);

    ModalScript script;
    script.then(typePortThenEnter(port()));
    queueDownload(script, Model::K3);
    script.then([](QDialog &d) { return press(d, "NoButton"); }); // keep the device's logs
    f.DownloadButClick(&f);
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(f.serialPortName, port());
    EXPECT_EQ(platform::IniFile(dir.filePath("PeloraK2.ini")).readString("Config", "COM", QString()), port());
    EXPECT_FALSE(downloadedFile().isEmpty());
}

TEST_F(DownloadTest, ABlockThatFailsTwiceIsFetchedOnTheThirdTry)
{
    DownloadOnStub &f = room();
    startDevice(Model::K3).injectFault(qlx::kGetGenericLogData, Fault{FaultKind::Refuse, 2});
    ModalScript script;
    queueDownload(script, Model::K3);
    script.thenReturn(kNo);
    f.DownloadButClick(&f);
    EXPECT_EQ(f.loadedDataSet().complianceWords, words(simLog(3)));
    EXPECT_EQ(f.loadedDataSet().detailBytes, simLog(2));
    EXPECT_FALSE(downloadedFile().isEmpty());
}

TEST_F(DownloadTest, ABlockThatFailsFiveTimesEndsWithTheCommunicationError)
{
    DownloadOnStub &f = room();
    startDevice(Model::K3).injectFault(qlx::kGetGenericLogData, Fault{FaultKind::Refuse, -1, 1});
    ModalScript script;
    script.then(typeName("Anna")).then(tickMemories({"confirmDetailBox"}));
    script.then(expectMessage("A communication error has occured"));
    f.DownloadButClick(&f); // no file message and no erase offer follow
    expectNothingKept(f);
    EXPECT_TRUE(f.download()->downloadAbortFlag);
    EXPECT_FALSE(f.downloadProgressBox()->isVisible());
    EXPECT_TRUE(f.menuBar()->isEnabled());
}

TEST_F(DownloadTest, ADeviceThatRefuses38400IsReadAt19200)
{
    DownloadOnStub &f = room();
    startDevice(Model::K5).withProfile([](auto &p) { p.acceptedBaudRates = {9600, 19200}; });
    ModalScript script;
    queueDownload(script, Model::K5);
    script.thenReturn(kNo);
    QString detailTick;
    f.DownloadButClick(&f);
    EXPECT_EQ(f.loadedDataSet().detailBytes, simLog(2));
    EXPECT_EQ(f.loadedDataSet().breathBytes, simLog(1));
    QList<qint32> rates;
    for (const auto &p : sim->receivedPackets(qlx::kChangeBaudrate))
        rates << qint32(qlx::getLe32(p.packet.data));
    EXPECT_TRUE(rates.contains(19200));
    EXPECT_EQ(rates.last(), 9600);
    EXPECT_EQ(sim->baudRate(), 9600);
}

TEST_F(DownloadTest, ADownloadThatLoadsNothingLeavesNoNameOrSerialInTheToolbar)
{
    const struct {
        const char *what;
        bool emptyLog;
    } cases[] = {{"confirmation cancelled", false}, {"usage log empty", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetRoom();
        DownloadOnStub &f = room();
        startDevice(Model::K3);
        if (c.emptyLog)
            sim->withProfile([](auto &p) { p.genericLogs[3].bytes.clear(); });
        ModalScript script;
        script.then(typeName("Anna"));
        if (c.emptyLog) {
            script.then([](QDialog &d) { return press(d, "NoButton"); });
            script.then(expectMessage("PeloraK3: Empty"));
        } else {
            script.then([](QDialog &d) { return press(d, "CancelButton"); });
        }
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(f.loadedDataSet().complianceWords.isEmpty());
        EXPECT_EQ(f.Labelpat()->text(), "");
        EXPECT_EQ(f.SernbLabel()->text(), "");
    }
}

TEST_F(DownloadTest, NoDownloadsTheUsageLogOnly)
{
    DownloadOnStub &f = room();
    startDevice(Model::K3);
    ModalScript script;
    script.then(typeNameThenEnter("Anna")).thenReturn(kNo);
    script.then(expectMessage(dir.path()));
    f.DownloadButClick(&f); // no erase offer: the detail log stays on the device unsaved
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Anna");
    EXPECT_EQ(f.loadedDataSet().complianceWords, words(simLog(3)));
    EXPECT_EQ(f.loadedDataSet().detailByteCount, 0);
    for (const auto &p : sim->receivedPackets(qlx::kGetGenericLogData))
        if (p.packet.length == qlx::kGenericLogRequestSize) {
            EXPECT_EQ(p.packet.data[0], 3); // only the usage log was asked for
        }
}

TEST_F(DownloadTest, CancelDuringTheDetailLogKeepsNothingAndTheProgramRuns)
{
    DownloadOnStub &f = room();
    startDevice(Model::K4, 80000);
    auto detailBlocks = [this] {
        int n = 0;
        for (const auto &p : sim->receivedPackets(qlx::kGetGenericLogData))
            if (p.packet.length == qlx::kGenericLogRequestSize && p.packet.data[0] == 2)
                ++n;
        return n;
    };
    ModalScript script;
    script.then(typeName("Anna")).then(tickMemories({"confirmDetailBox"}));
    QTimer clicker;
    int blocksAtClick = -1;
    QImage progress;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (blocksAtClick >= 0 || !f.CancelDLD()->isVisible() || detailBlocks() < 4)
            return;
        // The progress box and the status window under it, as the user sees them.
        const QRect both = f.downloadProgressBox()->frameGeometry().united(f.download()->statusWindow->frameGeometry());
        progress = QImage(both.size(), QImage::Format_RGB32);
        progress.fill(Qt::darkGray);
        QPainter p(&progress);
        p.drawPixmap(f.downloadProgressBox()->geometry().topLeft() - both.topLeft(), f.downloadProgressBox()->grab());
        p.drawPixmap(f.download()->statusWindow->geometry().topLeft() - both.topLeft(), f.download()->statusWindow->grab());
        blocksAtClick = detailBlocks();
        f.CancelDLD()->click();
        EXPECT_FALSE(f.CancelDLD()->isEnabled()); // the button answers at once
    });
    clicker.start(5);
    // The cancel is said, with nothing kept behind it: no file, no erase offer.
    QString toolbarName = QStringLiteral("unread");
    script.then([&](QDialog &d) {
        toolbarName = f.Labelpat()->text();
        return expectMessage("PeloraK4: Download cancelled: no data were kept. The device still holds its logs.")(d);
    });
    f.DownloadButClick(&f);
    clicker.stop();
    ASSERT_GT(blocksAtClick, 0);
    EXPECT_LT(blocksAtClick, 10);
    // The block under way was finished, and no other one was asked for.
    EXPECT_EQ(detailBlocks(), blocksAtClick);
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(script.texts().last().section(QLatin1Char('\n'), 0, 0), " Pelora Soft K2 Compliance - 2008: Download data");
    EXPECT_TRUE(toolbarName.isEmpty()) << toolbarName.toStdString();
    EXPECT_TRUE(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text().isEmpty());
    EXPECT_TRUE(f.SernbLabel()->text().isEmpty());
    expectNothingKept(f);
    EXPECT_FALSE(f.downloadProgressBox()->isVisible());
    EXPECT_TRUE(f.menuBar()->isEnabled());
    keepPicture(progress, QStringLiteral("download-progress"));
    // The program goes on: the next download runs to its end.
    ModalScript again;
    queueDownload(again, Model::K4);
    again.thenReturn(kNo);
    f.DownloadButClick(&f);
    EXPECT_EQ(f.loadedDataSet().detailBytes, simLog(2));
}

// On a line slower than the plan's, the progress box's time follows the bytes as they come: the
// plan's at first, then what the rest takes at the rate measured, changing as the blocks arrive.
TEST_F(DownloadTest, TheProgressBoxsTimeFollowsTheLine)
{
    DownloadOnStub &f = room();
    // Every 31-byte piece of a log comes this late: the line carries at most 31 bytes in kLateMs.
    constexpr int kLateMs = 60;
    constexpr qint64 kDetailBytes = 16001;
    startDevice(Model::K4, kDetailBytes).injectFault(qlx::kGetGenericLogData, Fault{FaultKind::Late, -1, 0, kLateMs});
    const qint64 total = simLog(3).size() + kDetailBytes;
    struct Shown {
        QString text;
        qint64 bytesSent; // by the device when the text was seen: no more than that had come
    };
    QList<Shown> shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!f.eraselab()->isVisible())
            return;
        if (shown.isEmpty() || shown.last().text != f.eraselab()->text())
            shown << Shown{f.eraselab()->text(), qint64(sim->bytesSent())};
        if (shown.size() == 4 && f.CancelDLD()->isEnabled())
            f.CancelDLD()->click();
    });
    watch.start(10);
    ModalScript script;
    script.then(typeName("Anna")).then(tickMemories({"confirmDetailBox"}));
    script.then(expectMessage("PeloraK4: Download cancelled"));
    f.DownloadButClick(&f);
    watch.stop();
    EXPECT_TRUE(script.allUsed());
    ASSERT_GE(shown.size(), 4);
    // 16,001 bytes of detail log at 38,400 baud: 13 s.
    EXPECT_TRUE(shown.first().text.endsWith(QStringLiteral("Download Time: ~13 s"))) << shown.first().text.toStdString();
    const QRegularExpression time(QStringLiteral("Download Time: ~(\\d+) (s|min)$"));
    for (const Shown &s : shown.mid(1)) {
        SCOPED_TRACE(s.text.toStdString());
        const QRegularExpressionMatch m = time.match(s.text);
        ASSERT_TRUE(m.hasMatch());
        // Whole minutes are rounded to the nearest.
        const qint64 seconds = m.captured(1).toLongLong() * (m.captured(2) == QLatin1String("min") ? 60 : 1)
                             + (m.captured(2) == QLatin1String("min") ? 30 : 0);
        const qint64 restAtLeast = total - s.bytesSent;
        EXPECT_GE(seconds, restAtLeast * kLateMs / 31 / 1000 * 8 / 10) << "faster than the line can carry the rest";
    }
    expectNothingKept(f);
}

TEST_F(DownloadTest, EraseIsOfferedOnceTheFileIsSafeAndShownDoneOnceTheLogsReadEmpty)
{
    DownloadOnStub &f = room();
    startDevice(Model::K5);
    ModalScript script;
    queueDownload(script, Model::K5);
    QString tickText;
    script.then([&](QDialog &d) {
        tickText = d.findChild<QCheckBox *>("ACheckBoxTit")->text();
        return tickAndYes(d);
    });
    const QString displayName = QGuiApplication::applicationDisplayName();
    // The wait outlasts the count-down's first steps however late this thread runs; it is
    // cut short once they were seen.
    device::DeviceTimings::eraseWaitMs = testing_support::testTimeoutMs(60000);
    device::DeviceTimings::countdownMs = 200;
    f.DownloadButClick(&f);
    // 1136 bytes of 131,072 (0.87); 20,000 of 3,145,728 rounded up; 6,000 of 524,288 (1.14).
    EXPECT_EQ(tickText.toStdString(), "Calendar: 0.9 % + Detailed data: 1 % + Breath data: 1.1 %");
    EXPECT_TRUE(f.download()->Timer1->isActive());
    EXPECT_TRUE(f.deviceSessionBusy());
    EXPECT_FALSE(f.menuBar()->isEnabled());
    // The wait says what it waits for, whole, under its own caption and nothing appended to it.
    QMessageBox *box = f.downloadProgressBox();
    EXPECT_EQ(box->windowTitle(), "PeloraK5: Memory");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
    EXPECT_EQ(applicationTitle(), kProgramCaption);
    EXPECT_EQ(f.eraselab()->text(), "PeloraK5: Clear logs\n70 s");
    EXPECT_TRUE(f.eraselab()->isVisible());
    EXPECT_TRUE(box->rect().contains(f.eraselab()->geometry())) << box->width();
    EXPECT_GE(f.eraselab()->width(), f.eraselab()->sizeHint().width());
    keepPicture(box->grab().toImage(), QStringLiteral("erase-wait"));
    const auto left = [&f] { return f.eraselab()->text().section(QLatin1Char('\n'), 1).section(QLatin1Char(' '), 0, 0).toInt(); };
    QTRY_VERIFY_WITH_TIMEOUT(left() < 70, testing_support::testTimeoutMs(20000));
    EXPECT_GT(left(), 0);
    EXPECT_TRUE(f.download()->Timer1->isActive());
    script.then(expectMessage("PeloraK5: The device's logs were erased."));
    f.download()->Timer1->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!f.download()->Timer1->isActive(), testing_support::testTimeoutMs(20000));
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(simLog(3).isEmpty());
    EXPECT_TRUE(simLog(2).isEmpty());
    EXPECT_TRUE(f.menuBar()->isEnabled());
    EXPECT_FALSE(f.deviceSessionBusy());
}

TEST_F(DownloadTest, EraseIsOfferedOnlyWhenEveryLogItClearsWasKeptWhole)
{
    const struct {
        const char *what;
        Model model;
        std::size_t detailBytes;
        std::vector<const char *> ticked; // none: the confirmation is answered No
        bool detailSizeRefused;
        bool offered;
    } cases[] = {
        {"usage log only, detail data left on the device", Model::K3, 20000, {}, false, false},
        {"usage log only, the detail log empty", Model::K3, 0, {}, false, true},
        {"detail without breath", Model::K5, 20000, {"confirmDetailBox"}, false, false},
        {"breath without detail", Model::K5, 20000, {"confirmBreathBox"}, false, false},
        {"every log", Model::K5, 20000, {"confirmDetailBox", "confirmBreathBox"}, false, true},
        {"detail log of unknown size", Model::K6, 20000, {"confirmDetailBox"}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetRoom();
        DownloadOnStub &f = room();
        startDevice(c.model, c.detailBytes, 6000);
        if (c.detailSizeRefused) // the second size query is the detail log's
            sim->injectFault(qlx::kGetGenericLogInfo, Fault{FaultKind::Refuse, 1, 1});
        ModalScript script;
        script.then(typeName("Anna"));
        if (c.ticked.empty())
            script.then([](QDialog &d) { return press(d, "NoButton"); });
        else
            script.then(tickMemories(c.ticked));
        script.then(expectMessage(dir.path()));
        if (c.offered) // otherwise an erase offer is a dialog nobody expects
            script.then([](QDialog &d) {
                EXPECT_EQ(d.objectName(), "TickConfirmation");
                return press(d, "NoButton");
            });
        f.DownloadButClick(&f);
        EXPECT_EQ(script.seen(), c.offered ? 4 : 3);
        EXPECT_TRUE(sim->receivedPackets(qlx::kSetMeasurePointValue).empty());
        EXPECT_FALSE(simLog(3).isEmpty()); // the device keeps its logs
        for (const QString &file : filesBesideProgram(QStringLiteral("~*.TDF")))
            QFile::remove(dir.filePath(file));
    }
}

TEST_F(DownloadTest, K2EraseRestoresItsSettings)
{
    DownloadOnStub &f = room();
    startDevice(Model::K2);
    sim->setPoint(12, 85);
    sim->setPoint(15, 45);
    sim->setPoint(14, 20);
    ModalScript script;
    queueDownload(script, Model::K2);
    script.then(tickAndYes);
    script.then(expectMessage("PeloraK2: The device's logs were erased."));
    f.DownloadButClick(&f);
    EXPECT_TRUE(simLog(0).isEmpty());
    EXPECT_EQ(sim->point(22), 85);
    EXPECT_EQ(sim->point(25), 45);
    EXPECT_EQ(sim->point(24), 20);
    EXPECT_EQ(sim->point(26), 1);
    EXPECT_TRUE(f.logsErasedThisRun);
}

// The erase clears only the logs that were just kept: a device of another model answering on the
// port when the erase is confirmed keeps its logs and settings, and is named.
TEST_F(DownloadTest, AnotherDeviceOnThePortKeepsItsLogs)
{
    const struct {
        Model downloaded;
        const char *otherId; // the identification of the device found when erasing
        quint8 otherLog;
    } cases[] = {
        {Model::K3, "PK5 2.04", 3}, // the same family: the same erase command would clear it
        {Model::K5, "PK6 1.10", 3},
        {Model::K5, "PK2 1.10", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.otherId);
        resetRoom(); // each case downloads into a window of its own
        DownloadOnStub &f = room();
        startDevice(c.downloaded);
        ModalScript script;
        queueDownload(script, c.downloaded);
        QByteArray logBefore;
        script.then([&](QDialog &d) {
            // The device now on the port answers as another model.
            sim->withProfile([&](auto &p) { p.idText = c.otherId; });
            logBefore = simLog(c.otherLog);
            sim->clearWrittenPoints();
            return tickAndYes(d);
        });
        script.then(expectMessage(QStringLiteral("Another device is on the port")));
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(sim->writtenPoints().empty());
        EXPECT_TRUE(sim->receivedPackets(qlx::kClearLogInfo).empty());
        EXPECT_EQ(simLog(c.otherLog), logBefore);
        EXPECT_FALSE(f.deviceSessionBusy());
    }
}

// A port that stops opening after the download's first session, before a later block or the
// erase: the message names the port and the system's cause, as at the first opening; a download
// cut short keeps nothing, and the erase that could not begin leaves the device and the file.
TEST_F(DownloadTest, ALaterSessionsPortThatDoesNotOpenIsNamedWithItsCause)
{
    enum class At { SecondDetailBlock, EraseOffer };
    enum class How { Removed, Held };
    const struct {
        const char *what;
        At at;
        How how;
        const char *cause;
    } cases[] = {
        {"removed before the second detail block", At::SecondDetailBlock, How::Removed, "The port does not exist."},
        {"removed at the erase offer", At::EraseOffer, How::Removed, "The port does not exist."},
        {"held by another program at the erase offer", At::EraseOffer, How::Held, "Another program is using the port."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetRoom();
        DownloadOnStub &f = room();
        startDevice(Model::K3);
        QTemporaryDir links;
        ASSERT_TRUE(links.isValid());
        const QString link = links.filePath(QStringLiteral("pelora-port"));
        ASSERT_TRUE(QFile::link(port(), link));
        f.serialPortName = link;
        int holder = -1;
        bool done = false;
        const auto lose = [&] {
            if (done)
                return;
            done = true;
            if (c.how == How::Removed) {
                ASSERT_TRUE(QFile::remove(link));
                return;
            }
            holder = ::open(sim->portPath().c_str(), O_RDWR | O_NOCTTY);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
        };
        // The second detail block starts after the usage log and one block of the detail log.
        const int secondBlock = (int(simLog(3).size()) + device::kLogBlockBytes) / 31;
        if (c.at == At::SecondDetailBlock)
            QObject::connect(f.download()->statusWindow->bar(), &QProgressBar::valueChanged, f.download(), [&](int value) {
                if (value >= secondBlock)
                    lose();
            });
        const QByteArray usageBefore = simLog(3);
        const QString failed = "Open Com Failed: " + link + "\n" + QLatin1String(c.cause);
        ModalScript script;
        script.then(typeName("Anna")).then(tickMemories({"confirmDetailBox"}));
        if (c.at == At::EraseOffer) {
            script.then(expectMessage(dir.path()));
            script.then([&](QDialog &d) {
                lose();
                return tickAndYes(d);
            });
        }
        script.then([&](QDialog &d) {
            const QString text = testing_support::dialogText(d); // the caption's line, then the message
            EXPECT_TRUE(text.endsWith(QLatin1Char('\n') + failed)) << text.toStdString();
            EXPECT_EQ(d.windowTitle(), kProgramCaption + QStringLiteral(": COM"));
            return kOk;
        });
        f.DownloadButClick(&f);
        EXPECT_TRUE(done);
        EXPECT_TRUE(script.allUsed());
        if (c.at == At::SecondDetailBlock) {
            expectNothingKept(f);
            EXPECT_TRUE(f.download()->downloadAbortFlag);
            EXPECT_FALSE(f.downloadProgressBox()->isVisible());
        } else {
            EXPECT_FALSE(downloadedFile().isEmpty());
            EXPECT_FALSE(f.download()->Timer1->isActive());
            EXPECT_FALSE(f.deviceSessionBusy());
        }
        EXPECT_TRUE(f.menuBar()->isEnabled());
        EXPECT_TRUE(sim->receivedPackets(qlx::kClearLogInfo).empty());
        EXPECT_TRUE(sim->receivedPackets(qlx::kSetMeasurePointValue).empty());
        EXPECT_EQ(simLog(3), usageBefore); // the device keeps its logs
        if (holder >= 0)
            ::close(holder);
    }
}

TEST_F(DownloadTest, NoEraseOfferWhenTheFileCouldNotBeWritten)
{
    DownloadOnStub &f = room();
    startDevice(Model::K3);
    // A folder stands where the data file would go.
    const QString serial = QString::fromStdString(sim->stringValue(0));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("~%1_1710925200.TDF").arg(serial)));
    ModalScript script;
    script.then(typeName("Anna")).then(tickMemories({"confirmDetailBox"}));
    script.then(expectMessage(dir.path()));
    f.DownloadButClick(&f); // the write failure was the last dialog
    EXPECT_EQ(simLog(3).size(), f.loadedDataSet().complianceByteCount);
    EXPECT_TRUE(sim->receivedPackets(qlx::kSetMeasurePointValue).empty());
}

TEST_F(DownloadTest, APowerSavingTimeOutShorterThanTheTransferIsWarnedOf)
{
    device::setPowerTimeoutsSource([] { return device::PowerTimeouts{10, 0, true, 600}; });
    DownloadOnStub &f = room();
    startDevice(Model::K3);
    ModalScript script;
    script.then(typeName("Anna")).then(tickMemories({"confirmDetailBox"}));
    script.then(expectMessage("connect your laptop to power. \nVideo Time out:\t\t10\n\r"));
    script.then(expectMessage(dir.path()));
    script.thenReturn(kNo);
    f.DownloadButClick(&f);
    EXPECT_FALSE(script.texts().at(2).contains("ScreenSaver")); // 600 s is longer than the transfer
}


TEST_F(DownloadTest, TheHospitalFieldTakesTheProviderOnlyWhenTheSavedSettingsSaySo)
{
    // In this order: the first case leaves nothing in the ini, the second saves its tick.
    const struct {
        const char *what;
        bool saved;
        const char *hospital;
    } cases[] = {{"ticked, then closed without saving", false, ""}, {"ticked and saved", true, "Sleep Lab"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form.reset();
        TMainForm &f = mainForm();
        startDevice(Model::K3);
        TPeloraK2Set &s = *f.settingsWindow();
        s.ProviderName->setText(QStringLiteral("Sleep Lab"));
        s.keepHospitalNameChk->setChecked(true);
        if (c.saved)
            s.ApplySess->click();
        bool canClose = true;
        s.FormCloseQuery(&s, canClose);
        ModalScript script;
        queueDownload(script, Model::K3);
        script.thenReturn(kNo);
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "HosEdit")->text(), QString::fromLatin1(c.hospital));
        for (const QString &file : filesBesideProgram(QStringLiteral("~*.TDF")))
            QFile::remove(dir.filePath(file));
    }
}

// After a download the message says what happened, in the interface language: the data are
// downloaded and not saved yet, where they are kept for now and that Save As chooses where to
// save them, with the information icon and OK. The title names the data by their patient and
// device as not saved, never by the temporary file, also through changes of language.
TEST_F(DownloadTest, TheDownloadSaysItsDataAreNotSavedAndTheTitleKeepsTheFile)
{
    setStartLanguage("0x0010");
    TMainForm &f = mainForm();
    startDevice(Model::K2);
    ModalScript script;
    script.then(typeName(QStringLiteral("Rossi")));
    script.thenReturn(kYes); // the transfer confirmed
    QString caption, text, ok;
    bool information = false;
    script.then([&](QDialog &d) {
        caption = d.windowTitle();
        const QLabel *label = d.findChild<QLabel *>("messageText");
        text = label ? label->text() : QString();
        const QLabel *icon = d.findChild<QLabel *>("messageIcon");
        information = icon && icon->pixmap().toImage()
                == d.style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &d).pixmap(icon->pixmap().size()).toImage();
        const QList<QPushButton *> buttons = d.findChildren<QPushButton *>();
        ok = buttons.size() == 1 ? buttons.first()->text() : QStringLiteral("<%1 buttons>").arg(buttons.size());
        return 1;
    });
    script.thenReturn(kNo); // keep the device's logs
    f.DownloadButClick(&f);
    EXPECT_TRUE(script.allUsed());
    const QString path = downloadedFile();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(caption, kProgramCaption + QStringLiteral(": Scarica dati"));
    EXPECT_EQ(text, QStringLiteral("PeloraK2: Questi dati non sono ancora salvati; per ora sono conservati in\n") + path
                        + QStringLiteral("\nScegliere dove salvarli con Salva con nome."));
    EXPECT_TRUE(information);
    EXPECT_EQ(ok, "OK");
    const QString data = kProgramCaption + QStringLiteral(": Rossi ") + f.document().patient().serialNumber;
    EXPECT_EQ(f.windowTitle(), data + QStringLiteral(" (non salvato)"));
    const std::pair<int, QString> languages[] = {
        {0x13, QStringLiteral(" (niet opgeslagen)")}, {0x11, QStringLiteral(" (\u672A\u4FDD\u5B58)")}, {0x09, QStringLiteral(" (not saved)")}};
    for (const auto &[language, notSaved] : languages) {
        QAction item;
        item.setData(language);
        f.LingoClick(&item);
        EXPECT_EQ(f.windowTitle(), data + notSaved) << language;
    }
    QFile::remove(path);
}
