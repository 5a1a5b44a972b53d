// The settings half of the remote window end to end against the simulated device: what each
// model and mode shows, the writes of every editor's release, hold-to-repeat, the failures a
// clinician sees, the mode gate, the Q-mode restore on close, the online view and the card file.
#include "device/DeviceWindowFixture.h"

#include <QApplication>
#include <cmath>
#include <QFile>
#include <QFileDialog>

#include "platform/FolderChooser.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QScreen>
#include <QStyle>

#include "therapy/RemoteC.h"
#include "device/RemoteControls.h"
#include "device/RemoteReadoutPanel.h"
#include "devicelink/DeviceProtocol.h"
#include "platform/ColorButton.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/LanguageLocale.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/core/LanguageTable.h"
#include "therapy/OffLineRemote.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/RemoteShared.h"
#include "platform/TypedDateEdit.h"

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

using namespace device_test;
using devsim::Fault;
using devsim::FaultKind;
using devsim::Model;
using testing_support::ModalScript;

namespace {

const QColor kMoneyGreen(192, 220, 192);

bool confirmed(const QWidget *edit) { return edit->palette().color(QPalette::Base) == kMoneyGreen; }

QWidget *control(TRemote &r, const char *name)
{
    auto *w = r.findChild<QWidget *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString editText(TRemote &r, const char *name) { return static_cast<QLineEdit *>(control(r, name))->text(); }

class RemoteSettingsTest : public DeviceWindowTest {
protected:
    void TearDown() override
    {
        therapy::qmodeRestoreState() = {};
        RemoteSettingsEditor::cardRetryOffered = false;
        DeviceWindowTest::TearDown();
    }
    // The remote window's turn in the script: inside runs while it is open. The answers for
    // the dialogs inside opens are queued after it, then openRemote opens the window.
    static void inRemote(ModalScript &script, const std::function<void(TRemote &)> &inside)
    {
        script.then([inside](QDialog &d) {
            auto *remote = qobject_cast<TRemote *>(&d);
            EXPECT_NE(remote, nullptr) << d.objectName().toStdString() << ": " << testing_support::dialogText(d).toStdString();
            if (remote)
                inside(*remote);
            return 0;
        });
    }
    // A device of the model with these measure points changed.
    devsim::DeviceSimulator &startWith(Model model, const std::map<int, int32_t> &points)
    {
        startDevice(model);
        for (const auto &[n, v] : points)
            sim->setPoint(n, v);
        return *sim;
    }
    void openRemote(const QStringList &arguments = {})
    {
        TMainForm &f = mainForm(arguments);
        f.serialPortName() = port();
        f.CallRemote(&f);
    }
    // Opens the window for the script's turns, checks that every answer was used, and ends the
    // main window for the next case.
    void runRemote(ModalScript &script)
    {
        openRemote();
        EXPECT_TRUE(script.allUsed());
        form.reset();
    }
    // The measure points set on the device since the last clear, as "19=1".
    QStringList writes() const
    {
        QStringList list;
        for (const auto &p : sim->receivedPackets(qlx::kSetMeasurePointValue))
            list << QStringLiteral("%1=%2").arg(qlx::getLe16(p.packet.data) - 1).arg(qint32(qlx::getLe32(p.packet.data + 2)));
        return list;
    }
    // The panel at the size of a small screen, for a person to look at (PELORA_SCREENSHOTS).
    static void keepPanelPicture(TRemote &r, const QString &name)
    {
        if (qEnvironmentVariableIsEmpty("PELORA_SCREENSHOTS"))
            return;
        const QSize size = r.size();
        r.resize(1024, 740);
        QApplication::processEvents();
        keepPicture(r.grab().toImage(), name);
        r.resize(size);
    }
    static void press(QWidget *w) { QTest::mousePress(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    static void release(QWidget *w) { QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    static void clickButton(QWidget *w)
    {
        press(w);
        release(w);
    }
};

// ---- layout ----

TEST_F(RemoteSettingsTest, EachModelAndModeShowsItsRowsAndLabels)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
        const char *pMinLabel;
        const char *pMinUpHint;
        const char *pMaxLabel; // nullptr: no PMax row
        bool trigI, k7Rows, choices, velvi, switches, saveOnCard;
    } cases[] = {
        {"k1", Model::K1, {}, "P cmH2O", "Increase value :Pressure", nullptr, false, false, false, false, false, false},
        {"k2", Model::K2, {}, "P cmH2O", "Increase value :Pressure", nullptr, false, false, false, false, false, false},
        {"k3", Model::K3, {}, "P cmH2O", "Increase value :Pressure", nullptr, false, false, false, false, true, true},
        {"k4", Model::K4, {}, "P cmH2O", "Increase value :Pressure", "Velvi Level", false, false, true, true, true, true},
        {"k5-cpap", Model::K5, {}, "P cmH2O", "Increase value :Pressure", nullptr, false, false, true, false, true, true},
        {"k5-qmode", Model::K5, {{19, 3}, {17, 50}, {18, 100}}, "P_ cmH2O", "Increase value : P_", "P\u00AF cmH2O", false, false, true, false, true,
         true},
        {"k6-cpap", Model::K6, {}, "P cmH2O", "Increase value :Pressure", nullptr, false, false, true, false, true, true},
        {"k6-bilevel", Model::K6, {{19, 1}, {15, 3}}, "IPAP cmH2O", "Increase value :IPAP", "EPAP cmH2O", true, false, true, false, true, true},
        {"k7-cpap", Model::K7, {}, "P cmH2O", "Increase value :Pressure", nullptr, false, false, true, false, true, true},
        {"k7-bilevel", Model::K7, {{19, 1}}, "IPAP cmH2O", "Increase value :IPAP", "EPAP cmH2O", true, true, true, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.points);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            EXPECT_EQ(r.settingsEditor->PMin->EditLabel->text(), QString::fromUtf8(c.pMinLabel));
            EXPECT_EQ(r.settingsEditor->PMax->isVisibleTo(&r), c.pMaxLabel != nullptr);
            if (c.pMaxLabel) {
                EXPECT_EQ(r.settingsEditor->PMax->EditLabel->text(), QString::fromUtf8(c.pMaxLabel));
            }
            EXPECT_EQ(r.settingsEditor->TrigI->isVisibleTo(&r), c.trigI);
            for (QWidget *w : std::initializer_list<QWidget *>{r.settingsEditor->TrigE, r.settingsEditor->BackUp, r.settingsEditor->RiseTime, r.settingsEditor->RiseTimeUp})
                EXPECT_EQ(w->isVisibleTo(&r), c.k7Rows) << w->objectName().toStdString();
            EXPECT_EQ(r.settingsEditor->BilevelMode->isVisibleTo(&r), c.choices);
            EXPECT_EQ(r.settingsEditor->VelviEnabled->isVisibleTo(&r), c.velvi);
            EXPECT_TRUE(r.settingsEditor->lockbox->isVisibleTo(&r));
            EXPECT_EQ(r.settingsEditor->rampOnOffButton->isVisibleTo(&r), c.switches);
            EXPECT_EQ(r.settingsEditor->saveSettingsOnCard->isVisibleTo(&r), c.saveOnCard);
            EXPECT_EQ(r.settingsEditor->PStart->EditLabel->text(), "Ra P cmH2O");
            EXPECT_EQ(r.settingsEditor->TStart->EditLabel->text(), "Ra T(min)");
            EXPECT_EQ(r.settingsEditor->PMinUp->toolTip(), QString::fromUtf8(c.pMinUpHint));
            // Every edit shown is read from the device.
            for (LabeledEdit *e : {r.settingsEditor->PMin, r.settingsEditor->PStart, r.settingsEditor->TStart, r.settingsEditor->PMax, r.settingsEditor->TrigI})
                if (e->isVisibleTo(&r)) {
                    EXPECT_TRUE(confirmed(e)) << e->objectName().toStdString();
                }
            keepPicture(r.grab().toImage(), QStringLiteral("settings-") + QLatin1String(c.name));
        });
        runRemote(script);
    }
}

TEST_F(RemoteSettingsTest, CompactWindowOfTheRemoteOnlyStart)
{
    for (Model model : {Model::K2, Model::K3, Model::K6, Model::K7}) {
        SCOPED_TRACE(devsim::modelName(model));
        startDevice(model);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
                // The narrow window locks and unlocks as the wide one: its lock box stands in the mode group.
                QCheckBox *lock = r.settingsEditor->lockbox;
                EXPECT_TRUE(lock->isVisibleTo(&r));
                EXPECT_TRUE(QRect(QPoint(0, 0), r.settingsEditor->pk6Mode->size()).contains(lock->geometry()))
                    << lock->x() << "," << lock->y();
                sim->clearReceived();
                lock->click();
                EXPECT_EQ(writes(), QStringList{model == Model::K2 ? "11=1" : "20=1"});
                lock->click();
                EXPECT_EQ(sim->point(model == Model::K2 ? 11 : 20), 2);
                EXPECT_EQ(r.settingsEditor->CPAPSet->geometry(), QRect(5, 30, 300, 400));
                EXPECT_EQ(r.minimumSize(), QSize(315, 340));
                EXPECT_EQ(r.maximumSize(), QSize(315, 465));
                EXPECT_EQ(r.pos(), QPoint(40, 60));
                EXPECT_EQ(r.settingsEditor->humidifier->isVisibleTo(&r), false);
                const QRect onOff = r.settingsEditor->ONOFFbutton->geometry();
                if (model == Model::K2) {
                    EXPECT_EQ(r.settingsEditor->humidifierDown->geometry().top(), onOff.top() - r.settingsEditor->humidifierOnOffButton->height() - 5);
                } else {
                    EXPECT_EQ(r.settingsEditor->humidifierOnOffButton->geometry().bottom() + 1, onOff.top() - 5);
                    EXPECT_EQ(r.settingsEditor->rampOnOffButton->geometry().bottom() + 1, r.settingsEditor->humidifierOnOffButton->geometry().top() - 5);
                }
                keepPicture(r.grab().toImage(), QStringLiteral("settings-compact-") + QLatin1String(devsim::modelName(model)));
            });
        // The remote-only start opens the window as the main window is made.
        mainForm({"/Remote", QStringLiteral("/port:") + port(), "/pos:40,60"});
        EXPECT_TRUE(script.allUsed());
        form.reset();
        QApplication::setApplicationDisplayName(QString());
    }
}

TEST_F(RemoteSettingsTest, ATextChangeLaysOutTheControlsAndLeavesTheWindowWhereTheUserPutIt)
{
    startDevice(Model::K5);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        r.show();
        QApplication::processEvents();
        EXPECT_EQ(r.pos(), QPoint(40, 60));
        r.move(300, 200);
        // A longer text in the mode group: the lock box makes room, the window does not jump back.
        r.settingsEditor->BilevelMode->setText(r.settingsEditor->BilevelMode->text() + QStringLiteral(" (Q-mode, 4-20 cmH2O)"));
        QApplication::processEvents();
        EXPECT_EQ(r.pos(), QPoint(300, 200));
        EXPECT_GE(r.settingsEditor->BilevelMode->width(), r.settingsEditor->BilevelMode->sizeHint().width());
        EXPECT_FALSE(r.settingsEditor->lockbox->geometry().intersects(r.settingsEditor->BilevelMode->geometry()));
        r.hide();
    });
    mainForm({"/Remote", QStringLiteral("/port:") + port(), "/pos:40,60"});
    EXPECT_TRUE(script.allUsed());
    form.reset();
    QApplication::setApplicationDisplayName(QString());
}

// ---- the editors' writes ----

TEST_F(RemoteSettingsTest, EachEditorsReleaseWritesItsPoints)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
        const char *button;
        const char *edit;
        const char *shown; // after the press
        QStringList written;
        bool lockOut;
    } cases[] = {
        {"K2 pressure, with its ramp values and apply", Model::K2, {}, "PMinUp", "PMin", "10.5",
         {"13=0", "22=105", "25=40", "24=10", "26=1"}, false},
        {"K3 pressure alone", Model::K3, {}, "PMinDown", "PMin", "9.5", {"10=95"}, true},
        // The ramp start carried down on the screen goes to the device with the pressure, first.
        {"K3 pressure carrying its ramp start", Model::K3, {{10, 100}, {39, 100}}, "PMinDown", "PStart", "9.5",
         {"39=95", "10=95"}, true},
        {"K3 humidifier level", Model::K3, {}, "humidifierUp", "humidifier", "5", {"28=5"}, false},
        {"K5 Q-mode maximum", Model::K5, {{19, 3}, {17, 50}, {18, 100}, {41, 40}}, "PMaxDown", "PMax", "9.5", {"18=95"},
         true},
        {"K6 ramp start in bi-level", Model::K6, {{19, 1}, {40, 45}}, "PiUp", "PStart", "5", {"40=50"}, true},
        {"K6 inspiration trigger", Model::K6, {{19, 1}, {15, 3}}, "TrigIUp", "TrigI", "4", {"15=4"}, false},
        {"K7 backup rate with the expiration trigger", Model::K7, {{19, 1}}, "BackupUp", "BackUp", "13", {"16=0", "13=13"},
         false},
        {"K7 rise time", Model::K7, {{19, 1}, {16, 2}}, "RiseTimeDown", "RiseTime", "2", {"16=2", "11=2"}, false},
        {"K7 ramp time in CPAP", Model::K7, {}, "TrUp", "TStart", "20", {"21=20"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.points);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            sim->clearReceived();
            QWidget *button = control(r, c.button);
            ASSERT_TRUE(button->isEnabled());
            press(button);
            EXPECT_EQ(editText(r, c.edit), QString::fromLatin1(c.shown));
            EXPECT_FALSE(confirmed(control(r, c.edit)));
            EXPECT_TRUE(r.settingsEditor->Timer3->isActive());
            EXPECT_TRUE(writes().isEmpty());
            release(button);
            EXPECT_FALSE(r.settingsEditor->Timer3->isActive());
            EXPECT_EQ(writes(), c.written);
            // Read back from the device.
            EXPECT_EQ(editText(r, c.edit), QString::fromLatin1(c.shown));
            EXPECT_TRUE(confirmed(control(r, c.edit)));
            EXPECT_EQ(form->download()->Timer3->isActive(), c.lockOut);
            EXPECT_TRUE(r.Timer2->isActive());
        });
        runRemote(script);
    }
}

// A disabled button or choice never acts, however the mouse presses and releases it.
TEST_F(RemoteSettingsTest, ADisabledControlNeverWrites)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
        const char *control;
        const char *edit; // unchanged afterwards; nullptr for a mode choice
    } cases[] = {
        {"stopped K2, humidifier level", Model::K2, {}, "humidifierUp", "humidifier"},
        {"K4 with Velvi disabled, Velvi level", Model::K4, {{148, 0}}, "PMaxUp", "PMax"},
        {"locked K6, pressure", Model::K6, {{20, 1}}, "PMinUp", "PMin"},
        {"locked K7, ramp start", Model::K7, {{20, 0}}, "PiDown", "PStart"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.points);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            QWidget *w = control(r, c.control);
            ASSERT_FALSE(w->isEnabled());
            const QString before = editText(r, c.edit);
            sim->clearWrittenPoints();
            sim->clearReceived();
            press(w);
            EXPECT_FALSE(r.settingsEditor->Timer3->isActive());
            release(w);
            clickButton(w);
            EXPECT_EQ(editText(r, c.edit), before);
            EXPECT_TRUE(sim->writtenPoints().empty());
            EXPECT_TRUE(sim->receivedPackets().empty());
        });
        runRemote(script);
    }
}

// A value the read-out could not read shows as such, and the buttons whose write would
// carry it are disabled: a real press of one writes nothing.
TEST_F(RemoteSettingsTest, AValueNotReadDisablesTheButtonsThatWouldWriteIt)
{
    const struct {
        const char *name;
        Model model;
        int refusedRead; // the nth measure-point read of the read-out
        const char *unread;
        QStringList disabled, enabled;
    } cases[] = {
        {"K2 pressure (point 12)", Model::K2, 9, "PMin", {"TrUp", "TrDown", "PMinUp", "PMinDown", "PiUp", "PiDown"}, {"humidifierUp"}},
        {"K1 ramp start (point 15)", Model::K1, 7, "PStart", {"TrUp", "TrDown", "PMinUp", "PMinDown", "PiUp", "PiDown"}, {}},
        {"K3 pressure (point 10)", Model::K3, 7, "PMin", {"PMinUp", "PMinDown", "PiUp", "PiDown"}, {"TrUp", "TrDown", "humidifierUp"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, {{10, c.model == Model::K2 ? 1 : 0}}); // a running K2 offers its humidifier level
        sim->refuseNthRead(c.refusedRead);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            EXPECT_EQ(editText(r, c.unread), "--");
            EXPECT_FALSE(confirmed(control(r, c.unread)));
            for (const QString &name : c.disabled)
                EXPECT_FALSE(control(r, name.toLatin1())->isEnabled()) << name.toStdString();
            for (const QString &name : c.enabled)
                EXPECT_TRUE(control(r, name.toLatin1())->isEnabled()) << name.toStdString();
            sim->clearWrittenPoints();
            clickButton(control(r, "TrUp"));
            if (c.model == Model::K3) {
                // A ramp time of its own goes to the device alone.
                EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{21, 20}}));
            } else {
                EXPECT_TRUE(sim->writtenPoints().empty());
            }
            keepPicture(r.grab().toImage(), QStringLiteral("unread-") + QLatin1String(devsim::modelName(c.model)));
            // The next re-read reads the value: it stands as read, and every button its write
            // needed takes input again (the ramp time buttons of a K2 among them).
            r.Timer2Timer(&r);
            EXPECT_TRUE(confirmed(control(r, c.unread)));
            for (const QString &name : c.disabled)
                EXPECT_TRUE(control(r, name.toLatin1())->isEnabled()) << name.toStdString();
        });
        runRemote(script);
    }
}

TEST_F(RemoteSettingsTest, HoldingStepsEvery300MsAndTheLimitWritesOnce)
{
    startDevice(Model::K3).setPoint(10, 190);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        sim->clearReceived();
        press(r.settingsEditor->PMinUp);
        EXPECT_EQ(r.settingsEditor->PMin->text(), "19.5");
        QTRY_COMPARE_WITH_TIMEOUT(r.settingsEditor->PMin->text(), QStringLiteral("20"), testing_support::testTimeoutMs(20000));
        // The next tick is refused: its message, and the value reached is written at once.
        QTRY_COMPARE_WITH_TIMEOUT(writes(), QStringList{"10=200"}, testing_support::testTimeoutMs(20000));
        EXPECT_FALSE(r.settingsEditor->Timer3->isActive());
        release(r.settingsEditor->PMinUp);
        EXPECT_EQ(writes(), QStringList{"10=200"});
        EXPECT_TRUE(confirmed(r.settingsEditor->PMin));
    });
    script.then(expectMessage("PeloraK3: Pressure <= 20 cmH2O"));
    runRemote(script);
}

TEST_F(RemoteSettingsTest, ARefusedFirstStepShowsTheLimitAndReadsBack)
{
    startDevice(Model::K6).setPoint(19, 1);
    sim->setPoint(15, 9);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        sim->clearReceived();
        press(r.settingsEditor->TrigIUp);
        EXPECT_EQ(r.settingsEditor->TrigI->text(), "9");
        EXPECT_TRUE(confirmed(r.settingsEditor->TrigI));
        EXPECT_FALSE(r.settingsEditor->Timer3->isActive());
        EXPECT_TRUE(writes().isEmpty());
    });
    script.then(expectMessage("PeloraK6: Insp Trig <= 9"));
    runRemote(script);
}

// ---- failures ----

// A read or write that fails in an open session says the communication error and which write
// failed (never "Open Com Failed", the port was open); the window then shows what the device
// holds, and a value it could not read back is never shown as read.
TEST_F(RemoteSettingsTest, FailuresOfTheLinkShowTheCommunicationErrorAndWriteNothing)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
        const char *button;
        const char *edit;
        std::function<void(devsim::DeviceSimulator &)> fault;
        const char *journal;   // what the release sent, up to the failure
        const char *shown;     // the edit afterwards
        bool confirmedAfter;   // read back from the device
        QStringList messages;
    } cases[] = {
        // Nothing is written without the lock; the device's own value is read back.
        {"the lock cannot be read", Model::K6, {{19, 1}, {15, 3}}, "TrigIUp", "TrigI", [](auto &s) { s.refuseNthRead(3); },
         "info serial 86 19 20", "3", true, {"PeloraK6: Communication error."}},
        // The device did not take the pressure: read back at once, it holds its own value.
        {"the write is refused", Model::K3, {}, "PMinUp", "PMin", [](auto &s) { s.refuseNthWrite(1); },
         "info serial 86 36 19 20 39 10 set10=105 info 10", "10", true,
         {"PeloraK3: Communication error. Pressure was not written to the device."}},
        // Nothing can be read back: the message cannot say the pressure was not written, and
        // neither the value chosen nor the one before stands.
        {"the write is refused and the device lost", Model::K3, {}, "PMinUp", "PMin",
         [](auto &s) {
             s.refuseNthWrite(1);
             s.stopAnsweringAfter(8);
         },
         "info serial 86 36 19 20 39 10 set10=105", "--", false,
         {"PeloraK3: Communication error. Pressure may or may not have been written: the device's answer was lost and it "
          "could not be read back.",
          "No response from"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.points);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            QWidget *button = control(r, c.button);
            press(button);
            sim->clearReceived();
            sim->clearWrittenPoints();
            c.fault(*sim);
            release(button);
            EXPECT_TRUE(readSequence().join(' ').startsWith(QLatin1String(c.journal))) << readSequence().join(' ').toStdString();
            EXPECT_TRUE(sim->writtenPoints().empty());
            EXPECT_EQ(editText(r, c.edit), QString::fromLatin1(c.shown));
            EXPECT_EQ(confirmed(control(r, c.edit)), c.confirmedAfter);
            // A device no longer reached leaves no value standing as read.
            if (r.OnOffRemote->text() == QLatin1String("Disconnected")) {
                for (QWidget *w : std::initializer_list<QWidget *>{r.settingsEditor->humidifier, r.readoutPanel->machineEdit, r.readoutPanel->patientEdit, r.readoutPanel->serviceEdit,
                                                                   r.readoutPanel->detailEdit, r.readoutPanel->ADatePick})
                    EXPECT_FALSE(confirmed(w)) << w->objectName().toStdString();
            }
            keepPicture(r.grab().toImage(), QStringLiteral("write-failed-") + QString::number(int(c.messages.size())) + c.edit);
        });
        for (const QString &m : c.messages)
            script.then(expectMessage(m));
        runRemote(script);
    }
}

TEST_F(RemoteSettingsTest, AnUnreadRampStateStartsNothing)
{
    startDevice(Model::K3).setPoint(86, 1);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        ASSERT_TRUE(r.settingsEditor->rampOnOffButton->isEnabled());
        EXPECT_EQ(r.settingsEditor->rampOnOffButton->text(), "Start Ramp");
        sim->clearReceived();
        sim->injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1, 0});
        r.settingsEditor->rampOnOffButton->click();
        EXPECT_TRUE(writes().isEmpty());
        EXPECT_EQ(r.settingsEditor->rampOnOffButton->text(), "Start Ramp");
        // With the state read, the ramp starts.
        r.settingsEditor->rampOnOffButton->click();
        EXPECT_EQ(writes(), QStringList{"36=1"});
        EXPECT_EQ(r.settingsEditor->rampOnOffButton->text(), "Stop Ramp");
        EXPECT_EQ(r.settingsEditor->rampOnOffButton->faceColour(), kMoneyGreen);
    });
    script.then(expectMessage("PeloraK3: Communication error."));
    runRemote(script);
}

// The header's "Ramp on" goes with the ramp Stop Ramp stops, not only at the next read-out.
TEST_F(RemoteSettingsTest, StopRampTakesRampOnFromTheHeader)
{
    startWith(Model::K3, {{86, 1}, {36, 1}, {38, 12}});
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        ASSERT_FALSE(r.Ramplabel->isHidden());
        EXPECT_EQ(r.Ramplabel->text(), "Ramp on");
        r.settingsEditor->rampOnOffButton->click();
        EXPECT_EQ(sim->point(36), 0);
        EXPECT_EQ(r.settingsEditor->rampOnOffButton->text(), "Start Ramp");
        EXPECT_TRUE(r.Ramplabel->isHidden());
    });
    runRemote(script);
}

// ---- mode choices and the Q-mode restore ----

TEST_F(RemoteSettingsTest, ALockedDeviceKeepsItsMode)
{
    startDevice(Model::K7).setPoint(20, 1);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        EXPECT_TRUE(r.settingsEditor->CPAPMODE->isChecked());
        sim->clearReceived();
        clickButton(r.settingsEditor->BilevelMode);
        EXPECT_FALSE(r.settingsEditor->BilevelMode->isChecked());
        EXPECT_TRUE(r.settingsEditor->CPAPMODE->isChecked());
        EXPECT_TRUE(writes().isEmpty());
    });
    script.then([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Locked");
        EXPECT_TRUE(testing_support::dialogText(d).contains("PeloraK7: Locked. You can't change the mode."))
            << testing_support::dialogText(d).toStdString();
        return kOk;
    });
    runRemote(script);
}

TEST_F(RemoteSettingsTest, ARunningK5EntersQmodeAtItsPressureAndGetsItsValuesBackOnClose)
{
    const struct {
        const char *name;
        std::map<int, int32_t> points;
        bool reachable;
        QStringList entering, restoring;
    } cases[] = {
        {"device reachable", {{86, 1}, {10, 90}, {17, 50}, {18, 100}, {41, 40}}, true,
         {"17=90", "41=90", "19=3", "36=1"}, {"41=40", "17=50"}},
        {"device gone", {{86, 1}, {10, 90}, {17, 50}, {18, 100}, {41, 40}}, false, {"17=90", "41=90", "19=3", "36=1"}, {}},
        // The minimum is never written above the maximum: the maximum goes along and back.
        {"CPAP pressure above the maximum", {{86, 1}, {10, 150}, {17, 50}, {18, 100}, {41, 40}}, true,
         {"18=150", "17=150", "41=150", "19=3", "36=1"}, {"41=40", "17=50", "18=100"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(Model::K5, c.points);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            sim->clearReceived();
            clickButton(r.settingsEditor->BilevelMode);
            EXPECT_EQ(writes(), c.entering);
            EXPECT_TRUE(r.settingsEditor->BilevelMode->isChecked());
            EXPECT_TRUE(therapy::qmodeRestoreState().pending);
            EXPECT_TRUE(form->download()->Timer3->isActive());
            // The window redrew itself for Q-mode.
            EXPECT_TRUE(r.settingsEditor->PMax->isVisibleTo(&r));
            EXPECT_EQ(r.settingsEditor->PMin->EditLabel->text(), "P_ cmH2O");
            EXPECT_LE(sim->point(17), sim->point(18));
            keepPicture(r.grab().toImage(), QStringLiteral("k5-qmode-") + QString::number(c.points.at(10)));
            sim->clearReceived();
            if (!c.reachable)
                sim->stop();
            r.CloseBtClick(&r);
        });
        // Every value the switch sets beside the mode is named.
        script.then(expectMessage(c.points.at(10) > c.points.at(18) ? "P\u00AF: 10 cmH2O \u2192 15 cmH2O" : "P_: 5 cmH2O \u2192 9 cmH2O"));
        if (!c.reachable) {
            script.then(expectMessage("were not restored"));
        }
        runRemote(script);
        EXPECT_EQ(therapy::qmodeRestoreState().pending, !c.reachable);
        if (c.reachable) {
            EXPECT_EQ(writes(), c.restoring);
            EXPECT_EQ(sim->point(17), 50);
            EXPECT_EQ(sim->point(18), 100);
        }
        therapy::qmodeRestoreState() = {};
    }
}

TEST_F(RemoteSettingsTest, LockingAndUnlockingTheKeypad)
{
    startDevice(Model::K6);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        ASSERT_TRUE(r.settingsEditor->lockbox->isEnabled());
        sim->clearReceived();
        r.settingsEditor->lockbox->click();
        EXPECT_EQ(writes(), QStringList{"20=1"});
        EXPECT_TRUE(form->download()->Timer3->isActive());
        EXPECT_FALSE(r.settingsEditor->PMinUp->isEnabled());
        EXPECT_FALSE(r.settingsEditor->ResetDefault->isEnabled());
        EXPECT_FALSE(r.settingsEditor->BilevelMode->isEnabled());
        // A locked device's mode choice does nothing, pressed as the mouse presses it.
        sim->clearReceived();
        clickButton(r.settingsEditor->BilevelMode);
        EXPECT_TRUE(writes().isEmpty());
        EXPECT_EQ(sim->point(20), 1);
        sim->clearReceived();
        r.settingsEditor->lockbox->click();
        EXPECT_EQ(writes(), QStringList{"20=3"}); // unlocking from 1
        EXPECT_TRUE(r.settingsEditor->PMinUp->isEnabled());
        EXPECT_TRUE(r.settingsEditor->BilevelMode->isEnabled());
        // The device takes the unlock: read again it is unlocked, and a setting goes through.
        EXPECT_EQ(sim->point(20), 2);
        r.Connexionbt->click();
        EXPECT_FALSE(r.settingsEditor->lockbox->isChecked());
        sim->clearWrittenPoints();
        clickButton(r.settingsEditor->PMinUp);
        EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{10, 105}}));
        EXPECT_TRUE(confirmed(r.settingsEditor->PMin));
    });
    runRemote(script);
}

// Unlocking from 1 writes 3, which the device holds as 2 (unlocked): the two whole-device
// writes take input again at once, without waiting for the next read-out.
TEST_F(RemoteSettingsTest, UnlockingOffersDeliverySettingsAndSaveOnCardAgain)
{
    for (const Model model : {Model::K3, Model::K4, Model::K6}) {
        SCOPED_TRACE(devsim::modelName(model));
        startDevice(model);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            RemoteSettingsEditor &e = *r.settingsEditor;
            ASSERT_TRUE(e.ResetDefault->isEnabled());
            e.lockbox->click();
            EXPECT_FALSE(e.ResetDefault->isEnabled());
            EXPECT_FALSE(e.saveSettingsOnCard->isEnabled());
            e.lockbox->click();
            EXPECT_EQ(sim->point(20), 2);
            EXPECT_TRUE(e.ResetDefault->isEnabled());
            EXPECT_TRUE(e.saveSettingsOnCard->isEnabled());
        });
        runRemote(script);
    }
}

TEST_F(RemoteSettingsTest, DeliverySettingsOfAStoppedK7InBilevel)
{
    // A device holding none of the delivery settings: every one of them is written.
    startWith(Model::K7, {{19, 1}, {40, 50}, {8, 120}, {9, 50}, {21, 20}, {15, 3}, {16, 3}, {11, 3}, {13, 8}});
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        sim->clearReceived();
        r.settingsEditor->ResetDefault->click();
        EXPECT_EQ(writes(), (QStringList{"40=40", "8=100", "9=60", "21=10", "15=0", "16=0", "11=2", "13=4"}));
        EXPECT_EQ(r.settingsEditor->PMin->text(), "10");
        EXPECT_EQ(r.settingsEditor->PMax->text(), "6");
        EXPECT_EQ(r.settingsEditor->TrigI->text(), "auto");
        EXPECT_TRUE(confirmed(r.settingsEditor->RiseTime));
    });
    script.then([](QDialog &d) {
        EXPECT_TRUE(testing_support::dialogText(d).contains(QStringLiteral("IPAP: 12 cmH2O \u2192 10 cmH2O")))
            << testing_support::dialogText(d).toStdString();
        return device_test::press(d, "YesButton");
    });
    runRemote(script);
}

// The question of the delivery settings names what they replace, and Enter answers No: nothing
// is written; a K7 whose mode was changed on its keys before the click gets no question and
// nothing, and the window shows the device's mode and says so.
TEST_F(RemoteSettingsTest, DeliverySettingsAskFirstAndWriteOnlyTheModeShown)
{
    startWith(Model::K5, {{19, 3}, {17, 60}, {18, 120}, {41, 50}, {21, 20}});
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        sim->clearReceived();
        r.settingsEditor->ResetDefault->click();
        EXPECT_TRUE(writes().isEmpty());
        EXPECT_EQ(sim->point(17), 60);
    });
    script.then([](QDialog &d) {
        const QString text = testing_support::dialogText(d);
        EXPECT_TRUE(text.contains(QStringLiteral("P_: 6 cmH2O \u2192 4 cmH2O\nP\u00AF: 12 cmH2O \u2192 10 cmH2O")))
            << text.toStdString();
        d.show();
        QTest::keyClick(&d, Qt::Key_Return);
        return d.result();
    });
    runRemote(script);

    startWith(Model::K7, {{19, 1}, {8, 120}, {9, 60}});
    ModalScript changed;
    inRemote(changed, [&](TRemote &r) {
        sim->clearReceived();
        sim->setPoint(19, 2);
        sim->setPoint(10, 123);
        r.settingsEditor->ResetDefault->click();
        EXPECT_TRUE(writes().isEmpty());
        EXPECT_EQ(sim->point(10), 123);
        EXPECT_TRUE(r.settingsEditor->CPAPMODE->isChecked());
        EXPECT_EQ(r.settingsEditor->PMin->text(), "12.3");
    });
    changed.then(expectMessage("Not written to the device: Delivery settings."));
    runRemote(changed);
}

// Pressed with the mouse, the delivery settings ask first; the question's No, pressed with the
// mouse too, writes nothing: the device keeps every value and the window still shows them.
TEST_F(RemoteSettingsTest, DeliverySettingsAnsweredNoWriteNothing)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
        const char *pMin, *pMax;
    } cases[] = {
        {"K5 in Q-mode", Model::K5, {{19, 3}, {17, 60}, {18, 120}, {41, 50}, {21, 20}}, "6", "12"},
        {"K7 in bi-level", Model::K7, {{19, 1}, {8, 120}, {9, 60}, {40, 50}, {21, 20}, {13, 16}}, "12", "6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.points);
        bool asked = false;
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            RemoteSettingsEditor &e = *r.settingsEditor;
            sim->clearWrittenPoints();
            QTest::mouseClick(e.ResetDefault, Qt::LeftButton);
            EXPECT_TRUE(asked);
            EXPECT_TRUE(sim->writtenPoints().empty()) << writes().join(' ').toStdString();
            for (const auto &[point, value] : c.points)
                EXPECT_EQ(sim->point(point), value) << point;
            EXPECT_EQ(e.PMin->text(), c.pMin);
            EXPECT_EQ(e.PMax->text(), c.pMax);
        });
        script.then([&](QDialog &d) {
            asked = true;
            d.show();
            auto *no = d.findChild<QPushButton *>(QStringLiteral("NoButton"));
            EXPECT_NE(no, nullptr);
            if (no)
                QTest::mouseClick(no, Qt::LeftButton);
            return d.result();
        });
        runRemote(script);
    }
}

// The delivery settings of a K6 in bi-level from IPAP 20, EPAP 15, ramp start 6 with the
// third write lost: the device keeps IPAP above EPAP, the message names the lost write, and
// the window shows what the device holds as read.
TEST_F(RemoteSettingsTest, DeliverySettingsWithAWriteLostLeaveTheDeviceInOrder)
{
    startWith(Model::K6, {{19, 1}, {8, 200}, {9, 150}, {40, 60}});
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        sim->clearWrittenPoints();
        sim->dropNthWrite(3);
        r.settingsEditor->ResetDefault->click();
        EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{40, 40}, {9, 60}}));
        EXPECT_GE(sim->point(8), sim->point(9));
        EXPECT_EQ(r.settingsEditor->PMin->text(), "20");
        EXPECT_EQ(r.settingsEditor->PMax->text(), "6");
        EXPECT_EQ(r.settingsEditor->PStart->text(), "4");
        for (LabeledEdit *e : {r.settingsEditor->PMin, r.settingsEditor->PMax, r.settingsEditor->PStart})
            EXPECT_TRUE(confirmed(e)) << e->objectName().toStdString();
        keepPicture(r.grab().toImage(), QStringLiteral("delivery-write-lost"));
    });
    script.then([](QDialog &d) { return device_test::press(d, "YesButton"); });
    script.then(expectMessage("PeloraK6: Communication error. Not written to the device: IPAP, Ramp Time, Insp Trig."));
    runRemote(script);
}

TEST_F(RemoteSettingsTest, StoppingTherapyAsksFirst)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        startWith(Model::K3, {{86, 1}, {36, 1}});
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            sim->clearReceived();
            r.settingsEditor->ONOFFbutton->click();
            EXPECT_EQ(writes(), ok ? (QStringList{"132=33", "36=0", "27=0"}) : QStringList{});
            EXPECT_EQ(r.settingsEditor->ONOFFbutton->faceColour() == kMoneyGreen, !ok);
            EXPECT_EQ(r.settingsEditor->ResetDefault->isEnabled(), ok);
        });
        script.then([ok](QDialog &d) {
            EXPECT_EQ(d.objectName(), "onOffConfirmation");
            EXPECT_EQ(d.windowTitle(), "Aldmark");
            EXPECT_TRUE(testing_support::dialogText(d).contains("PeloraK3:\nConfirm (Off)"))
                << testing_support::dialogText(d).toStdString();
            return ok ? int(QMessageBox::Ok) : int(QMessageBox::Cancel);
        });
        runRemote(script);
    }
}

// ---- online view ----

TEST_F(RemoteSettingsTest, OnlineViewSamplesPausesAndLeaves)
{
    startWith(Model::K7, {{86, 1}, {6, 300}, {23, 480}, {83, 159}});
    sim->setPoint(7, qint32((60u << 24) | (561u << 14) | (40u << 4)));
    platform::Clock::setSource({}); // samples are stamped with the time they were taken
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        ASSERT_TRUE(r.onlineView->OnlineBtn->isEnabled());
        // On view, as the user has it: its controls then ask for their layout as they come and go.
        r.show();
        QApplication::processEvents();
        const QSize settingsSize = r.size();
        r.onlineView->OnlineBtn->click();
        ASSERT_TRUE(therapy::remoteUnitState().onlineSessionActive);
        EXPECT_GT(r.height(), settingsSize.height());
        EXPECT_FALSE(r.COM1bt->isEnabled());
        EXPECT_TRUE(r.onlineView->Radio30sec->isChecked());
        EXPECT_EQ(r.onlineView->OnlineGetValueTimerpelora->interval(), 100);
        EXPECT_EQ(r.Timer2->interval(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(r.onlineView->onlineHistory().count() >= 3, testing_support::testTimeoutMs(20000));
        EXPECT_EQ(r.onlineView->pressureLabelEdit->text(), "12.0");
        EXPECT_EQ(r.onlineView->flowLabelEdit->text(), "30.0");
        EXPECT_EQ(r.onlineView->leakageLabelEdit->text(), "18.0");
        EXPECT_EQ(r.onlineView->volumeLabelEdit->text(), "400");
        EXPECT_EQ(r.onlineView->TidalVolume->text(), "480");
        EXPECT_EQ(r.onlineView->BRLabelEdit->text(), "15");
        EXPECT_EQ(r.onlineView->LeakLine->plot(), r.onlineView->OnlineFlowPlot);
        EXPECT_EQ(r.onlineView->VolumeLine->plot(), r.onlineView->OnlineLeakPlot);
        EXPECT_EQ(r.onlineView->OnlinePresPlot->leftAxis().max(), 25);

        // Paused: the curves stand still, the history goes on; resuming replays it all.
        r.onlineView->PlayPause->click();
        const int shown = r.onlineView->FlowLine->count();
        EXPECT_EQ(r.onlineView->pausedSampleCount, r.onlineView->onlineHistory().count());
        QTRY_VERIFY_WITH_TIMEOUT(r.onlineView->onlineHistory().count() >= r.onlineView->pausedSampleCount + 3, testing_support::testTimeoutMs(20000));
        EXPECT_EQ(r.onlineView->FlowLine->count(), shown);
        r.onlineView->PlayPause->click();
        EXPECT_GE(r.onlineView->FlowLine->count(), r.onlineView->pausedSampleCount + 3);
        EXPECT_EQ(r.onlineView->FlowLine->count(), r.onlineView->onlineHistory().count());

        // Autoscale of the flow axis over the samples, every one at 30 l/min.
        r.onlineView->AutoscaleOnline->trigger();
        EXPECT_EQ(r.onlineView->OnlineFlowPlot->leftAxis().min(), 29);
        EXPECT_EQ(r.onlineView->OnlineFlowPlot->leftAxis().max(), 31);
        EXPECT_EQ(r.onlineView->OnlineFlowPlot->leftAxis().tickCount(), 3);
        r.onlineView->Radio1min->click();
        EXPECT_FALSE(r.onlineView->Radio30sec->isChecked());
        const Tsp_Axis &time = r.onlineView->OnlineLeakPlot->bottomAxis();
        EXPECT_NEAR((time.max() - time.min()) * 86400.0, 60.0, 0.01);

        // A breathing device for the picture.
        QTimer breathing;
        int phase = 0;
        QObject::connect(&breathing, &QTimer::timeout, [&] {
            const double s = std::sin(++phase * 0.35);
            sim->setPoint(7, qint32((quint32(50 + 10 * s) << 24) | (quint32(511 + 80 * s) << 14) | (quint32(40 + 30 * s) << 4)));
            sim->setPoint(6, int32_t(300 + 100 * s));
        });
        breathing.start(60);
        const int before = r.onlineView->onlineHistory().count();
        QTRY_VERIFY_WITH_TIMEOUT(r.onlineView->onlineHistory().count() >= before + 25, testing_support::testTimeoutMs(20000));
        r.onlineView->onlineflowplotScaleClick(&r);
        keepPicture(r.grab().toImage(), QStringLiteral("online-k7"));
        breathing.stop();

        r.onlineView->OnlineBtn->click();
        EXPECT_FALSE(therapy::remoteUnitState().onlineSessionActive);
        EXPECT_FALSE(r.onlineView->OnlineGetValueTimerpelora->isActive());
        EXPECT_EQ(r.onlineView->onlineHistory().count(), 0);
        EXPECT_FALSE(r.onlineView->OnlineFlowPlot->isVisibleTo(&r));
        EXPECT_TRUE(r.COM1bt->isEnabled());
        EXPECT_EQ(r.Timer2->interval(), device::DeviceTimings::remoteRefreshMs);
        // The window takes back the size it had before the view, its controls as close as then.
        EXPECT_EQ(r.size(), settingsSize) << r.width() << "x" << r.height();
    });
    runRemote(script);
}

// A stopped device started from the window, its breathing followed on the online curves with
// pause and replay, the six time windows, zoom and autoscale, stopped again from the window;
// the view keeps the window within the screen.
TEST_F(RemoteSettingsTest, OnlineViewOfADeviceStartedAndStoppedFromTheWindow)
{
    startDevice(Model::K6);
    sim->withProfile([](auto &p) { return p.breathing = true; });
    platform::Clock::setSource({}); // samples are stamped with the time they were taken
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        ASSERT_FALSE(r.onlineView->OnlineBtn->isEnabled());
        r.settingsEditor->ONOFFbutton->click(); // 132 := 33 starts the device
        EXPECT_EQ(sim->point(86), 1);
        ASSERT_TRUE(r.onlineView->OnlineBtn->isEnabled());
        r.show();
        QApplication::processEvents();
        const QSize settingsSize = r.size();
        r.onlineView->OnlineBtn->click();
        ASSERT_TRUE(therapy::remoteUnitState().onlineSessionActive);
        // The window stays within the height of the screen's free area, frame and all.
        const QRect free = r.screen()->availableGeometry();
        EXPECT_GE(r.frameGeometry().top(), free.top());
        EXPECT_LE(r.frameGeometry().bottom(), free.bottom()) << r.frameGeometry().height() << " in " << free.height();
        EXPECT_GT(r.onlineView->OnlineFlowPlot->height(), 40);

        // The curves follow the breath: flow in and out, pressure around 10 cmH2O.
        QTRY_VERIFY_WITH_TIMEOUT(r.onlineView->onlineHistory().count() >= 25, testing_support::testTimeoutMs(20000));
        double lowest = 1e9, highest = -1e9;
        for (int i = 0; i < r.onlineView->FlowLine->count(); ++i) {
            lowest = std::min(lowest, r.onlineView->FlowLine->y(i));
            highest = std::max(highest, r.onlineView->FlowLine->y(i));
        }
        EXPECT_LT(lowest, -10);
        EXPECT_GT(highest, 10);
        for (int i = 0; i < r.onlineView->PressLine->count(); ++i)
            EXPECT_NEAR(r.onlineView->PressLine->y(i), 10.0, 2.5);

        // Paused: the curves stand still while the history grows; resuming replays all of it.
        r.onlineView->PlayPause->click();
        const int shown = r.onlineView->FlowLine->count();
        QTRY_VERIFY_WITH_TIMEOUT(r.onlineView->onlineHistory().count() >= r.onlineView->pausedSampleCount + 3, testing_support::testTimeoutMs(20000));
        EXPECT_EQ(r.onlineView->FlowLine->count(), shown);
        // Time windows while paused keep the right end.
        const double right = r.onlineView->OnlineLeakPlot->bottomAxis().max();
        const struct {
            QRadioButton *button;
            int seconds;
        } windows[] = {{r.onlineView->Radio15sec, 15}, {r.onlineView->Radio1min, 60}, {r.onlineView->Radio2min, 120}, {r.onlineView->Radio5min, 300}, {r.onlineView->Radio10min, 600},
                       {r.onlineView->Radio30sec, 30}};
        for (const auto &w : windows) {
            w.button->click();
            const Tsp_Axis &time = r.onlineView->OnlineLeakPlot->bottomAxis();
            EXPECT_NEAR((time.max() - time.min()) * 86400.0, w.seconds, 0.01) << w.seconds;
            EXPECT_DOUBLE_EQ(time.max(), right);
        }
        r.onlineView->PlayPause->click();
        EXPECT_EQ(r.onlineView->FlowLine->count(), r.onlineView->onlineHistory().count());

        // Zoom of the flow axis from its menu, then autoscale to the breath.
        const Tsp_Axis &flow = r.onlineView->OnlineFlowPlot->leftAxis();
        const double before = flow.max() - flow.min();
        r.onlineView->ZoomInOnline->trigger();
        EXPECT_LT(flow.max() - flow.min(), before);
        r.onlineView->ZoomOutOnline->trigger();
        r.onlineView->ZoomOutOnline->trigger();
        EXPECT_GT(flow.max() - flow.min(), before);
        r.onlineView->AutoscaleOnline->trigger();
        EXPECT_LE(flow.min(), lowest);
        EXPECT_GE(flow.max(), highest);
        EXPECT_LT(flow.max() - flow.min(), 120);
        // A double-click outside the data only marks the free window.
        r.onlineView->OnlinePresPlotMouseDown(r.onlineView->OnlineFlowPlot, -50, -50);
        r.onlineView->OnlineFlowPlotDblClick(r.onlineView->OnlineFlowPlot, {});
        EXPECT_TRUE(r.onlineView->freeZoomRadioBtn->isChecked());
        keepPicture(r.grab().toImage(), QStringLiteral("online-k6-breathing"));

        // Stopping from the window leaves the view and shows the device stopped.
        r.settingsEditor->ONOFFbutton->click();
        EXPECT_FALSE(therapy::remoteUnitState().onlineSessionActive);
        EXPECT_EQ(sim->point(86), 0);
        EXPECT_NE(r.settingsEditor->ONOFFbutton->faceColour(), kMoneyGreen);
        EXPECT_FALSE(r.onlineView->OnlineBtn->isEnabled());
        EXPECT_EQ(r.size(), settingsSize) << r.width() << "x" << r.height();
    });
    script.then([](QDialog &) { return int(QMessageBox::Ok); }); // the stop question
    runRemote(script);
}

// The message of a failed write in the user's language names the setting not written.
TEST_F(RemoteSettingsTest, AFailedWriteIsToldInTheUsersLanguage)
{
    const struct {
        const char *language;
        const char *text;
    } cases[] = {
        {"0x0019", "PeloraK3: Ошибка связи. Давление не записано в аппарат."},
        {"0x0011", "PeloraK3: 通信エラー. 圧力 を装置に書き込めませんでした。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QString::fromLatin1(c.language));
        startDevice(Model::K3);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            press(r.settingsEditor->PMinUp);
            sim->refuseNthWrite(1);
            release(r.settingsEditor->PMinUp);
        });
        script.then([&](QDialog &d) {
            EXPECT_TRUE(testing_support::dialogText(d).contains(QString::fromUtf8(c.text)))
                << testing_support::dialogText(d).toStdString();
            keepPicture(d.grab().toImage(), QStringLiteral("write-failed-message-") + QLatin1String(c.language));
            return kOk;
        });
        runRemote(script);
    }
}

// The panel's labels keep a sign apart from its unit, its units and hour counters are the
// language's, and its title ends with the model, without the messages' colon.
TEST_F(RemoteSettingsTest, ThePanelsUnitsAndTitleSpeakTheLanguage)
{
    for (const char *language : {"0x0013", "0x0010", "0x0019", "0x0011"}) {
        SCOPED_TRACE(language);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QString::fromLatin1(language));
        startDevice(Model::K6);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            const TranslatedTexts &t = mainForm().translatedTexts();
            EXPECT_EQ(r.settingsEditor->PMin->EditLabel->text(), QStringLiteral("P ") + t.text(txt::unit));
            EXPECT_TRUE(r.settingsEditor->TStart->EditLabel->text().contains(t.text(txt::Main_hour_326)));
            EXPECT_TRUE(r.readoutPanel->machineEdit->text().endsWith(QLatin1Char(' ') + t.text(txt::Main_hour_325)))
                << r.readoutPanel->machineEdit->text().toStdString();
            EXPECT_FALSE(r.windowTitle().endsWith(QLatin1Char(':'))) << r.windowTitle().toStdString();
            EXPECT_TRUE(r.windowTitle().endsWith(QStringLiteral(" - PeloraK6"))) << r.windowTitle().toStdString();
        });
        runRemote(script);
    }
}

// The mode changed on the device's keys is told with the record that says so leading the mode by a
// colon: the full stop that ends the record in every language stays out of the join, and the word
// for mode stands once, whether the record or the mode's own name holds it.
TEST_F(RemoteSettingsTest, TheModeChangedIsToldWithoutAFullStopBeforeTheColon)
{
    const struct {
        const char *language;
        Model model;
        int shownMode, newMode;
        const char *text;
    } cases[] = {
        {"0x0009", Model::K7, 1, 2, "PeloraK7: The mode changed: CPAP.\n"},
        {"0x000B", Model::K7, 1, 2, "PeloraK7: Tila muuttui: CPAP.\n"},
        {"0x0011", Model::K7, 1, 2, "PeloraK7: \u30E2\u30FC\u30C9\u304C\u5909\u66F4\u3055\u308C\u307E\u3057\u305F: CPAP.\n"},
        {"0x0007", Model::K5, 2, 3, "PeloraK5: Der Modus wurde ge\u00E4ndert: Q-Modus.\n"},
        {"0x000B", Model::K5, 2, 3, "PeloraK5: Tila muuttui: Q-tila.\n"},
        {"0x0019", Model::K6, 2, 1, "PeloraK6: \u0420\u0435\u0436\u0438\u043C \u0438\u0437\u043C\u0435\u043D\u0451\u043D: "
                                    "\u0414\u0432\u0443\u0445\u0443\u0440\u043E\u0432\u043D\u0435\u0432\u044B\u0439.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.newMode));
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QString::fromLatin1(c.language));
        startWith(c.model, {{19, c.shownMode}, {8, 120}, {9, 60}, {17, 60}, {18, 100}});
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            sim->setPoint(19, c.newMode);
            r.settingsEditor->ResetDefault->click();
        });
        script.then([&](QDialog &d) {
            const QString text = testing_support::dialogText(d);
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral(".:")) || text.contains(QStringLiteral("\u3002:"))) << text.toStdString();
            keepPicture(d.grab().toImage(), QStringLiteral("mode-changed-message-") + QLatin1String(c.language));
            return kOk;
        });
        runRemote(script);
    }
}

// The time windows in the user's language.
TEST_F(RemoteSettingsTest, OnlineTimeWindowsSpeakTheLanguage)
{
    const struct {
        const char *language;
        QStringList captions;
    } cases[] = {
        {"0x0009", {"15 s", "30 s", "1 min", "2 min", "5 min", "10 min"}},
        {"0x0019", {"15 с", "30 с", "1 мин", "2 мин", "5 мин", "10 мин"}},
        {"0x0011", {"15 秒", "30 秒", "1 分", "2 分", "5 分", "10 分"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QString::fromLatin1(c.language));
        startWith(Model::K7, {{86, 1}, {19, 1}, {40, 40}});
        sim->withProfile([](auto &p) { return p.breathing = true; });
        platform::Clock::setSource({}); // samples are stamped with the time they were taken
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            QStringList captions;
            for (QRadioButton *b : r.onlineView->timeWindowButtons)
                captions << b->text();
            EXPECT_EQ(captions, c.captions);
            r.onlineView->OnlineBtn->click();
            QTRY_VERIFY_WITH_TIMEOUT(r.onlineView->onlineHistory().count() >= 20, testing_support::testTimeoutMs(20000));
            keepPicture(r.grab().toImage(), QStringLiteral("online-k7-") + QLatin1String(c.language));
            r.onlineView->OnlineBtn->click();
        });
        runRemote(script);
    }
}

TEST_F(RemoteSettingsTest, OnlineViewOfAStoppedDeviceAsksToStartIt)
{
    startDevice(Model::K6);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        r.onlineView->OnlineBtnClick(&r);
        EXPECT_FALSE(therapy::remoteUnitState().onlineSessionActive);
        EXPECT_FALSE(r.onlineView->OnlineGetValueTimerpelora->isActive());
        EXPECT_FALSE(r.onlineView->OnlinePresPlot->isVisibleTo(&r));
        EXPECT_TRUE(r.Timer2->isActive());
    });
    script.then(expectMessage("Please, Start the device for the Online Mode."));
    runRemote(script);
}

// ---- the card file from the device ----

TEST_F(RemoteSettingsTest, SaveOnCardWritesTheDevicesRecord)
{
    startWith(Model::K6, {{19, 1}, {8, 125}, {9, 60}});
    const QString card = dir.filePath("card");
    QDir().mkpath(card);
    ModalScript script;
    mainForm().configState().cardFolder = card;
    inRemote(script, [&](TRemote &r) {
        ASSERT_TRUE(r.settingsEditor->saveSettingsOnCard->isEnabled());
        sim->clearReceived();
        r.settingsEditor->saveSettingsOnCard->click();
        EXPECT_TRUE(writes().isEmpty());
    });
    script.then(expectMessage("Settings are saved on card"));
    runRemote(script);
    QFile file(card + "/SETTINGS.CRD");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 108);
    EXPECT_EQ(quint8(bytes[27]), 1);  // bi-level
    EXPECT_EQ(quint8(bytes[32]), 25); // IPAP 12.5 cmH2O in half centimetres
    EXPECT_EQ(quint8(bytes[33]), 12);
    EXPECT_EQ(bytes.mid(2, 7), QByteArray("A12346\0", 7));
    EXPECT_EQ(bytes.mid(71, 8), QByteArray("PK6 1.35"));
    EXPECT_EQ(quint8(bytes[105]), 0xFF);
}

// A device value the card's record cannot hold (IPAP 130 cmH2O, byte 4 as its low byte) is named,
// and no file is written: "Settings are saved on card" is not said.
TEST_F(RemoteSettingsTest, SaveOnCardRefusesAValueTheRecordCannotHold)
{
    startWith(Model::K7, {{19, 1}, {8, 1300}, {9, 60}});
    const QString card = dir.filePath("card");
    QDir().mkpath(card);
    ModalScript script;
    mainForm().configState().cardFolder = card;
    inRemote(script, [&](TRemote &r) { r.settingsEditor->saveSettingsOnCard->click(); });
    script.then(expectMessage("PeloraK7: IPAP 130 cmH2O cannot be stored in the card's settings file"));
    runRemote(script);
    EXPECT_FALSE(QFile::exists(card + "/SETTINGS.CRD"));
}

TEST_F(RemoteSettingsTest, ACardFileThatCannotBeCreatedAsksForTheCardThenForAFolder)
{
    startDevice(Model::K3);
    const QString missing = dir.filePath("no-card");
    const QString chosen = dir.filePath("chosen");
    QDir().mkpath(chosen);
    mainForm().configState().cardFolder = missing;
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        r.settingsEditor->saveSettingsOnCard->click();
        r.settingsEditor->saveSettingsOnCard->click();
    });
    script.then(expectMessage("Please, check that the card is correctly inserted"));
    script.then([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), "folderDialog");
        EXPECT_EQ(d.windowTitle(), "Select the correct memory card drive.");
        static_cast<platform::FolderChooser &>(d).selectFile(chosen);
        return int(QDialog::Accepted);
    });
    script.then(expectMessage("Settings are saved on card"));
    runRemote(script);
    EXPECT_EQ(QFile(chosen + "/SETTINGS.CRD").size(), 108);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(platform::IniFile(dir.filePath("PeloraK2.ini")).readString("Dir", "FlashCard", QString()), chosen + "/");
}

// A folder the ini cannot keep is used for this run, and the user is told that it was not stored.
TEST_F(RemoteSettingsTest, AChosenCardFolderTheIniCannotKeepIsToldAndUsed)
{
    startDevice(Model::K3);
    const QString chosen = dir.filePath("chosen");
    QDir().mkpath(chosen);
    const QString ini = dir.filePath("PeloraK2.ini");
    mainForm().configState().cardFolder = dir.filePath("no-card");
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        r.settingsEditor->saveSettingsOnCard->click();
        QFile::setPermissions(ini, QFileDevice::ReadOwner);
        r.settingsEditor->saveSettingsOnCard->click();
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(mainForm().configState().cardFolder, chosen + "/");
    });
    script.then(expectMessage("Please, check that the card is correctly inserted"));
    script.then([&](QDialog &d) {
        static_cast<platform::FolderChooser &>(d).selectFile(chosen);
        return int(QDialog::Accepted);
    });
    script.then(expectMessage("Could not save file"));
    script.then(expectMessage("Settings are saved on card"));
    runRemote(script);
    EXPECT_EQ(QFile(chosen + "/SETTINGS.CRD").size(), 108);
    EXPECT_NE(platform::IniFile(ini).readString("Dir", "FlashCard", QString()), chosen + "/");
}

// ---- the main window's offline settings command ----

TEST_F(RemoteSettingsTest, TheMainWindowsSaveToCardButtonOpensTheOfflineWindow)
{
    TMainForm &f = mainForm();
    ModalScript script;
    script.then([&](QDialog &d) {
        EXPECT_TRUE(qobject_cast<TOffLineForm *>(&d)) << d.objectName().toStdString();
        EXPECT_EQ(d.windowTitle(), f.BtnSaveCard()->toolTip());
        keepPicture(d.grab().toImage(), QStringLiteral("offline-opened"));
        return int(QDialog::Rejected);
    });
    f.BtnSaveCard()->click();
    EXPECT_TRUE(script.allUsed());
}

} // namespace

// ---- texts ----

namespace {

// Where a control shows itself: a label's text as aligned in it, any other control whole.
QRect drawnPart(const QWidget *w)
{
    const auto *l = qobject_cast<const QLabel *>(w);
    if (!l || l->wordWrap() || l->text().isEmpty())
        return w->geometry();
    const QSize text(l->fontMetrics().horizontalAdvance(l->text()), l->fontMetrics().height());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, l->contentsRect()).translated(l->pos());
}

// Each text of the window whole in its control and each control inside its group, as drawn in
// the font the control uses; nothing drawn on another control, but the mode group on the settings
// group and the online button on the refresh button, in whose place it stands.
void expectTextsWhole(TRemote &r)
{
    QList<QWidget *> shown;
    // The scroll area the controls stand on, and the widget it scrolls, are no controls.
    for (QWidget *w : r.findChildren<QWidget *>())
        if (w->isVisibleTo(&r) && !w->isWindow() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
            && w != r.panelScroll && w != r.panelControls)
            shown << w;
    for (QWidget *w : shown) {
        // One put wholly outside its group is not seen (the lock box of the remote-only window).
        if (!QRect(QPoint(0, 0), w->parentWidget()->size()).intersects(w->geometry()))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        QString text;
        bool whole = true;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            text = l->text();
            whole = l->wordWrap() ? l->heightForWidth(l->contentsRect().width()) <= l->height()
                                  : l->fontMetrics().horizontalAdvance(text) <= l->contentsRect().width();
        } else if (auto *b = qobject_cast<platform::ColorButton *>(w)) {
            text = b->text().remove(QLatin1Char('&'));
            const QRect room(0, 0, b->width() - 4, b->height() - 2);
            const QRect drawn = b->fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text);
            whole = room.contains(drawn);
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            text = static_cast<QAbstractButton *>(w)->text();
            whole = w->sizeHint().width() <= w->width();
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            text = g->title();
            whole = g->fontMetrics().horizontalAdvance(text) + 10 <= g->width();
        }
        EXPECT_TRUE(whole) << text.toStdString();
        const QWidget *parent = w->parentWidget();
        EXPECT_TRUE(QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            << "outside " << parent->objectName().toStdString() << ": " << text.toStdString();
        for (QWidget *o : shown)
            if (o != w && o->parentWidget() == parent && w->objectName() < o->objectName() && drawnPart(o).intersects(drawnPart(w))
                && !(w == r.settingsEditor->CPAPSet && o == r.settingsEditor->pk6Mode) && !(w == r.Connexionbt && o == r.onlineView->OnlineBtn)) {
                ADD_FAILURE() << "on " << o->objectName().toStdString() << ": " << text.toStdString();
            }
    }
}

} // namespace

TEST_F(RemoteSettingsTest, EveryTextOfTheControlPanelIsWholeInEveryLanguage)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
    } cases[] = {
        {"k4", Model::K4, {}},                                  // the Velvi choices and level
        {"k5-qmode", Model::K5, {{19, 3}, {17, 50}, {18, 100}}}, // the breath log and the Q-mode pressures
        {"k7", Model::K7, {}},                                  // CPAP, then the five bi-level rows
        {"k7-online", Model::K7, {{86, 1}}},                    // running: the online view
    };
    for (int lan : platform::LanguageLocale::knownLanguages())
        for (const auto &c : cases) {
            const QString key = LanguageTable::columnKeyOf(lan);
            SCOPED_TRACE(key.toStdString() + " " + c.name);
            platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", key);
            startWith(c.model, c.points);
            ModalScript script;
            inRemote(script, [&](TRemote &r) {
                expectTextsWhole(r);
                keepPicture(r.grab().toImage(), QStringLiteral("panel-%1-%2").arg(key, QLatin1String(c.name)));
                if (c.points.count(86)) {
                    r.onlineView->OnlineBtn->click();
                    ASSERT_TRUE(therapy::remoteUnitState().onlineSessionActive);
                    QApplication::processEvents();
                    expectTextsWhole(r);
                    keepPicture(r.grab().toImage(), QStringLiteral("panel-%1-online").arg(key));
                } else if (c.model == Model::K7) {
                    // Shown, the window lays itself out again for the rows the new mode brings.
                    r.show();
                    clickButton(r.settingsEditor->BilevelMode);
                    QApplication::processEvents();
                    ASSERT_TRUE(r.settingsEditor->BackUp->isVisibleTo(&r));
                    expectTextsWhole(r);
                    keepPicture(r.grab().toImage(), QStringLiteral("panel-%1-k7-bilevel").arg(key));
                    r.hide();
                }
            });
            runRemote(script);
        }
    // The narrow window of the remote-only start, with the three choices of the K4.
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        const QString key = LanguageTable::columnKeyOf(lan);
        SCOPED_TRACE(key.toStdString() + " remote-only");
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", key);
        startDevice(Model::K4);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            expectTextsWhole(r);
            keepPicture(r.grab().toImage(), QStringLiteral("panel-%1-remote-only").arg(key));
        });
        mainForm({"/Remote", QStringLiteral("/port:") + port()});
        EXPECT_TRUE(script.allUsed());
        form.reset();
        QApplication::setApplicationDisplayName(QString());
    }
}

// ---- after a fault, nothing the device did not confirm stands as read ----

namespace {

// Each edit shown green holds the device's value (pressures in tenths).
void expectGreenIsDevice(TRemote &r, devsim::DeviceSimulator &s, std::initializer_list<std::pair<LabeledEdit *, int>> edits)
{
    for (const auto &[edit, point] : edits)
        if (confirmed(edit)) {
            const double shown = QLocale().toDouble(edit->text());
            EXPECT_EQ(qRound(shown * 10), s.point(point)) << edit->objectName().toStdString() << " " << edit->text().toStdString();
        }
    (void)r;
}

// The nth measure-point read (from 1) of a read-out of the model that asks for point.
int readIndexOf(const QStringList &sequence, int point)
{
    int reads = 0;
    for (const QString &step : sequence) {
        bool number = false;
        const int p = step.toInt(&number);
        if (!number)
            continue;
        ++reads;
        if (p == point)
            return reads;
    }
    return -1;
}

} // namespace

// Delivery settings and Save on card take a click only while the device was read to be stopped
// and unlocked, and the delivery settings only while every point they write was read as well.
TEST_F(RemoteSettingsTest, DeliverySettingsAndSaveOnCardFollowWhatTheDeviceWasReadToHold)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
        int unreadPoint; // its read in the read-out refused; 0: none
        bool delivery, card;
    } cases[] = {
        {"stopped and unlocked", Model::K5, {{19, 2}}, 0, true, true},
        {"running", Model::K5, {{86, 1}}, 0, false, false},
        {"locked", Model::K5, {{20, 1}}, 0, false, false},
        {"running state unread", Model::K5, {}, 86, false, false},
        {"lock unread", Model::K5, {}, 20, false, false},
        {"mode unread", Model::K5, {{19, 2}}, 19, false, true},
        {"a delivered trigger unread", Model::K6, {{19, 1}, {8, 140}, {9, 60}, {40, 40}, {15, 3}}, 15, false, true},
        {"a delivered ramp time unread", Model::K3, {}, 21, false, true},
        {"a K2 stopped and unlocked", Model::K2, {}, 0, true, true},
        {"a K2 whose lock is unread", Model::K2, {}, 11, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int refused = 0;
        if (c.unreadPoint) {
            startWith(c.model, c.points);
            ModalScript clean;
            inRemote(clean, [&](TRemote &) {});
            runRemote(clean);
            refused = readIndexOf(readSequence(), c.unreadPoint);
            ASSERT_GT(refused, 0);
        }
        startWith(c.model, c.points);
        if (refused)
            sim->refuseNthRead(refused);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            RemoteSettingsEditor &e = *r.settingsEditor;
            EXPECT_EQ(e.ResetDefault->isEnabled(), c.delivery);
            EXPECT_EQ(e.saveSettingsOnCard->isEnabled(), c.card);
            if (c.delivery)
                return;
            // A real click on the disabled button sends nothing.
            sim->clearWrittenPoints();
            QTest::mouseClick(e.ResetDefault, Qt::LeftButton);
            EXPECT_TRUE(sim->writtenPoints().empty());
        });
        runRemote(script);
    }
}

// A K5 shown in Q-mode is switched to CPAP on its own keys and the mode read after the click
// is refused: nothing is written, and the window follows the device into CPAP.
TEST_F(RemoteSettingsTest, ARefusedModeReadNeverWritesTheWindowsValueIntoAnotherMode)
{
    for (const char *language : {"0x0009", "0x0019"}) {
        SCOPED_TRACE(language);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QString::fromLatin1(language));
        startWith(Model::K5, {{19, 3}, {17, 40}, {18, 100}, {41, 40}, {10, 100}});
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            ASSERT_EQ(r.settingsEditor->PMin->text(), "4");
            sim->setPoint(19, 2);
            press(r.settingsEditor->PMinUp);
            sim->clearWrittenPoints();
            sim->refuseNthRead(2); // the running state, then the mode
            release(r.settingsEditor->PMinUp);
            for (const devsim::PointWrite &w : sim->writtenPoints())
                EXPECT_EQ(w, (devsim::PointWrite{19, 2}));
            EXPECT_EQ(sim->point(10), 100);
            EXPECT_EQ(sim->point(17), 40);
            EXPECT_FALSE(r.settingsEditor->PMax->isVisibleTo(&r));
            expectGreenIsDevice(r, *sim, {{r.settingsEditor->PMin, 10}, {r.settingsEditor->PStart, 39}});
            keepPanelPicture(r, QStringLiteral("fault1-k5-") + QLatin1String(language));
        });
        script.then([](QDialog &) { return kOk; }); // the communication error
        script.then([](QDialog &) { return kOk; }); // the mode changed
        runRemote(script);
    }
}

// The periodic read-out finds the mode changed on the device's keys and lays the panel out for
// it: the window says so, and a click right after, aimed at the old layout, writes nothing and is
// told; once the change has been seen a while, the new layout takes clicks. The same for a device
// started on its keys.
TEST_F(RemoteSettingsTest, AChangeFoundByTheReadOutIsToldAndHoldsTheNextClick)
{
    const struct {
        const char *name;
        std::map<int, int32_t> points;
        int point;
        int32_t value;
        const char *told;
        const char *refused;
        const char *written; // a click once the hold has passed
    } cases[] = {
        {"the mode", {{19, 2}, {10, 100}, {8, 120}, {9, 60}, {86, 0}}, 19, 1, "PeloraK6: The mode changed: Bi-level.",
         "Not written to the device: IPAP", "8=125"},
        {"the running state", {{19, 2}, {10, 100}, {86, 0}}, 86, 1, "PeloraK6: The device was started or stopped on its own keys",
         "Not written to the device: Pressure", "10=105"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(Model::K6, c.points);
        QDateTime now(QDate(2026, 12, 13), QTime(9, 0));
        platform::Clock::setSource([&now] { return now; });
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            sim->setPoint(c.point, c.value);
            r.Timer2Timer(&r);
            sim->clearReceived();
            now = now.addMSecs(300);
            press(r.settingsEditor->PMinUp);
            release(r.settingsEditor->PMinUp);
            EXPECT_TRUE(writes().isEmpty()) << writes().join(' ').toStdString();
            now = now.addMSecs(device::DeviceTimings::foundChangeHoldMs);
            press(r.settingsEditor->PMinUp);
            release(r.settingsEditor->PMinUp);
            EXPECT_EQ(writes(), QStringList{QString::fromLatin1(c.written)});
        });
        script.then(expectMessage(QString::fromLatin1(c.told)));
        script.then(expectMessage(QString::fromLatin1(c.refused)));
        runRemote(script);
        fixClock();
    }
}

// The device was put into Q-mode on its own keys while the window showed CPAP: a step button
// pressed and released finds it there, shows the Q-mode choice and its values as read, and
// writes nothing, the mode least of all.
TEST_F(RemoteSettingsTest, AModeFoundOnTheKeysIsShownAndNothingIsWritten)
{
    startWith(Model::K5, {{19, 2}, {10, 100}, {39, 40}, {17, 60}, {18, 120}, {41, 50}, {21, 10}});
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        ASSERT_TRUE(r.settingsEditor->CPAPMODE->isChecked());
        sim->setPoint(19, 3);
        sim->clearReceived();
        press(r.settingsEditor->PMinUp);
        release(r.settingsEditor->PMinUp);
        EXPECT_TRUE(writes().isEmpty()) << writes().join(' ').toStdString();
        EXPECT_TRUE(r.settingsEditor->BilevelMode->isChecked());
        EXPECT_FALSE(r.settingsEditor->CPAPMODE->isChecked());
        EXPECT_TRUE(r.settingsEditor->PMax->isVisibleTo(&r));
        for (LabeledEdit *e : {r.settingsEditor->PMin, r.settingsEditor->PMax, r.settingsEditor->PStart})
            EXPECT_TRUE(confirmed(e)) << e->objectName().toStdString();
        expectGreenIsDevice(r, *sim, {{r.settingsEditor->PMin, 17}, {r.settingsEditor->PMax, 18}, {r.settingsEditor->PStart, 41}});
    });
    script.then(expectMessage("PeloraK5: The mode changed: qmode.\nNot written to the device: Pressure."));
    runRemote(script);
}

// A stopped K5 whose running state cannot be read is shown neither running nor stopped: the
// on/off button, Online and the ramp switch take no click.
TEST_F(RemoteSettingsTest, AnUnreadRunningStateOffersNothingThatNeedsIt)
{
    startWith(Model::K5, {{86, 0}});
    ModalScript clean;
    inRemote(clean, [&](TRemote &) {});
    runRemote(clean);
    const int runningRead = readIndexOf(readSequence(), 86);
    ASSERT_GT(runningRead, 0);
    for (const char *language : {"0x0009", "0x0019"}) {
        SCOPED_TRACE(language);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QString::fromLatin1(language));
        startWith(Model::K5, {{86, 0}});
        sim->refuseNthRead(runningRead);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            EXPECT_FALSE(r.settingsEditor->ONOFFbutton->isEnabled());
            EXPECT_NE(r.settingsEditor->ONOFFbutton->faceColour(), kMoneyGreen);
            EXPECT_NE(r.OnOffRemote->palette().color(QPalette::WindowText), remote_panel::kRunningGreen);
            EXPECT_FALSE(r.onlineView->OnlineBtn->isEnabled());
            EXPECT_FALSE(r.settingsEditor->rampOnOffButton->isEnabled());
            // A real click on the disabled button sends nothing.
            sim->clearWrittenPoints();
            QTest::mouseClick(r.settingsEditor->ONOFFbutton, Qt::LeftButton);
            EXPECT_TRUE(sim->writtenPoints().empty());
            EXPECT_EQ(sim->point(86), 0);
            keepPanelPicture(r, QStringLiteral("fault4-k5-") + QLatin1String(language));
        });
        runRemote(script);
    }
}

// A K2 write whose apply was refused, then Clear logs with the settings write refused: the
// erase stops there, the device never takes the value the user was told had failed, and the
// window reads its settings again.
TEST_F(RemoteSettingsTest, AK2EraseAfterARefusedApplyTakesNothingStaged)
{
    for (const char *language : {"0x0009", "0x0019"}) {
        SCOPED_TRACE(language);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QString::fromLatin1(language));
        startWith(Model::K2, {{12, 100}, {15, 40}, {14, 10}});
        QString firstMessage;
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            press(r.settingsEditor->PMinUp);
            sim->refuseNthWrite(5); // the apply
            release(r.settingsEditor->PMinUp);
            EXPECT_EQ(sim->point(12), 100);
            sim->clearWrittenPoints();
            sim->refuseNthWrite(2); // the pressure given back after the clear
            r.readoutPanel->EraseMembt->click();
            EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{13, 0}}));
            EXPECT_EQ(sim->point(12), 100);
            EXPECT_TRUE(confirmed(r.settingsEditor->PMin));
            expectGreenIsDevice(r, *sim, {{r.settingsEditor->PMin, 12}, {r.settingsEditor->PStart, 15}});
            keepPanelPicture(r, QStringLiteral("fault2-k2-") + QLatin1String(language));
        });
        script.then([&](QDialog &d) {
            firstMessage = testing_support::dialogText(d);
            return kOk;
        });
        script.then(tickAndYes);
        script.then([&](QDialog &d) {
            // The log is clear; the message says what was not written, not that nothing was cleared.
            EXPECT_FALSE(testing_support::dialogText(d).contains(QStringLiteral("Clear logs")));
            keepPicture(d.grab().toImage(), QStringLiteral("fault2-k2-message-") + QLatin1String(language));
            return kOk;
        });
        runRemote(script);
        if (QLatin1String(language) == QLatin1String("0x0009")) {
            EXPECT_TRUE(firstMessage.contains("Not written to the device: Pressure, ")) << firstMessage.toStdString();
        }
    }
}

// A K6 whose mode read is refused: no value shown in a mode stands as read, every button whose
// write goes by the mode and the mode choices are disabled and none is ticked; a Refresh that
// reads the mode shows it all again.
TEST_F(RemoteSettingsTest, AModeNotReadLeavesItsValuesUnreadUntilARefreshReadsIt)
{
    const std::map<int, int32_t> k6{{19, 1}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {86, 0}, {20, 2}};
    startWith(Model::K6, k6);
    ModalScript clean;
    inRemote(clean, [&](TRemote &) {});
    runRemote(clean);
    const int modeRead = readIndexOf(readSequence(), 19);
    ASSERT_GT(modeRead, 0);
    startWith(Model::K6, k6);
    sim->refuseNthRead(modeRead);
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        RemoteSettingsEditor &e = *r.settingsEditor;
        const QList<QWidget *> byMode{e.PMinUp, e.PMinDown, e.PiUp, e.PiDown, e.TrUp, e.TrDown, e.CPAPMODE, e.BilevelMode};
        EXPECT_FALSE(confirmed(e.PMin));
        EXPECT_FALSE(confirmed(e.PStart));
        EXPECT_TRUE(confirmed(e.TStart)); // one ramp time whatever the mode
        for (QWidget *w : byMode)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(e.CPAPMODE->isChecked());
        EXPECT_FALSE(e.BilevelMode->isChecked());
        EXPECT_TRUE(e.humidifierUp->isEnabled());
        sim->clearWrittenPoints();
        clickButton(e.PMinUp);
        clickButton(e.CPAPMODE);
        EXPECT_TRUE(sim->writtenPoints().empty());
        keepPanelPicture(r, QStringLiteral("mode-unread-k6"));

        r.Connexionbt->click();
        EXPECT_TRUE(confirmed(e.PMin));
        EXPECT_EQ(e.PMin->text(), "14");
        EXPECT_TRUE(confirmed(e.PMax));
        for (QWidget *w : byMode)
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(e.BilevelMode->isChecked());
    });
    runRemote(script);
}

// The read-out is what a write is checked against: a ramp start changed on the device's keys
// after it is not written over with a pressure chosen against the value the window showed.
TEST_F(RemoteSettingsTest, AWriteIsCheckedAgainstWhatTheReadOutRead)
{
    startWith(Model::K3, {{10, 100}, {39, 40}, {86, 0}, {20, 2}});
    ModalScript script;
    inRemote(script, [&](TRemote &r) {
        RemoteSettingsEditor &e = *r.settingsEditor;
        ASSERT_EQ(e.PMin->text(), "10");
        sim->setPoint(39, 60);
        sim->clearWrittenPoints();
        clickButton(e.PMinUp);
        EXPECT_TRUE(sim->writtenPoints().empty());
        EXPECT_EQ(sim->point(10), 100);
        // The window shows what the device holds.
        EXPECT_EQ(e.PStart->text(), "6");
        EXPECT_TRUE(confirmed(e.PStart));
        EXPECT_EQ(e.PMin->text(), "10");
    });
    // The refusal says what changed on the device.
    script.then(expectMessage("PeloraK3: Changed on the device since it was read: Start Pressure 6 cmH2O. Nothing was written."));
    runRemote(script);
}

// A click refused because the device changed on its own since it was read says so, and the
// window shows what the device now holds: a K2 whose pressure was set on its keys, a K2 and a K6
// stopped on their own while the window showed them running, and the on/off button of a K3 so
// stopped.
TEST_F(RemoteSettingsTest, AClickRefusedForAChangeOnTheDeviceSaysSoAndShowsTheDevice)
{
    const struct {
        const char *name;
        Model model;
        std::map<int, int32_t> points;
        std::pair<int, int32_t> onTheDevice;
        const char *button;
        const char *message;
        const char *pMin;   // shown afterwards
        bool runningBefore;
    } cases[] = {
        {"K2 pressure set on its keys", Model::K2, {{12, 100}, {15, 40}, {14, 10}, {13, 0}, {11, 2}, {10, 0}}, {12, 120}, "PMinUp",
         "PeloraK2: Changed on the device since it was read: Pressure 12 cmH2O. Nothing was written.", "12", false},
        {"K2 stopped on its own", Model::K2, {{12, 100}, {15, 40}, {14, 10}, {13, 0}, {11, 2}, {10, 1}}, {10, 0}, "PMinUp",
         "PeloraK2: The device started or stopped since it was read: nothing was written.", "10", true},
        {"K6 stopped on its own", Model::K6, {{19, 2}, {10, 100}, {39, 40}, {20, 2}, {86, 1}}, {86, 0}, "PMinUp",
         "PeloraK6: The device started or stopped since it was read: nothing was written.", "10", true},
        {"K3 stopped on its own, on/off", Model::K3, {{10, 100}, {39, 40}, {20, 2}, {86, 1}}, {86, 0}, "ONOFFbutton",
         "PeloraK3: The device started or stopped since it was read: nothing was written.", "10", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.points);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            RemoteSettingsEditor &e = *r.settingsEditor;
            ASSERT_EQ(e.PMin->text(), "10");
            ASSERT_EQ(e.ONOFFbutton->faceColour() == kMoneyGreen, c.runningBefore);
            sim->setPoint(c.onTheDevice.first, c.onTheDevice.second);
            sim->clearWrittenPoints();
            clickButton(control(r, c.button));
            EXPECT_TRUE(sim->writtenPoints().empty());
            EXPECT_EQ(e.PMin->text(), QString::fromLatin1(c.pMin));
            EXPECT_TRUE(confirmed(e.PMin));
            // The on/off button shows the device stopped now, not running as it was read.
            EXPECT_NE(e.ONOFFbutton->faceColour(), kMoneyGreen);
        });
        script.then(expectMessage(QString::fromLatin1(c.message)));
        runRemote(script);
    }
}

// A write that went through and a read-back that failed: the device's values are not known,
// so none stands as read and nothing whose write needs one takes input, until the next
// re-read reads them.
TEST_F(RemoteSettingsTest, AFailedReadBackLeavesNothingStandingAsRead)
{
    const std::map<int, int32_t> k5{{19, 2}, {10, 100}, {39, 40}, {21, 15}, {86, 0}, {20, 2}};
    int rampTimeRead = -1;
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "read-back refused" : "clean");
        startWith(Model::K5, k5);
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            RemoteSettingsEditor &e = *r.settingsEditor;
            const QList<QWidget *> needsTheDevice{e.PMinUp,   e.PiUp,        e.TrUp,    e.humidifierUp,
                                                 e.CPAPMODE, e.BilevelMode, e.lockbox, e.ONOFFbutton};
            sim->clearReceived();
            press(e.PMinUp);
            if (refused)
                sim->refuseNthRead(rampTimeRead);
            release(e.PMinUp);
            EXPECT_EQ(sim->point(10), 105);
            if (!refused) {
                // The ramp time is read in the read-back alone.
                rampTimeRead = readIndexOf(readSequence(), 21);
                return;
            }
            for (LabeledEdit *edit : {e.PMin, e.PStart, e.TStart, e.humidifier})
                EXPECT_FALSE(confirmed(edit)) << edit->objectName().toStdString();
            for (QWidget *w : needsTheDevice)
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_EQ(e.lockbox->checkState(), Qt::PartiallyChecked);
            EXPECT_FALSE(e.CPAPMODE->isChecked());

            r.Timer2Timer(&r);
            EXPECT_TRUE(confirmed(e.PMin));
            EXPECT_EQ(e.PMin->text(), "10.5");
            for (QWidget *w : needsTheDevice)
                EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_EQ(e.lockbox->checkState(), Qt::Unchecked);
            EXPECT_TRUE(e.CPAPMODE->isChecked());
        });
        if (refused)
            script.then([](QDialog &) { return kOk; }); // the communication error
        runRemote(script);
        ASSERT_GT(rampTimeRead, 0);
    }
}
