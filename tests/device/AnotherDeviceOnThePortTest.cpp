// A cable moved to another device while the program works with one: the port is a symbolic link
// pointed from one simulated device's pseudo-terminal to another's, of another model or of the
// same with another serial number. The download and the control panel name the device found and
// take nothing from it and give nothing to it.
#include "DownloadOnStubTest.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "CableSwitch.h"
#include "therapy/RemoteC.h"
#include "device/RemoteControls.h"
#include "device/RemoteReadoutPanel.h"
#include "device/StatusWindow.h"
#include "device/core/LogDownload.h"
#include "devicelink/DeviceProtocol.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"

namespace another_device_test {

using namespace device_test;
using devsim::Model;
using testing_support::ModalScript;

// The device the work begins with, and the one the cable is moved to.
struct Swap {
    const char *name;
    Model model;
    const char *serial;
    const char *found; // as the message names it
};

// The port: a symbolic link to the first device's pseudo-terminal, pointed at the second's.
class AnotherDeviceTest : public DownloadOnStubTest {
protected:
    void TearDown() override
    {
        if (cable)
            cable->stop();
        if (other) {
            other->stop();
            devsim::keepTraceOnFailure(*other);
        }
        DownloadOnStubTest::TearDown();
    }
    // The first device on the port, with the second beside it; the room's port is the link.
    void startDevices(devsim::DeviceProfile first, devsim::DeviceProfile second)
    {
        ASSERT_TRUE(links.isValid());
        startDevice(std::move(first));
        if (other)
            other->stop();
        other = std::make_unique<devsim::DeviceSimulator>(std::move(second));
        ASSERT_TRUE(other->start());
        pointAt(*sim);
        room().serialPortName = link();
    }
    // The first device behind a port whose cable can be moved to the second while it is open;
    // the room's port is that port.
    void startOnCable(devsim::DeviceProfile first, devsim::DeviceProfile second)
    {
        if (cable)
            cable->stop();
        startDevice(std::move(first));
        if (other)
            other->stop();
        other = std::make_unique<devsim::DeviceSimulator>(std::move(second));
        ASSERT_TRUE(other->start());
        cable = std::make_unique<devsim::CableSwitch>();
        ASSERT_TRUE(cable->start());
        ASSERT_TRUE(cable->plugInto(*sim));
        room().serialPortName = cablePort();
    }
    QString cablePort() const { return QString::fromStdString(cable->portPath()); }
    static devsim::DeviceProfile profile(Model model, const char *serial, const std::map<int, int32_t> &points = {})
    {
        devsim::DeviceProfile p = devsim::makeProfile(model, 20000, 6000);
        p.strings[0] = serial;
        for (const auto &[n, v] : points)
            p.points[n] = v;
        return p;
    }
    QString link() const { return links.filePath(QStringLiteral("pelora-port")); }
    // The cable moved: the port now leads to the other device.
    void swap() { pointAt(*other); }
    void pointAt(const devsim::DeviceSimulator &device)
    {
        QFile::remove(link());
        ASSERT_TRUE(QFile::link(QString::fromStdString(device.portPath()), link()));
    }
    QByteArray otherLog(quint8 kind) const
    {
        const auto bytes = other->genericLog(kind);
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }
    // The other device gave nothing and took nothing.
    void expectOtherUntouched(const QByteArray &usageBefore) const
    {
        EXPECT_TRUE(other->writtenPoints().empty());
        EXPECT_TRUE(other->receivedPackets(qlx::kGetGenericLogData).empty());
        EXPECT_TRUE(other->receivedPackets(qlx::kClearLogInfo).empty());
        EXPECT_EQ(otherLog(3), usageBefore);
        expectOnlyIdentified();
    }
    // The other device was asked who it is, and then nothing at all: no read, no write, no rate.
    void expectOnlyIdentified() const
    {
        for (const devsim::Command &c : other->commands())
            EXPECT_EQ(c.kind, devsim::Command::Kind::Identify) << "command 0x" << std::hex << int(c.code);
    }
    // Nothing of the download stands: no file, no data, no patient named for it.
    void expectNothingKept(DownloadOnStub &f) const
    {
        EXPECT_TRUE(filesBesideProgram(QStringLiteral("~*.TDF")).isEmpty());
        EXPECT_FALSE(f.DocumentState().unsavedDeviceDataFlag);
        EXPECT_TRUE(f.loadedDataSet().complianceWords.isEmpty());
        EXPECT_TRUE(f.loadedDataSet().detailBytes.isEmpty());
        EXPECT_TRUE(f.loadedDataSet().breathBytes.isEmpty());
        EXPECT_FALSE(f.deviceSessionBusy());
    }
    // The message that names the port and both devices, never the library's.
    static testing_support::DialogAnswer otherDeviceNamed(const QString &port, const Swap &s, const char *work)
    {
        return [port, found = QString::fromLatin1(s.found), work = QString::fromLatin1(work)](QDialog &d) {
            const QString text = testing_support::dialogText(d);
            EXPECT_TRUE(text.contains(QStringLiteral("Another device is on the port ") + port + QStringLiteral(": ") + found
                                      + QStringLiteral(" instead of ") + work))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("getGenericLogInfo"))) << text.toStdString();
            EXPECT_FALSE(d.windowTitle().endsWith(QStringLiteral("DLL"))) << d.windowTitle().toStdString();
            return kOk;
        };
    }
    // The control panel the script opens: inside runs on it, then the panel stays open.
    static testing_support::DialogAnswer onPanel(std::function<void(TRemote &)> inside)
    {
        return [inside = std::move(inside)](QDialog &d) {
            auto *r = qobject_cast<TRemote *>(&d);
            EXPECT_NE(r, nullptr) << d.objectName().toStdString();
            if (r)
                inside(*r);
            return 0;
        };
    }
    static int tickAll(QDialog &d)
    {
        EXPECT_EQ(d.objectName(), "AskForConfirmation");
        tick(d, "confirmDetailBox");
        tick(d, "confirmBreathBox");
        return press(d, "confirmYesButton");
    }

    QTemporaryDir links;
    std::unique_ptr<devsim::DeviceSimulator> other;
    std::unique_ptr<devsim::CableSwitch> cable;
};

const Swap kK5Swaps[] = {
    {"a K3", Model::K3, "A12343", "PeloraK3 A12343"},
    {"a K6", Model::K6, "A12346", "PeloraK6 A12346"},
    {"another K5", Model::K5, "A99995", "PeloraK5 A99995"},
};

// Where in the download the cable is moved.
enum class SwapAt {
    NamePrompt,          // the identification session is open: it is opened again after the name
    NamePromptFirstGone, // the same, and the first device is gone from its terminal
    Question,            // the K5 answers its confirmation with the link closed
    BetweenBlocks,       // the second block of the detail log has a session of its own
};

// Wherever the cable is moved, the session that comes next finds the other device: the download
// names it and ends, asks it nothing beyond its identification, and keeps nothing of either.
TEST_F(AnotherDeviceTest, ADownloadRefusesADeviceSwappedAtAnyStepAndKeepsNothing)
{
    const struct {
        const char *name;
        SwapAt at;
    } steps[] = {{"at the name prompt", SwapAt::NamePrompt},
                 {"at the name prompt, the first device gone", SwapAt::NamePromptFirstGone},
                 {"at the question", SwapAt::Question},
                 {"between blocks", SwapAt::BetweenBlocks}};
    for (const auto &step : steps) {
        for (const Swap &s : kK5Swaps) {
            SCOPED_TRACE(std::string(step.name) + ", " + s.name);
            resetRoom();
            startDevices(profile(Model::K5, "A12345"), profile(s.model, s.serial));
            DownloadOnStub &f = room();
            const QByteArray usageBefore = otherLog(3);
            // The second detail block starts after the usage log and one block of the detail log.
            const int secondBlock = (int(simLog(3).size()) + device::kLogBlockBytes) / 31;
            bool swapped = false;
            auto swapAt = [&](SwapAt at) {
                if (step.at != at || swapped)
                    return;
                swapped = true;
                swap();
                if (at == SwapAt::NamePromptFirstGone)
                    sim->stop();
            };
            QObject::connect(f.download()->statusWindow->bar(), &QProgressBar::valueChanged, f.download(),
                             [&](int value) {
                                 if (value >= secondBlock)
                                     swapAt(SwapAt::BetweenBlocks);
                             });
            ModalScript script;
            script.then([&](QDialog &d) {
                swapAt(SwapAt::NamePrompt);
                swapAt(SwapAt::NamePromptFirstGone);
                return typeName("Anna")(d);
            });
            if (step.at == SwapAt::Question || step.at == SwapAt::BetweenBlocks)
                script.then([&](QDialog &d) {
                    swapAt(SwapAt::Question);
                    return tickAll(d);
                });
            script.then(otherDeviceNamed(link(), s, "PeloraK5 A12345"));
            f.DownloadButClick(&f);
            EXPECT_TRUE(swapped);
            EXPECT_TRUE(script.allUsed());
            expectNothingKept(f);
            expectOtherUntouched(usageBefore);
            EXPECT_EQ(other->baudRate(), 9600);
            if (step.at == SwapAt::NamePrompt || step.at == SwapAt::NamePromptFirstGone) {
                EXPECT_TRUE(other->receivedPackets(qlx::kGetGenericLogInfo).empty());
            }
        }
    }
}

// The erase clears the logs of the device just downloaded only: another one on the port when
// the erase is confirmed, of another model or of the same with another serial number, keeps them.
TEST_F(AnotherDeviceTest, TheEraseIsRefusedToAnotherDevice)
{
    for (const Swap &s : kK5Swaps) {
        SCOPED_TRACE(s.name);
        resetRoom();
        startDevices(profile(Model::K5, "A12345"), profile(s.model, s.serial));
        DownloadOnStub &f = room();
        const QByteArray usageBefore = otherLog(3);
        ModalScript script;
        script.then(typeName("Anna")).then(tickAll);
        script.then(expectMessage(dir.path())); // the data file was written
        script.then([this](QDialog &d) {
            swap();
            return tickAndYes(d);
        });
        script.then(otherDeviceNamed(link(), s, "PeloraK5 A12345"));
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        expectOtherUntouched(usageBefore);
        EXPECT_FALSE(f.download()->Timer1->isActive());
        EXPECT_FALSE(f.deviceSessionBusy());
        // The first device's download stands in its file.
        EXPECT_EQ(filesBesideProgram(QStringLiteral("~A12345_*.TDF")).size(), 1);
        EXPECT_FALSE(simLog(3).isEmpty());
        for (const QString &file : filesBesideProgram(QStringLiteral("~*.TDF")))
            QFile::remove(dir.filePath(file));
    }
}

// The erase's wait holds the port open for its 70 seconds: a device found at its end that is not
// the one that took the command is named, and the erase is not said to be done.
TEST_F(AnotherDeviceTest, TheEraseWaitEndsWithTheDeviceFoundNamed)
{
    for (const Swap &s : {kK5Swaps[0], kK5Swaps[2]}) {
        SCOPED_TRACE(s.name);
        resetRoom();
        startDevice(profile(Model::K5, "A12345"));
        room().serialPortName = port();
        DownloadOnStub &f = room();
        ModalScript script;
        script.then(typeName("Anna")).then(tickAll);
        script.then(expectMessage(dir.path())); // the data file was written
        script.then(tickAndYes);
        // The wait outlasts the look at it however late this thread runs; it is cut short below.
        device::DeviceTimings::eraseWaitMs = testing_support::testTimeoutMs(60000);
        f.DownloadButClick(&f);
        ASSERT_TRUE(f.download()->Timer1->isActive());
        // The cable moved on the open port: another device answers there.
        sim->withProfile([&](auto &p) {
            p.idText = s.model == Model::K3 ? "PK3 1.24" : "PK5 1.30";
            p.strings[0] = s.serial;
        });
        script.then(otherDeviceNamed(port(), s, "PeloraK5 A12345"));
        f.download()->Timer1->start(0);
        QTRY_VERIFY_WITH_TIMEOUT(!f.download()->Timer1->isActive(), testing_support::testTimeoutMs(20000));
        EXPECT_TRUE(script.allUsed());
        EXPECT_FALSE(f.deviceSessionBusy());
        for (const QString &file : filesBesideProgram(QStringLiteral("~*.TDF")))
            QFile::remove(dir.filePath(file));
    }
}

// A K7 panel in bi-level at IPAP 12, re-read; the cable is moved to a device holding the same
// IPAP. The step of IPAP writes nothing to it: the window names the device found and closes,
// to be opened anew for it.
TEST_F(AnotherDeviceTest, ThePanelWritesNothingToAnotherDeviceAndClosesForIt)
{
    const std::map<int, int32_t> bilevel{{19, 1}, {8, 120}, {9, 60}, {40, 40}, {21, 10}, {15, 3}, {16, 2},
                                         {13, 12}, {11, 2}, {86, 0}, {20, 2}};
    const Swap swaps[] = {
        {"a K6", Model::K6, "A12346", "PeloraK6 A12346"},
        {"another K7", Model::K7, "A99997", "PeloraK7 A99997"},
    };
    for (const Swap &s : swaps) {
        SCOPED_TRACE(s.name);
        resetRoom();
        startDevices(profile(Model::K7, "A12347", bilevel), profile(s.model, s.serial, bilevel));
        DownloadOnStub &f = room();
        ModalScript script;
        bool closed = false;
        script.then(onPanel([&](TRemote &r) {
            RemoteSettingsEditor &e = *r.settingsEditor;
            EXPECT_EQ(e.PMin->text(), "12");
            r.Timer2Timer(&r); // re-read: the K7 still
            EXPECT_TRUE(sim->writtenPoints().empty());
            swap();
            QTest::mousePress(e.PMinUp, Qt::LeftButton, {}, QPoint(4, 4));
            QTest::mouseRelease(e.PMinUp, Qt::LeftButton, {}, QPoint(4, 4));
            closed = r.connectingDialog == nullptr;
        }));
        script.then([&](QDialog &d) {
            // The step not written does not stand in its field while the other device is named.
            const auto *panel = qobject_cast<TRemote *>(d.parentWidget() ? d.parentWidget()->window() : nullptr);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *r = qobject_cast<TRemote *>(w); r && !panel)
                    panel = r;
            EXPECT_NE(panel, nullptr);
            if (panel) {
                EXPECT_EQ(panel->settingsEditor->PMin->text(), "12");
            }
            return otherDeviceNamed(link(), s, "PeloraK7 A12347")(d);
        });
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(closed);
        EXPECT_TRUE(other->writtenPoints().empty());
        expectOnlyIdentified();
        EXPECT_EQ(other->point(8), 120);
        EXPECT_EQ(sim->point(8), 120);
    }
}

// The panel's re-read and its maintenance commands find the device it was opened for, or name
// the one found and touch nothing; the re-read closes the window.
TEST_F(AnotherDeviceTest, ThePanelsReadOutAndCommandsTouchNoOtherDevice)
{
    const Swap s{"a K6", Model::K6, "A12346", "PeloraK6 A12346"};
    for (const char *road : {"re-read", "patient counter", "erase"}) {
        SCOPED_TRACE(road);
        resetRoom();
        startDevices(profile(Model::K7, "A12347", {{86, 0}}), profile(s.model, s.serial, {{86, 0}, {88, 7200}}));
        DownloadOnStub &f = room();
        const QByteArray usageBefore = otherLog(3);
        const QString what = QString::fromLatin1(road);
        bool closed = false;
        ModalScript script;
        script.then(onPanel([&](TRemote &r) {
            swap();
            other->clearReceived();
            if (what == "re-read")
                r.Timer2Timer(&r);
            else if (what == "patient counter")
                r.readoutPanel->ClearPatCounter->click();
            else
                r.readoutPanel->EraseMembt->click();
            closed = r.connectingDialog == nullptr;
            // Nothing beyond the identification was asked of the other device.
            EXPECT_TRUE(other->receivedPackets(qlx::kGetMeasurePointValue).empty());
        }));
        script.then(otherDeviceNamed(link(), s, "PeloraK7 A12347"));
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(closed, what == "re-read");
        expectOtherUntouched(usageBefore);
        EXPECT_EQ(other->point(88), 7200);
    }
}

// The panel's maintenance commands hold the port open while they ask their question; the cable is
// moved to another device before the answer (one open descriptor, the device behind it changed).
// The answer Yes has the device identified again: the one found is named, and neither device is
// written to.
TEST_F(AnotherDeviceTest, AQuestionAnsweredAfterTheCableMovedWritesToNoDevice)
{
    enum class Command { Counter, Erase, Clock };
    const struct {
        const char *name;
        Command command;
        Model model;
        const char *serial;
        Swap swap;
        const char *work; // as the message names it
    } cases[] = {
        {"patient counter, K7 to another K7", Command::Counter, Model::K7, "A12347",
         {"", Model::K7, "A99997", "PeloraK7 A99997"}, "PeloraK7 A12347"},
        {"patient counter, K5 to a K6", Command::Counter, Model::K5, "A12345", {"", Model::K6, "A12346", "PeloraK6 A12346"},
         "PeloraK5 A12345"},
        {"erase, K5 to another K5", Command::Erase, Model::K5, "A12345", {"", Model::K5, "A99995", "PeloraK5 A99995"},
         "PeloraK5 A12345"},
        {"erase, K7 to a K6", Command::Erase, Model::K7, "A12347", {"", Model::K6, "A12346", "PeloraK6 A12346"},
         "PeloraK7 A12347"},
        {"K2 erase and its settings, to another K2", Command::Erase, Model::K2, "A12342",
         {"", Model::K2, "A99992", "PeloraK2 A99992"}, "PeloraK2 A12342"},
        {"clock, K5 to another K5", Command::Clock, Model::K5, "A12345", {"", Model::K5, "A99995", "PeloraK5 A99995"},
         "PeloraK5 A12345"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetRoom();
        const std::map<int, int32_t> counters{{86, 0}, {87, 5472000}, {88, 7200}};
        startOnCable(profile(c.model, c.serial, counters), profile(c.swap.model, c.swap.serial, counters));
        DownloadOnStub &f = room();
        const QByteArray usageBefore = otherLog(c.swap.model == Model::K2 ? 0 : 3);
        ModalScript script;
        script.then(onPanel([&](TRemote &r) {
            sim->clearWrittenPoints();
            RemoteReadoutPanel &panel = *r.readoutPanel;
            QPushButton *button = c.command == Command::Counter ? panel.ClearPatCounter
                : c.command == Command::Erase                   ? panel.EraseMembt
                                                                : panel.SetDateTime;
            QTest::mouseClick(button, Qt::LeftButton);
            // The window stays for the device it was opened for.
            EXPECT_NE(r.connectingDialog, nullptr);
        }));
        // The cable moved while the question is open; the user answers Yes.
        script.then([&](QDialog &d) {
            EXPECT_TRUE(cable->plugInto(*other));
            if (c.command == Command::Clock) {
                EXPECT_TRUE(testing_support::dialogText(d).contains(QStringLiteral("This action will modify the dates")));
                return kYes;
            }
            return tickAndYes(d);
        });
        script.then(otherDeviceNamed(cablePort(), c.swap, c.work));
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(other->writtenPoints().empty());
        expectOnlyIdentified();
        EXPECT_TRUE(other->receivedPackets(qlx::kClearLogInfo).empty());
        EXPECT_EQ(otherLog(c.swap.model == Model::K2 ? 0 : 3), usageBefore);
        if (c.swap.model != Model::K2) {
            EXPECT_EQ(other->point(88), 7200);
        }
        // The first device, off the cable since the question, took nothing either.
        EXPECT_TRUE(sim->writtenPoints().empty());
    }
}

// The settings half's questions are asked on the open port too: the cable is moved to another
// device, of another model or the same with another serial number, before the answer. The answer
// Yes names the device found, as the maintenance commands do, and neither device is written to.
TEST_F(AnotherDeviceTest, ASettingsQuestionAnsweredAfterTheCableMovedWritesToNoDevice)
{
    enum class Question { Stop, Delivery };
    const std::map<int, int32_t> k7Bilevel{{19, 1}, {8, 120}, {9, 60}, {40, 50}, {21, 20}, {13, 16}, {86, 0}, {20, 2}};
    const std::map<int, int32_t> k5Qmode{{19, 3}, {17, 60}, {18, 120}, {41, 50}, {21, 20}, {86, 0}, {20, 2}};
    const struct {
        const char *name;
        Question question;
        Model model;
        const char *serial;
        std::map<int, int32_t> points;
        Swap swap;
        const char *work; // as the message names it
    } cases[] = {
        {"stop, K5 to another K5", Question::Stop, Model::K5, "A12345", {{86, 1}},
         {"", Model::K5, "A99995", "PeloraK5 A99995"}, "PeloraK5 A12345"},
        {"stop, K7 to a K6", Question::Stop, Model::K7, "A12347", {{86, 1}}, {"", Model::K6, "A12346", "PeloraK6 A12346"},
         "PeloraK7 A12347"},
        {"stop, K2 to another K2", Question::Stop, Model::K2, "A12342", {{10, 1}},
         {"", Model::K2, "A99992", "PeloraK2 A99992"}, "PeloraK2 A12342"},
        {"delivery settings, K7 in bi-level to another K7", Question::Delivery, Model::K7, "A12347", k7Bilevel,
         {"", Model::K7, "A99997", "PeloraK7 A99997"}, "PeloraK7 A12347"},
        {"delivery settings, K5 in Q-mode to a K6", Question::Delivery, Model::K5, "A12345", k5Qmode,
         {"", Model::K6, "A12346", "PeloraK6 A12346"}, "PeloraK5 A12345"},
        {"delivery settings, K2 to another K2", Question::Delivery, Model::K2, "A12342", {{12, 120}, {15, 50}, {14, 20}},
         {"", Model::K2, "A99992", "PeloraK2 A99992"}, "PeloraK2 A12342"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetRoom();
        startOnCable(profile(c.model, c.serial, c.points), profile(c.swap.model, c.swap.serial, c.points));
        DownloadOnStub &f = room();
        ModalScript script;
        script.then(onPanel([&](TRemote &r) {
            sim->clearWrittenPoints();
            RemoteSettingsEditor &e = *r.settingsEditor;
            QTest::mouseClick(c.question == Question::Stop ? e.ONOFFbutton : e.ResetDefault, Qt::LeftButton);
        }));
        // The cable moved while the question is open; the user answers Yes.
        script.then([&](QDialog &d) {
            EXPECT_TRUE(cable->plugInto(*other));
            if (c.question == Question::Stop) {
                EXPECT_EQ(d.objectName(), "onOffConfirmation");
                return int(QMessageBox::Ok);
            }
            EXPECT_TRUE(testing_support::dialogText(d).contains(QStringLiteral("\u2192")))
                << testing_support::dialogText(d).toStdString();
            return press(d, "YesButton");
        });
        script.then(otherDeviceNamed(cablePort(), c.swap, c.work));
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(other->writtenPoints().empty());
        expectOnlyIdentified();
        EXPECT_TRUE(sim->writtenPoints().empty());
        for (const auto &[point, value] : c.points)
            EXPECT_EQ(other->point(point), value) << point;
    }
}

// The port's link moved to another device while the erase is asked: the open port still leads to
// the device that was asked, which takes the erase. Its result is told of it, by name, before the
// read-out after the wait names the device now on the port; nothing says the other was erased.
TEST_F(AnotherDeviceTest, TheErasesResultNamesTheErasedDeviceBeforeTheOneNowOnThePort)
{
    startDevices(profile(Model::K5, "A12345", {{86, 0}}), profile(Model::K6, "A12346", {{86, 0}}));
    DownloadOnStub &f = room();
    QStringList told;
    auto note = [&told](QDialog &d) {
        told << testing_support::dialogText(d);
        return kOk;
    };
    ModalScript script;
    script.then(onPanel([&](TRemote &r) {
        QTest::mouseClick(r.readoutPanel->EraseMembt, Qt::LeftButton);
        [&r] { QTRY_VERIFY_WITH_TIMEOUT(!r.readoutPanel->Timer5->isActive(), testing_support::testTimeoutMs(20000)); }();
    }));
    script.then([this](QDialog &d) {
        swap();
        return tickAndYes(d);
    });
    script.then(note).then(note);
    f.CallRemote(&f);
    EXPECT_TRUE(script.allUsed());
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].contains(QStringLiteral("PeloraK5 A12345: The device's logs were erased."))) << told[0].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("Another device is on the port"))) << told[1].toStdString();
    EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{128, 0}}));
    EXPECT_TRUE(other->writtenPoints().empty());
    expectOnlyIdentified();
}

// The online view opens a link of its own to a running device: a device found there that is
// not the window's is named, and the window shows neither it as connected nor its serial number.
TEST_F(AnotherDeviceTest, TheOnlineViewIsNotEnteredOnAnotherDevice)
{
    const Swap swaps[] = {
        {"a K6", Model::K6, "A12346", "PeloraK6 A12346"},
        {"another K5", Model::K5, "A99995", "PeloraK5 A99995"},
    };
    for (const Swap &s : swaps) {
        SCOPED_TRACE(s.name);
        resetRoom();
        startDevices(profile(Model::K5, "A12345", {{86, 1}}), profile(s.model, s.serial, {{86, 1}}));
        DownloadOnStub &f = room();
        TRemote *panel = nullptr;
        bool closed = false;
        ModalScript script;
        script.then(onPanel([&](TRemote &r) {
            panel = &r;
            ASSERT_TRUE(r.onlineView->OnlineBtn->isEnabled());
            swap();
            QTest::mouseClick(r.onlineView->OnlineBtn, Qt::LeftButton);
            closed = r.connectingDialog == nullptr;
            EXPECT_FALSE(r.onlineSessionActive);
        }));
        script.then([&](QDialog &d) {
            // While the other device is named, the window still shows its own.
            EXPECT_EQ(panel->Label5->text(), "A12345");
            return otherDeviceNamed(link(), s, "PeloraK5 A12345")(d);
        });
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(closed);
        expectOnlyIdentified();
        EXPECT_TRUE(other->writtenPoints().empty());
    }
}

} // namespace another_device_test
