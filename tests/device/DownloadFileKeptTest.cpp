// A download's data file is the patient's data: declining to save it deletes it only while the
// device still holds its logs, after a question that says so; once the logs were erased the file
// is kept and the user is told where, and its name keeps the erase for every later start. The
// erase and the close after it are the user's road through the main window; the question while
// the device holds its logs is asked over the download's parts on a stub (DownloadOnStub.h).
#include "DownloadOnStubTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <memory>

#include "data/core/LoadedDataSet.h"
#include "data/core/PatientHeader.h"
#include "data/core/TdfCodec.h"
#include "therapy/RemoteC.h"
#include "device/RemoteReadoutPanel.h"
#include "therapy/RemoteSettingsEditor.h"
#include "platform/core/FileAccess.h"

using namespace device_test;
using devsim::Fault;
using devsim::FaultKind;
using devsim::Model;
using testing_support::ModalScript;

namespace {

class DownloadFileKeptTest : public DownloadOnStubTest {
protected:
    // A K2 downloaded for Anna: the name, the transfer's time, the file's message, then the
    // erase offer answered with `erase`.
    template <typename Window>
    QString downloadK2(Window &f, bool erase)
    {
        startDevice(Model::K2);
        ModalScript script;
        script.then(typeName(QStringLiteral("Anna")));
        script.then(expectMessage("Download Time:", kYes));
        script.then(expectMessage(dir.path()));
        if (erase)
            script.then(tickAndYes).then(expectMessage("PeloraK2: The device's logs were erased."));
        else
            script.thenReturn(kNo);
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QString() : dir.filePath(files.first());
    }
    // A download of every log for Anna: the name, the logs' confirmation, the file's message, then
    // the erase offer answered by `erase`.
    void scriptDownload(ModalScript &script, Model model, const testing_support::DialogAnswer &erase)
    {
        script.then(typeName(QStringLiteral("Anna")));
        if (model == Model::K2)
            script.then(expectMessage("Download Time:", kYes));
        else
            script.then([](QDialog &d) {
                tick(d, "confirmDetailBox");
                tick(d, "confirmBreathBox");
                return press(d, "confirmYesButton");
            });
        script.then(expectMessage(dir.path()));
        script.then(erase);
    }
    // Quit with the keys, Yes to the quit and No to saving, each by its own button: the save
    // question's text into `question`, and the message after it, when one comes, returned.
    static QString quitWithoutSaving(TMainForm &f, ModalScript &script, bool messageAfter, QString *question = nullptr)
    {
        auto told = std::make_shared<QString>();
        script.then([](QDialog &d) { return press(d, "YesButton"); });
        script.then([question](QDialog &d) {
            if (question)
                *question = testing_support::dialogText(d);
            return press(d, "NoButton");
        });
        if (messageAfter)
            script.then([told](QDialog &d) {
                *told = testing_support::dialogText(d);
                return kOk;
            });
        f.show();
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
        return *told;
    }
};

} // namespace

TEST_F(DownloadFileKeptTest, AfterAnEraseNoKeepsTheFileAndSaysWhere)
{
    TMainForm &f = mainForm();
    const QString file = downloadK2(f, true);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray bytes = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    ModalScript script;
    QString told;
    script.thenReturn(kNo).then([&](QDialog &d) {
        told = testing_support::dialogText(d);
        return kOk;
    });
    f.CloseFileButt()->click();
    EXPECT_TRUE(script.allUsed());
    ASSERT_TRUE(QFile::exists(file));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(file))) << told.toStdString();
    EXPECT_TRUE(f.DocumentState().deviceDataFile.isEmpty());
    EXPECT_FALSE(f.DocumentState().unsavedDeviceDataFlag);
}

TEST_F(DownloadFileKeptTest, WhileTheDeviceHoldsItsLogsNoDiscardsTheFileAfterSayingSo)
{
    DownloadOnStub &f = room();
    const QString file = downloadK2(f, false);
    ASSERT_FALSE(file.isEmpty());
    ModalScript script;
    QString question;
    script.then([&](QDialog &d) {
        question = testing_support::dialogText(d);
        return kNo;
    });
    f.on.commands->close();
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(question.contains("Do you want to save the data?")) << question.toStdString();
    EXPECT_TRUE(question.contains("The device still holds its logs")) << question.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

namespace {

// The road that touched the device's logs after the download.
enum class Road { None, DownloadErase, PanelErase };

using Faults = std::vector<std::pair<uint8_t, Fault>>;

// The erase command's answer lost; with every size query of the logs after it refused, whether
// the device took the erase is never known.
const Faults kAnswerLost = {{qlx::kSetMeasurePointValue, Fault{FaultKind::LoseReply}}};
const Faults kAnswerLostLogsUnread = {{qlx::kSetMeasurePointValue, Fault{FaultKind::LoseReply}},
                                      {qlx::kGetGenericLogInfo, Fault{FaultKind::Refuse, -1}}};
const Faults kRefused = {{qlx::kSetMeasurePointValue, Fault{FaultKind::Refuse}}};

} // namespace

// Every road that erases a device's logs after a download, through the main window and the
// simulated device, then Ctrl+Q, Yes and No to saving: the file stays, named, whenever an erase
// was started, whatever its outcome; it goes only when none was, after a question that says the
// device still holds its logs.
TEST_F(DownloadFileKeptTest, NoToSavingKeepsTheFileWheneverAnEraseWasStarted)
{
    const struct {
        const char *what;
        Model model;
        Road road;
        Faults faults; // set as the erase is confirmed
        const char *eraseEnd; // the message the erase ends with
        bool kept;
    } cases[] = {
        {"K5, no erase", Model::K5, Road::None, {}, nullptr, false},
        {"K2, the download's erase", Model::K2, Road::DownloadErase, {}, "PeloraK2: The device's logs were erased.", true},
        {"K5, the download's erase", Model::K5, Road::DownloadErase, {}, "PeloraK5: The device's logs were erased.", true},
        {"K6, the download's erase, its answer lost", Model::K6, Road::DownloadErase, kAnswerLostLogsUnread,
         "PeloraK6: Memory Communication error.", true},
        {"K5, the download's erase refused", Model::K5, Road::DownloadErase, kRefused, "Memory: Not possible to: Clear logs",
         false},
        {"K5, the control panel's erase", Model::K5, Road::PanelErase, {}, "PeloraK5 A12345: The device's logs were erased.", true},
        {"K2, the control panel's erase", Model::K2, Road::PanelErase, {}, nullptr, true},
        {"K3, the control panel's erase, its answer lost", Model::K3, Road::PanelErase, kAnswerLost,
         "PeloraK3 A12343: The device's logs were erased.", true},
        {"K5, the control panel's erase refused", Model::K5, Road::PanelErase, kRefused, "Memory: Not possible to: Clear logs",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form.reset();
        TMainForm &f = mainForm();
        startDevice(c.model);
        const auto confirmErase = [&](QDialog &d) {
            for (const auto &[code, fault] : c.faults)
                sim->injectFault(code, fault);
            return tickAndYes(d);
        };
        ModalScript script;
        script.then(typeName(QStringLiteral("Anna")));
        if (c.model == Model::K2)
            script.then(expectMessage("Download Time:", kYes));
        else
            script.then([&c](QDialog &d) {
                tick(d, "confirmDetailBox");
                if (c.model == Model::K5)
                    tick(d, "confirmBreathBox");
                return press(d, "confirmYesButton");
            });
        script.then(expectMessage(dir.path()));
        if (c.road == Road::DownloadErase) {
            script.then(confirmErase);
            if (c.eraseEnd)
                script.then(expectMessage(QString::fromLatin1(c.eraseEnd)));
        } else {
            script.then([](QDialog &d) { return press(d, "NoButton"); });
        }
        f.DownloadButClick(&f);
        // The erase wait of the later models ends on its own.
        QTRY_VERIFY_WITH_TIMEOUT(!f.deviceSessionBusy(), testing_support::testTimeoutMs(30000));
        sim->clearFaults();
        ASSERT_TRUE(script.allUsed());
        ASSERT_EQ(filesBesideProgram(QStringLiteral("~*.TDF")).size(), 1);

        if (c.road == Road::PanelErase) {
            script.then([&](QDialog &d) {
                auto *remote = qobject_cast<TRemote *>(&d);
                EXPECT_NE(remote, nullptr);
                if (!remote)
                    return 0;
                remote->readoutPanel->EraseMembt->click();
                EXPECT_TRUE(QTest::qWaitFor([remote] { return !remote->readoutPanel->Timer5->isActive(); },
                                            testing_support::testTimeoutMs(30000)));
                sim->clearFaults();
                return 0;
            });
            script.then(confirmErase);
            if (c.eraseEnd)
                script.then(expectMessage(QString::fromLatin1(c.eraseEnd)));
            f.CallRemote(&f);
            ASSERT_TRUE(script.allUsed());
        }
        // Its name says whether an erase was started on its device.
        const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
        ASSERT_EQ(files.size(), 1);
        const QString file = dir.filePath(files.first());
        EXPECT_EQ(file.endsWith(QStringLiteral("_DEVICE-ERASED.TDF")), c.kept) << file.toStdString();

        // Quit with the keys, Yes to the quit, No to saving, each answered by its own button.
        QString question;
        const QString told = quitWithoutSaving(f, script, c.kept, &question);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(question.contains("Do you want to save the data?")) << question.toStdString();
        // Only a device the document knows to hold its logs is said to.
        EXPECT_EQ(question.contains("The device still holds its logs"), !c.kept) << question.toStdString();
        EXPECT_EQ(QFile::exists(file), c.kept);
        if (c.kept) {
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(file))) << told.toStdString();
        }
        EXPECT_FALSE(f.isVisible());
        QFile::remove(file);
    }
}

namespace {

// What a kill leaves of the program's folder at this moment: its files as they stand, copied
// into folder for the next start.
void keepAsAKillLeavesIt(const QString &programFolder, const QString &folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir from(programFolder);
    for (const QString &name : from.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from.filePath(name), QDir(folder).filePath(name))) << name.toStdString();
}

// A download an earlier run left whose device was sent no erase: its header alone.
QString writeDownloadLeftByAnotherRun(const QString &folder)
{
    data::PatientHeader header;
    header.patientName = QStringLiteral("Meyer");
    header.serialNumber = QStringLiteral("B7");
    header.firmware = QStringLiteral("PK5 2.04");
    const QString path = QDir(folder).filePath(QStringLiteral("~B7_1710900000.TDF"));
    QFile f(path);
    const std::optional<QByteArray> bytes = data::encodeTdf(header, data::LoadedDataSet());
    EXPECT_TRUE(bytes && f.open(QIODevice::WriteOnly) && f.write(*bytes) == bytes->size());
    return path;
}

QByteArray contents(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The K2's clear refused by the device after it carried it out.
const Faults kClearRefusedCarriedOut = {{qlx::kClearLogInfo, Fault{FaultKind::Refuse}}};

} // namespace

// A download whose device was sent an erase is its data's only copy at every later start: the
// program killed during the erase wait (its folder as the kill left it), or No to saving after the
// erase, then a new start whose question is answered No. The question names the file apart, as
// one the device may no longer hold, beside a left-over whose device holds its logs, which the No
// deletes as it always did; the erased one goes only when a question naming it alone is answered
// Yes (No, its default, keeps it whole).
TEST_F(DownloadFileKeptTest, AfterAnEraseTheNextStartDeletesTheDownloadOnlyWhenAskedByName)
{
    enum class End { KilledInTheWait, NoToSaving };
    const struct {
        const char *what;
        Model model;
        Faults faults; // set as the erase is confirmed
        End end;
        const char *eraseEnd; // the message the erase ends with, when the program lives to show it
        int byName;           // the answer to the question that names the file alone
    } cases[] = {
        {"K5 with detail and breath, killed during the erase wait", Model::K5, {}, End::KilledInTheWait, nullptr, kNo},
        {"K5 erased, then No to saving", Model::K5, {}, End::NoToSaving, "PeloraK5: The device's logs were erased.", kYes},
        {"K2 whose clear was refused after it carried it out, then No to saving", Model::K2, kClearRefusedCarriedOut,
         End::NoToSaving, "PeloraK2: The device's logs were erased.", kNo},

    };
    const int shortWait = device::DeviceTimings::eraseWaitMs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form.reset();
        platform::AppPaths::setProgramFolder(dir.path());
        // The kill comes while the wait still runs, however busy the machine.
        device::DeviceTimings::eraseWaitMs = c.end == End::KilledInTheWait ? testing_support::testTimeoutMs(600000) : shortWait;
        TMainForm &f = mainForm();
        startDevice(c.model);
        ModalScript script;
        scriptDownload(script, c.model, [&](QDialog &d) {
            for (const auto &[code, fault] : c.faults)
                sim->injectFault(code, fault);
            return tickAndYes(d);
        });
        if (c.eraseEnd)
            script.then(expectMessage(QString::fromLatin1(c.eraseEnd)));
        f.DownloadButClick(&f);

        QString next = dir.path();
        if (c.end == End::KilledInTheWait) {
            ASSERT_TRUE(f.deviceSessionBusy());
            next = dir.filePath(QStringLiteral("killed"));
            keepAsAKillLeavesIt(dir.path(), next);
            form.reset();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!f.deviceSessionBusy(), testing_support::testTimeoutMs(30000));
            // The file carries the erase in its name; the window names the data as not saved.
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*_DEVICE-ERASED.TDF")}, QDir::Files).size(), 1);
            EXPECT_TRUE(f.windowTitle().endsWith("(not saved)")) << f.windowTitle().toStdString();
            // Quit, Yes, No to saving: the file is kept, and the message names it.
            const QString told = quitWithoutSaving(f, script, true);
            EXPECT_TRUE(told.contains("_DEVICE-ERASED.TDF")) << told.toStdString();
            form.reset();
        }
        sim->clearFaults();
        ASSERT_TRUE(script.allUsed());
        // The device holds nothing of the download any more.
        EXPECT_TRUE(simLog(c.model == Model::K2 ? 0 : 3).size() <= 32u);
        const QStringList files = QDir(next).entryList({QStringLiteral("~*.TDF")}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
        const QString erased = QDir(next).filePath(files.first());
        EXPECT_TRUE(erased.endsWith("_DEVICE-ERASED.TDF")) << erased.toStdString();
        const QByteArray bytes = contents(erased);
        ASSERT_FALSE(bytes.isEmpty());
        const QString held = writeDownloadLeftByAnotherRun(next);

        // The next start, on the folder as it was left.
        platform::AppPaths::setProgramFolder(next);
        QString asked, byName;
        script.then([&](QDialog &d) {
            asked = testing_support::dialogText(d);
            return press(d, "NoButton");
        });
        script.then([&](QDialog &d) {
            byName = testing_support::dialogText(d);
            auto *no = d.findChild<QPushButton *>(QStringLiteral("NoButton"));
            EXPECT_TRUE(no && no->isDefault());
            return press(d, c.byName == kYes ? "YesButton" : "NoButton");
        });
        mainForm().show();
        QTRY_VERIFY_WITH_TIMEOUT(script.allUsed(), testing_support::testTimeoutMs(10000));
        const QString heading = QStringLiteral("An erase of the device's logs was started after these were read");
        const QString heldShown = QDir::toNativeSeparators(held), erasedShown = QDir::toNativeSeparators(erased);
        EXPECT_TRUE(asked.contains("No: Delete them; each file that may be the only copy is asked about by name first"))
            << asked.toStdString();
        EXPECT_LT(asked.indexOf(heldShown), asked.indexOf(heading)) << asked.toStdString();
        EXPECT_LT(asked.indexOf(heading), asked.indexOf(erasedShown)) << asked.toStdString();
        EXPECT_GE(asked.indexOf(heldShown), 0);
        EXPECT_TRUE(byName.contains(erasedShown) && byName.contains("so this file may be their only copy:")
                    && byName.contains("\nDelete it?"))
            << byName.toStdString();
        EXPECT_FALSE(byName.contains(heldShown)) << byName.toStdString();
        EXPECT_FALSE(QFile::exists(held));
        EXPECT_EQ(QFile::exists(erased), c.byName == kNo);
        if (c.byName == kNo) {
            EXPECT_EQ(contents(erased), bytes);
        }
        form.reset();
        for (const QString &name : QDir(dir.path()).entryList({QStringLiteral("~*.TDF")}, QDir::Files))
            QFile::remove(dir.filePath(name));
        QDir(dir.filePath(QStringLiteral("killed"))).removeRecursively();
    }
}

// A download whose file cannot take the erase's record (the disk fails the rename) is never
// erased, from the download's offer or the control panel: the command does not go out, the one
// message names the file and the system's cause, and the device keeps its logs, the file its name
// and the window its input.
TEST_F(DownloadFileKeptTest, AnEraseWhoseRecordCannotBeWrittenIsNotSent)
{
    const auto failRenames = [] {
        platform::setWriteErrorForTests([](const QString &path) { return path.contains(QStringLiteral("/~")) ? EIO : 0; });
    };
    const struct {
        Model model;
        Road road;
    } cases[] = {{Model::K2, Road::DownloadErase}, {Model::K5, Road::DownloadErase}, {Model::K2, Road::PanelErase},
                 {Model::K5, Road::PanelErase}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(devsim::modelName(c.model)) + (c.road == Road::PanelErase ? ", the control panel" : ", the download"));
        form.reset();
        TMainForm &f = mainForm();
        startDevice(c.model);
        const quint8 usageKind = c.model == Model::K2 ? 0 : 3;
        const QByteArray usage = simLog(usageKind);
        ModalScript script;
        QString told;
        const auto tell = [&](QDialog &d) {
            told = testing_support::dialogText(d);
            return kOk;
        };
        if (c.road == Road::DownloadErase) {
            scriptDownload(script, c.model, [&](QDialog &d) {
                failRenames();
                return tickAndYes(d);
            });
            script.then(tell);
            f.DownloadButClick(&f);
        } else {
            scriptDownload(script, c.model, [](QDialog &d) { return press(d, "NoButton"); });
            f.DownloadButClick(&f);
            script.then([&](QDialog &d) {
                auto *remote = qobject_cast<TRemote *>(&d);
                EXPECT_NE(remote, nullptr);
                if (!remote)
                    return 0;
                // The pressure changed on the keys: an erase that wrote nothing reads nothing again.
                const QString shown = remote->settingsEditor->PMin->text();
                const int pressurePoint = c.model == Model::K2 ? 12 : 10;
                sim->setPoint(pressurePoint, sim->point(pressurePoint) + 5);
                remote->readoutPanel->EraseMembt->click();
                EXPECT_EQ(remote->settingsEditor->PMin->text(), shown);
                return 0;
            });
            script.then([&](QDialog &d) {
                failRenames();
                return tickAndYes(d);
            });
            script.then(tell);
            f.CallRemote(&f);
        }
        platform::setWriteErrorForTests({});
        ASSERT_TRUE(script.allUsed());
        const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
        ASSERT_EQ(files.size(), 1);
        const QString file = dir.filePath(files.first());
        EXPECT_FALSE(file.endsWith("_DEVICE-ERASED.TDF")) << file.toStdString();
        for (const QString &part : {QStringLiteral("The logs were not erased"), QDir::toNativeSeparators(file),
                                    QStringLiteral("The system reported: ") + QString::fromLocal8Bit(std::strerror(EIO))})
            EXPECT_TRUE(told.contains(part)) << part.toStdString() << " in:\n" << told.toStdString();
        EXPECT_TRUE(sim->receivedPackets(qlx::kClearLogInfo).empty());
        EXPECT_EQ(sim->writtenPoints(), std::vector<devsim::PointWrite>{});
        EXPECT_EQ(simLog(usageKind), usage);
        EXPECT_FALSE(f.deviceSessionBusy());
        EXPECT_TRUE(f.menuBar()->isEnabled());
        QFile::remove(file);
    }
}
