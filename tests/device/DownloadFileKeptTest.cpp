// A download's data file is the patient's data: declining to save it deletes it only while the
// device still holds its logs, after a question that says so; once the logs were erased the file
// is kept and the user is told where. The erase and the close after it are the user's road
// through the main window; the question while the device holds its logs is asked over the
// download's parts on a stub (DownloadOnStub.h).
#include "DownloadOnStubTest.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "device/RemoteC.h"
#include "device/RemoteReadoutPanel.h"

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
    f.CloseFileButt->click();
    EXPECT_TRUE(script.allUsed());
    ASSERT_TRUE(QFile::exists(file));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(file))) << told.toStdString();
    EXPECT_TRUE(f.DocumentState.deviceDataFile.isEmpty());
    EXPECT_FALSE(f.DocumentState.unsavedDeviceDataFlag);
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
        const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
        ASSERT_EQ(files.size(), 1);
        const QString file = dir.filePath(files.first());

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

        // Quit with the keys, Yes to the quit, No to saving, each answered by its own button.
        QString question, told;
        script.then([](QDialog &d) { return press(d, "YesButton"); });
        script.then([&](QDialog &d) {
            question = testing_support::dialogText(d);
            return press(d, "NoButton");
        });
        if (c.kept)
            script.then([&](QDialog &d) {
                told = testing_support::dialogText(d);
                return kOk;
            });
        f.show();
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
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
