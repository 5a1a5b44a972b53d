// The read-out, the write routines and the writes on release, against a device that
// journals every write.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "therapy/core/PanelModel.h"
#include "therapy/core/SettingsReaders.h"
#include "therapy/core/StepRules.h"
#include "device/core/LogErase.h"
#include "device/core/family/FamilyBackend.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using E = SettingEdit;
using A = ActiveControl;

namespace {

// A stopped, unlocked device in a mode, with the ramp off.
std::map<int, qint32> stoppedDevice(M model, int mode)
{
    // The mode argument is ignored here: the K1 and K2 have no mode point, and their state sits
    // under their own numbers. Point 10 at 0 is stopped, 11 at 2 is unlocked, 13 at 0 is ramp off.
    // Pressures are in tenths, so 80 is 8.0 and 40 is 4.0. Points 12, 14 and 15 are the read
    // points; writes go to 22, 24 and 25.
    if (model == M::PeloraK1 || model == M::PeloraK2)
        return {{10, 0}, {11, 2}, {12, 80}, {13, 0}, {14, 10}, {15, 40}, {43, 3}};
    // Point 86 is the running state, 20 the lock and 19 the mode. The settings of CPAP, bi-level
    // and Q-mode are filled in together, so one table serves whatever mode a case asks for.
    return {{86, 0}, {20, 2}, {36, 0}, {19, mode}, {10, 80}, {39, 40}, {21, 10}, {28, 3}, {8, 100}, {9, 60},
            {15, 3}, {16, 0}, {13, 12}, {11, 3}, {17, 50}, {18, 100}, {41, 40}, {27, 1}};
}

// Puts model and mode into the shared state directly, without a session on the link. The mode has
// to match point 19 of the rig's points, because a difference between the two is treated as a mode
// changed on the device.
void identifyAs(Rig &rig, M model, int mode)
{
    rig.shared.deviceModel = device::DeviceModel(model);
    rig.shared.deviceMode = mode;
}

// Shows the texts in the given order, as if typed into the editors. Call it after the read-out,
// which fills the same edits with the device's values and would replace these.
void setEdits(SettingsView &view, const std::vector<std::pair<E, const char *>> &texts, M model)
{
    for (const auto &[edit, text] : texts)
        showValue(view.edits, edit, QString::fromUtf8(text), model);
}

// One release: the device it starts from, what the edits show when the button is let go, and the
// exact writes that must follow.
struct ReleaseCase {
    const char *name;
    M model;
    int mode;
    A button;
    std::vector<std::pair<E, const char *>> edits;
    // Each entry is "point=value" in the device's own units and in the order of writing, so
    // "10=85" is 8.5 on point 10.
    QStringList writes;
};

class ReleaseWrites : public ::testing::TestWithParam<ReleaseCase> {};

// Each editor's release writes the edited setting, and only that one, in the family's numbering.
TEST_P(ReleaseWrites, WriteOnlyTheEditedSetting)
{
    const ReleaseCase &c = GetParam();
    Rig rig(c.model, stoppedDevice(c.model, c.mode));
    identifyAs(rig, c.model, c.mode);
    // Mode 2 selects CPAP and every other value selects bi-level, including the 0 of the K1 and K2
    // and the 3 of Q-mode.
    rig.view.selectedChoice = c.mode == 2 ? ModeChoice::Cpap : ModeChoice::Bilevel;
    // The read-out has to come before the edits: the release writes a value only if the settings
    // model holds the device's own for it, and the model gets those here.
    rig.readOut();
    setEdits(rig.view, c.edits, c.model);
    const Effects fx = rig.controller.releaseEditor(rig.view, c.button);
    // The list is compared whole, so an extra write or a different order fails as well as a
    // missing one.
    EXPECT_EQ(rig.link.writes(), c.writes) << effectTexts(fx).join(' ').toStdString();
    EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    // The read-back confirms what was written.
    EXPECT_TRUE(rig.view.edits[editOf(c.button)].confirmed);
    // The release must leave the port closed; the read-back was the last session to open it.
    EXPECT_FALSE(rig.link.isOpen());
}

// Pressures are scaled by ten ("7.5" becomes 75), while levels, times and triggers go as they are,
// with "Off" and "auto" sent as 0. The K2 group starts with 13=0, ramp off, and ends with 26=1,
// the apply. On the K7 a release of the backup rate or rise time also sends the expiration trigger
// first: "auto" and 13 give 16=0, then 13=13, even though the device already holds 0 on point 16.
INSTANTIATE_TEST_SUITE_P(
    Editors, ReleaseWrites,
    ::testing::Values(
        // K1 and K2 send pressure, ramp start and ramp time together, then apply them.
        ReleaseCase{"K2PressureDown", M::PeloraK2, 0, A::PMinDown, {{E::PMin, "7.5"}, {E::PStart, "4"}, {E::TStart, "10"}},
                    {"13=0", "22=75", "25=40", "24=10", "26=1"}},
        ReleaseCase{"K2RampTimeUp", M::PeloraK2, 0, A::TrUp, {{E::PMin, "8"}, {E::PStart, "4"}, {E::TStart, "15"}},
                    {"13=0", "22=80", "25=40", "24=15", "26=1"}},
        ReleaseCase{"K2Humidifier", M::PeloraK2, 0, A::humidifierDown, {{E::humidifier, "Off"}}, {"43=0"}},
        ReleaseCase{"K3RampTime", M::PeloraK3, 2, A::TrUp, {{E::TStart, "15"}}, {"21=15"}},
        ReleaseCase{"K3Pressure", M::PeloraK3, 2, A::PMinUp, {{E::PMin, "8.5"}}, {"10=85"}},
        ReleaseCase{"K3Humidifier", M::PeloraK3, 2, A::humidifierUp, {{E::humidifier, "4"}}, {"28=4"}},
        ReleaseCase{"K4VelviLevel", M::PeloraK4, 2, A::PMaxUp, {{E::PMax, "3"}}, {"147=3"}},
        ReleaseCase{"K4VelviLevelOff", M::PeloraK4, 2, A::PMaxDown, {{E::PMax, "Off"}}, {"147=0"}},
        ReleaseCase{"K5QmodeMaximum", M::PeloraK5, 3, A::PMaxUp, {{E::PMax, "12.5"}}, {"18=125"}},
        ReleaseCase{"K5QmodeMinimum", M::PeloraK5, 3, A::PMinDown, {{E::PMin, "4.5"}}, {"17=45"}},
        ReleaseCase{"K5QmodeRampStart", M::PeloraK5, 3, A::PiUp, {{E::PStart, "4.5"}}, {"41=45"}},
        ReleaseCase{"K6Ipap", M::PeloraK6, 1, A::PMinUp, {{E::PMin, "10.5"}}, {"8=105"}},
        ReleaseCase{"K6Epap", M::PeloraK6, 1, A::PMaxDown, {{E::PMax, "5.5"}}, {"9=55"}},
        ReleaseCase{"K6BilevelRampStart", M::PeloraK6, 1, A::PiUp, {{E::PStart, "5"}}, {"40=50"}},
        ReleaseCase{"K6InspTrigger", M::PeloraK6, 1, A::TrigIDown, {{E::TrigI, "2"}}, {"15=2"}},
        ReleaseCase{"K6CpapPressure", M::PeloraK6, 2, A::PMinDown, {{E::PMin, "7.5"}}, {"10=75"}},
        ReleaseCase{"K7InspTriggerAuto", M::PeloraK7, 1, A::TrigIDown, {{E::TrigI, "auto"}}, {"15=0"}},
        ReleaseCase{"K7ExpTrigger", M::PeloraK7, 1, A::TrigEUp, {{E::TrigE, "4"}, {E::BackUp, "12"}, {E::RiseTime, "3"}},
                    {"16=4"}},
        ReleaseCase{"K7BackupRate", M::PeloraK7, 1, A::BackupUp, {{E::TrigE, "auto"}, {E::BackUp, "13"}, {E::RiseTime, "3"}},
                    {"16=0", "13=13"}},
        ReleaseCase{"K7RiseTime", M::PeloraK7, 1, A::RiseTimeDown, {{E::TrigE, "2"}, {E::BackUp, "12"}, {E::RiseTime, "2"}},
                    {"16=2", "11=2"}},
        ReleaseCase{"K7Ipap", M::PeloraK7, 1, A::PMinUp, {{E::PMin, "24.5"}}, {"8=245"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The device check before a write and the write are one session, each point read once; the
// read-back is a session of its own.
// The settings half takes the model's row the identification found, not a reading of its own
// of the identification text.
TEST(SettingsSession, TheIdentifiedRowIsTheModelOfTheSessionAndTheSettingsModel)
{
    // A link whose identification contradicts itself: the text says K3 while the row says K5. A
    // controller that parsed the text again would come out with the wrong model, and the
    // expectations below would show it.
    class RowLink : public FakeSettingsLink {
    public:
        using FakeSettingsLink::FakeSettingsLink;
        DeviceIdentity identify() override
        {
            DeviceIdentity identity = FakeSettingsLink::identify();
            // Points at the shared descriptor instead of a copy, because the test compares
            // addresses.
            identity.row = &device::modelDescriptor(M::PeloraK5);
            return identity;
        }
    };
    // Only Q-mode settings are present: minimum 17, maximum 18 and ramp start 41, with mode 3 on
    // point 19. The CPAP pressure on point 10 is left out.
    RowLink link(QStringLiteral("PK3 1.24"), {{86, 0}, {20, 2}, {19, 3}, {17, 40}, {18, 100}, {41, 40}, {21, 15}, {28, 2}});
    RemoteShared shared;
    QmodeRestore qmode;
    // Put together by hand, so that the controller talks to the overriding link above.
    SettingsController controller(link, shared, qmode, englishTexts());
    SettingsView view;
    controller.getProgram(view);
    // Equal addresses prove that the row was passed on as found, not looked up to an equal one or
    // copied.
    EXPECT_EQ(&controller.row(), &device::modelDescriptor(M::PeloraK5));
    EXPECT_EQ(&controller.settingsModel().row(), &device::modelDescriptor(M::PeloraK5));
    EXPECT_EQ(shared.deviceModel, device::DeviceModel::PeloraK5);
    EXPECT_EQ(shared.modelCaption, "PeloraK5:");
    // Read as a K5 in Q-mode: its minimum, maximum and ramp start.
    EXPECT_EQ(view.edits.text(SettingEdit::PMax), "10");
    // The settings model keeps the device's raw number, 40 for 4.0, while the edits hold the text.
    EXPECT_EQ(controller.settingsModel().value(17), 40);
}

// Pins the full traffic of one release, so that an extra read, a second opening of the port or a
// write ahead of the check shows up.
TEST(ReleaseSessions, CheckAndWriteShareASessionAndTheReadBackOpensItsOwn)
{
    Rig rig(M::PeloraK6, stoppedDevice(M::PeloraK6, 1));
    identifyAs(rig, M::PeloraK6, 1);
    rig.readOut();
    showValue(rig.view.edits, E::PMin, QStringLiteral("10.5"));
    const Effects fx = rig.controller.releaseEditor(rig.view, A::PMinUp);
    // The check reads the running state (86) and the mode (19). The write half goes on with the
    // ramp (36) and the lock (20), then the ramp start, EPAP and IPAP of bi-level, before it sends
    // IPAP as 105. No point occurs twice before the first "close"; the second session reads 19, 8,
    // 9 and 40 anew, since it has to show what the device holds after the write.
    const QStringList expected{
        "open COM1:", "identify", "R86", "R19",                      // check
        "R36", "R20", "R40", "R9", "R8", "W8=105", "close",          // write in the same session, the mode's pressures read first
        "open COM1:", "identify", "R19", "R28", "R8", "R9", "R15", "R40", "R21", "close"}; // read-back
    EXPECT_EQ(rig.link.journal(), expected);
    EXPECT_TRUE(effectTexts(fx).contains("LockOut"));
    EXPECT_EQ(rig.view.edits.text(E::PMin), "10.5");
    // In bi-level the PMin edit stands for IPAP and the PMax edit for EPAP, so the untouched 60 of
    // point 9 shows here as 6.
    EXPECT_EQ(rig.view.edits.text(E::PMax), "6");
}

// The window believes in CPAP while the device has gone to bi-level. Writing the edited 9 would
// then set a pressure for a mode the device is no longer in, so the release drops it and says so.
TEST(ReleaseSessions, ModeChangedOnTheDeviceSwitchesTheLayoutAndWritesNoSetting)
{
    Rig rig(M::PeloraK6, stoppedDevice(M::PeloraK6, 2));
    identifyAs(rig, M::PeloraK6, 2);
    rig.view.selectedChoice = ModeChoice::Cpap;
    rig.readOut();
    // Changed after the read-out, so that the shared mode is still 2 and the check of the release
    // is the first to meet the 1.
    rig.link.setPoint(19, 1); // bi-level on the device's own keys
    showValue(rig.view.edits, E::PMin, QStringLiteral("9"));
    const Effects fx = rig.controller.releaseEditor(rig.view, A::PMinUp);
    const QStringList texts = effectTexts(fx);
    EXPECT_TRUE(texts.contains("Layout:BilevelK6"));
    // Showing the device's mode selects its choice and writes nothing, the mode least of all.
    EXPECT_TRUE(rig.link.writes().isEmpty()) << rig.link.writes().join(' ').toStdString();
    // The message carries two parts: the mode now found, and the edited setting that was held
    // back.
    EXPECT_EQ(messages(fx), QStringList{"Msg:ModeChanged(Bi-level|Not written to the device: Pressure.)"});
    EXPECT_EQ(rig.view.selectedChoice, ModeChoice::Bilevel);
    // The shared mode follows the device, so a later release is judged against bi-level.
    EXPECT_EQ(rig.shared.deviceMode, 1);
}

TEST(ReleaseSessions, DeviceStartedOnItsOwnKeysShowsItRunning)
{
    auto points = stoppedDevice(M::PeloraK7, 1);
    // Point 86 at 1 is running. The view learns it from the release below, whose own effects carry
    // Running=1.
    points[86] = 1;
    Rig rig(M::PeloraK7, points);
    identifyAs(rig, M::PeloraK7, 1);
    rig.readOut();
    showValue(rig.view.edits, E::TrigE, QStringLiteral("3"));
    const Effects fx = rig.controller.releaseEditor(rig.view, A::TrigEUp);
    // The expiration trigger write ends after the running refresh: nothing written.
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_TRUE(effectTexts(fx).contains("Running=1"));
    EXPECT_TRUE(rig.view.shownRunning);
}

// A device that stops answering between the read-out and the release: the edit is given up, and
// the view goes to disconnected instead of keeping the old state.
TEST(ReleaseSessions, NoAnswerShowsDisconnectedAndWritesNothing)
{
    Rig rig(M::PeloraK3, stoppedDevice(M::PeloraK3, 2));
    identifyAs(rig, M::PeloraK3, 2);
    rig.readOut();
    // The text still names a K3, but with 0 as the second argument the identification counts as no
    // device. It is set after the read-out, which needs an answering one.
    rig.link.setIdentity(QStringLiteral("PK3 1.24"), 0);
    const Effects fx = rig.controller.releaseEditor(rig.view, A::TrUp);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(messages(fx), QStringList{"Msg:UnitNotConnected"});
    EXPECT_TRUE(effectTexts(fx).contains("Clock"));
    EXPECT_FALSE(rig.view.connected);
}

// ---- program ----

struct ProgramCase {
    const char *name;
    M model;
    // What the device holds when the routine starts; its lock and ramp points decide which of the
    // values below may go out.
    std::map<int, qint32> points;
    // The control in use. On a locked device it makes the difference: the K2 takes its group from
    // a ramp time button and refuses it from a pressure button.
    A focus;
    // Tells a second value of 0 from none at all: on the K4 a 0 with the flag writes 147=0, and
    // without it nothing is written.
    bool secondGiven;
    // Values as shown, not in device units: 5.5 is written as 55. A 0 in the first three leaves
    // that setting out, as in the K5 case that sends only its ramp start. The second value is EPAP
    // in bi-level, the maximum in Q-mode and the Velvi level on the K4.
    float main, rampStart, rampTime, second;
    QStringList writes;
    // Whether the effects must contain "LockOut"; it is checked in both directions, so an
    // unexpected one fails too.
    bool lockOut;
    QStringList messages;
};

class ProgramWrites : public ::testing::TestWithParam<ProgramCase> {};

// Calls the write routine directly, without the check and read-back that a release puts around it,
// so the writes and messages seen here are the routine's own.
TEST_P(ProgramWrites, WritesInOrderOnlyWhatTheLockAllows)
{
    const ProgramCase &c = GetParam();
    Rig rig(c.model, c.points);
    // The window's read-out found the mode the device holds.
    rig.shared.deviceMode = c.points.count(19) ? c.points.at(19) : 0;
    rig.view.activeControl = c.focus;
    // Starts the lock box in agreement with the device. The lock is point 20 where the case has
    // one, else point 11, and 2 means unlocked, so 0 and 1 both tick it. A case with neither
    // point, the unknown device, leaves it clear.
    rig.view.lockTicked = c.points.count(20) ? c.points.at(20) != 2 : c.points.count(11) && c.points.at(11) != 2;
    const Effects fx = rig.controller.program(rig.view, c.secondGiven, c.main, c.rampStart, c.rampTime, c.second);
    EXPECT_EQ(rig.link.writes(), c.writes);
    EXPECT_EQ(effectTexts(fx).contains("LockOut"), c.lockOut);
    EXPECT_EQ(messages(fx), c.messages);
}

// A lock of 2 is unlocked, and 0 or 1 is locked. A ramp other than 0 counts as active.
std::map<int, qint32> k3Points(int mode, int lock, int ramp)
{
    // The pressures of a device in order in every mode: CPAP, bi-level and Q-mode.
    return {{19, mode}, {20, lock}, {36, ramp}, {86, 0}, {10, 80}, {39, 40}, {8, 120}, {9, 60}, {40, 40},
            {17, 50}, {18, 100}, {41, 40}};
}

// Unlocked, the order is ramp start, main pressure, second pressure, ramp time: K6Bilevel gives
// 40=40, 8=100, 9=60, 21=10. Locked, the ramp time still passes while the ramp is off, so
// K7LockedDelivery writes 21=10 and reports the lock for the rest. With the ramp active (point 36
// at 5) a locked K3 refuses the ramp time too. The K4's Velvi level goes out in both locked cases.
// On the K2 a running ramp stops the whole group with a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Routine, ProgramWrites,
    ::testing::Values(
        ProgramCase{"K2Unlocked", M::PeloraK2, {{11, 2}, {13, 0}, {10, 0}}, A::PMinUp, false, 8.0f, 4.0f, 10, 0,
                    {"13=0", "22=80", "25=40", "24=10", "26=1"}, false, {}},
        ProgramCase{"K2RampRunning", M::PeloraK2, {{11, 2}, {13, 1}}, A::PMinUp, false, 8.0f, 4.0f, 10, 0, {}, false,
                    {"Msg:RampActivation"}},
        ProgramCase{"K2LockedRampTime", M::PeloraK2, {{11, 1}, {13, 0}}, A::TrDown, false, 8.0f, 4.0f, 5, 0,
                    {"13=0", "22=80", "25=40", "24=5", "26=1"}, false, {}},
        ProgramCase{"K2LockedPressure", M::PeloraK2, {{11, 1}, {13, 0}}, A::PMinUp, false, 8.0f, 4.0f, 10, 0, {}, false,
                    {"Msg:DeviceLocked"}},
        ProgramCase{"K6Bilevel", M::PeloraK6, k3Points(1, 2, 0), A::ResetDefault, true, 10.0f, 4.0f, 10, 6.0f,
                    {"40=40", "8=100", "9=60", "21=10"}, true, {}},
        ProgramCase{"K5OnlyRampStart", M::PeloraK5, k3Points(2, 2, 0), A::PiUp, false, 0, 5.5f, 0, 0, {"39=55"}, true, {}},
        ProgramCase{"K5Qmode", M::PeloraK5, k3Points(3, 2, 0), A::ResetDefault, true, 4.0f, 4.0f, 15, 10.0f,
                    {"41=40", "17=40", "18=100", "21=15"}, true, {}},
        ProgramCase{"K4VelviLevelZero", M::PeloraK4, k3Points(2, 2, 0), A::PMaxDown, true, 0, 0, 0, 0, {"147=0"}, true, {}},
        ProgramCase{"K4WithoutFlag", M::PeloraK4, k3Points(2, 2, 0), A::PMaxDown, false, 0, 0, 0, 0, {}, true, {}},
        ProgramCase{"K7LockedRampTime", M::PeloraK7, k3Points(1, 1, 0), A::TrUp, false, 0, 0, 20, 0, {"21=20"}, true, {}},
        ProgramCase{"K7LockedPressure", M::PeloraK7, k3Points(1, 1, 0), A::PMinUp, false, 12.0f, 0, 0, 0, {}, false,
                    {"Msg:DeviceLocked"}},
        ProgramCase{"K7LockedDelivery", M::PeloraK7, k3Points(1, 1, 0), A::ResetDefault, true, 10.0f, 4.0f, 10, 6.0f,
                    {"21=10"}, true, {"Msg:DeviceLocked"}},
        ProgramCase{"K3LockedRampActive", M::PeloraK3, k3Points(2, 0, 5), A::TrUp, false, 0, 0, 20, 0, {}, false,
                    {"Msg:DeviceLocked"}},
        ProgramCase{"K4LockedRampActiveVelvi", M::PeloraK4, k3Points(2, 1, 2), A::PMaxUp, true, 0, 0, 0, 4, {"147=4"},
                    false, {}},
        ProgramCase{"K4LockedVelviLevel", M::PeloraK4, k3Points(2, 1, 0), A::PMaxUp, true, 0, 0, 0, 2, {"147=2"}, false, {}},
        ProgramCase{"UnknownDevice", M::Unknown, {}, A::PMinUp, false, 8, 4, 10, 0, {}, false, {"Msg:NotAnPelora(XYZ 0.00)"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Program, RunningK1FoundByAWriteGetsNothingAndTheWindowCloses)
{
    // Point 10 is the running state in this numbering, and 1 is running; point 11 at 2 rules out
    // the lock as the reason for the missing writes.
    Rig rig(M::PeloraK1, {{10, 1}, {11, 2}, {13, 0}, {12, 80}, {15, 40}, {14, 10}});
    rig.view.activeControl = A::PMinUp;
    const Effects fx = rig.controller.program(rig.view, false, 8.0f, 4.0f, 10, 0);
    // The window showed it stopped: a device found running takes nothing.
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_TRUE(effectTexts(fx).contains("Close"));
}

TEST(Program, SixthWriteToARunningK2WarnsOnce)
{
    Rig rig(M::PeloraK2, {{10, 1}, {11, 2}, {13, 0}, {12, 80}, {15, 40}, {14, 10}});
    // Both the shared flag and the view already know that the device runs. Without them this would
    // be a device found running by surprise, as in the K1 test above.
    rig.shared.k2RunningFlag = true;
    rig.view.shownRunning = true;
    rig.view.activeControl = A::PMinUp;
    // One rig serves all the calls, since the count has to carry over from one to the next. The
    // seventh call shows that the warning is not repeated.
    for (int write = 1; write <= 7; ++write) {
        const Effects fx = rig.controller.program(rig.view, false, 8.0f, 4.0f, 10, 0);
        // Compares two truth values, so a warning that comes early, late or again fails just like
        // one that is missing.
        EXPECT_EQ(messages(fx).contains("Msg:StopChanges"), write == 6) << "write " << write;
    }
}

// The view starts with the box clear while the device is locked, so the tick can only come from
// the lock that the routine reads.
TEST(Program, LockBoxFollowsTheLockReadAndItsHandlerWritesNothing)
{
    Rig rig(M::PeloraK6, k3Points(2, 1, 0));
    rig.shared.deviceMode = 2;
    rig.view.activeControl = A::PMinUp;
    const Effects fx = rig.controller.program(rig.view, false, 9.0f, 0, 0, 0);
    EXPECT_TRUE(rig.view.lockTicked);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    // The box shows the lock read: no session of the lock handler, no write.
    EXPECT_EQ(rig.link.journal().count("R20"), 1);
    // One identification means one session: ticking the box from code did not set off a second
    // one.
    EXPECT_EQ(rig.link.journal().count("identify"), 1);
    EXPECT_TRUE(effectTexts(fx).contains("Enable:CpapButtons=0"));
}

// ---- failures the session reports ----

TEST(SessionFailures, UnreadLockValueMeansNoWriteAndTheLinkMessage)
{
    // The device is unlocked, so the write would go through if the lock could be read. The failed
    // read alone holds it back.
    Rig rig(M::PeloraK6, k3Points(2, 2, 0));
    rig.shared.deviceMode = 2;
    rig.link.failReads = {20};
    rig.view.activeControl = A::PMinUp;
    const Effects fx = rig.controller.program(rig.view, false, 9.0f, 0, 0, 0);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    // The pressure depended on what could not be read: named, not written.
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed(Pressure)"});
    EXPECT_FALSE(rig.view.lockTicked); // the box is not cleared or ticked on a guess
    // A session that failed halfway leaves the shared mode alone, and the port is closed all the
    // same.
    EXPECT_EQ(rig.shared.deviceMode, 2);
    EXPECT_FALSE(rig.link.isOpen());
}

// The same rule on the separate path of the inspiration trigger.
TEST(SessionFailures, UnreadLockValueOfTheTriggerWriteMeansNoWrite)
{
    Rig rig(M::PeloraK7, k3Points(1, 2, 0));
    rig.link.failReads = {20};
    // Ticked beforehand, the opposite of the test above: a failed read that cleared the box would
    // go unnoticed if it started clear.
    rig.view.lockTicked = true;
    const Effects fx = rig.controller.programTrigger(rig.view, 4);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed(Insp Trig)"});
    EXPECT_TRUE(rig.view.lockTicked);
}

// A bi-level family whose backend numbers its points as the K1 and K2 do: the lock stands under
// that numbering's point, not under the one the table's bi-level families give it.
class LockNumberedFamily : public device::FamilyBackend {
public:
    // Passing K2 as the family is what moves the lock to point 11; the descriptor this backend is
    // attached to stays a K6 in other respects.
    LockNumberedFamily()
        : FamilyBackend(device::ModelFamily::K2, {.readsModeWithValues = false,
                                                  .countsWholeHours = false,
                                                  .hasSwitchesAndOnlineView = true,
                                                  .stagesSettings = false})
    {
    }
    // Reads nothing. The trigger write needs the numbering of this backend and not its read-out,
    // so this and the overrides below give neutral results.
    void readValues(device::DeviceLink &, const device::MeasurePointCatalogue &, const device::ModelDescriptor &,
                    qint32, device::FamilyReadout &) const override
    {
    }
    qint32 modeOfValues(const device::ModelDescriptor &, std::optional<qint32> first, std::optional<qint32>) const override
    {
        // Takes the first value as the mode, and 0 when there is none.
        return first.value_or(0);
    }
    device::PressurePoints pressurePointsRead(const device::ModelDescriptor &, int) const override { return {}; }
    bool showsBreathRow(const device::ModelDescriptor &) const override { return false; }
    device::LogErase eraseLogs(device::DeviceLink &, const device::MeasurePointCatalogue &,
                               const device::ModelDescriptor &, const device::EraseTold &) const override
    {
        return {};
    }
};

// A descriptor refers to its backend through a function like this one. The static object is built
// on the first call and lives to the end of the program, so the reference stays valid for each row
// that uses it.
const device::FamilyBackend &lockNumberedFamily()
{
    static const LockNumberedFamily backend;
    return backend;
}

// The trigger write asks the lock where the device's own backend numbers it.
TEST(SessionFailures, TheTriggerWriteReadsTheLockAsTheDevicesOwnFamilyNumbersIt)
{
    // Static because the link is given a pointer to it. It starts as a copy of the K6 row, and the
    // shared descriptor stays unchanged for the other tests.
    static const device::ModelDescriptor row = [] {
        device::ModelDescriptor r = device::modelDescriptor(M::PeloraK6);
        // Moves the model number away from the K6's, so that the row stands for a model of its
        // own, known by its backend.
        r.model = DeviceModel(int(M::PeloraK7) + 5);
        r.familyBackend = lockNumberedFamily;
        return r;
    }();
    // Locked under its own numbering's lock point, unlocked under the bi-level families' one.
    Rig rig(M::PeloraK6, {{11, 0}, {20, 2}, {86, 0}, {19, 1}, {15, 3}});
    rig.link.setIdentity(QStringLiteral("PK6 1.00"), 150);
    // Set on the link so that the identification hands out this row, although the text names a K6.
    rig.link.row = &row;
    const Effects fx = rig.controller.programTrigger(rig.view, 4);
    // Point 11 holds 0, which is locked, and point 20 holds 2, which is not. Asking the wrong one
    // would let the trigger through, so the journal and the missing write both tell which was
    // read.
    EXPECT_TRUE(rig.link.journal().contains("R11")) << rig.link.journal().join(' ').toStdString();
    EXPECT_FALSE(rig.link.journal().contains("R20")) << rig.link.journal().join(' ').toStdString();
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(messages(fx), QStringList{"Msg:DeviceLocked"});
}

// After a failed write the device's value is read back and shown as read, never the value
// that did not reach it; the message names the write that failed.
TEST(SessionFailures, FailedWriteShowsWhatTheDeviceHolds)
{
    // Point 8 holds 100 here, so the device has an IPAP of 10.0 before and after the failed write.
    Rig rig(M::PeloraK6, stoppedDevice(M::PeloraK6, 1));
    identifyAs(rig, M::PeloraK6, 1);
    rig.readOut();
    rig.link.failWrites = {8};
    showValue(rig.view.edits, E::PMin, QStringLiteral("10.5"));
    // The 10.5 is marked as confirmed although the device does not hold it. Leaving the edit alone
    // after the failure would therefore pass off an unwritten value as the device's, and the text
    // check below catches that.
    rig.view.edits[E::PMin].confirmed = true;
    const Effects fx = rig.controller.releaseEditor(rig.view, A::PMinUp);
    // The message uses the name the setting has in this mode: the PMin edit is IPAP in bi-level.
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed(IPAP)"});
    EXPECT_EQ(rig.view.edits.text(E::PMin), "10");
    EXPECT_TRUE(rig.view.edits[E::PMin].confirmed);
}

TEST(SessionFailures, FailedWriteStopsTheRestOfTheRoutine)
{
    Rig rig(M::PeloraK2, {{11, 2}, {13, 0}, {10, 0}});
    // Point 25, the ramp start, is the third write of the K2 group, so two writes succeed before
    // it, and the ramp time (24) and the apply (26) would follow.
    rig.link.failWrites = {25};
    rig.view.activeControl = A::PiUp;
    const Effects fx = rig.controller.program(rig.view, false, 8.0f, 4.5f, 10, 0);
    // Nothing after the failed write, above all not the apply point.
    EXPECT_EQ(rig.link.writes(), (QStringList{"13=0", "22=80"}));
    // None of the three takes effect without the apply.
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed(Pressure, Start Pressure, Ramp Time)"});
}

// Close is called even though the open failed, and no identification is tried on the port.
TEST(SessionFailures, PortThatCannotBeOpenedIsClosedAndReported)
{
    Rig rig(M::PeloraK3, k3Points(2, 2, 0));
    rig.link.failOpen = true;
    const Effects fx = rig.controller.getProgram(rig.view);
    EXPECT_EQ(messages(fx), QStringList{"Msg:CommunicationError"});
    EXPECT_EQ(rig.link.journal(), (QStringList{"open COM1:", "close"}));
}

// ---- read-out ----

struct ReadOutCase {
    const char *name;
    M model;
    std::map<int, qint32> points;
    // The texts expected in the edits, as the user sees them; edits that are not listed are not
    // checked.
    std::vector<std::pair<E, const char *>> shown;
};

class ReadOut : public ::testing::TestWithParam<ReadOutCase> {};

TEST_P(ReadOut, ShowsTheDeviceValuesConfirmed)
{
    const ReadOutCase &c = GetParam();
    Rig rig(c.model, c.points);
    const int mode = c.points.count(19) ? c.points.at(19) : 0;
    // The shared mode is set to the device's own, or to 0 without a point 19. Otherwise the
    // read-out would report a mode change, and the check for no messages would fail.
    rig.shared.deviceMode = mode;
    const Effects fx = rig.controller.getProgram(rig.view);
    for (const auto &[edit, text] : c.shown) {
        EXPECT_EQ(rig.view.edits.text(edit), QString::fromUtf8(text)) << editName(edit);
        EXPECT_TRUE(rig.view.edits[edit].confirmed) << editName(edit);
    }
    EXPECT_TRUE(messages(fx).isEmpty());
    // Showing values in the edits must not be taken for editing them: a read-out sends nothing
    // back.
    EXPECT_TRUE(rig.link.writes().isEmpty());
}

// The raw value is divided by ten for pressures and loses an ending zero: 87 shows as "8.7", 40 as
// "4". A 0 reads differently by model: the humidifier shows "Off" on the K2 and "0" on the K3, and
// the inspiration trigger shows "0" on the K6 and "auto" on the K7.
INSTANTIATE_TEST_SUITE_P(
    Models, ReadOut,
    ::testing::Values(
        ReadOutCase{"K2HumidifierOff", M::PeloraK2, {{12, 87}, {15, 40}, {14, 15}, {43, 0}},
                    {{E::PMin, "8.7"}, {E::PStart, "4"}, {E::TStart, "15"}, {E::humidifier, "Off"}}},
        ReadOutCase{"K3HumidifierZero", M::PeloraK3, {{19, 2}, {28, 0}, {10, 100}, {39, 45}, {21, 20}},
                    {{E::PMin, "10"}, {E::PStart, "4.5"}, {E::TStart, "20"}, {E::humidifier, "0"}}},
        ReadOutCase{"K5Qmode", M::PeloraK5, {{19, 3}, {28, 2}, {17, 50}, {18, 125}, {41, 40}, {21, 15}},
                    {{E::PMin, "5"}, {E::PMax, "12.5"}, {E::PStart, "4"}, {E::TStart, "15"}}},
        ReadOutCase{"K6TriggerZero", M::PeloraK6, {{19, 1}, {8, 120}, {9, 60}, {15, 0}, {40, 45}, {21, 10}},
                    {{E::PMin, "12"}, {E::PMax, "6"}, {E::TrigI, "0"}, {E::PStart, "4.5"}}},
        ReadOutCase{"K7TriggersAuto", M::PeloraK7, {{19, 1}, {8, 150}, {9, 80}, {15, 0}, {16, 0}, {13, 12}, {11, 3}, {40, 50}},
                    {{E::PMin, "15"}, {E::PMax, "8"}, {E::TrigI, "auto"}, {E::TrigE, "auto"}, {E::BackUp, "12"},
                     {E::RiseTime, "3"}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadOutModeChange, KeypadSwitchToBilevelShowsTheBilevelEditorsAndSaysSo)
{
    Rig rig(M::PeloraK6, {{19, 1}, {20, 2}, {8, 120}, {9, 60}, {15, 3}, {40, 40}, {21, 10}});
    // The window remembers CPAP while point 19 says bi-level; this difference is what the read-out
    // has to notice.
    rig.shared.deviceMode = 2;
    rig.view.selectedChoice = ModeChoice::Cpap;
    const Effects fx = rig.controller.getProgram(rig.view);
    const QStringList texts = effectTexts(fx);
    ASSERT_TRUE(texts.contains("Layout:BilevelK6"));
    EXPECT_EQ(rig.view.selectedChoice, ModeChoice::Bilevel);
    // The choice shows the device's mode: nothing is written and nothing more is read.
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_FALSE(texts.contains("ReadOut"));
    // Nothing stands behind the bar, because a plain read-out has no edited value to hold back. A
    // release in the same situation names its setting there.
    EXPECT_TRUE(texts.contains("Msg:ModeChanged(Bi-level|)"));
}

TEST(ReadOutModeChange, FailedReadLeavesNoValueStandingAndTheModeAsItWas)
{
    Rig rig(M::PeloraK6, {{19, 1}, {8, 120}});
    rig.shared.deviceMode = 2;
    // The mode on point 19 can still be read and says bi-level, but the pressure after it cannot.
    // The mode is taken over only with a complete read-out, so no layout change follows and the
    // shared mode stays 2.
    rig.link.failReads = {8};
    showValue(rig.view.edits, E::PMin, QStringLiteral("9"));
    const Effects fx = rig.controller.getProgram(rig.view);
    EXPECT_EQ(effectTexts(fx).filter("Layout").size(), 0);
    // No setting is named, as no write was waiting on this read.
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed"});
    EXPECT_EQ(rig.shared.deviceMode, 2);
    // Neither the device's value nor the one the window held stands: what it holds is not known.
    EXPECT_EQ(rig.view.edits.text(E::PMin), kNotReadText);
    EXPECT_FALSE(rig.view.edits[E::PMin].confirmed);
}

// ---- numbering ----

TEST(SettingsPoints, EachFamilyNumbersItsSettings)
{
    // Each row gives a member of the points table and its number in the three numberings. Where a
    // family has no such setting, kNoPoint is expected, so a number put in by mistake fails as
    // well.
    const struct {
        const char *setting;
        // A pointer to member lets one loop check every field; a new point needs just a new row.
        int SettingsPoints::*member;
        int k2, k3k5k6, k4k7;
    } cases[] = {
        {"running state", &SettingsPoints::runningState, 10, 86, 86},
        {"start and stop", &SettingsPoints::startStop, 10, 132, 132},
        {"keypad lock", &SettingsPoints::lock, 11, 20, 20},
        {"CPAP pressure read", &SettingsPoints::cpapPressureRead, 12, 10, 10},
        {"CPAP pressure write", &SettingsPoints::cpapPressureWrite, 22, 10, 10},
        {"ramp start read", &SettingsPoints::cpapRampStartRead, 15, 39, 39},
        {"ramp start write", &SettingsPoints::cpapRampStartWrite, 25, 39, 39},
        {"ramp time read", &SettingsPoints::rampTimeRead, 14, 21, 21},
        {"ramp time write", &SettingsPoints::rampTimeWrite, 24, 21, 21},
        {"apply", &SettingsPoints::apply, 26, kNoPoint, kNoPoint},
        {"IPAP", &SettingsPoints::ipap, kNoPoint, 8, 8},
        {"EPAP", &SettingsPoints::epap, kNoPoint, 9, 9},
        {"Q-mode minimum", &SettingsPoints::qmodeMinPressure, kNoPoint, 17, kNoPoint},
        {"backup rate", &SettingsPoints::backupRate, kNoPoint, kNoPoint, 13},
        {"Velvi setting", &SettingsPoints::velviSetting, kNoPoint, kNoPoint, 148},
        {"humidifier on/off", &SettingsPoints::humidifierOnOff, 43, 27, 27},
        {"humidifier level", &SettingsPoints::humidifierLevel, 43, 28, 28},
        {"breath rate", &SettingsPoints::breathRate, kNoPoint, kNoPoint, 83},
        {"online sample", &SettingsPoints::onlineSample, kNoPoint, 7, 7},
        {"online leak", &SettingsPoints::onlineLeak, kNoPoint, 6, 6},
        {"tidal volume", &SettingsPoints::tidalVolume, kNoPoint, kNoPoint, 23},
        {"remaining ramp time", &SettingsPoints::remainingRampTime, kNoPoint, 38, 38},
        {"bi-level ramp start", &SettingsPoints::bilevelRampStart, kNoPoint, 40, 40},
        {"Q-mode ramp start", &SettingsPoints::qmodeRampStart, kNoPoint, 41, kNoPoint},
        {"Velvi level", &SettingsPoints::velviLevel, kNoPoint, kNoPoint, 147},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(settingsPoints(ModelFamily::K2).*c.member, c.k2) << c.setting;
        EXPECT_EQ(settingsPoints(ModelFamily::K3K5K6).*c.member, c.k3k5k6) << c.setting;
        EXPECT_EQ(settingsPoints(ModelFamily::K4K7).*c.member, c.k4k7) << c.setting;
    }
    // Unknown models read their settings with the K2 numbering.
    EXPECT_EQ(&settingsPoints(M::Unknown), &settingsPoints(ModelFamily::K2));
    // Compares addresses: models of one family share a single table, so a change to it reaches all
    // of them.
    EXPECT_EQ(&settingsPoints(M::PeloraK5), &settingsPoints(ModelFamily::K3K5K6));
    EXPECT_EQ(&settingsPoints(M::PeloraK4), &settingsPoints(ModelFamily::K4K7));
}

// A COM name gets a colon at its end, or after its tenth character if it is longer: "COM12345678X"
// is split behind "COM1234567". A device path goes through unchanged.
TEST(SettingsPoints, PortOfTheSessionFromThePortButton)
{
    EXPECT_EQ(sessionPortName("COM1"), "COM1:");
    EXPECT_EQ(sessionPortName("COM12345678X"), "COM1234567:8X");
    EXPECT_EQ(sessionPortName("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

// ---- readers of the card writer ----

TEST(Readers, ModelsNotServedGetTheirFixedValueWithoutARead)
{
    // Counts the calls to the reader, because a fixed value and a read one could look alike.
    int reads = 0;
    auto reader = [&](int point) -> std::optional<qint32> {
        ++reads;
        // Point 10 gives 87 so that a K2 wrongly read would show 8.7 instead of its fixed 5.0.
        return point == 148 ? 2 : point == 10 ? 87 : 0;
    };
    SettingsReaders k2(M::PeloraK2, reader);
    EXPECT_FLOAT_EQ(k2.getCPAPPressure(), 5.0f);
    EXPECT_EQ(k2.getMode(), 2);
    EXPECT_FLOAT_EQ(k2.getIPAPPressure(), 10.0f);
    EXPECT_FLOAT_EQ(k2.getRampTime(), 10.0f);
    EXPECT_EQ(reads, 0);
    SettingsReaders k4(M::PeloraK4, reader);
    EXPECT_EQ(k4.getVelviSetting(), 2);
    EXPECT_FLOAT_EQ(k4.getCPAPPressure(), 8.7f);
    EXPECT_FLOAT_EQ(k4.getInspTrig(), 3.0f); // the K4 has no trigger
    // The Velvi setting and the CPAP pressure make the two reads; the K2 above and the K4's
    // trigger add none.
    EXPECT_EQ(reads, 2);
}

} // namespace

// A value the device was not read to hold is never written, alone or in a family's combined
// write, whatever the edit shows: the release writes nothing and names it.
TEST(ReleaseSessions, AValueNotHeldIsNeverWritten)
{
    // In all cases but the last, the missing value belongs to another edit than the released
    // button: it is part of the same combined write, or the new value has to be judged against it.
    // The last case lacks the button's own value. The message names what is missing, not what was
    // being edited.
    const struct {
        const char *name;
        M model;
        int mode;
        A button;
        E unheld;
        const char *message;
    } cases[] = {
        {"K2 ramp time beside an unread pressure", M::PeloraK2, 0, A::TrUp, E::PMin, "Msg:ValueNotRead(Pressure)"},
        {"K1 pressure beside an unread ramp start", M::PeloraK1, 0, A::PMinUp, E::PStart, "Msg:ValueNotRead(Start Pressure)"},
        {"K6 IPAP down against an unread EPAP", M::PeloraK6, 1, A::PMinDown, E::PMax, "Msg:ValueNotRead(EPAP)"},
        {"K5 ramp start against an unread Q-mode minimum", M::PeloraK5, 3, A::PiUp, E::PMin, "Msg:ValueNotRead(P_)"},
        {"K7 backup rate beside an unread expiration trigger", M::PeloraK7, 1, A::BackupUp, E::TrigE, "Msg:ValueNotRead(Exp Trig)"},
        {"K3 unread humidifier level", M::PeloraK3, 2, A::humidifierUp, E::humidifier, "Msg:ValueNotRead(Humidifier level)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.model, stoppedDevice(c.model, c.mode));
        identifyAs(rig, c.model, c.mode);
        rig.readOut();
        // Works on a copy: the controller goes on holding the full read-out until takeReadout
        // hands it the reduced one.
        SettingsModel held = rig.controller.settingsModel();
        // The point behind an edit depends on model and mode: PMax on a K6 in mode 1 is EPAP,
        // point 9.
        held.forget(pointShownBy(c.unheld, device::modelDescriptor(c.model), c.mode));
        rig.controller.takeReadout(held);
        // The edit still shows a number: the model, not the text, decides.
        const Effects fx = rig.controller.releaseEditor(rig.view, c.button);
        EXPECT_TRUE(rig.link.writes().isEmpty());
        EXPECT_EQ(messages(fx), QStringList{QString::fromLatin1(c.message)});
    }
}

// A mode the device was not read to hold: the values shown in it are not written.
TEST(ReleaseSessions, AValueOfAModeNotHeldIsNeverWritten)
{
    Rig rig(M::PeloraK6, stoppedDevice(M::PeloraK6, 1));
    identifyAs(rig, M::PeloraK6, 1);
    rig.readOut();
    SettingsModel held = rig.controller.settingsModel();
    // Point 19 is the mode. The ramp time itself is still held, yet without the mode it is not
    // known which settings the device is using, so the release stops and names the mode.
    held.forget(19);
    rig.controller.takeReadout(held);
    const Effects fx = rig.controller.releaseEditor(rig.view, A::TrUp);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(messages(fx), QStringList{"Msg:ValueNotRead(Mode)"});
}
