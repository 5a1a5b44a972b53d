// The roads beside the write plan, each against the simulated device with the journal of the
// points it took: the Q-mode restore after a change on the device's keys, a mode shown after a
// change on the keys, a write whose answer was lost or damaged, the K7's bi-level settings
// sent to another model on the port, the delivery settings of the mode shown and their
// question, the K7's pressures above 20 cmH2O and a card record of values it cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SettingsOnDevice.h"
#include "TherapyWriteCheck.h"
#include "devicelink/DeviceProtocol.h"
#include "therapy/core/HoldToRepeat.h"
#include "therapy/core/SettingsMessages.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using A = ActiveControl;
using devsim::FaultKind;
using Taken = devsim::PointWrite;

namespace {

class WriteRoads : public SettingsOnDevice {
public:
    // The window opened on the device: its first read-out, the model, mode and running state shown.
    void open(devsim::Model model, const std::map<int, qint32> &points)
    {
        start(model, points);
        shared = RemoteShared{};
        qmode = QmodeRestore{};
        view = SettingsView{};
        const M m = M(int(model));
        shared.deviceModel = device::DeviceModel(m);
        shared.deviceMode = points.count(19) ? points.at(19) : 2;
        view.selectedChoice = shared.deviceMode == 1 || shared.deviceMode == 3 ? ModeChoice::Bilevel : ModeChoice::Cpap;
        // The K4's choices show its Velvi setting.
        if (points.count(148))
            view.selectedChoice = points.at(148) == 0 ? ModeChoice::Cpap : points.at(148) == 1 ? ModeChoice::Bilevel : ModeChoice::Velvi;
        view.shownRunning = points.count(86) && points.at(86) != 0;
        const Effects fx = controller->getProgram(view);
        ASSERT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
        sim->clearWrittenPoints();
        sim->clearReceived();
    }
    // A step button pressed once and released, as the window runs it.
    Effects step(A button)
    {
        HoldToRepeat buttons(*controller, shared);
        Effects fx = buttons.press(view, button).effects;
        fx << buttons.release(view, button).effects;
        return fx;
    }
    std::string journal() const
    {
        std::string text;
        for (const Taken &w : sim->writtenPoints())
            text += ' ' + std::to_string(w.point) + ":=" + std::to_string(w.value);
        return text;
    }
};

// A K5 running CPAP 16 with Q-mode 4 to 10 and ramp start 4 is switched into Q-mode: the values
// are carried up to 16. On its own keys the maximum goes to 17 while the ramp runs. When the ramp
// is over, the restore gives back the minimum and the ramp start it carried, and leaves the
// maximum as the device holds it, naming it.
TEST_F(WriteRoads, TheQmodeRestoreLeavesAValueChangedOnTheKeys)
{
    open(devsim::Model::K5, {{86, 1}, {19, 2}, {10, 160}, {17, 40}, {18, 100}, {41, 40}, {39, 40}, {38, 600}, {20, 2}});
    controller->modeMouseDown(view, ModeChoice::Bilevel);
    ASSERT_EQ(sim->writtenPoints(), (std::vector<Taken>{{18, 160}, {17, 160}, {41, 160}, {19, 3}, {36, 1}}))
        << journal();
    controller->getProgram(view);
    shared.deviceMode = 3;
    sim->setPoint(18, 170); // the maximum raised on the device's keys
    controller->getProgram(view);
    sim->setPoint(38, 0);   // the ramp is over
    sim->clearWrittenPoints();
    const Effects fx = controller->changeQmodeSettings();
    EXPECT_EQ(sim->point(18), 170) << journal();
    EXPECT_EQ(sim->point(17), 40) << journal();
    EXPECT_EQ(sim->point(41), 40) << journal();
    for (const Taken &w : sim->writtenPoints())
        EXPECT_NE(w.point, 18) << journal();
    const QStringList texts = messages(fx);
    EXPECT_EQ(texts.filter(QStringLiteral("Msg:QmodeKept")).size(), 1) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.join(' ').contains(pMaxSymbol())) << texts.join(' ').toStdString();
}

// The device was switched to bi-level on its own keys: a release and a read-out that find it
// there show the bi-level choice, and neither writes the mode (nor anything else).
TEST_F(WriteRoads, ShowingAModeFoundOnTheDeviceWritesNothing)
{
    const std::map<int, qint32> cpap{{19, 2}, {20, 2}, {86, 0}, {10, 100}, {39, 40}, {21, 10}, {8, 140}, {9, 60},
                                     {40, 40}, {15, 3}, {16, 2}, {13, 12}, {11, 2}};
    for (const devsim::Model model : {devsim::Model::K5, devsim::Model::K7}) {
        SCOPED_TRACE(devsim::modelName(model));
        for (const bool byRelease : {true, false}) {
            SCOPED_TRACE(byRelease ? "a release" : "the read-out");
            open(model, cpap);
            sim->setPoint(19, model == devsim::Model::K5 ? 3 : 1);
            const Effects fx = byRelease ? step(A::PMinUp) : controller->getProgram(view);
            EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
            EXPECT_EQ(view.selectedChoice, ModeChoice::Bilevel);
            EXPECT_FALSE(effectTexts(fx).contains(QStringLiteral("LockOut"))) << effectTexts(fx).join(' ').toStdString();
        }
    }
}

// A write whose answer is lost or damaged on the way back was taken by the device: it is read
// back at once, and no message says it was not written.
TEST_F(WriteRoads, AWriteWhoseAnswerIsLostIsReadBackNotReportedUnwritten)
{
    const std::map<int, qint32> k4{{19, 2}, {20, 2}, {86, 0}, {10, 100}, {39, 40}, {21, 10}, {147, 2}, {148, 1}};
    const std::map<int, qint32> k7{{19, 1}, {20, 2}, {86, 0}, {8, 140}, {9, 60}, {40, 40}, {21, 10}, {15, 0}, {16, 0},
                                   {13, 12}, {11, 2}};
    const struct {
        const char *name;
        devsim::Model model;
        const std::map<int, qint32> &points;
        std::function<Effects(WriteRoads &)> action;
        Taken taken;
    } cases[] = {
        {"K4 Velvi Disabled", devsim::Model::K4, k4, [](WriteRoads &t) { return t.controller->modeMouseDown(t.view, ModeChoice::Cpap); }, {148, 0}},
        {"K4 Velvi Enabled", devsim::Model::K4, k4, [](WriteRoads &t) { return t.controller->modeMouseDown(t.view, ModeChoice::Velvi); }, {148, 2}},
        {"K4 Velvi level up", devsim::Model::K4, k4, [](WriteRoads &t) { return t.step(A::PMaxUp); }, {147, 3}},
        {"K7 Exp Trig up", devsim::Model::K7, k7, [](WriteRoads &t) { return t.step(A::TrigEUp); }, {16, 1}},
        {"K7 Insp Trig up", devsim::Model::K7, k7, [](WriteRoads &t) { return t.step(A::TrigIUp); }, {15, 1}},
    };
    // Each lost answer waits out the link's time-out: a second here, half a second, above a busy machine's gaps.
    const TimeScaleForScope scale("0.25");
    for (const auto &c : cases) {
        for (const FaultKind kind : {FaultKind::LoseReply, FaultKind::Corrupt}) {
            SCOPED_TRACE(std::string(c.name) + (kind == FaultKind::Corrupt ? ", answer damaged" : ", answer lost"));
            open(c.model, c.points);
            sim->injectFault(qlx::kSetMeasurePointValue, devsim::Fault{kind, 1, 0});
            const Effects fx = c.action(*this);
            EXPECT_EQ(sim->writtenPoints().front(), c.taken) << journal();
            EXPECT_EQ(sim->point(c.taken.point), c.taken.value);
            EXPECT_TRUE(messages(fx).filter(QStringLiteral("Msg:LinkFailed")).isEmpty()) << messages(fx).join(' ').toStdString();
        }
    }
}

// The window shows a K7 in bi-level; the device on the port is now a K6. The expiration trigger's
// release writes nothing to it: the K4/K7 numbering of those settings is not the K6's.
TEST_F(WriteRoads, TheK7BilevelSettingsGoToNoOtherModel)
{
    for (const A button : {A::TrigEUp, A::BackupUp, A::RiseTimeUp}) {
        SCOPED_TRACE(controlName(button));
        open(devsim::Model::K7, {{19, 1}, {20, 2}, {86, 0}, {8, 140}, {9, 60}, {40, 40}, {21, 10}, {15, 3}, {16, 2},
                                 {13, 12}, {11, 2}});
        QLXClose();
        devsim::DeviceSimulator k6(devsim::Model::K6);
        k6.withProfile([](devsim::DeviceProfile &p) {
            for (const auto &[n, v] : std::map<int, qint32>{{19, 1}, {20, 2}, {86, 0}, {8, 140}, {9, 60}, {40, 40}})
                p.points[n] = v;
            return 0;
        });
        ASSERT_TRUE(k6.start());
        controller->setPortCaption(QString::fromStdString(k6.portPath()));
        step(button);
        QLXClose();
        k6.stop();
        EXPECT_TRUE(k6.writtenPoints().empty()) << k6.writtenPoints().size() << " points written to a K6";
    }
}

// A controller driven with the K7's bi-level buttons on a K6 in bi-level (a window laid out for a
// K7 whose device was read as a K6): the K6 has no backup rate or rise time, nothing goes to it.
TEST_F(WriteRoads, TheK7BilevelButtonsWriteNothingToAModelWithoutThem)
{
    for (const A button : {A::TrigEUp, A::BackupUp, A::RiseTimeUp}) {
        SCOPED_TRACE(controlName(button));
        open(devsim::Model::K6, {{19, 1}, {20, 2}, {86, 0}, {8, 140}, {9, 60}, {40, 40}, {21, 10}, {15, 3}, {16, 2},
                                 {13, 12}, {11, 2}});
        step(button);
        EXPECT_EQ(journal(), "");
    }
}

// ---- delivery settings ----

// The bi-level settings of a K7 shown by the window; its keypad unlocked, stopped.
const std::map<int, qint32> kK7Bilevel{{19, 1}, {20, 2}, {86, 0}, {36, 0}, {8, 120}, {9, 60}, {40, 40}, {21, 20},
                                       {15, 3}, {16, 2}, {13, 12}, {11, 3}, {10, 100}, {39, 40}};

// The window shows one mode; on the device's keys the mode was changed (and a pressure of the
// new mode set) before the click. The delivery settings of neither mode are written: the window
// follows the device's mode and says the delivery settings were not written.
TEST_F(WriteRoads, DeliverySettingsWriteNothingToADeviceInAnotherModeThanShown)
{
    std::map<int, qint32> k7Cpap = kK7Bilevel;
    k7Cpap[19] = 2;
    const struct {
        const char *name;
        const std::map<int, qint32> &shown;
        std::map<int, qint32> keys;
        qint32 mode;
        ModeChoice choice;
        const char *message;
    } cases[] = {
        {"bi-level shown, CPAP 12.3 on the keys", kK7Bilevel, {{19, 2}, {10, 123}}, 2, ModeChoice::Cpap,
         "Msg:ModeChanged(CPAP|Not written to the device: Delivery settings.)"},
        {"CPAP shown, bi-level IPAP 18 and backup rate 16 on the keys", k7Cpap, {{19, 1}, {8, 180}, {13, 16}}, 1,
         ModeChoice::Bilevel, "Msg:ModeChanged(Bi-level|Not written to the device: Delivery settings.)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(devsim::Model::K7, c.shown);
        for (const auto &[point, value] : c.keys)
            sim->setPoint(point, value);
        bool asked = false;
        const Effects fx = controller->deliverySettings(view, [&](const RemoteMessage &) { return asked = true; });
        EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
        EXPECT_FALSE(asked);
        for (const auto &[point, value] : c.keys)
            EXPECT_EQ(sim->point(point), value);
        EXPECT_TRUE(messages(fx).contains(QString::fromUtf8(c.message))) << messages(fx).join(' ').toStdString();
        EXPECT_EQ(shared.deviceMode, c.mode);
        EXPECT_EQ(view.selectedChoice, c.choice);
    }
}

// A mode chosen in the window after the device's own keys changed its mode: nothing is written,
// the window shows the device's mode and says it changed, whichever choice was clicked.
TEST_F(WriteRoads, AModeChosenAfterTheKeysChangedTheModeWritesNothingAndSaysSo)
{
    std::map<int, qint32> k7Cpap = kK7Bilevel;
    k7Cpap[19] = 2;
    const std::map<int, qint32> k5Cpap{{19, 2}, {20, 2}, {86, 0}, {36, 0}, {10, 100}, {39, 40}, {21, 10},
                                       {17, 60}, {18, 120}, {41, 50}};
    std::map<int, qint32> k5Qmode = k5Cpap;
    k5Qmode[19] = 3;
    const struct {
        const char *name;
        devsim::Model model;
        const std::map<int, qint32> &shown;
        qint32 keys;
        ModeChoice clicked, shownAfter;
        const char *message, *layout;
    } cases[] = {
        {"K5 CPAP shown, Q-mode on the keys, CPAP clicked", devsim::Model::K5, k5Cpap, 3, ModeChoice::Cpap,
         ModeChoice::Bilevel, "Msg:ModeChanged(Q-mode|Not written to the device: Mode.)", "Layout:QmodeK5"},
        {"K5 Q-mode shown, CPAP on the keys, Q-mode clicked", devsim::Model::K5, k5Qmode, 2, ModeChoice::Bilevel,
         ModeChoice::Cpap, "Msg:ModeChanged(CPAP|Not written to the device: Mode.)", "Layout:Cpap"},
        {"K7 CPAP shown, bi-level on the keys, CPAP clicked", devsim::Model::K7, k7Cpap, 1, ModeChoice::Cpap,
         ModeChoice::Bilevel, "Msg:ModeChanged(Bi-level|Not written to the device: Mode.)", "Layout:BilevelK7"},
        {"K7 bi-level shown, CPAP on the keys, bi-level clicked", devsim::Model::K7, kK7Bilevel, 2,
         ModeChoice::Bilevel, ModeChoice::Cpap, "Msg:ModeChanged(CPAP|Not written to the device: Mode.)", "Layout:Cpap"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.model, c.shown);
        sim->setPoint(19, c.keys);
        const Effects fx = controller->modeClick(view, c.clicked);
        EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
        EXPECT_EQ(sim->point(19), c.keys);
        EXPECT_TRUE(messages(fx).contains(QString::fromUtf8(c.message))) << messages(fx).join(' ').toStdString();
        // The found mode's editors are laid out and usable, not only its choice ticked.
        EXPECT_TRUE(effectTexts(fx).contains(QString::fromUtf8(c.layout))) << effectTexts(fx).join(' ').toStdString();
        EXPECT_EQ(shared.deviceMode, c.keys);
        EXPECT_EQ(view.selectedChoice, c.shownAfter);
    }
}

// A K6 shown in bi-level was put in CPAP on its keys. Each road that finds the mode changed lays
// the window out anew and reads the new mode's values; where that read-out finds no answer or
// no identification it trusts, no bi-level value stands as read, in the window or its model.
TEST_F(WriteRoads, AModeFoundChangedLeavesNoValueOfTheOtherModeAsRead)
{
    const std::map<int, qint32> k6Bilevel{{19, 1}, {20, 2}, {86, 0}, {36, 0}, {10, 100}, {39, 40}, {8, 140}, {9, 60},
                                          {40, 40}, {21, 10}, {15, 3}};
    const struct {
        const char *name;
        std::function<Effects(WriteRoads &)> run;
    } roads[] = {
        {"delivery settings", [](WriteRoads &t) { return t.controller->deliverySettings(t.view); }},
        {"lock", [](WriteRoads &t) {
             t.view.lockTicked = true;
             return t.controller->lockClick(t.view);
         }},
        {"IPAP up", [](WriteRoads &t) { return t.step(A::PMinUp); }},
    };
    // The second identification of the action, the read-out's: its serial number or its answer refused.
    const struct {
        const char *name;
        quint8 code;
    } faults[] = {{"serial number refused", qlx::kGetStringValue}, {"identification refused", qlx::kGetMeasurePointInfo}};
    const SettingsPoints &pt = settingsPoints(M::PeloraK6);
    for (const auto &road : roads) {
        for (const auto &fault : faults) {
            SCOPED_TRACE(std::string(road.name) + ", " + fault.name);
            open(devsim::Model::K6, k6Bilevel);
            ASSERT_TRUE(view.edits[SettingEdit::TrigI].confirmed);
            sim->setPoint(19, 2);
            sim->injectFault(fault.code, devsim::Fault{FaultKind::Refuse, 1, 1});
            road.run(*this);
            const QStringList wrong = shownUnlikeDevice(M::PeloraK6, shared.deviceMode, view.edits, [&](int p) { return sim->point(p); });
            EXPECT_TRUE(wrong.isEmpty()) << "mode " << shared.deviceMode << ": " << wrong.join("; ").toStdString();
            const SettingsModel &model = controller->settingsModel();
            for (int point : {pt.ipap, pt.epap, pt.bilevelRampStart, pt.inspTrigger})
                EXPECT_FALSE(model.mode() == 2 && model.known(point)) << "point " << point << " of bi-level held as read in CPAP";
        }
    }
}

// A K5 in Q-mode: the delivery settings ask first, naming each value they replace and the one
// they write, No being the answer Enter gives; No writes nothing, Yes the Q-mode delivery
// settings in an order that keeps ramp start <= minimum <= maximum.
TEST_F(WriteRoads, DeliverySettingsAskFirstNamingWhatTheyReplace)
{
    const std::map<int, qint32> k5{{19, 3}, {20, 2}, {86, 0}, {36, 0}, {17, 60}, {18, 120}, {41, 50}, {21, 20}};
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        open(devsim::Model::K5, k5);
        QList<RemoteMessage> questions;
        const Effects fx = controller->deliverySettings(view, [&](const RemoteMessage &q) {
            questions << q;
            return yes;
        });
        ASSERT_EQ(questions.size(), 1);
        const RemoteMessage &q = questions.front();
        EXPECT_EQ(q.kind, MessageKind::DeliveryQuestion);
        EXPECT_EQ(q.text, QStringLiteral("Start Pressure: 5 cmH2O \u2192 4 cmH2O\nP_: 6 cmH2O \u2192 4 cmH2O\n"
                                         "P\u00AF: 12 cmH2O \u2192 10 cmH2O\nRamp Time: 20 min \u2192 15 min"));
        const std::optional<MessageBoxSpec> box = settingsMessageBox(q, {QStringLiteral("PeloraK5:"), {}, {}, {}}, englishTexts());
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->text.startsWith(QStringLiteral("PeloraK5: These values of the device will be replaced:\nStart Pressure")))
            << box->text.toStdString();
        EXPECT_EQ(box->buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(box->defaultButton, platform::DefaultButton::Second);
        if (yes)
            EXPECT_EQ(journal(), " 41:=40 17:=40 18:=100 21:=15");
        else
            EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
        EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    }
}

// A value the device holds already as the delivery settings have it is not replaced: the question
// names only the values that change, and Yes writes those alone (a K1 or K2 takes its three
// together). A device that holds them all is told so, asked nothing and written nothing.
TEST_F(WriteRoads, DeliverySettingsNameAndWriteOnlyTheValuesThatChange)
{
    const struct {
        const char *name;
        devsim::Model model;
        std::map<int, qint32> points;
        const char *question; // nothing: not asked
        const char *written;
    } cases[] = {
        {"K5 in Q-mode, ramp time 15 held", devsim::Model::K5,
         {{19, 3}, {20, 2}, {86, 0}, {36, 0}, {17, 60}, {18, 120}, {41, 50}, {21, 15}},
         "Start Pressure: 5 cmH2O \u2192 4 cmH2O\nP_: 6 cmH2O \u2192 4 cmH2O\nP\u00AF: 12 cmH2O \u2192 10 cmH2O",
         " 41:=40 17:=40 18:=100"},
        {"K5 in Q-mode, ramp start 4 held", devsim::Model::K5,
         {{19, 3}, {20, 2}, {86, 0}, {36, 0}, {17, 60}, {18, 120}, {41, 40}, {21, 20}},
         "P_: 6 cmH2O \u2192 4 cmH2O\nP\u00AF: 12 cmH2O \u2192 10 cmH2O\nRamp Time: 20 min \u2192 15 min",
         " 17:=40 18:=100 21:=15"},
        {"K7 in bi-level, EPAP 5 the only other value", devsim::Model::K7,
         {{19, 1}, {20, 2}, {86, 0}, {36, 0}, {40, 40}, {8, 100}, {9, 50}, {21, 10}, {15, 0}, {16, 0}, {11, 2}, {13, 4}},
         "EPAP: 5 cmH2O \u2192 6 cmH2O", " 9:=60"},
        {"K2, ramp time 20 the only other value", devsim::Model::K2,
         {{10, 0}, {11, 2}, {13, 0}, {12, 80}, {15, 40}, {14, 20}},
         "Ramp Time: 20 min \u2192 10 min", " 13:=0 22:=80 25:=40 24:=10 26:=1"},
        {"K3 holding them all", devsim::Model::K3, {{20, 2}, {86, 0}, {36, 0}, {39, 40}, {10, 80}, {21, 10}}, nullptr, ""},
        {"K2 holding them all", devsim::Model::K2, {{10, 0}, {11, 2}, {13, 0}, {12, 80}, {15, 40}, {14, 10}}, nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.model, c.points);
        QStringList questions;
        const Effects fx = controller->deliverySettings(view, [&](const RemoteMessage &q) {
            questions << q.text;
            return true;
        });
        if (c.question) {
            EXPECT_EQ(questions, QStringList{QString::fromUtf8(c.question)});
            EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
        } else {
            EXPECT_TRUE(questions.isEmpty()) << questions.join(' ').toStdString();
            EXPECT_EQ(messages(fx), QStringList{QStringLiteral("Msg:DeliveryAlreadyHeld")});
        }
        EXPECT_EQ(journal(), c.written);
    }
}

// A value changed on the device's keys, before the click or while the question is open, is not
// replaced by the delivery settings: nothing is written and the message names what the device
// holds; so too for a mode changed while the question is open.
TEST_F(WriteRoads, DeliverySettingsReplaceOnlyTheValuesShown)
{
    const struct {
        const char *name;
        std::map<int, qint32> beforeClick, whileAsked;
        bool asked;
        const char *named;
    } cases[] = {
        {"IPAP on the keys before the click", {{8, 140}}, {}, false, "IPAP 14 cmH2O"},
        {"backup rate on the keys while asked", {}, {{13, 16}}, true, "Backup rate 16"},
        {"ramp time on the keys while asked", {}, {{21, 30}}, true, "Ramp Time 30 min"},
        {"mode on the keys while asked", {}, {{19, 2}}, true, "Mode CPAP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(devsim::Model::K7, kK7Bilevel);
        for (const auto &[point, value] : c.beforeClick)
            sim->setPoint(point, value);
        bool asked = false;
        const Effects fx = controller->deliverySettings(view, [&](const RemoteMessage &) {
            asked = true;
            for (const auto &[point, value] : c.whileAsked)
                sim->setPoint(point, value);
            return true;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
        const QStringList texts = messages(fx);
        EXPECT_EQ(texts.filter(QStringLiteral("Msg:ChangedOnDevice")).size(), 1) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts.join(' ').contains(QString::fromUtf8(c.named))) << texts.join(' ').toStdString();
    }
}

// The window's re-read found no device (it shows it not connected, every value not read); the
// device answers again at the click: the delivery settings write nothing and say which values
// were not read, never nothing at all.
TEST_F(WriteRoads, DeliverySettingsAfterAReadOutUnansweredNameTheValuesNotRead)
{
    const struct {
        devsim::Model model;
        std::map<int, qint32> points;
    } cases[] = {{devsim::Model::K2, {}}, {devsim::Model::K5, {{19, 2}}}, {devsim::Model::K7, kK7Bilevel}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.model));
        open(c.model, c.points);
        sim->injectFault(qlx::kGetMeasurePointInfo, devsim::Fault{FaultKind::Drop, 1, 0});
        controller->getProgram(view);
        ASSERT_FALSE(view.connected);
        const Effects fx = controller->deliverySettings(view);
        EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
        const QStringList texts = messages(fx);
        EXPECT_EQ(texts.filter(QStringLiteral("Msg:ValueNotRead")).size(), 1) << texts.join(' ').toStdString();
    }
}

// ---- the Q-mode restore ----

// A K5 running CPAP 16 with Q-mode 4 to 10 and ramp start 4 is switched into Q-mode: all three
// are carried to 16. On its keys the minimum goes to 12 while the ramp runs. When the ramp is
// over, the ramp start goes back to 4 (4 <= 12); the maximum cannot go back to 10 below the
// minimum of 12 and keeps 16. The message names the minimum as changed on the device and the
// maximum with what the device holds.
TEST_F(WriteRoads, TheQmodeRestoreGivesBackEachPointTheRulesLet)
{
    open(devsim::Model::K5, {{86, 1}, {19, 2}, {10, 160}, {17, 40}, {18, 100}, {41, 40}, {39, 40}, {38, 600}, {20, 2}});
    controller->modeMouseDown(view, ModeChoice::Bilevel);
    ASSERT_EQ(sim->writtenPoints(), (std::vector<Taken>{{18, 160}, {17, 160}, {41, 160}, {19, 3}, {36, 1}})) << journal();
    controller->getProgram(view);
    ASSERT_EQ(shared.deviceMode, 3);
    sim->setPoint(17, 120); // the minimum lowered on the device's keys
    sim->setPoint(38, 0);   // the ramp is over
    sim->clearWrittenPoints();
    const Effects fx = controller->changeQmodeSettings();
    EXPECT_EQ(journal(), " 41:=40");
    EXPECT_EQ(sim->point(41), 40);
    EXPECT_EQ(sim->point(17), 120);
    EXPECT_EQ(sim->point(18), 160);
    EXPECT_FALSE(qmode.pending);
    const QList<RemoteMessage> kept = [&] {
        QList<RemoteMessage> m;
        for (const Effect &e : fx)
            if (e.kind == EffectKind::Message && e.message.kind == MessageKind::QmodeKept)
                m << e.message;
        return m;
    }();
    ASSERT_EQ(kept.size(), 1) << messages(fx).join(' ').toStdString();
    const std::optional<MessageBoxSpec> box = settingsMessageBox(kept.front(), {QStringLiteral("PeloraK5:"), {}, {}, {}}, englishTexts());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("PeloraK5: Changed on the device since Q-mode was switched on, and kept as the "
                                        "device holds it: P_ 12 cmH2O. Not given back, as the Q-mode pressures would then be out "
                                        "of order; the device holds P\u00AF 16 cmH2O."));
}

// The same switch, and the minimum set to 12 on the device's keys; then, while the ramp still
// runs, the device leaves Q-mode: by the window's CPAP choice, or on its own keys. Its Q-mode
// values are no longer in use, so the next restore gives them back as after the ramp: the ramp
// start goes back to 4, the minimum stays as the keys set it, the maximum keeps 16 (10 would stand
// below 12), and the message names each with what the device holds.
TEST_F(WriteRoads, TheQmodeValuesGoBackOnceTheDeviceLeavesQmode)
{
    for (const bool byWindow : {true, false}) {
        SCOPED_TRACE(byWindow ? "CPAP chosen in the window" : "CPAP set on the keys");
        open(devsim::Model::K5, {{86, 1}, {19, 2}, {10, 160}, {17, 40}, {18, 100}, {41, 40}, {39, 40}, {38, 600}, {20, 2}});
        controller->modeMouseDown(view, ModeChoice::Bilevel);
        ASSERT_EQ(sim->writtenPoints(), (std::vector<Taken>{{18, 160}, {17, 160}, {41, 160}, {19, 3}, {36, 1}})) << journal();
        controller->getProgram(view);
        ASSERT_EQ(shared.deviceMode, 3);
        sim->setPoint(17, 120); // the minimum set on the device's keys while the ramp runs
        sim->clearWrittenPoints();
        if (byWindow) {
            controller->modeMouseDown(view, ModeChoice::Cpap);
            ASSERT_EQ(journal(), " 19:=2");
            sim->clearWrittenPoints();
        } else {
            sim->setPoint(19, 2);
        }
        controller->getProgram(view);
        ASSERT_EQ(shared.deviceMode, 2);
        const Effects fx = controller->changeQmodeSettings();
        EXPECT_EQ(journal(), " 41:=40");
        EXPECT_EQ(sim->point(17), 120);
        EXPECT_EQ(sim->point(18), 160);
        EXPECT_EQ(sim->point(19), 2);
        EXPECT_FALSE(qmode.pending);
        QList<RemoteMessage> kept;
        for (const Effect &e : fx)
            if (e.kind == EffectKind::Message)
                kept << e.message;
        ASSERT_EQ(kept.size(), 1) << messages(fx).join(' ').toStdString();
        EXPECT_EQ(kept.front().kind, MessageKind::QmodeKept);
        EXPECT_EQ(kept.front().text, QStringLiteral("P_ 12 cmH2O"));
        EXPECT_EQ(kept.front().third, QStringLiteral("P\u00AF 16 cmH2O"));
    }
}

// ---- limits ----

// A K7's EPAP goes up to its IPAP, above 20 cmH2O, and so does its bi-level ramp start up to
// EPAP: the step and its write take the same limits.
TEST_F(WriteRoads, AK7sPressuresAbove20AreSteppedAndWritten)
{
    const struct {
        const char *name;
        std::map<int, qint32> points;
        A button;
        const char *written;
    } cases[] = {
        {"EPAP 20 up under IPAP 24", {{8, 240}, {9, 200}, {40, 40}}, A::PMaxUp, " 9:=205"},
        {"ramp start 20 up under EPAP 22", {{8, 240}, {9, 220}, {40, 200}}, A::PiUp, " 40:=205"},
        {"IPAP 24.5 up to 25", {{8, 245}, {9, 60}, {40, 40}}, A::PMinUp, " 8:=250"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, qint32> points = kK7Bilevel;
        for (const auto &[point, value] : c.points)
            points[point] = value;
        open(devsim::Model::K7, points);
        const Effects fx = step(c.button);
        EXPECT_EQ(journal(), c.written);
        EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    }
}

// ---- the card record ----

// A device value the record's byte cannot hold (IPAP 130 cmH2O would be stored as 4) gives no
// record: the message names the setting and what the device holds.
TEST_F(WriteRoads, ACardRecordOfAValueItCannotHoldIsRefused)
{
    std::map<int, qint32> points = kK7Bilevel;
    points[8] = 1300;
    open(devsim::Model::K7, points);
    std::optional<CardSettingsRecord> record;
    const Effects fx = controller->readCardRecord(view, QStringLiteral("A12347"), record);
    EXPECT_FALSE(record);
    QList<RemoteMessage> refused;
    for (const Effect &e : fx)
        if (e.kind == EffectKind::Message && e.message.kind == MessageKind::CardValueOutOfRange)
            refused << e.message;
    ASSERT_EQ(refused.size(), 1) << messages(fx).join(' ').toStdString();
    const std::optional<MessageBoxSpec> box = settingsMessageBox(refused.front(), {QStringLiteral("PeloraK7:"), {}, {}, {}}, englishTexts());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("PeloraK7: IPAP 130 cmH2O cannot be stored in the card's settings file: the "
                                        "settings were not saved on card."));
}

// ---- another device ----

// A K7 shown in bi-level, stopped and unlocked, and the window's roads that open a session on it.
const std::map<int, qint32> kK7BilevelRoads{{19, 1}, {20, 2}, {86, 0}, {8, 120}, {9, 60}, {40, 40}, {21, 10}, {15, 3},
                                            {16, 2}, {13, 12}, {11, 2}};
const struct {
    const char *name;
    std::function<Effects(WriteRoads &)> run;
} kSessionRoads[] = {
    {"read-out", [](WriteRoads &t) { return t.controller->getProgram(t.view); }},
    {"IPAP up", [](WriteRoads &t) { return t.step(A::PMinUp); }},
    {"backup rate up", [](WriteRoads &t) { return t.step(A::BackupUp); }},
    {"CPAP chosen", [](WriteRoads &t) { return t.controller->modeMouseDown(t.view, ModeChoice::Cpap); }},
    {"delivery settings", [](WriteRoads &t) { return t.controller->deliverySettings(t.view); }},
    {"on/off", [](WriteRoads &t) { return t.controller->onOffClick(t.view, [] { return true; }); }},
    {"lock", [](WriteRoads &t) {
         t.view.lockTicked = true;
         return t.controller->lockClick(t.view);
     }},
};

// The window read a K7 in bi-level; the cable is then moved to a device holding the same values:
// a K6, or a K7 of another serial number. Whatever the window asks of it, it is told which device
// is on the port and closes to be opened anew: nothing is read from that device beyond its
// identification, nothing is written to it, and nothing of it is kept.
TEST_F(WriteRoads, AnotherDeviceOnThePortIsNamedAndGivesAndTakesNothing)
{
    const std::map<int, qint32> &bilevel = kK7BilevelRoads;
    const struct {
        const char *name;
        devsim::Model model;
        const char *serial;
    } devices[] = {{"a K6", devsim::Model::K6, "A12346"}, {"another K7", devsim::Model::K7, "A99997"}};
    for (const auto &d : devices) {
        for (const auto &a : kSessionRoads) {
            SCOPED_TRACE(std::string(d.name) + ", " + a.name);
            open(devsim::Model::K7, bilevel);
            const QString shownIpap = view.edits[SettingEdit::PMin].text;
            QLXClose();
            devsim::DeviceSimulator other(d.model);
            other.withProfile([&](devsim::DeviceProfile &p) {
                for (const auto &[n, v] : bilevel)
                    p.points[n] = v;
                p.strings[0] = d.serial;
                return 0;
            });
            ASSERT_TRUE(other.start());
            controller->setPortCaption(QString::fromStdString(other.portPath()));
            const Effects fx = a.run(*this);
            QLXClose();
            other.stop();
            EXPECT_EQ(messages(fx), QStringList{QStringLiteral("Msg:OtherDevice(%1 %2)")
                                                    .arg(captionOf(M(int(d.model))).chopped(1), QLatin1String(d.serial))});
            EXPECT_TRUE(effectTexts(fx).contains(QStringLiteral("Close"))) << effectTexts(fx).join(' ').toStdString();
            EXPECT_TRUE(other.writtenPoints().empty()) << other.writtenPoints().size() << " points written";
            EXPECT_TRUE(other.receivedPackets(qlx::kGetMeasurePointValue).empty());
            EXPECT_EQ(controller->settingsModel().model(), M::PeloraK7);
            EXPECT_EQ(controller->settingsModel().values().ipap, 120);
            // A step not written does not stand in its field while the other device is named.
            EXPECT_EQ(view.edits[SettingEdit::PMin].text, shownIpap);
            devsim::keepTraceOnFailure(other);
        }
    }
}

// The window's device answers the model's question, but the answer to the serial number's is
// lost: which device answered is not known, so the click is told as one no device answered, not
// as another device on the port. Nothing is read or written, the window stays open, and the next
// read-out and step go on with the device.
TEST_F(WriteRoads, AnUnansweredSerialNumberIsToldAsNoAnswerNotAsAnotherDevice)
{
    for (const auto &a : kSessionRoads) {
        SCOPED_TRACE(a.name);
        open(devsim::Model::K7, kK7BilevelRoads);
        sim->injectFault(qlx::kGetStringValue, devsim::Fault{FaultKind::LoseReply});
        const Effects fx = a.run(*this);
        const QStringList texts = messages(fx);
        EXPECT_EQ(texts.filter(QStringLiteral("Msg:UnitNotConnected")).size(), 1) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts.filter(QStringLiteral("Msg:OtherDevice")).isEmpty()) << texts.join(' ').toStdString();
        EXPECT_FALSE(effectTexts(fx).contains(QStringLiteral("Close"))) << effectTexts(fx).join(' ').toStdString();
        EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
        EXPECT_TRUE(sim->receivedPackets(qlx::kGetMeasurePointValue).empty());
        // Refresh finds the device and shows it connected; then IPAP up: the same device, read and written.
        view.connected = true;
        const Effects again = controller->getProgram(view);
        EXPECT_TRUE(messages(again).isEmpty()) << messages(again).join(' ').toStdString();
        const Effects stepped = step(A::PMinUp);
        EXPECT_TRUE(messages(stepped).isEmpty()) << messages(stepped).join(' ').toStdString();
        EXPECT_EQ(journal(), " 8:=125");
    }
}

} // namespace

// A running K5 switched into Q-mode enters it at its CPAP pressure: the maximum below that
// pressure is raised with the minimum. The message names every value the switch set, the maximum
// too, with what it replaced; the restore after the ramp gives the maximum back with the others.
TEST_F(WriteRoads, TheRunningSwitchIntoQmodeNamesEveryValueItSets)
{
    open(devsim::Model::K5, {{86, 1}, {19, 2}, {10, 160}, {17, 40}, {18, 100}, {41, 40}, {39, 40}, {38, 600}, {20, 2}});
    const Effects fx = controller->modeMouseDown(view, ModeChoice::Bilevel);
    ASSERT_EQ(sim->writtenPoints(), (std::vector<Taken>{{18, 160}, {17, 160}, {41, 160}, {19, 3}, {36, 1}})) << journal();
    const QList<RemoteMessage> told = [&] {
        QList<RemoteMessage> m;
        for (const Effect &e : fx)
            if (e.kind == EffectKind::Message && e.message.kind == MessageKind::QmodeCarried)
                m << e.message;
        return m;
    }();
    ASSERT_EQ(told.size(), 1) << messages(fx).join(' ').toStdString();
    EXPECT_EQ(told.front().text, QStringLiteral("P\u00AF: 10 cmH2O \u2192 16 cmH2O\nP_: 4 cmH2O \u2192 16 cmH2O\n"
                                                "Start Pressure: 4 cmH2O \u2192 16 cmH2O"));
    const std::optional<MessageBoxSpec> box = settingsMessageBox(told.front(), {QStringLiteral("PeloraK5:"), {}, {}, {}}, englishTexts());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text.startsWith(QStringLiteral("PeloraK5: Q-mode starts at the CPAP pressure"))) << box->text.toStdString();
    // The ramp over: all three go back.
    shared.deviceMode = 3;
    controller->getProgram(view);
    sim->setPoint(38, 0);
    sim->clearWrittenPoints();
    controller->changeQmodeSettings();
    EXPECT_EQ(sim->point(18), 100) << journal();
    EXPECT_EQ(sim->point(17), 40) << journal();
    EXPECT_EQ(sim->point(41), 40) << journal();
    // A stopped device switches its mode alone: nothing to name.
    open(devsim::Model::K5, {{86, 0}, {19, 2}, {10, 160}, {17, 40}, {18, 100}, {41, 40}, {20, 2}});
    const Effects stopped = controller->modeMouseDown(view, ModeChoice::Bilevel);
    EXPECT_EQ(journal(), " 19:=3 36:=1");
    for (const Effect &e : stopped)
        EXPECT_FALSE(e.kind == EffectKind::Message && e.message.kind == MessageKind::QmodeCarried);
}

// A K7 in bi-level holds its inspiration trigger as read, but the edit's value was cleared: the
// release of TrigI up names the value as not read and sends nothing, never a trigger of 0.
TEST_F(WriteRoads, AnEditWithoutAValueIsNeverWrittenAsZero)
{
    open(devsim::Model::K7, {{19, 1}, {20, 2}, {86, 0}, {8, 120}, {9, 60}, {40, 40}, {21, 10}, {15, 3}, {16, 2}, {13, 12}, {11, 2}});
    ASSERT_TRUE(controller->settingsModel().known(15));
    view.edits.set(SettingEdit::TrigI, QString());
    sim->clearCommands();
    const Effects fx = controller->releaseEditor(view, A::TrigIUp);
    EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
    for (const devsim::Command &c : sim->commands())
        EXPECT_NE(c.kind, devsim::Command::Kind::Write);
    EXPECT_EQ(messages(fx).filter(QStringLiteral("Msg:ValueNotRead")).size(), 1) << messages(fx).join(' ').toStdString();
    EXPECT_EQ(sim->point(15), 3);
}

// A running K5 is asked before it is stopped; stopped on its own keys while the question stands,
// it is read again after Yes and gets no start/stop command (which would start it again), and the
// window is told it stopped.
TEST_F(WriteRoads, TheRunningStateIsReadAgainAfterTheStopQuestion)
{
    open(devsim::Model::K5, {{86, 1}, {19, 2}, {20, 2}, {10, 100}});
    view.shownRunning = true;
    const Effects fx = controller->onOffClick(view, [&] {
        sim->setPoint(86, 0);
        return true;
    });
    // No start/stop command; the stopped display switches the ramp and humidifier off as ever.
    for (const Taken &w : sim->writtenPoints())
        EXPECT_NE(w.point, 132) << journal();
    EXPECT_EQ(sim->point(86), 0);
    EXPECT_EQ(messages(fx).filter(QStringLiteral("Msg:RunningChanged")).size(), 1) << messages(fx).join(' ').toStdString();
}

// A write the device did not take leaves the session in doubt: nothing it read stands, and the
// point written holds no value in the model until it is read again, so a read-back that does not
// come leaves it shown as not read, never as the value shown before.
TEST_F(WriteRoads, AWriteNotTakenKeepsNothingOfTheSession)
{
    const std::map<int, qint32> k6{{19, 2}, {20, 2}, {86, 0}, {36, 0}, {10, 100}, {39, 40}, {21, 10}};
    // The requests of a release up to its write and the write's read-back, counted on a write taken.
    open(devsim::Model::K6, k6);
    sim->clearCommands();
    step(A::PMinUp);
    const std::vector<devsim::Command> dry = sim->commands();
    const auto write = std::find_if(dry.begin(), dry.end(), [](const devsim::Command &c) { return c.kind == devsim::Command::Kind::Write; });
    ASSERT_NE(write, dry.end());
    // The reads before the write, and its read-back, are answered; every read after them is refused.
    const int answeredReads = int(std::count_if(dry.begin(), write, [](const devsim::Command &c) {
                                  return c.kind == devsim::Command::Kind::Read;
                              })) + 1;
    open(devsim::Model::K6, k6);
    sim->refuseNthWrite(1);
    sim->injectFault(qlx::kGetMeasurePointValue, {FaultKind::Refuse, -1, answeredReads});
    step(A::PMinUp);
    EXPECT_TRUE(sim->writtenPoints().empty()) << journal();
    EXPECT_EQ(sim->point(10), 100);
    EXPECT_FALSE(controller->settingsModel().known(10)) << "the pressure not taken is held as " << *controller->settingsModel().value(10);
    EXPECT_FALSE(view.edits[SettingEdit::PMin].confirmed);
}
