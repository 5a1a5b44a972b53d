// The remote window end to end against the simulated device: its read-out of every family,
// the clock, the patient counter, the log erase, the port chooser and the remote-only start. The
// panel opens over the device room's parts without a main window (DownloadOnStub.h); the main
// window's own roads to it (its command, the command line, its port menu) take the window.
#include "DownloadOnStubTest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimeEdit>
#include <QRegularExpression>
#include <QTimer>

#include "common/ShownPart.h"
#include "common/StubDeviceRoom.h"
#include "therapy/RemoteC.h"
#include "device/RemoteControls.h"
#include "device/RemoteReadoutPanel.h"
#include "device/core/DevicePackedDateTime.h"
#include "device/core/FamilyReadout.h"
#include "platform/TypedDateEdit.h"
#include "platform/ColorButton.h"
#include "platform/core/IniFile.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/core/ApplicationTitle.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"

using namespace device_test;
using devsim::Fault;
using devsim::FaultKind;
using devsim::Model;
using testing_support::ModalScript;

namespace {

const QColor kMoneyGreen(192, 220, 192);

QColor base(const QWidget *w) { return w->palette().color(QPalette::Base); }

} // namespace

class RemoteTest : public DownloadOnStubTest {
protected:
    // The remote window's turn in the script: inside runs while it is shown. Answers for
    // the dialogs that inside opens are queued after this one.
    static void queueRemote(ModalScript &script, const std::function<void(TRemote &)> &inside)
    {
        script.then([inside](QDialog &d) {
            auto *remote = qobject_cast<TRemote *>(&d);
            EXPECT_NE(remote, nullptr) << d.objectName().toStdString() << ": " << testing_support::dialogText(d).toStdString();
            if (remote)
                inside(*remote);
            return 0;
        });
    }
    // The control panel over the device room without a main window.
    void openRemote()
    {
        DownloadOnStub &f = room();
        f.serialPortName = port();
        f.CallRemote(&f);
    }
    // The control panel as the user opens it: the main window's command.
    void openRemoteInTheWindow()
    {
        TMainForm &f = mainForm();
        f.serialPortName() = port();
        f.CallRemote(&f);
    }
    void withRemote(const std::function<void(TRemote &)> &inside, ModalScript &script)
    {
        queueRemote(script, inside);
        openRemote();
    }
    static void setPickers(TRemote &r, const QDateTime &at)
    {
        r.readoutPanel->ADatePick->enterDate(at.date());
        r.readoutPanel->ATimePick->setTime(at.time());
    }
    QDateTime deviceClock() const
    {
        const int point = devsim::familyOf(sim->withProfile([](auto &p) { return p.model; })) == devsim::Family::K2 ? 16 : 35;
        return *device::decodeDevicePackedDateTime(quint32(sim->point(point)));
    }
};

TEST_F(RemoteTest, ReadOutOfEveryFamilyAsksInTheDevicesOrder)
{
    const struct {
        Model model;
        std::map<int, int32_t> points;
        const char *sequence;
        const char *pMin, *pMax, *trigI, *breath;
    } cases[] = {
        {Model::K1, {}, "info serial 0 43 43 10 13 11 15 12 14 19 20", "10", nullptr, nullptr, nullptr},
        {Model::K2, {}, "info serial 0 43 10 43 10 13 11 15 12 14 19 20 16 log0", "10", nullptr, nullptr, nullptr},
        {Model::K3, {}, "info serial 0 27 28 36 20 86 10 39 21 87 88 35 log2 log3 36", "10", nullptr, nullptr, nullptr},
        {Model::K4, {}, "info serial 0 27 28 36 20 86 log2 19 21 35 87 88 10 39 147 148 log3 36", "10", "2", nullptr,
         nullptr},
        {Model::K5, {}, "info serial 0 27 28 19 36 20 86 10 39 21 87 88 35 log2 log1 log3 36", "10", nullptr, nullptr,
         "1.1 %"},
        {Model::K6, {{19, 1}}, "info serial 0 27 28 19 36 20 86 8 9 15 40 21 87 88 35 log2 log3 36", "12", "6", "0",
         nullptr},
        {Model::K7, {{19, 1}}, "info serial 0 27 28 19 36 20 86 log2 19 21 35 87 88 8 9 15 16 13 11 40 log3 36", "12", "6",
         "auto", nullptr},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(devsim::modelName(c.model));
        SCOPED_TRACE(name.toStdString());
        startDevice(c.model);
        for (const auto &[n, v] : c.points)
            sim->setPoint(n, v);
        const bool k2Family = c.model == Model::K1 || c.model == Model::K2;
        ModalScript script;
        withRemote(
            [&](TRemote &r) {
                EXPECT_EQ(readSequence().join(' '), QString::fromLatin1(c.sequence));
                EXPECT_EQ(r.windowTitle(), QStringLiteral("Control panel - PeloraK%1").arg(name.mid(1)));
                EXPECT_EQ(r.Label5->text(), QString::fromStdString(sim->stringValue(0)));
                EXPECT_EQ(r.OnOffRemote->text(), "Connected");
                EXPECT_EQ(r.settingsEditor->PMin->text(), QString::fromLatin1(c.pMin));
                EXPECT_EQ(base(r.settingsEditor->PMin), kMoneyGreen);
                if (c.pMax) {
                    EXPECT_TRUE(r.settingsEditor->PMax->isVisibleTo(&r));
                    EXPECT_EQ(r.settingsEditor->PMax->text(), QString::fromLatin1(c.pMax));
                }
                if (c.trigI) {
                    EXPECT_EQ(r.settingsEditor->TrigI->text(), QString::fromLatin1(c.trigI));
                }
                EXPECT_EQ(r.readoutPanel->machineEdit->text(), "1520 h");
                EXPECT_EQ(r.readoutPanel->patientEdit->text(), "830 h");
                if (c.model != Model::K1) {
                    EXPECT_EQ(r.readoutPanel->serviceEdit->text(), k2Family ? "2.0 %" : "0.9 %");
                }
                EXPECT_EQ(r.readoutPanel->detailEdit->isVisibleTo(&r), !k2Family);
                if (!k2Family) {
                    EXPECT_EQ(r.readoutPanel->detailEdit->text(), "1 %");
                }
                EXPECT_EQ(r.readoutPanel->breathEdit->isVisibleTo(&r), c.breath != nullptr);
                if (c.breath) {
                    EXPECT_EQ(r.readoutPanel->breathEdit->text(), QString::fromLatin1(c.breath));
                }
                if (c.model == Model::K1) {
                    EXPECT_TRUE(r.readoutPanel->Label3->text().isEmpty());
                    // A K1 keeps no logs and no clock.
                    EXPECT_FALSE(r.readoutPanel->EraseMembt->isEnabled());
                    EXPECT_FALSE(r.readoutPanel->SetDateTime->isEnabled());
                    EXPECT_NE(base(r.readoutPanel->serviceEdit), kMoneyGreen);
                }
                else
                    EXPECT_EQ(r.readoutPanel->Label3->text(), device::deviceClockText(deviceClock().addSecs(1), QStringLiteral("M/d/yyyy")));
                EXPECT_TRUE(r.Connexionbt->isEnabled());
                EXPECT_EQ(r.readoutPanel->ClearPatCounter->isEnabled(), true);
                keepPicture(r.grab().toImage(), QStringLiteral("remote-") + name);
            },
            script);
        EXPECT_EQ(sim->baudRate(), 9600);
        resetRoom();
    }
}

TEST_F(RemoteTest, AValueThatWasNotReadIsNeverShownAsRead)
{
    startDevice(Model::K3).injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1, 6}); // the pressure
    ModalScript script;
    withRemote(
        [](TRemote &r) {
            EXPECT_EQ(r.settingsEditor->PMin->text(), "--");
            EXPECT_NE(base(r.settingsEditor->PMin), kMoneyGreen);
            EXPECT_EQ(base(r.settingsEditor->TStart), kMoneyGreen);
        },
        script);
}

// A bi-level K7 whose reads of one mode value are refused: that value shows "--" in the window
// colour while the values that were read stay green.
TEST_F(RemoteTest, AModeValueThatWasNotReadIsNeverShownAsRead)
{
    constexpr int kModePoint = 19;
    const struct {
        int point;
        const char *edit;
    } cases[] = {{16, "TrigE"}, {13, "BackUp"}, {11, "RiseTime"}, {15, "TrigI"}, {9, "PMax"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit);
        // Where the point comes among the read-out's value requests.
        startDevice(Model::K7).setPoint(kModePoint, 1);
        ModalScript dryRun;
        withRemote([](TRemote &) {}, dryRun);
        int skip = -1;
        const auto asked = sim->receivedPackets(qlx::kGetMeasurePointValue);
        for (std::size_t i = 0; i < asked.size() && skip < 0; ++i)
            if (asked[i].packet.data[0] == c.point + 1 && asked[i].packet.data[1] == 0)
                skip = int(i);
        ASSERT_GE(skip, 0);

        startDevice(Model::K7).setPoint(kModePoint, 1);
        sim->injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, -1, skip});
        ModalScript script;
        withRemote(
            [&](TRemote &r) {
                RemoteSettingsEditor &e = *r.settingsEditor;
                for (QLineEdit *edit : {static_cast<QLineEdit *>(e.TrigE), static_cast<QLineEdit *>(e.BackUp),
                                        static_cast<QLineEdit *>(e.RiseTime), static_cast<QLineEdit *>(e.TrigI),
                                        static_cast<QLineEdit *>(e.PMax)}) {
                    if (edit->objectName() == QLatin1String(c.edit)) {
                        EXPECT_EQ(edit->text(), "--");
                        EXPECT_NE(base(edit), kMoneyGreen);
                    }
                }
                EXPECT_EQ(base(e.TStart), kMoneyGreen);
                keepPicture(r.grab().toImage(), QStringLiteral("remote-k7-unread-") + QLatin1String(c.edit));
            },
            script);
    }
}

TEST_F(RemoteTest, ARunningDeviceOffersNothingThatWrites)
{
    startDevice(Model::K5).setPoint(86, 1);
    ModalScript script;
    withRemote(
        [](TRemote &r) {
            EXPECT_FALSE(r.readoutPanel->SetDateTime->isEnabled());
            EXPECT_FALSE(r.readoutPanel->ClearPatCounter->isEnabled());
            EXPECT_FALSE(r.readoutPanel->EraseMembt->isEnabled());
            EXPECT_FALSE(r.Connexionbt->isEnabled());
            EXPECT_TRUE(r.onlineView->OnlineBtn->isEnabled());
            EXPECT_EQ(r.settingsEditor->ONOFFbutton->faceColour(), kMoneyGreen);
        },
        script);
}

TEST_F(RemoteTest, SettingTheClock)
{
    const QDateTime march20(QDate(2024, 3, 20), QTime(8, 0, 0));
    const QDateTime asShown(QDate(2024, 3, 15), QTime(10, 30, 1)); // the device clock plus one second
    const struct {
        const char *name;
        Model model;
        qint32 usageBytes; // -1: the fixture's log
        QDateTime picked;
        bool asked;        // the question about logged data
        const char *refusal;
        bool written;
    } cases[] = {
        {"K3 with logged data", Model::K3, -1, march20, true, nullptr, true},
        {"K2 back before the shown time", Model::K2, -1, asShown.addSecs(-1), false, "prior to the actual device date", false},
        {"K2 at the shown time", Model::K2, -1, asShown, true, nullptr, true},
        {"K2 with 32 bytes", Model::K2, 32, asShown.addSecs(-3600), false, nullptr, true},
        {"K3 earlier is fine", Model::K3, -1, asShown.addDays(-30), true, nullptr, true},
        {"the device's own time", Model::K3, 20, asShown.addSecs(-1), false, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startDevice(c.model);
        if (c.usageBytes >= 0)
            sim->withProfile([&](auto &p) { p.genericLogs[c.model == Model::K2 ? 0 : 3].bytes.assign(size_t(c.usageBytes), 1); });
        const quint32 before = quint32(sim->point(c.model == Model::K2 ? 16 : 35));
        ModalScript script;
        queueRemote(script, [&](TRemote &r) {
            sim->clearReceived();
            setPickers(r, c.picked);
            r.readoutPanel->SetDateTime->click();
            EXPECT_EQ(base(r.readoutPanel->ADatePick), kMoneyGreen);
            // A write to a K3 to K7 keeps downloads away for a while.
            EXPECT_EQ(stubRoom->download()->Timer3->isActive(), c.written && c.model != Model::K2);
            if (c.written) {
                EXPECT_EQ(r.readoutPanel->Label3->text(), device::deviceClockText(c.picked.addSecs(1), QStringLiteral("M/d/yyyy")));
            }
        });
        if (c.refusal)
            script.then(expectMessage(QString::fromLatin1(c.refusal)));
        if (c.asked)
            script.then(expectMessage("This action will modify the dates", kYes));
        openRemote();
        resetRoom();
        const quint32 after = quint32(sim->point(c.model == Model::K2 ? 16 : 35));
        if (c.written)
            EXPECT_EQ(after, device::encodeDevicePackedDateTime(c.picked));
        else
            EXPECT_EQ(after, before);
    }
}

// The clock question names the date and time it sets, and stands open a while before Yes: the
// device's clock is set to that time run on by as long as the question stood, so pickers that
// follow the PC clock give the time of Yes, and a time picked by hand keeps running from it.
TEST_F(RemoteTest, TheClockIsSetAtTheMomentOfYes)
{
    const QDateTime pcNow(QDate(2026, 12, 13), QTime(20, 19, 47));
    const struct {
        const char *name;
        std::optional<QDateTime> picked; // by hand; none: the pickers follow the PC clock
        const char *named;               // in the question
        QDateTime written;
    } cases[] = {
        {"pickers on the PC clock", std::nullopt, "Set date and time: 12/13/2026 20:19:47", pcNow.addSecs(20)},
        {"picked by hand", QDateTime(QDate(2024, 3, 20), QTime(8, 0)), "Set date and time: 3/20/2024 08:00:00",
         QDateTime(QDate(2024, 3, 20), QTime(8, 0, 20))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startDevice(Model::K3);
        QDateTime now = pcNow;
        platform::Clock::setSource([&now] { return now; });
        ModalScript script;
        queueRemote(script, [&](TRemote &r) {
            r.readoutPanel->setPickersToNow();
            ASSERT_TRUE(r.readoutPanel->Timer1->isActive());
            if (c.picked)
                setPickers(r, *c.picked);
            sim->clearWrittenPoints();
            QTest::mouseClick(r.readoutPanel->SetDateTime, Qt::LeftButton);
        });
        // The question stands open 20 s before the user answers Yes.
        script.then([&](QDialog &d) {
            EXPECT_TRUE(testing_support::dialogText(d).contains(QString::fromLatin1(c.named)))
                << testing_support::dialogText(d).toStdString();
            now = now.addSecs(20);
            return kYes;
        });
        openRemote();
        EXPECT_TRUE(script.allUsed());
        resetRoom();
        fixClock();
        ASSERT_EQ(sim->writtenPoints().size(), 1u);
        EXPECT_EQ(deviceClock(), c.written);
    }
}

// The clock's date typed as a person types it, over the date the picker follows the PC clock
// with: a date typed whole is written; what is no day the device's clock can hold is refused
// with a word naming the field, and nothing is written.
TEST_F(RemoteTest, TheClocksDateIsTypedWholeOrRefused)
{
    const struct {
        const char *typed;
        QDate written; // invalid: refused
    } cases[] = {
        {"3/14/2030", QDate(2030, 3, 14)}, {"03142030", QDate(2030, 3, 14)}, {"12/31/2063", QDate(2063, 12, 31)},
        {"3/14/1999", {}},                 {"3/14/30", {}},                  {"2/30/2030", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        startDevice(Model::K3);
        sim->withProfile([](auto &p) { p.genericLogs[3].bytes.assign(20, 1); }); // nothing logged to ask about
        const quint32 before = quint32(sim->point(35));
        ModalScript script;
        queueRemote(script, [&](TRemote &r) {
            r.show();
            r.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&r));
            QAbstractSpinBox *date = r.readoutPanel->ADatePick;
            auto *text = date->findChild<QLineEdit *>();
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 2, text->height() / 2));
            QTest::keyClicks(date, QString::fromLatin1(c.typed).left(1));
            // The PC clock no longer moves what is being typed.
            EXPECT_FALSE(r.readoutPanel->Timer1->isActive());
            QTest::keyClicks(date, QString::fromLatin1(c.typed).mid(1));
            r.readoutPanel->ATimePick->setTime(QTime(8, 0));
            QTest::mouseClick(r.readoutPanel->SetDateTime, Qt::LeftButton);
        });
        if (!c.written.isValid())
            script.then(expectMessage("Invalid data\nPC date\n1/1/2000 - 12/31/2063"));
        openRemote();
        resetRoom();
        const quint32 after = quint32(sim->point(35));
        if (c.written.isValid())
            EXPECT_EQ(after, device::encodeDevicePackedDateTime(QDateTime(c.written, QTime(8, 0))));
        else
            EXPECT_EQ(after, before);
    }
}

TEST_F(RemoteTest, ARunningDeviceRefusesTheCommandsThatWrite)
{
    startDevice(Model::K3);
    ModalScript script;
    queueRemote(script, [this](TRemote &r) {
        sim->setPoint(86, 1); // switched on after the window read it
        sim->clearReceived();
        r.readoutPanel->SetDateTime->click();
        r.readoutPanel->ClearPatCounter->click();
        r.readoutPanel->EraseMembt->click();
        EXPECT_TRUE(sim->receivedPackets(qlx::kSetMeasurePointValue).empty());
    });
    script.then(expectMessage("Not possible to: Set date and time. PeloraK3::on.\nRefresh."));
    script.then(expectMessage("Not possible to: Clear patient hour counter Patient. PeloraK3::on.\nRefresh."));
    script.then(expectMessage("Not possible to: Clear logs Calendar. PeloraK3::on.\nRefresh."));
    openRemote();
}

TEST_F(RemoteTest, ClearingThePatientCounter)
{
    for (const Model model : {Model::K6, Model::K1}) {
        SCOPED_TRACE(devsim::modelName(model));
        startDevice(model);
        const int patientPoint = model == Model::K1 ? 20 : 88;
        QString tickText;
        ModalScript script;
        queueRemote(script, [&](TRemote &r) {
            // The counters read back as the read-out shows them, unit and all.
            const QString machineShown = r.readoutPanel->machineEdit->text();
            EXPECT_EQ(machineShown, "1520 h");
            r.readoutPanel->ClearPatCounter->click();
            EXPECT_EQ(r.readoutPanel->patientEdit->text(), "0 h");
            EXPECT_EQ(r.readoutPanel->machineEdit->text(), machineShown);
            EXPECT_EQ(base(r.readoutPanel->patientEdit), kMoneyGreen);
        });
        script.then([&](QDialog &d) {
            tickText = d.findChild<QCheckBox *>("ACheckBoxTit")->text();
            return tickAndYes(d);
        });
        openRemote();
        EXPECT_EQ(tickText, "Patient: 830 h");
        EXPECT_EQ(sim->point(patientPoint), 0);
        resetRoom();
    }
}

TEST_F(RemoteTest, ErasingTheLogsOfAK5WaitsAndChecksThem)
{
    startDevice(Model::K5);
    QString tickText;
    ModalScript script;
    queueRemote(script, [&](TRemote &r) {
        r.readoutPanel->EraseMembt->click();
        EXPECT_TRUE(r.readoutPanel->Timer5->isActive());
        EXPECT_FALSE(r.isEnabled());
        EXPECT_TRUE(r.readoutPanel->eraseWaitDialog->isVisible());
        for (const QPushButton *b : r.readoutPanel->eraseWaitDialog->findChildren<QPushButton *>())
            EXPECT_FALSE(b->isVisible()) << "the wait offers no button";
        keepPicture(r.readoutPanel->eraseWaitDialog->grab().toImage(), QStringLiteral("remote-erase-wait"));
        QTRY_VERIFY_WITH_TIMEOUT(!r.readoutPanel->Timer5->isActive(), testing_support::testTimeoutMs(20000));
        EXPECT_TRUE(r.isEnabled());
        EXPECT_EQ(r.readoutPanel->serviceEdit->text(), "0.0 %");
    });
    script.then([&](QDialog &d) {
        tickText = d.findChild<QCheckBox *>("ACheckBoxTit")->text();
        return tickAndYes(d);
    });
    script.then(expectMessage("PeloraK5 A12345: The device's logs were erased."));
    openRemote();
    EXPECT_EQ(tickText, "Calendar: 0.9 % + Detailed data: 1 % + Breath data: 1.1 %");
    EXPECT_TRUE(simLog(3).isEmpty());
    EXPECT_TRUE(simLog(2).isEmpty());
    EXPECT_TRUE(simLog(1).isEmpty());
}

TEST_F(RemoteTest, ErasingTheLogsOfAK2GivesItsSettingsBack)
{
    startDevice(Model::K2);
    sim->setPoint(12, 85);
    ModalScript script;
    queueRemote(script, [](TRemote &r) {
        EXPECT_EQ(r.settingsEditor->PMin->text(), QLocale().toString(8.5, 'f', 1));
        r.readoutPanel->EraseMembt->click();
        EXPECT_EQ(r.readoutPanel->serviceEdit->text(), "0.0 %");
    });
    script.then(tickAndYes);
    openRemote();
    EXPECT_TRUE(simLog(0).isEmpty());
    EXPECT_EQ(sim->point(22), 85);
    EXPECT_EQ(sim->point(25), 40);
    EXPECT_EQ(sim->point(24), 10);
    EXPECT_EQ(sim->point(26), 1);
    EXPECT_TRUE(stubRoom->logsErasedThisRun);
}

// The pressure changed on the K2's keys after the read-out: a Clear logs that wrote the settings
// back shows what the device now holds, read again; one that wrote nothing reads nothing and
// leaves the window as it was read.
TEST_F(RemoteTest, AK2EraseThatWroteTheSettingsShowsThemReadAgain)
{
    const struct {
        const char *name;
        int32_t onTheKeys; // the pressure the device holds by the click
        bool yes;          // the question answered with the tick and Yes
        const char *told;  // the message after the erase, if any
        bool readAgain;
    } cases[] = {
        {"written back", 95, true, nullptr, true},
        {"a pressure no K2 holds: refused", 250, true, "Not possible to: Clear logs", false},
        {"answered No: not sent", 95, false, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startDevice(Model::K2);
        sim->setPoint(12, 85);
        const QString asRead = QLocale().toString(8.5, 'f', 1);
        ModalScript script;
        queueRemote(script, [&](TRemote &r) {
            ASSERT_EQ(r.settingsEditor->PMin->text(), asRead);
            sim->setPoint(12, c.onTheKeys);
            r.readoutPanel->EraseMembt->click();
            const QString shown = c.readAgain ? QLocale().toString(c.onTheKeys / 10.0, 'f', 1) : asRead;
            EXPECT_EQ(r.settingsEditor->PMin->text(), shown);
            EXPECT_EQ(base(r.settingsEditor->PMin), kMoneyGreen);
        });
        if (c.yes)
            script.then(tickAndYes);
        else
            script.then([](QDialog &d) { return press(d, "NoButton"); });
        if (c.told)
            script.then(expectMessage(QString::fromLatin1(c.told)));
        openRemote();
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(simLog(0).isEmpty(), c.readAgain);
        EXPECT_EQ(sim->point(12), c.onTheKeys);
        resetRoom();
    }
}

// Opened by the main window's command, as the user opens it.
TEST_F(RemoteTest, AnEmptyLogIsNotErased)
{
    startDevice(Model::K3).withProfile([](auto &p) { p.genericLogs[3].bytes.assign(8, 0); });
    ModalScript script;
    queueRemote(script, [](TRemote &r) { r.readoutPanel->EraseMembt->click(); });
    script.then(expectMessage("PeloraK3:Memory Empty"));
    openRemoteInTheWindow();
    EXPECT_TRUE(sim->receivedPackets(qlx::kSetMeasurePointValue).empty());
}

TEST_F(RemoteTest, RemoteOnlyStartFromTheCommandLine)
{
    const struct {
        QString alfa;
        double opacity;
    } cases[] = {{"/alfa:50", 100 / 255.0}, {"/alfa:180", 180 / 255.0}, {"/alfa:300", 1.0}, {"/alfa:x", 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alfa.toStdString());
        startDevice(Model::K3);
        ModalScript script;
        queueRemote(script, [&](TRemote &r) {
            EXPECT_EQ(r.windowTitle(), "Pelora - Bed4");
            EXPECT_EQ(applicationTitle(), "Pelora - Bed4");
            EXPECT_DOUBLE_EQ(r.windowOpacity(), c.opacity);
            EXPECT_TRUE(r.windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_FALSE(r.windowFlags() & Qt::WindowMaximizeButtonHint);
            for (QWidget *w : std::initializer_list<QWidget *>{r.readoutPanel->MemoryInfo, r.readoutPanel->HourMeter, r.readoutPanel->DateTimeBox, r.COM1bt,
                                                               r.Closebt, r.Connexionbt, r.onlineView->OnlineBtn})
                EXPECT_FALSE(w->isVisibleTo(&r)) << w->objectName().toStdString();
            EXPECT_EQ(r.settingsEditor->CPAPSet->size(), QSize(300, 400));
            EXPECT_EQ(r.Label1->text(), QStringLiteral("PeloraK3: ") + QString::fromStdString(sim->stringValue(0)));
            if (c.alfa == QLatin1String("/alfa:50"))
                keepPicture(r.grab().toImage(), QStringLiteral("remote-only"));
        });
        mainForm({"/Remote", QStringLiteral("/port:") + port(), "/caption:Bed4", c.alfa});
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(form->serialPortName(), port());
        form.reset();
        setApplicationTitle(QString());
    }
    // Lower case is no remote-only start.
    startDevice(Model::K3);
    mainForm({"/remote", QStringLiteral("/port:") + port()});
    EXPECT_TRUE(sim->receivedPackets().empty());
}

// In a "/Remote" run the panel stays on top of other windows: its messages belong to it and
// stay on top too, rather than opening behind it.
TEST_F(RemoteTest, RemoteOnlyMessagesStandAboveThePanel)
{
    startDevice(Model::K3);
    ModalScript script;
    TRemote *panel = nullptr;
    queueRemote(script, [&](TRemote &r) {
        panel = &r;
        r.unitNotConnectedMessage();
    });
    script.then([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), "MyMessageBox");
        EXPECT_EQ(d.parentWidget(), panel);
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        return kOk;
    });
    mainForm({"/Remote", QStringLiteral("/port:") + port()});
    EXPECT_TRUE(script.allUsed());
}

TEST_F(RemoteTest, ThePortChooserListsThePortsThatOpen)
{
    startDevice(Model::K3);
    TMainForm &f = mainForm();
    const QString current = port();
    {
        QString port = current;
        ModalScript script;
        script.then([&](QDialog &d) {
            auto *list = d.findChild<QComboBox *>("portList");
            EXPECT_TRUE(list->findText(current) >= 0);
            EXPECT_EQ(list->currentText(), current);
            EXPECT_EQ(d.windowTitle(), "Set COM Port");
            return press(d, "OkButton");
        });
        EXPECT_EQ(TRemote::SerPortClick(port, shell::MessageIcon::Question, &f), 1);
        EXPECT_EQ(port, current);
    }
    // The main window's menu writes the port back also after Cancel.
    f.serialPortName() = QStringLiteral("COM4");
    ModalScript script;
    script.then([](QDialog &d) { return press(d, "CancelButton"); });
    f.SerPort()->trigger();
    EXPECT_EQ(f.serialPortName(), "COM4");
    EXPECT_EQ(platform::IniFile(dir.filePath("PeloraK2.ini")).readString("Config", "COM", QString()), "COM4");
}

TEST_F(RemoteTest, AnUnusablePortNameAsksForAPortFirst)
{
    startDevice(Model::K3);
    DownloadOnStub &f = room();
    for (const char *name : {"COMX", "LPT1"}) {
        f.serialPortName = QString::fromLatin1(name);
        ModalScript script;
        script.then([](QDialog &d) { return press(d, "CancelButton"); }); // no window follows
        f.CallRemote(&f);
        EXPECT_TRUE(sim->receivedPackets().empty()) << name;
    }
}

// The control panel's port held by another program: its message names the port and the cause.
TEST_F(RemoteTest, APortHeldByAnotherProgramIsNamedWithTheCause)
{
    startDevice(Model::K5);
    DownloadOnStub &f = room();
    const int other = ::open(sim->portPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    f.serialPortName = port();
    ModalScript script;
    script.then(expectMessage("Open Com Failed: " + port() + "\nAnother program is using the port."));
    f.CallRemote(&f);
    EXPECT_TRUE(script.allUsed());
    ::close(other);
    EXPECT_TRUE(sim->receivedPackets().empty());
}

// A port set whose device is not there gets the port chooser, as a name that is no port does:
// cancelled, no window follows; the device's port typed into it and confirmed with Enter is read
// and kept. A port that cannot be opened is named apart from the text.
TEST_F(RemoteTest, APortSetThatIsNotThereGetsThePortChooser)
{
    startDevice(Model::K5);
    DownloadOnStub &f = room();
    const QString gone = dir.filePath(QStringLiteral("ttyUSB7"));
    auto chooser = [&](QDialog &d) {
        EXPECT_EQ(d.objectName(), "SerPortDialog") << testing_support::dialogText(d).toStdString();
        EXPECT_EQ(d.windowTitle(), "Set COM Port");
    };
    {
        f.serialPortName = gone;
        ModalScript script;
        script.then([&](QDialog &d) {
            chooser(d);
            return press(d, "CancelButton");
        });
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(sim->receivedPackets().empty());
    }
    {
        f.serialPortName = gone;
        ModalScript script;
        script.then([&](QDialog &d) {
            chooser(d);
            return typePortThenEnter(port())(d);
        });
        queueRemote(script, [&](TRemote &r) {
            EXPECT_EQ(r.COM1bt->text(), port());
            EXPECT_EQ(r.OnOffRemote->text(), "Connected");
        });
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(f.serialPortName, port());
        EXPECT_EQ(platform::IniFile(dir.filePath("PeloraK2.ini")).readString("Config", "COM", QString()), port());
    }
    f.serialPortName = QStringLiteral("COM31");
    ModalScript script;
    script.then(expectMessage("Open Com Failed: COM31 (/dev/ttyS30)"));
    f.CallRemote(&f);
    EXPECT_TRUE(script.allUsed());
}

TEST_F(RemoteTest, TickBoxConfirmationNeedsTheTick)
{
    // Over the main window, and with none at all (the style's colours, the English texts).
    for (const bool mainWindow : {true, false}) {
        SCOPED_TRACE(mainWindow ? "over the main window" : "without a main window");
        if (mainWindow)
            mainForm();
        else
            form.reset();
        const struct {
            const char *name;
            std::function<int(QDialog &)> answer;
            shell::MessageAnswer result;
        } cases[] = {
            {"ticked and Yes", tickAndYes, shell::MessageAnswer::Yes},
            {"No", [](QDialog &d) { return press(d, "NoButton"); }, shell::MessageAnswer::No},
            {"closed", [](QDialog &) { return int(QDialog::Rejected); }, shell::MessageAnswer::No},
            {"ticked twice",
             [](QDialog &d) {
                 auto *yes = d.findChild<QPushButton *>("YesButton");
                 EXPECT_FALSE(yes->isEnabled());
                 tick(d, "ACheckBoxTit");
                 EXPECT_TRUE(yes->isEnabled());
                 tick(d, "ACheckBoxTit");
                 EXPECT_FALSE(yes->isEnabled());
                 return kYes; // Yes without the tick counts as No
             },
             shell::MessageAnswer::No},
        };
        for (const auto &c : cases) {
            ModalScript script;
            script.then([&](QDialog &d) {
                // At least the width the characters give, and as much as the tick caption needs.
                EXPECT_GE(d.width(), 20 * 5 + 100);
                EXPECT_EQ(d.height(), 160);
                auto *tickBox = d.findChild<QCheckBox *>("ACheckBoxTit");
                EXPECT_GE(tickBox->width(), tickBox->sizeHint().width());
                EXPECT_EQ(d.windowTitle(), "Memory");
                return c.answer(d);
            });
            EXPECT_EQ(TRemote::AskForConfirmation("Sure?", "Calendar:50.0 % ", "Memory", shell::MessageIcon::Question, 20),
                      c.result) << c.name;
        }
    }
}

// The erase question opens with the focus on its box, shown, so Space ticks it; Enter answers No,
// the button marked as default, ticked or not: an erase is never the key pressed unread.
TEST_F(RemoteTest, TheEraseQuestionShowsItsFocusAndEnterAnswersNo)
{
    testing_support::StubDeviceRoom room;
    setRemoteDialogParts(shell::dialogPartsOf(room.parts()));
    struct PartsGone {
        ~PartsGone() { setRemoteDialogParts({}); }
    } partsGone;
    for (const bool tickFirst : {false, true}) {
        SCOPED_TRACE(tickFirst ? "box ticked with Space" : "nothing ticked");
        ModalScript script;
        script.then([&](QDialog &d) {
            d.show();
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            auto *tickBox = d.findChild<QCheckBox *>("ACheckBoxTit");
            auto *yes = d.findChild<QPushButton *>("YesButton");
            auto *no = d.findChild<QPushButton *>("NoButton");
            EXPECT_EQ(QApplication::focusWidget(), tickBox);
            EXPECT_TRUE(tickBox && testing_support::focusMarkDrawn(*tickBox)) << "the box shows that it has the focus";
            EXPECT_TRUE(no->isDefault());
            if (tickFirst) {
                QTest::keyClick(tickBox, Qt::Key_Space);
                EXPECT_TRUE(tickBox->isChecked());
                EXPECT_TRUE(yes->isEnabled());
            }
            QTest::keyClick(tickBox, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << "Enter answered";
            return d.result();
        });
        EXPECT_EQ(TRemote::AskForConfirmation("PeloraK5: Memoria:Eliminare?", "Calendario:50.0 % ", "Memoria",
                                              shell::MessageIcon::Question, 30),
                  shell::MessageAnswer::No);
        EXPECT_TRUE(script.allUsed());
    }
}

// The confirmation is as wide as its text and tick caption need in the language's font,
// also where the width in characters the caller gives falls short; longer texts wrap.
TEST_F(RemoteTest, TickBoxConfirmationShowsItsWholeText)
{
    // Over the dialog parts the window's parts make, without the window.
    testing_support::StubDeviceRoom room;
    setRemoteDialogParts(shell::dialogPartsOf(room.parts()));
    struct PartsGone {
        ~PartsGone() { setRemoteDialogParts({}); }
    } partsGone;
    const struct {
        const char *name;
        QString text, tick;
        int widthChars;
    } cases[] = {
        {"K2 erase offer", "PeloraK2: Memory:Are you sure you want to delete it?", "Calendar:50.0 % ", 52},
        {"K5 erase offer", "PeloraK5: Memory:Are you sure you want to delete it?",
         "Calendar:0.9 % +Detailed data:1% +Breath data:2.0%", 72},
        {"Russian", QString::fromUtf8("PeloraK2: Память:Вы действительно хотите удалить данные?"),
         QString::fromUtf8("Календарь:50.0 % "), 56},
        {"Japanese", QString::fromUtf8("PeloraK5: メモリ:本当に削除してもよろしいですか?"),
         QString::fromUtf8("カレンダー:0.9 % +詳細データ:1% +呼吸データ:2.0%"), 40},
        {"longer than the screen", QString(40, QLatin1Char(' ')).replace(" ", "delete "), "Calendar", 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.then([&](QDialog &d) {
            EXPECT_GE(d.width(), c.widthChars * 5 + 100);
            auto *label = d.findChild<QLabel *>("messageText");
            auto *tickBox = d.findChild<QCheckBox *>("ACheckBoxTit");
            EXPECT_TRUE(d.rect().contains(label->geometry()));
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width());
            }
            EXPECT_GE(tickBox->width(), tickBox->sizeHint().width());
            EXPECT_GE(tickBox->y(), label->y() + (label->wordWrap() ? label->heightForWidth(label->width()) : 0));
            for (const char *name : {"YesButton", "NoButton"}) {
                auto *b = d.findChild<QPushButton *>(name);
                EXPECT_TRUE(d.rect().contains(b->geometry())) << name;
                EXPECT_GT(b->y(), tickBox->geometry().bottom()) << name;
            }
            keepPicture(d.grab().toImage(), QStringLiteral("tick-confirmation-") + QString::fromLatin1(c.name).replace(' ', '-'));
            return press(d, "NoButton");
        });
        EXPECT_EQ(TRemote::AskForConfirmation(c.text, c.tick, "Memory", shell::MessageIcon::Question, c.widthChars),
                  shell::MessageAnswer::No);
    }
}

TEST_F(RemoteTest, PortButtonAndRefresh)
{
    startDevice(Model::K6);
    ModalScript script;
    queueRemote(script, [this](TRemote &r) {
        // The note shown while the link opens has no button to press.
        EXPECT_TRUE(r.connectingDialog->buttons().isEmpty());
        for (QAbstractButton *b : r.connectingDialog->findChildren<QAbstractButton *>())
            EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
        r.COM1bt->click(); // the same port chosen again: read once more and kept
        EXPECT_EQ(platform::IniFile(dir.filePath("PeloraK2.ini")).readString("Config", "COM", QString()), port());
        EXPECT_TRUE(r.Timer2->isActive());
        // A device that no longer answers closes the window after its message.
        sim->injectFault(qlx::kGetMeasurePointInfo, Fault{FaultKind::Silence, 1, 0, 1500});
        r.Connexionbt->click();
        EXPECT_EQ(r.connectingDialog, nullptr); // the window has closed
        EXPECT_FALSE(r.Timer2->isActive());
    });
    script.then([](QDialog &d) { return press(d, "OkButton"); });
    // A silent device names no model: neither the message nor its title takes the library's version text.
    script.then([](QDialog &d) {
        const QString text = testing_support::dialogText(d);
        EXPECT_TRUE(text.contains(QRegularExpression("(^|\\n)No response from /dev/"))) << text.toStdString();
        EXPECT_FALSE(text.contains("QLX")) << text.toStdString();
        EXPECT_FALSE(d.windowTitle().contains("QLX")) << d.windowTitle().toStdString();
        EXPECT_FALSE(d.windowTitle().endsWith(" - ")) << d.windowTitle().toStdString();
        return kOk;
    });
    openRemote();
}


// Every way out of the window ends its modal loop, stops its timers and asks nothing more of
// the device; a failed re-read or Refresh closes it after its message, which stands beside
// values no longer shown as read. Runs the real modal loop and the widgets' own handling.
TEST_F(RemoteTest, EveryWayOutClosesTheWindow)
{
    const struct {
        const char *name;
        std::function<void(devsim::DeviceSimulator &, TRemote &)> leave;
        const char *message; // shown before the window closes
    } cases[] = {
        {"Escape", [](auto &, TRemote &r) { QTest::keyClick(&r, Qt::Key_Escape); }, nullptr},
        {"the window's close", [](auto &, TRemote &r) { r.close(); }, nullptr},
        {"Close", [](auto &, TRemote &r) { QTest::mouseClick(r.Closebt, Qt::LeftButton); }, nullptr},
        {"device gone at the re-read",
         [](auto &s, TRemote &r) {
             s.stop();
             r.Timer2->setInterval(10);
         },
         "Open Com Failed"},
        {"device silent at Refresh",
         [](auto &s, TRemote &r) {
             s.stopAnsweringAfter(0);
             QTest::mouseClick(r.Connexionbt, Qt::LeftButton);
         },
         "No response from"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startDevice(Model::K7);
        sim->setPoint(19, 1); // bi-level: every setting edit shows
        ModalScript script;
        TRemote *window = nullptr;
        script.then([&](QDialog &d) {
            auto &r = static_cast<TRemote &>(d);
            window = &r;
            EXPECT_TRUE(r.settingsEditor->TrigE->isVisibleTo(&r));
            QTimer::singleShot(0, &r, [&] { c.leave(*sim, r); });
            QTimer stuck;
            stuck.setSingleShot(true);
            QObject::connect(&stuck, &QTimer::timeout, &r, [&r] {
                ADD_FAILURE() << "the window stayed open";
                r.done(QDialog::Rejected);
            });
            stuck.start(testing_support::testTimeoutMs(30000));
            const int result = r.exec();
            EXPECT_FALSE(r.isVisible());
            for (QTimer *t : {r.readoutPanel->Timer1, r.Timer2, r.settingsEditor->Timer3, r.onlineView->OnlineGetValueTimerpelora})
                EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
            // A window that has closed reads nothing more: Refresh does nothing.
            const auto asked = sim->receivedPackets().size();
            r.Connexionbt->click();
            r.Timer2Timer(r.Timer2);
            EXPECT_EQ(sim->receivedPackets().size(), asked);
            return result;
        });
        if (c.message) {
            script.then([&](QDialog &d) {
                EXPECT_TRUE(testing_support::dialogText(d).contains(QLatin1String(c.message)))
                    << testing_support::dialogText(d).toStdString();
                for (QLineEdit *e : {static_cast<QLineEdit *>(window->settingsEditor->PMin), static_cast<QLineEdit *>(window->settingsEditor->PMax),
                                     static_cast<QLineEdit *>(window->settingsEditor->PStart), static_cast<QLineEdit *>(window->settingsEditor->TStart),
                                     static_cast<QLineEdit *>(window->settingsEditor->TrigI), static_cast<QLineEdit *>(window->settingsEditor->TrigE),
                                     static_cast<QLineEdit *>(window->settingsEditor->BackUp), static_cast<QLineEdit *>(window->settingsEditor->RiseTime),
                                     static_cast<QLineEdit *>(window->settingsEditor->humidifier), window->readoutPanel->machineEdit, window->readoutPanel->patientEdit})
                    EXPECT_NE(base(e), kMoneyGreen) << e->objectName().toStdString();
                // Nor is the device shown running or stopped.
                const QColor state = window->OnOffRemote->palette().color(QPalette::WindowText);
                EXPECT_NE(state, QColor(0, 0x80, 0));
                EXPECT_NE(state, QColor(0x80, 0x80, 0x80));
                keepPicture(window->grab().toImage(), QStringLiteral("remote-lost-") + QString::number(c.message[0]));
                return kOk;
            });
        }
        openRemote();
        EXPECT_TRUE(script.allUsed());
        resetRoom();
    }
}

// A device that answers one read of the read-out late, after the link gave up on it: no
// value stands under another point's name, and the K2 erase gives back only values that
// were read as theirs.
TEST_F(RemoteTest, ALateAnswerNeverShowsUnderAnotherPoint)
{
    startDevice(Model::K2);
    sim->setPoint(12, 85);  // pressure
    sim->setPoint(15, 45);  // ramp start
    sim->setPoint(14, 20);  // ramp time
    sim->delayNthRead(8, linkTimeoutMs() * 5 / 2); // point 15, past the link's time-out and the line's quiet wait
    ModalScript script;
    queueRemote(script, [this](TRemote &r) {
        // A loaded machine can lose another read to the time-out too: "--" is fine, a foreign value is not.
        EXPECT_TRUE(r.settingsEditor->PMin->text() == "--" || r.settingsEditor->PMin->text() == QLocale().toString(8.5, 'f', 1)) << r.settingsEditor->PMin->text().toStdString();
        EXPECT_TRUE(r.settingsEditor->PStart->text() == "--" || r.settingsEditor->PStart->text() == QLocale().toString(4.5, 'f', 1)) << r.settingsEditor->PStart->text().toStdString();
        EXPECT_TRUE(r.settingsEditor->TStart->text() == "--" || r.settingsEditor->TStart->text() == "20") << r.settingsEditor->TStart->text().toStdString();
        keepPicture(r.grab().toImage(), QStringLiteral("late-answer-k2"));
        sim->clearWrittenPoints();
        r.Connexionbt->click(); // read again, now that the device answers in time
        EXPECT_EQ(r.settingsEditor->PStart->text(), QLocale().toString(4.5, 'f', 1));
        r.readoutPanel->EraseMembt->click();
        EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{13, 0}, {22, 85}, {25, 45}, {24, 20}, {26, 1}}));
    });
    script.then(tickAndYes);
    openRemote();
    EXPECT_TRUE(script.allUsed());
}
